#include "tarvane/decoder/audio/stretch.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>

#include "audio/audio_fixtures.hpp"
#include "tarvane/decoder/audio/segment.hpp"

namespace tarvane::decoder::audio {
namespace {

class StretchTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<testing::TempDir>();
    testing::make_with_ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2", "-ac", "2"},
                              tone());
  }
  static void TearDownTestSuite() { dir_.reset(); }
  static std::filesystem::path tone() { return dir_->file("tone.wav"); }
  static std::unique_ptr<testing::TempDir> dir_;
};
std::unique_ptr<testing::TempDir> StretchTest::dir_;

// Frequency over the middle of a buffer, away from the stretcher's edges.
double middle_frequency(const std::vector<float>& b) {
  const std::size_t frames = b.size() / 2;
  std::vector<float> mid(b.begin() + static_cast<std::ptrdiff_t>(frames / 4) * 2,
                         b.begin() + static_cast<std::ptrdiff_t>(frames * 3 / 4) * 2);
  return testing::zero_crossing_frequency(mid, 0, 48000);
}

struct SpeedCase {
  std::int64_t source;
  std::int64_t output;
  float pitch;
  double frequency;
};

TEST_F(StretchTest, ExactLengthAndPitch) {
  const SpeedCase cases[] = {
      {96000, 48000, 1.0f, 440.0},   // twice as fast, pitch kept
      {96000, 48000, 2.0f, 880.0},   // twice as fast, pitch follows the speed
      {48000, 96000, 1.0f, 440.0},   // half speed
      {48000, 96000, 0.5f, 220.0},   // half speed, pitch follows
      {60000, 47999, 1.0f, 440.0},   // an odd ratio still gives the exact length
  };
  for (const auto& c : cases) {
    auto out = stretch::render_varispeed(tone(), 48000, 0, c.source, c.output, false, c.pitch);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), static_cast<std::size_t>(c.output) * 2);
    EXPECT_NEAR(middle_frequency(*out), c.frequency, c.frequency * 0.02) << c.source << "->" << c.output;
  }
}

// Root mean square level in dB of frames [from, to) of an interleaved buffer.
double level_db(const std::vector<float>& b, std::size_t from, std::size_t to) {
  double sum = 0.0;
  for (std::size_t i = from * 2; i < to * 2; ++i) sum += static_cast<double>(b[i]) * b[i];
  return 10.0 * std::log10(sum / static_cast<double>((to - from) * 2) + 1e-30);
}

TEST_F(StretchTest, KeptPitchKeepsTheLoudness) {
  // A clip slowed to a quarter with its pitch kept came out 9 dB quieter for
  // a steady tone and 3 to 4 dB for speech and noise, and sped up twice 3 dB
  // quieter: the sound of every retimed clip dropped in level. A tone and
  // noise of steady level keep it, to the clip's last frames.
  testing::TempDir dir;
  testing::make_with_ffmpeg(
      {"-f", "lavfi", "-i", "anoisesrc=d=2:c=pink:r=48000:a=0.2:seed=7", "-ac", "2"},
      dir.file("noise.wav"));
  struct Case {
    std::filesystem::path file;
    std::int64_t source;
    std::int64_t output;
    double within_db;
  };
  const Case cases[] = {
      {tone(), 48000, 192000, 1.0},  // a quarter of the speed
      {tone(), 48000, 96000, 1.0},   // half
      {tone(), 96000, 48000, 1.0},   // twice
      {tone(), 4800, 96000, 1.0},    // a twentieth, the slowest there is
      {dir.file("noise.wav"), 48000, 192000, 2.5},
      {dir.file("noise.wav"), 96000, 48000, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.file.filename() << " " << c.source << "->" << c.output);
    auto plain = render_segment(c.file, 48000, 0, c.source, false);
    auto out = stretch::render_varispeed(c.file, 48000, 0, c.source, c.output, false, 1.0f);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(out);
    const auto n = static_cast<std::size_t>(c.output);
    const double before = level_db(*plain, 0, static_cast<std::size_t>(c.source));
    EXPECT_NEAR(level_db(*out, n / 8, n * 7 / 8), before, c.within_db);
    EXPECT_NEAR(level_db(*out, n - 960, n), before, 6.0) << "the last 20 ms";
  }
}

TEST_F(StretchTest, UnitSpeedPassesSamplesThrough) {
  auto plain = render_segment(tone(), 48000, 1000, 5000, true);
  auto stretched = stretch::render_varispeed(tone(), 48000, 1000, 5000, 5000, true, 1.0f);
  ASSERT_TRUE(plain);
  ASSERT_TRUE(stretched);
  EXPECT_EQ(*plain, *stretched);
}

TEST_F(StretchTest, OutputStartsOnTimeAndKeepsItsTail) {
  // 0.5 s of tone then silence, played at half speed: the tone fills the
  // first second of the output and nothing is lost at the start.
  auto out = stretch::render_varispeed(tone(), 48000, 72000, 48000, 96000, false, 1.0f);
  ASSERT_TRUE(out);
  auto level = [&](std::size_t from, std::size_t to) {
    float m = 0.0f;
    for (std::size_t i = from * 2; i < to * 2; ++i) m = std::max(m, std::fabs((*out)[i]));
    return m;
  };
  EXPECT_GT(level(0, 2000), 0.08f);  // the tool's sine has amplitude 1/8
  EXPECT_GT(level(40000, 46000), 0.06f);
  EXPECT_LT(level(52000, 96000), 0.02f);
}

TEST_F(StretchTest, RampFollowsTheProgressCurve) {
  // One second of 440 Hz, then one of 880 Hz. Eased in (progress x^2) the
  // switch comes at sqrt(0.5) ~ 0.71 of the output instead of halfway.
  testing::TempDir dir;
  testing::make_with_ffmpeg(
      {"-f", "lavfi", "-i", "aevalsrc=0.5*sin(2*PI*if(lt(t\\,1)\\,440\\,880)*t):s=48000:d=2"},
      dir.file("two.wav"));
  auto out = stretch::render_ramp(dir.file("two.wav"), 48000, 0, 96000, 96000, false, 1.0f,
                                  [](double x) { return x * x; });
  ASSERT_TRUE(out);
  ASSERT_EQ(out->size(), 192000u);
  auto frequency_between = [&](double from, double to) {
    std::vector<float> part(out->begin() + static_cast<std::ptrdiff_t>(from * 96000) * 2,
                            out->begin() + static_cast<std::ptrdiff_t>(to * 96000) * 2);
    return testing::zero_crossing_frequency(part, 0, 48000);
  };
  // At constant speed the switch would come at 0.5.
  EXPECT_NEAR(frequency_between(0.2, 0.4), 440.0, 15.0);
  EXPECT_NEAR(frequency_between(0.5, 0.54), 440.0, 15.0);
  EXPECT_NEAR(frequency_between(0.75, 0.95), 880.0, 20.0);
  // The tail is there: the last of the source plays at the end of the output.
  float tail = 0.0f;
  for (std::size_t i = 94000 * 2; i < out->size(); ++i) tail = std::max(tail, std::fabs((*out)[i]));
  EXPECT_GT(tail, 0.2f);
}

// A speed eased from `ends` at both ends of a clip down to `middle` halfway,
// as a ramp's progress: speed middle + (ends - middle)(2x - 1)^2 over the
// output fraction x, integrated and scaled to end at 1.
struct EasedRamp {
  double ends;
  double middle;
  double within;  // seconds: about a step of the stretcher at the slowest
  double played(double x) const {
    return middle * x + (ends - middle) * (std::pow(2.0 * x - 1.0, 3.0) + 1.0) / 6.0;
  }
  double progress(double x) const { return played(x) / played(1.0); }
};

TEST_F(StretchTest, EverySoundOfARampIsHeardWhereTheRampPlaysIt) {
  // A click (10 ms of 1 kHz) every quarter second of four, along ramps that
  // slow to a fraction of their speed halfway and speed up again: each click
  // begins where the ramp has played its place in the source, within about a
  // step of the stretcher (256 input frames, four times as long in the output
  // at quarter speed). A stretcher whose ratio followed the ramp block by
  // block in real time answered late: the clicks of the slow part came 55 ms
  // after their pictures along 2x-0.5x-2x, 160 ms along 3x-0.25x-3x, and up to
  // 230 ms with the pitch raised.
  testing::TempDir dir;
  testing::make_with_ffmpeg(
      {"-f", "lavfi", "-i",
       "aevalsrc=if(lt(mod(t\\,0.25)\\,0.01)\\,0.5*sin(2*PI*1000*t)\\,0):s=48000:d=4", "-ac", "2"},
      dir.file("clicks.wav"));
  constexpr std::int64_t kSource = 4 * 48000;
  const EasedRamp ramps[] = {{2.0, 0.5, 0.012}, {3.0, 0.25, 0.025}};
  for (const EasedRamp& ramp : ramps) {
    for (const float pitch : {1.0f, 1.5f}) {
      SCOPED_TRACE(::testing::Message()
                   << ramp.ends << "x-" << ramp.middle << "x, pitch " << pitch);
      // The output lasts the source over the ramp's mean speed.
      const auto frames =
          static_cast<std::int64_t>(static_cast<double>(kSource) / ramp.played(1.0));
      const stretch::RampProgress progress = [ramp](double x) { return ramp.progress(x); };
      auto out = stretch::render_ramp(dir.file("clicks.wav"), 48000, 0, kSource, frames, false,
                                      pitch, progress);
      ASSERT_TRUE(out);
      ASSERT_EQ(out->size(), static_cast<std::size_t>(frames) * 2);
      // Where each click begins: the first loud frame after 50 ms of quiet.
      std::vector<double> heard;
      std::int64_t last_loud = -48000;
      for (std::int64_t i = 0; i < frames; ++i) {
        if (std::fabs((*out)[static_cast<std::size_t>(i) * 2]) < 0.1f) continue;
        if (i - last_loud > 2400) heard.push_back(static_cast<double>(i) / 48000.0);
        last_loud = i;
      }
      ASSERT_EQ(heard.size(), 16u);
      for (std::size_t k = 0; k < heard.size(); ++k) {
        // The output time at which the ramp has played k quarter seconds.
        double lo = 0.0;
        double hi = 1.0;
        for (int step = 0; step < 60; ++step) {
          const double mid = (lo + hi) / 2.0;
          (ramp.progress(mid) < static_cast<double>(k) / 16.0 ? lo : hi) = mid;
        }
        EXPECT_NEAR(heard[k], lo * static_cast<double>(frames) / 48000.0, ramp.within)
            << "click " << k;
      }
    }
  }
}

// A speed changing evenly from `from` to `to` over the clip, as a ramp's
// progress (the speed's integral over the output fraction, scaled to end at 1).
struct EvenRamp {
  double from;
  double to;
  double played(double x) const { return from * x + (to - from) * x * x / 2.0; }
  double progress(double x) const { return played(x) / played(1.0); }
};

TEST_F(StretchTest, ARampKeepsTheLoudness) {
  // Along a ramp from 0.4x to 2.5x a steady tone came out 2 dB quieter with
  // its pitch kept and 7 dB with the pitch following the ramp's mean speed,
  // and speech up to 3 dB, while the same clip at a constant speed kept its
  // level. Each tenth of the output is as loud as the part of the source it
  // plays: within 1 dB for the tone, and 1.5 dB for speech, whose level in a
  // tenth also moves with how much of a word its edges cut.
  testing::TempDir dir;
  testing::make_with_ffmpeg(
      {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=4", "-ac", "2"},
      dir.file("tone.wav"));
  ASSERT_EQ(testing::run_tool({"espeak-ng", "-w", dir.file("said.wav").string(),
                               "The quick brown fox jumps over the lazy dog while the tired "
                               "farmer sleeps under a tree near the river."}),
            0);
  testing::make_with_ffmpeg({"-i", dir.file("said.wav").string(), "-ar", "48000", "-ac", "2"},
                            dir.file("speech.wav"));
  const std::vector<float> tone = testing::decode_all(dir.file("tone.wav"), 48000);
  const std::vector<float> speech = testing::decode_all(dir.file("speech.wav"), 48000);
  struct Case {
    EvenRamp ramp;
    bool keep_pitch;
  };
  const Case cases[] = {
      {{0.4, 2.5}, true}, {{0.4, 2.5}, false}, {{2.5, 0.4}, true},
      {{1.0, 0.5}, true}, {{1.0, 0.5}, false},
  };
  for (const Case& c : cases) {
    for (const auto* source : {&tone, &speech}) {
      const double within_db = source == &tone ? 1.0 : 1.5;
      SCOPED_TRACE(::testing::Message()
                   << std::setprecision(2) << c.ramp.from << "x to " << c.ramp.to << "x, "
                   << (source == &tone ? "tone" : "speech")
                   << (c.keep_pitch ? ", pitch kept" : ""));
      const auto source_frames = static_cast<double>(source->size() / 2);
      const double output_frames = source_frames / c.ramp.played(1.0);
      // Keep pitch off: the pitch of the ramp's mean speed.
      const float pitch = c.keep_pitch ? 1.0f : static_cast<float>(c.ramp.played(1.0));
      const EvenRamp ramp = c.ramp;
      auto out =
          stretch::stretch_interleaved(*source, static_cast<std::int64_t>(output_frames), 48000,
                                       pitch, [ramp](double x) { return ramp.progress(x); });
      ASSERT_TRUE(out);
      double furthest = 0.0;
      int furthest_tenth = 0;
      for (int tenth = 0; tenth < 10; ++tenth) {
        const double x0 = tenth / 10.0;
        const double x1 = (tenth + 1) / 10.0;
        const double heard = level_db(*out, static_cast<std::size_t>(x0 * output_frames),
                                      static_cast<std::size_t>(x1 * output_frames));
        const double played =
            level_db(*source, static_cast<std::size_t>(ramp.progress(x0) * source_frames),
                     static_cast<std::size_t>(ramp.progress(x1) * source_frames));
        if (std::fabs(heard - played) > std::fabs(furthest)) {
          furthest = heard - played;
          furthest_tenth = tenth;
        }
      }
      EXPECT_LT(std::fabs(furthest), within_db) << furthest << " dB in tenth " << furthest_tenth;
    }
  }
}

TEST_F(StretchTest, EmptyAndOutOfRangeRequests) {
  auto silent = stretch::render_varispeed("/nonexistent.wav", 48000, 0, 0, 100, false, 1.0f);
  ASSERT_TRUE(silent);
  EXPECT_EQ(*silent, std::vector<float>(200, 0.0f));
  auto extreme = stretch::render_varispeed(tone(), 48000, 0, 1, 48000, false, 1.0f);
  ASSERT_FALSE(extreme);
  EXPECT_EQ(extreme.error().kind, DecoderError::Kind::Unsupported);
  auto huge = stretch::render_varispeed(tone(), 48000, 0, std::int64_t{1} << 40, std::int64_t{1} << 40, false, 1.0f);
  ASSERT_FALSE(huge);
  // Odd pitch values are no failure.
  auto odd = stretch::render_varispeed(tone(), 48000, 0, 4800, 4800, false, 1000.0f);
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->size(), 9600u);
}

TEST(StretchPostprocess, RemovesTheMirroredLeadIn) {
  std::vector<float> b{10, 10, 20, 20, 30, 30, 40, 40, 50, 50};
  stretch::postprocess(b, 2);
  EXPECT_EQ(b, (std::vector<float>{10, 10, 30, 30, 50, 50, 30, 30, 50, 50}));
  std::vector<float> unchanged{1, 2, 3, 4};
  stretch::postprocess(unchanged, 0);
  stretch::postprocess(unchanged, 2);
  EXPECT_EQ(unchanged, (std::vector<float>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace tarvane::decoder::audio
