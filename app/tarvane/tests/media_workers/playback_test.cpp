#include "media_workers/playback.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "tarvane/support/log.hpp"

namespace tarvane::workers::audio {
namespace {

// A chunk whose frame i holds (left = base + i, right = -(base + i)) / 10,000.
void push_chunk(ChunkProducer& producer, std::uint64_t session, float base) {
  ASSERT_FALSE(producer.full());
  AudioChunk& c = producer.slot();
  for (std::size_t i = 0; i < kChunkFrames; ++i) {
    c.samples[2 * i] = (base + static_cast<float>(i)) / 10'000.0f;
    c.samples[2 * i + 1] = -(base + static_cast<float>(i)) / 10'000.0f;
  }
  c.session = session;
  producer.publish();
}

struct Output {
  ChunkRing ring = make_chunk_ring();
  OutputCallbackState state;
  PlaybackClock clock;
  explicit Output(std::uint32_t channels) {
    state.chunks = std::move(ring.consumer);
    state.shared = clock.shared;
    state.channels = channels;
  }
  std::vector<float> pull(std::size_t samples) {
    std::vector<float> buffer(samples, 7.0f);
    output_callback(buffer, state);
    return buffer;
  }
};

TEST(OutputCallback, StereoMonoAndSixChannelDevices) {
  for (std::uint32_t channels : {1u, 2u, 6u}) {
    Output out(channels);
    out.clock.start(0);
    push_chunk(out.ring.producer, 1, 0.0f);
    const auto buffer = out.pull(4 * channels);
    for (std::size_t f = 0; f < 4; ++f) {
      const float left = static_cast<float>(f) / 10'000.0f;
      if (channels == 1) {
        EXPECT_FLOAT_EQ(buffer[f], 0.0f);  // the average of left and -left
      } else {
        EXPECT_FLOAT_EQ(buffer[f * channels], left);
        EXPECT_FLOAT_EQ(buffer[f * channels + 1], -left);
        for (std::size_t c = 2; c < channels; ++c) EXPECT_EQ(buffer[f * channels + c], 0.0f);
      }
    }
    EXPECT_EQ(out.clock.shared->frames_played.load(), 4u);
    EXPECT_EQ(out.clock.shared->underruns.load(), 0u);
  }
}

TEST(OutputCallback, BufferSmallerThanOneFrameStaysSilentAndCountsNothing) {
  Output out(6);
  out.clock.start(0);
  push_chunk(out.ring.producer, 1, 1.0f);
  EXPECT_EQ(out.pull(5), std::vector<float>(5, 0.0f));
  EXPECT_EQ(out.clock.shared->frames_played.load(), 0u);
  EXPECT_EQ(out.clock.shared->underruns.load(), 0u);
}

TEST(OutputCallback, LargeBufferSpansChunksAndAnUnderrunLeavesTheRestSilent) {
  Output out(2);
  out.clock.start(0);
  push_chunk(out.ring.producer, 1, 0.0f);
  push_chunk(out.ring.producer, 1, 1024.0f);
  const auto buffer = out.pull(2 * 3000);
  EXPECT_FLOAT_EQ(buffer[2 * 1500], 1500.0f / 10'000.0f);
  EXPECT_FLOAT_EQ(buffer[2 * 2047], 2047.0f / 10'000.0f);
  EXPECT_EQ(buffer[2 * 2048], 0.0f);
  EXPECT_EQ(out.clock.shared->frames_played.load(), 2048u);
  EXPECT_EQ(out.clock.shared->underruns.load(), 1u);
  EXPECT_EQ(out.clock.audio_position(25, 1), 0);  // sample rate 0: the start frame
}

TEST(OutputCallback, AScrubPlaysOnlyItsOwnSessionAndMovesNoCounter) {
  Output out(2);
  out.clock.mixer = support::make_channel<MixerCommand>().first;  // a mixer that is gone
  out.clock.start(10);                                            // session 1
  push_chunk(out.ring.producer, 1, 0.0f);
  push_chunk(out.ring.producer, 1, 0.0f);
  out.clock.stop();
  // Paused: silence, the chunks stay queued.
  EXPECT_EQ(out.pull(8), std::vector<float>(8, 0.0f));
  out.clock.scrub(50);  // session 2
  push_chunk(out.ring.producer, 2, 100.0f);
  const auto buffer = out.pull(8);
  EXPECT_FLOAT_EQ(buffer[0], 100.0f / 10'000.0f);
  EXPECT_EQ(out.clock.shared->frames_played.load(), 0u);
  // Scrub chunks run out: silence, no underrun counted.
  (void)out.pull(2 * 2000);
  EXPECT_EQ(out.clock.shared->underruns.load(), 0u);
  EXPECT_EQ(out.ring.producer.queued(), 0u);
}

TEST(PlaybackClock, SessionsAndTheAudioClockedPosition) {
  PlaybackClock clock;
  clock.scrub(5);  // without a mixer: nothing at all
  EXPECT_EQ(clock.shared->session.load(), 0u);
  EXPECT_FALSE(clock.audio_clocked(1, 1));

  auto [tx, rx] = support::make_channel<MixerCommand>();
  clock.mixer = tx;
  clock.sample_rate = 48'000;
  clock.start(100);
  clock.scrub(7);
  clock.stop();
  auto play = rx.try_recv();
  ASSERT_TRUE(play && std::holds_alternative<command::Play>(*play));
  EXPECT_EQ(std::get<command::Play>(*play).session, 1u);
  auto scrub = rx.try_recv();
  ASSERT_TRUE(scrub && std::holds_alternative<command::Scrub>(*scrub));
  EXPECT_EQ(std::get<command::Scrub>(*scrub).session, 2u);
  EXPECT_EQ(std::get<command::Scrub>(*scrub).frame, 7);
  EXPECT_TRUE(rx.try_recv().has_value());  // Stop
  EXPECT_FALSE(clock.shared->playing.load());
  EXPECT_FALSE(clock.shared->scrubbing.load());

  clock.start(0);
  clock.shared->frames_played = 48'000;
  EXPECT_EQ(clock.audio_position(30000, 1001), 29);
  EXPECT_TRUE(clock.audio_clocked(1, 1));
  EXPECT_FALSE(clock.audio_clocked(2, 1));
  clock.shared->start_frame = std::int64_t{1} << 40;
  EXPECT_EQ(clock.audio_position(30, 1), 2'147'483'647);
}

TEST(PlaybackClock, ADeviceThatTakesFramesInBurstsGivesAPositionThatFollowsTheSteadyClock) {
  Output out(2);
  out.clock.sample_rate = 48'000;
  out.clock.start(0);
  // The device takes five chunks at once, then nothing for 105 ms.
  for (int i = 0; i < 5; ++i) push_chunk(out.ring.producer, 1, 0.0f);
  (void)out.pull(5 * kChunkFrames * 2);
  const std::int64_t first = out.clock.shared->first_played_ns.load();
  ASSERT_GT(first, 0);
  const auto at_ms = [&](double ms) {
    // One tick a frame: the position is in the device's frames.
    return out.clock.audio_position_at(48'000, 1, first + static_cast<std::int64_t>(ms * 1e6));
  };
  struct Case {
    double ms;
    std::uint64_t taken;  // frames the device has taken by then
    std::int32_t position;
  };
  const Case cases[] = {
      {0, 5'120, 0},
      {50, 5'120, 2'400},         // between bursts: the steady clock
      {120, 5'120, 5'120},        // never past what the device took
      {210, 10'240, 5'120 + 4'320},  // on again from there
      {1'200, 10'240, 10'240},    // the device stalls, and the position with it
      {1'300, 15'360, 10'240 + 4'800},
      {1'310, 60'000, 60'000 - 12'000},  // at most a quarter second behind
  };
  for (const Case& c : cases) {
    out.clock.shared->frames_played = c.taken;
    EXPECT_EQ(at_ms(c.ms), c.position) << c.ms << " ms";
  }
  // A new session starts over from its own first frames.
  out.clock.start(100);
  EXPECT_EQ(out.clock.audio_position_at(48'000, 1, first), 100);
}

// The output holds what it took for a while before it is heard (a sound
// server's buffer): the position is what has been heard, so the picture
// keeps with the sound instead of running that far ahead of it. One tick a
// frame, and no frames taken yet by the callback's count, so the position is
// the frames heard as they are.
TEST(PlaybackClock, ThePositionIsWhatTheOutputSaysHasBeenHeard) {
  PlaybackClock clock;
  auto [tx, rx] = support::make_channel<MixerCommand>();
  clock.mixer = tx;
  clock.sample_rate = 48'000;
  PlaybackShared& shared = *clock.shared;
  constexpr std::int64_t ms = 1'000'000;
  // The last report, of the session before: 125 ms still to be heard.
  report_output_latency(shared, 6'000, 10 * ms);
  clock.start(0);
  struct Case {
    const char* what;
    std::uint64_t taken;              // frames the output has taken this session
    std::optional<std::int64_t> latency;  // reported now, when set
    std::int64_t now_ms;
    std::int32_t position;
  };
  const Case cases[] = {
      {"nothing heard yet", 4'000, std::nullopt, 20, 0},
      {"before this session's report: the last latency", 9'000, std::nullopt, 30, 3'000},
      {"a report", 9'000, 5'000, 100, 4'000},
      {"carried on at the sample rate", 9'000, std::nullopt, 150, 6'400},
      {"never past what was taken", 9'000, std::nullopt, 300, 9'000},
      {"a report of more still to hear", 9'000, 8'000, 300, 1'000},
  };
  for (const Case& c : cases) {
    shared.frames_played = c.taken;
    if (c.latency) report_output_latency(shared, *c.latency, c.now_ms * ms);
    EXPECT_EQ(clock.audio_position_at(48'000, 1, c.now_ms * ms), c.position) << c.what;
  }
  // A new session does not take the last one's report.
  clock.start(50);
  shared.frames_played = 2'000;
  EXPECT_EQ(clock.audio_position_at(48'000, 1, 310 * ms), 50);
}

TEST(PlaybackClock, StreamErrorsAreLogged) {
  support::LogCapture logs;
  on_stream_error("device unplugged");
  EXPECT_TRUE(logs.contains("audio stream error: device unplugged", kLogTarget));
}

// Asked with a lead (the window's present delay), the position is the frame
// heard that much later: the picture asked for now is on the screen then. A
// run's lead grows with what it has heard, so its first pictures wait for
// its sound, and a new run (a seek, Space after a pause) starts again from
// its own frame.
TEST(PlaybackClock, ALeadAsksForTheFrameHeardWhenThePictureIsShown) {
  PlaybackClock clock;
  auto [tx, rx] = support::make_channel<MixerCommand>();
  clock.mixer = tx;
  clock.sample_rate = 48'000;
  constexpr std::int64_t ms = 1'000'000;
  struct Case {
    const char* what;
    std::int64_t start;
    std::uint64_t heard;  // frames heard (taken, with no latency reported)
    std::int64_t lead_ms;
    std::int32_t position;  // at 1,000 ticks a second
  };
  const Case cases[] = {
      {"no lead", 0, 48'000, 0, 1'000},
      {"40 ms ahead", 0, 48'000, 40, 1'040},
      {"nothing heard yet: the run's first frame", 500, 0, 40, 500},
      {"the run's first 10 ms: a lead of 10 ms", 500, 480, 40, 520},
      {"a negative lead is none", 0, 48'000, -40, 1'000},
  };
  for (const Case& c : cases) {
    clock.start(c.start);
    clock.shared->frames_played = c.heard;
    EXPECT_EQ(clock.audio_position_at(1'000, 1, 5'000 * ms, c.lead_ms * ms), c.position) << c.what;
  }
}

}  // namespace
}  // namespace tarvane::workers::audio
