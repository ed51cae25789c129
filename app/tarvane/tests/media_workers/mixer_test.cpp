#include "media_workers/mixer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "media_workers/media_fixtures.hpp"
#include "tarvane/models/frame_rate_change.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/models/project.hpp"
#include "tarvane/models/track.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::workers::audio {
namespace {

using testing::media;

constexpr std::uint32_t kRate = 48'000;
// One timeline tick per sample keeps the expectations readable.
constexpr TickRate kSampleTicks{48'000, 1};

AudioClipSpec clip(const std::filesystem::path& path, std::int64_t start, std::int64_t length) {
  AudioClipSpec s;
  s.path = path;
  s.timeline_start = start;
  s.timeline_end = start + length;
  s.source_rate = kSampleTicks;
  s.source_duration = length;
  return s;
}

// A second of the timeline from `start` playing two seconds of the 440 Hz
// tone at double speed, pitch not kept: a clip that is rendered whole.
AudioClipSpec double_speed_tone(std::int64_t start) {
  AudioClipSpec s = clip(media().tone, start, 48'000);
  s.source_duration = 96'000;
  s.needs_stretch = true;
  s.pitch_factor = 2.0f;
  return s;
}

// Waits until the mixer's thread of its own has made `count` renderings.
void wait_rendered_ahead(const Mixer& mixer, std::uint64_t count) {
  for (int i = 0; i < 20'000 && mixer.renders_made_ahead() < count; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(mixer.renders_made_ahead(), count);
}

// Left channel of `frames` frames mixed from the mixer's position on.
std::vector<float> mix(Mixer& mixer, std::size_t frames) {
  std::vector<float> left;
  std::array<float, kChunkSamples> chunk{};
  while (left.size() < frames) {
    mixer.mix_chunk(chunk);
    for (std::size_t i = 0; i < kChunkFrames; ++i) left.push_back(chunk[2 * i]);
    mixer.advance();
  }
  left.resize(frames);
  return left;
}

Mixer playing(std::vector<AudioClipSpec> clips, TickRate rate = kSampleTicks,
              std::int64_t frame = 0, std::uint32_t sr = kRate) {
  Mixer mixer(sr);
  mixer.apply(command::Timeline{std::move(clips), rate});
  mixer.apply(command::Play{frame, 1});
  return mixer;
}

// Sign changes of the left channel over [from, to).
int zero_crossings(const std::vector<float>& left, std::size_t from, std::size_t to) {
  int n = 0;
  for (std::size_t i = from + 1; i < to; ++i) n += (left[i - 1] < 0.0f) != (left[i] < 0.0f);
  return n;
}

TEST(Mixer, PlainClipPlaysAtItsPlaceAndOverlapsClampInsteadOfScaling) {
  const auto& m = media();
  Mixer one = playing({clip(m.dc, 1000, 48'000)});
  const auto left = mix(one, 50'000);
  EXPECT_EQ(left[999], 0.0f);
  EXPECT_FLOAT_EQ(left[1000], 0.5f);
  EXPECT_FLOAT_EQ(left[48'999], 0.5f);
  EXPECT_EQ(left[49'000], 0.0f);

  // Three overlapping copies of the same file play independently; 1.5 is clamped to 1.
  Mixer three = playing({clip(m.dc, 0, 48'000), clip(m.dc, 100, 10'000), clip(m.dc, 200, 10'000)});
  const auto sum = mix(three, 20'000);
  EXPECT_FLOAT_EQ(sum[50], 0.5f);
  EXPECT_FLOAT_EQ(sum[150], 1.0f);
  EXPECT_FLOAT_EQ(sum[5'000], 1.0f);
  EXPECT_FLOAT_EQ(sum[10'250], 0.5f);
}

TEST(Mixer, VolumeAndFadesShapeTheClip) {
  const auto& m = media();
  AudioClipSpec s = clip(m.dc, 0, 48'000);
  s.volume = models::Param::constant(0.5f);
  s.fade_in = 1'000;
  s.fade_out = 2'000;
  Mixer mixer = playing({s});
  const auto left = mix(mixer, 48'000);
  EXPECT_NEAR(left[0], 0.0f, 1e-6);
  EXPECT_NEAR(left[500], 0.125f, 1e-3);
  EXPECT_FLOAT_EQ(left[10'000], 0.25f);
  EXPECT_NEAR(left[47'000], 0.125f, 1e-3);
}

TEST(Mixer, DuckingKeyframesConvertFromTimelineFramesToSamples) {
  const auto& m = media();
  // 25 fps: the ducked level 0.2 is reached at frame 12 = sample 23,040.
  AudioClipSpec s = clip(m.dc, 0, 25);
  s.source_duration = 48'000;
  s.volume = models::Param::keyframed({{0, 1.0f, models::Easing{}}, {12, 0.2f, models::Easing{}}});
  Mixer mixer = playing({s}, TickRate{25, 1});
  const auto left = mix(mixer, 48'000);
  EXPECT_FLOAT_EQ(left[0], 0.5f);
  EXPECT_LT(left[20'000], 0.25f);
  EXPECT_FLOAT_EQ(left[23'040], 0.1f);
  EXPECT_FLOAT_EQ(left[40'000], 0.1f);
}

TEST(Mixer, MutedTracksAreNeverHeard) {
  const auto& m = media();
  models::Project project = models::Project::new_("mix", models::Rational{25, 1});
  models::MediaSource source;
  source.path = m.dc;
  source.has_audio = true;
  source.frame_rate = models::Rational{25, 1};
  source.duration = models::RationalTime{25, {25, 1}};
  const models::MediaId media_id = project.insert_media(source);
  const models::TimeRange range{models::RationalTime{0, {25, 1}},
                                models::RationalTime{25, {25, 1}}};
  std::vector<models::ClipId> clips;
  std::vector<models::TrackId> tracks;
  for (const char* name : {"voice", "music"}) {
    const models::TrackId track =
        project.timeline.add_track(models::Track::new_(models::TrackKind::Audio, name));
    tracks.push_back(track);
    auto id = project.add_clip(track, media_id, range, models::RationalTime{0, {25, 1}});
    ASSERT_TRUE(id.has_value());
    clips.push_back(*id);
  }
  project.timeline.track_mut(tracks[1])->muted = true;
  command::Timeline timeline = timeline_command(project, clips);
  ASSERT_EQ(timeline.clips.size(), 1u);
  EXPECT_EQ(timeline.rate, (TickRate{25, 1}));
  Mixer mixer(kRate);
  mixer.apply(std::move(timeline));
  mixer.apply(command::Play{0, 1});
  EXPECT_FLOAT_EQ(mix(mixer, 2'000)[1'000], 0.5f);  // one clip, not two
}

TEST(Mixer, SpeedChangesRenderOnceAndTransposeWithoutPitchLock) {
  AudioClipSpec fast = double_speed_tone(0);
  Mixer mixer = playing({fast});
  wait_rendered_ahead(mixer, 1);
  const auto left = mix(mixer, 49'000);
  const int crossings = zero_crossings(left, 4'800, 43'200);  // 0.8 s
  EXPECT_NEAR(crossings, 2 * 880 * 0.8, 2 * 880 * 0.8 * 0.05);
  EXPECT_EQ(left[48'500], 0.0f);
  EXPECT_EQ(mixer.renders_made(), 1u);

  // Moving the clip reuses the rendering; changing its speed renders again.
  fast.timeline_start += 100;
  fast.timeline_end += 100;
  mixer.apply(command::Timeline{{fast}, kSampleTicks});
  mixer.apply(command::Play{0, 2});
  (void)mix(mixer, 2'048);
  EXPECT_EQ(mixer.renders_made(), 1u);
  fast.source_duration = 72'000;
  fast.pitch_factor = 1.5f;
  mixer.apply(command::Timeline{{fast}, kSampleTicks});
  wait_rendered_ahead(mixer, 2);
  (void)mix(mixer, 2'048);
  EXPECT_EQ(mixer.renders_made(), 2u);
  EXPECT_EQ(mixer.rendered_count(), 1u);
}

TEST(Mixer, SpeedRampsAndReversedClipsFillTheirWholeLength) {
  const auto& m = media();
  AudioClipSpec ramp = clip(m.tone, 0, 24'000);
  ramp.source_duration = 48'000;
  ramp.needs_stretch = true;
  ramp.speed_curve = models::speed_curve_preset("ramp_up");
  ASSERT_TRUE(ramp.speed_curve.has_value());
  AudioClipSpec reversed = clip(m.dc, 30'000, 10'000);
  reversed.source_start = 40'000;  // the last quarter second of the file, played backwards
  reversed.needs_stretch = true;
  reversed.reversed = true;
  Mixer mixer = playing({ramp, reversed});
  wait_rendered_ahead(mixer, 2);
  const auto left = mix(mixer, 41'000);
  float loudest = 0.0f;
  for (std::size_t i = 1'000; i < 23'000; ++i) loudest = std::max(loudest, std::abs(left[i]));
  EXPECT_GT(loudest, 0.08f);  // the tone peaks at 1/8
  EXPECT_EQ(left[24'500], 0.0f);
  EXPECT_NEAR(left[35'000], 0.5f, 0.01f);
  EXPECT_EQ(left[40'500], 0.0f);
  EXPECT_EQ(mixer.renders_made(), 2u);
}

// The 2 s tone under a "Ramp up" on a 24 fps timeline, whole and then split
// at 0.4 s and again at 0.9 s: the parts play, one after the other, the
// sound the whole played, sample for sample, from the one rendering of the
// whole they share; and so does the middle part trimmed at both ends, but
// for the gaps the trim leaves.
TEST(Mixer, ThePartsOfASplitRampPlayTheWholesSoundFromOneRendering) {
  constexpr models::Rational kFps{24, 1};
  models::Project p = models::Project::new_("ramp", kFps);
  const auto track = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
  models::MediaSource m;
  m.id = models::next_media_id();
  m.path = media().tone;
  m.frame_rate = kFps;
  m.duration = {48, kFps};
  m.has_audio = true;
  const auto id = p.insert_media(m);
  const auto whole = p.add_clip(track, id, {{0, kFps}, {48, kFps}}, {0, kFps});
  ASSERT_TRUE(whole);
  ASSERT_TRUE(p.set_speed_curve(*whole, models::speed_curve_preset("ramp_up")));
  const std::int64_t ticks = p.clip(*whole)->timeline.duration.value;
  const auto frames = static_cast<std::size_t>(ticks * 2'000);
  const auto played = [&] {
    std::vector<models::ClipId> ids;
    for (const auto& [clip_id, clip] : p.timeline.track(track)->clips) ids.push_back(clip_id);
    Mixer mixer = playing(audio_clip_specs(p, ids), TickRate{24, 1});
    wait_rendered_ahead(mixer, 1);
    return std::pair{mix(mixer, frames), mixer.renders_made()};
  };
  const auto [was, once] = played();
  EXPECT_EQ(once, 1u);
  const auto right = p.split_clip(*whole, {10, kFps});
  ASSERT_TRUE(right);
  ASSERT_TRUE(p.split_clip(*right, {21, kFps}));
  const auto [is, shared] = played();
  EXPECT_EQ(shared, 1u);
  ASSERT_EQ(is.size(), was.size());
  std::size_t first_off = is.size();
  for (std::size_t i = 0; i < is.size() && first_off == is.size(); ++i) {
    if (is[i] != was[i]) first_off = i;
  }
  EXPECT_EQ(first_off, is.size()) << "sample " << first_off;

  ASSERT_TRUE(p.trim_clip(*right, {{12, kFps}, {7, kFps}}));
  const auto [trimmed, still_shared] = played();
  EXPECT_EQ(still_shared, 1u);
  ASSERT_EQ(trimmed.size(), was.size());
  first_off = trimmed.size();
  for (std::size_t i = 0; i < trimmed.size() && first_off == trimmed.size(); ++i) {
    const bool gap = (i >= 10 * 2'000 && i < 12 * 2'000) || (i >= 19 * 2'000 && i < 21 * 2'000);
    if (trimmed[i] != (gap ? 0.0f : was[i])) first_off = i;
  }
  EXPECT_EQ(first_off, trimmed.size()) << "sample " << first_off;
}

// The 2 s tone cut at 0.29 s on a 24 fps timeline, which then moves to
// 25 fps, where no frame falls at the cut: the two parts play the sound the
// whole plays at 25 fps, sample for sample, with nothing heard twice.
TEST(Mixer, ACutPlaysOnSeamlesslyAfterTheFrameRateChanges) {
  constexpr models::Rational k24{24, 1};
  constexpr models::Rational k25{25, 1};
  models::Project p = models::Project::new_("cut", k24);
  const auto track = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
  models::MediaSource m;
  m.id = models::next_media_id();
  m.path = media().tone;
  m.frame_rate = k24;
  m.duration = {48, k24};
  m.has_audio = true;
  const auto id = p.insert_media(m);
  const auto whole = p.add_clip(track, id, {{0, k24}, {48, k24}}, {0, k24});
  ASSERT_TRUE(whole);
  const auto played_at_25 = [&](models::Project project) {
    EXPECT_TRUE(models::change_frame_rate(project.timeline, k25));
    std::vector<models::ClipId> ids;
    for (const auto& [clip_id, clip] : project.timeline.track(track)->clips) ids.push_back(clip_id);
    Mixer mixer = playing(audio_clip_specs(project, ids), TickRate{25, 1});
    return mix(mixer, 2 * kRate);
  };
  const auto was = played_at_25(p);
  ASSERT_TRUE(p.split_clip(*whole, {7, k24}));
  const auto is = played_at_25(p);
  ASSERT_EQ(is.size(), was.size());
  std::size_t first_off = is.size();
  for (std::size_t i = 0; i < is.size() && first_off == is.size(); ++i) {
    if (std::abs(is[i] - was[i]) > 1e-6f) first_off = i;
  }
  EXPECT_EQ(first_off, is.size()) << "sample " << first_off;
}

TEST(Mixer, AProcessedClipAheadOfThePositionIsRenderedBeforeThePositionReachesIt) {
  // From half a second on.
  Mixer mixer = playing({double_speed_tone(24'000)});
  (void)mix(mixer, kChunkFrames);  // the first chunk asks for it
  wait_rendered_ahead(mixer, 1);
  const auto left = mix(mixer, 48'000);  // frames 1,024 to 49,024
  EXPECT_EQ(left[24'000 - kChunkFrames - 1], 0.0f);
  const int crossings = zero_crossings(left, 28'800 - kChunkFrames, 43'200 - kChunkFrames);  // 0.3 s
  EXPECT_NEAR(crossings, 2 * 880 * 0.3, 2 * 880 * 0.3 * 0.05);
  EXPECT_EQ(mixer.renders_made(), 1u);
}

TEST(Mixer, AProcessedClipNotRenderedYetIsLeftOutUntilItIsAndStoppedItIsRenderedAhead) {
  const auto silent = [](const std::vector<float>& left) {
    return std::all_of(left.begin(), left.end(), [](float s) { return s == 0.0f; });
  };
  Mixer mixer(kRate);
  mixer.apply(command::Timeline{{double_speed_tone(0)}, kSampleTicks});
  // Stopped, the clip under the position is asked for; a scrub mixed at
  // once leaves it out while it is rendered.
  mixer.apply(command::Scrub{4'800, 1});
  EXPECT_TRUE(silent(mix(mixer, kChunkFrames)));
  EXPECT_EQ(mixer.renders_made(), 0u);
  wait_rendered_ahead(mixer, 1);
  mixer.apply(command::Play{0, 2});
  EXPECT_NEAR(zero_crossings(mix(mixer, 48'000), 4'800, 43'200), 2 * 880 * 0.8, 2 * 880 * 0.8 * 0.05);
  EXPECT_EQ(mixer.renders_made(), 1u);

  // Playing right after a change of its speed, the clip is left out until
  // its new rendering is done, and then joins where the position is.
  AudioClipSpec slower = double_speed_tone(0);
  slower.source_duration = 72'000;
  slower.pitch_factor = 1.5f;
  mixer.apply(command::Timeline{{slower}, kSampleTicks});
  mixer.apply(command::Play{0, 3});
  EXPECT_TRUE(silent(mix(mixer, kChunkFrames)));
  EXPECT_EQ(mixer.renders_made(), 1u);
  wait_rendered_ahead(mixer, 2);
  const auto left = mix(mixer, 40'000);  // frames 1,024 to 41,024
  EXPECT_NEAR(zero_crossings(left, 4'800, 28'800), 2 * 660 * 0.5, 2 * 660 * 0.5 * 0.05);
  EXPECT_EQ(mixer.renders_made(), 2u);
}

TEST(Mixer, DenoiseAtA441kHzDeviceRendersTheWholeClip) {
  const auto& m = media();
  support::LogCapture logs;
  AudioClipSpec s = clip(m.tone, 0, 24'000);  // half a second at 48,000 ticks per second
  s.denoise = true;
  Mixer mixer = playing({s}, kSampleTicks, 0, 44'100);
  ASSERT_TRUE(mixer.voices()[0].render.has_value());
  auto rendered = render_clip(*mixer.voices()[0].render, 44'100);
  ASSERT_TRUE(rendered.has_value()) << rendered.error();
  EXPECT_EQ(rendered->size(), 2u * 22'050u);
  (void)mix(mixer, 23'000);
  EXPECT_FALSE(logs.contains("audio render failed"));
}

TEST(Mixer, MissingFilesLogOncePerPublicationAndAreRetriedByTheNext) {
  const auto& m = media();
  support::LogCapture logs;
  const AudioClipSpec gone = clip(m.dir / "gone.wav", 0, 48'000);
  Mixer mixer = playing({gone});
  const auto left = mix(mixer, 8'192);
  EXPECT_EQ(left[100], 0.0f);
  auto opens = [&] {
    int n = 0;
    for (const auto& r : logs.records()) n += r.message.starts_with("audio open failed: ");
    return n;
  };
  EXPECT_EQ(opens(), 1);
  mixer.apply(command::Timeline{{gone}, kSampleTicks});
  (void)mix(mixer, 1'024);
  EXPECT_EQ(opens(), 2);
}

TEST(Mixer, PositionFollowsFrameRateChangesWhilePlaying) {
  Mixer mixer(kRate);
  mixer.apply(command::Play{10, 1});  // before any timeline: sample 0
  EXPECT_EQ(mixer.position(), 0);
  mixer.apply(command::Timeline{{}, TickRate{25, 1}});
  mixer.apply(command::Play{50, 2});
  EXPECT_EQ(mixer.position(), 96'000);
  // A new frame rate keeps the frame under the play position (the playhead
  // counts frames): frame 50 at 50 fps.
  mixer.apply(command::Timeline{{}, TickRate{50, 1}});
  EXPECT_EQ(mixer.position(), 48'000);
  // Stopped, a rate change moves nothing.
  mixer.apply(command::Stop{});
  mixer.apply(command::Timeline{{}, TickRate{25, 1}});
  EXPECT_EQ(mixer.position(), 48'000);
  EXPECT_EQ(to_samples(1, 30'000, 1'001, kRate), 1'601);
  EXPECT_EQ(to_samples(5, 0, 1, kRate), 0);
}

TEST(Mixer, ExtremeFramesAndClipRangesStaySilentInsteadOfOverflowing) {
  const auto& m = media();
  AudioClipSpec wide = clip(m.dc, std::numeric_limits<std::int64_t>::min(), 0);
  wide.timeline_end = std::numeric_limits<std::int64_t>::max();
  wide.source_start = std::numeric_limits<std::int64_t>::max();
  Mixer mixer = playing({wide}, kSampleTicks, std::numeric_limits<std::int64_t>::max());
  for (float v : mix(mixer, 4'096)) EXPECT_EQ(v, 0.0f);
  mixer.apply(command::Scrub{std::numeric_limits<std::int64_t>::min(), 2});
  for (float v : mix(mixer, 2'048)) EXPECT_EQ(v, 0.0f);
}

TEST(MixerThread, AScrubSendsExactlyFourChunksOfItsSession) {
  const auto& m = media();
  auto [tx, rx] = support::make_channel<MixerCommand>();
  ChunkRing ring = make_chunk_ring();
  auto shared = std::make_shared<PlaybackShared>();
  std::thread mixer(mixer_run, std::move(rx), std::move(ring.producer), shared, kRate);
  (void)tx.send(command::Timeline{{clip(m.dc, 0, 48'000)}, kSampleTicks});
  (void)tx.send(command::Scrub{1'000, 9});
  // The mixer renders the scrub without being asked again; wait for it, then
  // give it time to (wrongly) render more.
  for (int i = 0; i < 5'000 && ring.consumer.ready() < 4; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  int chunks = 0;
  while (const AudioChunk* c = ring.consumer.front()) {
    EXPECT_EQ(c->session, 9u);
    EXPECT_FLOAT_EQ(c->samples[0], 0.5f);
    ring.consumer.pop();
    ++chunks;
  }
  EXPECT_EQ(chunks, 4);
  tx.reset();
  mixer.join();  // a disconnected command channel ends the thread
}

}  // namespace
}  // namespace tarvane::workers::audio
