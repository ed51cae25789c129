#include "tarvane/decoder/audio/beats.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string_view>

#include "audio/audio_fixtures.hpp"
#include "tarvane/decoder/audio/audio_decoder.hpp"

namespace tarvane::decoder::audio {
namespace {

// Short 1 kHz clicks at a tempo, the first at `offset` seconds.
std::vector<float> click_track(double bpm, double seconds, std::uint32_t rate, double offset = 0.1) {
  std::vector<float> s(static_cast<std::size_t>(seconds * rate), 0.0f);
  const double period = 60.0 / bpm;
  for (double t = offset; t < seconds; t += period) {
    const auto start = static_cast<std::size_t>(t * rate);
    for (std::size_t i = 0; i < 400 && start + i < s.size(); ++i) {
      s[start + i] = 0.8f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * i / rate) *
                                                std::exp(-static_cast<double>(i) / 80.0));
    }
  }
  return s;
}

void expect_even_grid(const std::vector<double>& beats, double period, double tolerance) {
  ASSERT_GE(beats.size(), 3u);
  const double step = beats[1] - beats[0];
  EXPECT_NEAR(step, period, tolerance);
  for (std::size_t k = 1; k < beats.size(); ++k) EXPECT_NEAR(beats[k] - beats[k - 1], step, 1e-9);
}

// Each beat from `first` until `seconds` is there, `period` apart, within
// `tolerance`, and no other.
void expect_every_beat(const std::vector<double>& beats, double first, double period,
                       double seconds, double tolerance) {
  ASSERT_EQ(beats.size(), static_cast<std::size_t>(std::ceil((seconds - first) / period)));
  for (std::size_t k = 0; k < beats.size(); ++k) {
    EXPECT_NEAR(beats[k], first + static_cast<double>(k) * period, tolerance) << "beat " << k;
  }
}

// The same noise in [-1, 1) on every run for a seed.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  double operator()() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

// A kick `since` seconds after it was struck: a sine falling from 165 Hz to
// 55 Hz as it dies away.
double kick(double since) {
  return std::sin(2.0 * std::numbers::pi * 55.0 * since * (1.0 + 2.0 * std::exp(-30.0 * since))) *
         std::exp(-12.0 * since);
}

// A bass line of one note a bar (four beats of `beat` seconds) and its octave.
double bass_line(double t, double beat) {
  const double note =
      std::array{110.0, 146.8, 130.8, 98.0}[static_cast<std::size_t>(t / (4 * beat)) % 4];
  return std::sin(2.0 * std::numbers::pi * note * t) +
         0.5 * std::sin(4.0 * std::numbers::pi * note * t);
}

// A drum bed: a kick falling from 165 Hz to 55 Hz on each beat, a hat's noise
// between them and a held chord, the first beat at `first` seconds; with a
// backbeat, a snare's noise on every other beat too.
std::vector<float> drum_bed(double bpm, double seconds, std::uint32_t rate, double first,
                            bool backbeat) {
  std::vector<float> s(static_cast<std::size_t>(seconds * rate), 0.0f);
  const double period = 60.0 / bpm;
  Noise noise(12345);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double since = t - first;
    double v = 0.05 * (std::sin(2.0 * std::numbers::pi * 220.0 * t) +
                       std::sin(2.0 * std::numbers::pi * 261.63 * t) +
                       std::sin(2.0 * std::numbers::pi * 329.63 * t));
    if (since >= 0.0) {
      const double beat = std::floor(since / period);
      const double in_beat = since - beat * period;
      v += 0.55 * kick(in_beat);
      if (backbeat && static_cast<std::int64_t>(beat) % 2 == 1)
        v += 0.18 * noise() * std::exp(-25.0 * in_beat);
      const double in_half = in_beat >= period / 2 ? in_beat - period / 2 : in_beat + period / 2;
      if (since >= period / 2) v += 0.07 * noise() * std::exp(-60.0 * in_half);
    }
    s[i] = static_cast<float>(v);
  }
  return s;
}

// Dance music's pattern: a kick on each beat and an open hat's noise
// half-way between them over a bass line, the first kick at `first` seconds.
std::vector<float> off_beat_hats(double bpm, double seconds, std::uint32_t rate, double first) {
  std::vector<float> s(static_cast<std::size_t>(seconds * rate), 0.0f);
  const double period = 60.0 / bpm;
  Noise noise(777);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double v = 0.08 * bass_line(t, period);
    const double since = t - first;
    if (since >= 0.0) {
      const double in_beat = since - std::floor(since / period) * period;
      v += 0.6 * kick(in_beat);
      if (in_beat >= period / 2) v += 0.2 * noise() * std::exp(-15.0 * (in_beat - period / 2));
    }
    s[i] = static_cast<float>(v);
  }
  return s;
}

// A pop beat: in each bar a kick on one, on the "and" of two and on three, a
// snare's noise on two and four, a hat on every eighth, over a bass line; the
// first bar at `first` seconds.
std::vector<float> pop_beat(double bpm, double seconds, std::uint32_t rate, double first) {
  std::vector<float> s(static_cast<std::size_t>(seconds * rate), 0.0f);
  const double beat = 60.0 / bpm;
  Noise noise(4242);
  const auto since_last = [&](double t, std::initializer_list<double> beats_in_bar) {
    const double in_bar = std::fmod(t, 4.0 * beat);
    double since = 1e9;
    for (double b : beats_in_bar) {
      if (in_bar >= b * beat) since = std::min(since, in_bar - b * beat);
    }
    return since;
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double v = 0.1 * bass_line(t, beat);
    if (t >= first) {
      const double kicked = since_last(t - first, {0.0, 1.5, 2.0});
      const double snare = since_last(t - first, {1.0, 3.0});
      const double hat = since_last(t - first, {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5});
      v += 0.6 * kick(kicked);
      v += (0.3 * noise() + 0.2 * std::sin(2.0 * std::numbers::pi * 190.0 * snare)) *
           std::exp(-22.0 * snare);
      v += 0.08 * noise() * std::exp(-80.0 * hat);
    }
    s[i] = static_cast<float>(v);
  }
  return s;
}

// A sparse beat: a kick on each bar's first beat alone and a closed hat on
// every beat over a bass line, the first bar at `first` seconds.
std::vector<float> kick_on_one(double bpm, double seconds, std::uint32_t rate, double first) {
  std::vector<float> s(static_cast<std::size_t>(seconds * rate), 0.0f);
  const double beat = 60.0 / bpm;
  Noise noise(2024);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double v = 0.1 * bass_line(t, beat);
    const double since = t - first;
    if (since >= 0.0) {
      v += 0.6 * kick(std::fmod(since, 4.0 * beat));
      v += 0.08 * noise() * std::exp(-80.0 * std::fmod(since, beat));
    }
    s[i] = static_cast<float>(v);
  }
  return s;
}

// A piece of music made at `bpm` for `seconds`, its first beat at `first`.
using Music = std::vector<float> (*)(double bpm, double seconds, std::uint32_t rate, double first);

struct Length {
  double bpm;
  double seconds;
};

// Every beat of `music` at each tempo and length, within 20 ms, the first
// at `first` seconds.
void expect_every_beat_of(Music music, double first, std::initializer_list<Length> lengths) {
  constexpr std::uint32_t kRate = 22050;
  for (const Length& c : lengths) {
    SCOPED_TRACE(::testing::Message() << c.bpm << " bpm for " << c.seconds << " s");
    expect_every_beat(beats::detect(music(c.bpm, c.seconds, kRate, first), kRate), first,
                      60.0 / c.bpm, c.seconds, 0.020);
  }
}

TEST(Beats, FindsTheTempoOfAClickTrack) {
  const auto samples = click_track(120.0, 8.0, 22050);
  const auto beats = beats::detect(samples, 22050);
  // A lag near 21.5 envelope frames (about 43.07 per second); the tempo
  // search steps in quarter frames over a broad autocorrelation peak.
  expect_even_grid(beats, 0.5, 0.02);
  EXPECT_LT(beats.front(), 0.5);
  EXPECT_GT(beats.back(), 7.0);
  EXPECT_LT(beats.back(), 8.0);
}

// A minute of a steady beat at tempos either side of 120 bpm, its first beat
// anywhere in its period: each beat within 10 ms of its click (20 ms of its
// kick), none missing or added, the tempo to 0.1 bpm. The coarse tempo is a
// fraction of a frame off, so a phase taken over the whole minute could lie
// between the beats, and a first beat past half a period asked for onsets
// before the file's start; a backbeat's snare on every other beat drew the
// tempo to half the music's, where at 174 bpm the preference for 120 kept it;
// a bed at 87 bpm with hats between its kicks stays at 87.
TEST(Beats, EveryBeatOfAMinuteOfASteadyBeatFallsOnItsOnset) {
  constexpr std::uint32_t kRate = 22050;
  constexpr double kSeconds = 60.0;
  struct Case {
    const char* sound;
    double bpm;
    double first;
    double tolerance;
  };
  const Case cases[] = {
      {"clicks", 120.0, 0.0, 0.010},    {"clicks", 120.0, 0.3, 0.010},
      {"clicks", 90.0, 0.0, 0.010},     {"clicks", 97.0, 0.4, 0.010},
      {"clicks", 123.0, 0.25, 0.010},   {"clicks", 128.0, 0.0, 0.010},
      {"clicks", 174.0, 0.3, 0.010},    {"drum bed", 123.0, 0.25, 0.020},
      {"drum bed", 140.0, 0.25, 0.020}, {"drum bed", 128.0, 0.4, 0.020},
      {"backbeat", 123.0, 0.25, 0.020}, {"backbeat", 140.0, 0.25, 0.020},
      {"backbeat", 174.0, 0.3, 0.020},  {"drum bed", 87.0, 0.3, 0.020},
  };
  for (const Case& c : cases) {
    std::ostringstream name;
    name << c.sound << " at " << c.bpm << " bpm from " << c.first << " s";
    SCOPED_TRACE(name.str());
    const auto samples =
        std::string_view(c.sound) == "clicks"
            ? click_track(c.bpm, kSeconds, kRate, c.first)
            : drum_bed(c.bpm, kSeconds, kRate, c.first, std::string_view(c.sound) == "backbeat");
    const auto beats = beats::detect(samples, kRate);
    ASSERT_NO_FATAL_FAILURE(expect_every_beat(beats, c.first, 60.0 / c.bpm, kSeconds, c.tolerance));
    EXPECT_NEAR(60.0 / (beats[1] - beats[0]), c.bpm, 0.1);
  }
}

// Off-beat hats outweigh the kicks in the onset curve, and the grid was laid
// on the hats, half a beat late, and at 97 bpm drifted onto the kicks or
// doubled: each kick is a beat now, none between, whatever the length.
TEST(Beats, OffBeatHatsLeaveTheBeatsOnTheKicks) {
  expect_every_beat_of(off_beat_hats, 0.37,
                       {{97.0, 6.0},
                        {97.0, 20.0},
                        {97.0, 30.0},
                        {90.0, 40.0},
                        {120.0, 12.0},
                        {128.0, 6.0},
                        {140.0, 20.0}});
}

// A pop beat's kick on the "and" of two drew the fit at half its tempo off
// the beats, and the grid twice as fast fitted from there drifted up to a
// quarter of a second by the end: each beat on its own now.
TEST(Beats, APopBeatWithASyncopatedKickKeepsEveryBeat) {
  expect_every_beat_of(pop_beat, 0.3, {{136.0, 10.0}, {136.0, 30.0}, {128.0, 60.0}, {112.0, 30.0}});
}

// With a kick on each bar's first beat alone, the hats carry the beat; the
// ripple of the bass line's energy outweighed their rises, and the grid found
// no steady beat, drifted a fifth of a second or counted a beat too many.
TEST(Beats, AKickOnlyOnTheBarsFirstBeatKeepsTheBeatsOnTheHats) {
  expect_every_beat_of(kick_on_one, 0.2,
                       {{95.0, 10.0}, {95.0, 30.0}, {120.0, 10.0}, {120.0, 30.0}, {136.0, 30.0}});
}

TEST(Beats, FastTempoStaysInsideTheSearchedRange) {
  const auto beats = beats::detect(click_track(240.0, 8.0, 22050), 22050);
  ASSERT_GE(beats.size(), 2u);
  const double bpm = 60.0 / (beats[1] - beats[0]);
  EXPECT_GE(bpm, 60.0);
  EXPECT_LE(bpm, 200.0);
}

TEST(Beats, NothingFromSilenceOrTooLittleAudio) {
  EXPECT_TRUE(beats::detect(std::vector<float>(22050 * 4, 0.0f), 22050).empty());
  EXPECT_TRUE(beats::detect(std::vector<float>(1000, 0.5f), 22050).empty());
  const auto short_track = click_track(120.0, 4607.0 / 22050.0, 22050, 0.0);
  EXPECT_EQ(beats::onset_envelope(short_track, 22050).size(), 7u);
  EXPECT_TRUE(beats::detect(short_track, 22050).empty());
  EXPECT_TRUE(beats::detect(click_track(120.0, 4.0, 22050), 0).empty());
}

// A file decoded at 22,050 Hz and mixed to mono the way the beat detection
// action reads a clip.
std::vector<float> mono_of(const std::filesystem::path& file) {
  std::vector<float> mono;
  auto decoder = AudioDecoder::open(file, 22050);
  EXPECT_TRUE(decoder);
  if (!decoder) return mono;
  std::vector<float> chunk(16384 * 2);
  for (;;) {
    auto n = decoder->read(chunk);
    EXPECT_TRUE(n);
    if (!n || *n == 0) break;
    for (std::size_t i = 0; i < *n; ++i) mono.push_back((chunk[i * 2] + chunk[i * 2 + 1]) * 0.5f);
  }
  return mono;
}

TEST(Beats, ClickTrackFileDecodedAt22050) {
  testing::TempDir dir;
  // 100 bpm clicks at 44.1 kHz.
  testing::make_with_ffmpeg(
      {"-f", "lavfi", "-i",
       "aevalsrc=if(lt(mod(t\\,0.6)\\,0.01)\\,sin(2*PI*1000*t)\\,0):s=44100:d=6", "-ac", "2"},
      dir.file("clicks.wav"));
  expect_even_grid(beats::detect(mono_of(dir.file("clicks.wav")), 22050), 0.6, 0.02);
}

// Sound with no beat in it gives none. Speech has onsets, but they do not
// repeat at a tempo; noise has no onsets; a held tone or chord coded as AAC
// wavers at the coder's own pace, which repeats well but makes only a few
// thousandths of the sound new. Each gave an even grid of beats before.
TEST(Beats, NoneInSoundWithoutABeat) {
  testing::TempDir dir;
  ASSERT_EQ(testing::run_tool(
                {"espeak-ng", "-w", dir.file("speech.wav").string(),
                 "Well, I think the interview went quite well. We talked about the project, "
                 "the budget, and what comes next, and then we went back to finish the edit."}),
            0);
  const struct {
    const char* name;
    std::vector<std::string> made;  // the ffmpeg arguments that make it, the output's name last
  } sounds[] = {
      {"speech", {"-i", dir.file("speech.wav").string(), "speech.m4a"}},
      {"a tone coded as AAC at 48 kHz",
       {"-f", "lavfi", "-i", "sine=f=1000:r=48000:d=12", "tone48.m4a"}},
      {"a tone coded as AAC at 44.1 kHz",
       {"-f", "lavfi", "-i", "sine=f=440:r=44100:d=12", "tone44.m4a"}},
      {"a chord coded as AAC",
       {"-f", "lavfi", "-i",
        "aevalsrc=0.2*sin(2*PI*220*t)+0.2*sin(2*PI*277*t)+0.2*sin(2*PI*330*t):s=48000:d=12",
        "chord.m4a"}},
      {"a mains hum with hiss",
       {"-f", "lavfi", "-i",
        "aevalsrc=0.3*sin(2*PI*50*t)+0.1*sin(2*PI*150*t)+0.02*(2*random(0)-1):s=48000:d=12",
        "hum.m4a"}},
      {"pink noise", {"-f", "lavfi", "-i", "anoisesrc=c=pink:a=0.2:r=48000:d=12", "pink.m4a"}},
      {"white noise", {"-f", "lavfi", "-i", "anoisesrc=c=white:a=0.3:r=48000:d=12", "white.m4a"}},
  };
  for (const auto& sound : sounds) {
    SCOPED_TRACE(sound.name);
    std::vector<std::string> args(sound.made.begin(), sound.made.end() - 1);
    args.insert(args.end(), {"-c:a", "aac", "-b:a", "128k"});
    testing::make_with_ffmpeg(args, dir.file(sound.made.back()));
    const auto mono = mono_of(dir.file(sound.made.back()));
    ASSERT_GT(mono.size(), 22050u * 4);
    EXPECT_EQ(beats::detect(mono, 22050), std::vector<double>{});
  }
}

// Music over a steady bed keeps its beats: a drum bed under hiss and a hum as
// loud as its chord.
TEST(Beats, MusicOverHissAndHumKeepsEveryBeat) {
  constexpr std::uint32_t kRate = 22050;
  auto samples = drum_bed(90.0, 30.0, kRate, 0.3, false);
  Noise hiss(99);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    samples[i] +=
        static_cast<float>(0.05 * hiss() + 0.1 * std::sin(2.0 * std::numbers::pi * 50.0 * t));
  }
  expect_every_beat(beats::detect(samples, kRate), 0.3, 60.0 / 90.0, 30.0, 0.020);
}

}  // namespace
}  // namespace tarvane::decoder::audio
