#include "tarvane/models/clip_words.hpp"

#include <gtest/gtest.h>

#include "tarvane/models/multicam.hpp"
#include "test_support.hpp"

namespace tarvane::models {
namespace {

using namespace test;

// Words at 1 s, 2 s ... 9 s of the file, each 0.5 s long.
Transcript nine_words() {
  Transcript t;
  for (int i = 1; i <= 9; ++i) t.words.push_back({"w" + std::to_string(i), i * 1000000, i * 1000000 + 500000});
  return t;
}

TEST(ClipWords, WordsAreHeardWhereTheClipPlaysThem) {
  Fixture f(24 * 20);
  const Transcript t = nine_words();
  const ClipId plain = f.add(f.video, 24 * 2, 24 * 4, 24 * 10);  // source 2-6 s at 10-14 s
  Clip fast = f.clip(plain);
  fast.speed = {2, 1};
  fast.timeline.duration = at24(48);  // source 2-6 s in 2 s
  Clip backwards = f.clip(plain);
  backwards.reversed = true;
  const struct {
    const char* what;
    Clip clip;
    std::vector<TimelineWord> words;
  } cases[] = {
      {"at its own speed; the word at the end of the range is left out",
       f.clip(plain),
       {{"w2", 10, 10.5}, {"w3", 11, 11.5}, {"w4", 12, 12.5}, {"w5", 13, 13.5}}},
      {"twice as fast", fast, {{"w2", 10, 10.25}, {"w3", 10.5, 10.75}, {"w4", 11, 11.25}, {"w5", 11.5, 11.75}}},
      {"reversed: the last word first, each word its time backwards",
       backwards,
       {{"w5", 10.5, 11}, {"w4", 11.5, 12}, {"w3", 12.5, 13}, {"w2", 13.5, 14}}},
  };
  for (const auto& c : cases) {
    const auto got = clip_words(c.clip, t);
    ASSERT_EQ(got.size(), c.words.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.words[i].text) << c.what;
      EXPECT_NEAR(got[i].start, c.words[i].start, 1e-6) << c.what << " " << got[i].text;
      EXPECT_NEAR(got[i].end, c.words[i].end, 1e-6) << c.what << " " << got[i].text;
    }
  }
}

TEST(ClipWords, ARampPlaysEachWordAtTheTimeItsSoundIsHeard) {
  Fixture f(24 * 20);
  const ClipId id = f.add(f.video, 0, 24 * 10, 0);
  Clip clip = f.clip(id);
  clip.speed_curve = *speed_curve_preset("ramp_up");
  const auto words = clip_words(clip, nine_words());
  ASSERT_EQ(words.size(), 9u);
  for (const TimelineWord& w : words) {
    // The source shown at the word's start is the word's own start.
    const auto frame = clip.source_time_at(at24(seconds_to_ticks(w.start, {24, 1})), Rational{1000, 1});
    ASSERT_TRUE(frame && *frame);
    const int n = std::stoi(w.text.substr(1));
    EXPECT_NEAR(static_cast<double>((*frame)->value) / 1000.0, n, 0.1) << w.text;
  }
  // A ramped piece of the file (source 2-6 s, as Remove pauses leaves) says
  // its own words, each over a time of its own, and none of the others.
  Clip piece = f.clip(f.add(f.video, 24 * 2, 24 * 4, 24 * 12));
  piece.speed_curve = *speed_curve_preset("montage");
  std::vector<std::string> said;
  for (const TimelineWord& w : clip_words(piece, nine_words())) {
    said.push_back(w.text);
    EXPECT_GT(w.end - w.start, 0.05) << w.text;
  }
  EXPECT_EQ(said, (std::vector<std::string>{"w2", "w3", "w4", "w5"}));
}

TEST(ClipWords, APictureAndItsSoundSayEachWordOnce) {
  Fixture f(24 * 20);
  MediaSource m = *f.project.media(f.media);
  m.analysis = AnalysisRef(MediaAnalysis{{}, nine_words(), {}});
  f.project.media_pool[f.media] = m;
  const ClipId picture = f.add(f.video, 0, 24 * 5, 0);
  const ClipId sound = f.add(f.audio, 0, 24 * 5, 0);
  f.project.timeline.clip_mut(picture)->link = 1;
  f.project.timeline.clip_mut(sound)->link = 1;
  const ClipId later = f.add(f.video, 24 * 6, 24 * 3, 24 * 5);  // w6 w7 w8 at 5-8 s
  bool transcribed = false;
  const auto all = timeline_words(f.project, {}, &transcribed);
  EXPECT_TRUE(transcribed);
  std::vector<std::string> texts;
  for (const auto& w : all) texts.push_back(w.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"w1", "w2", "w3", "w4", "w6", "w7", "w8"}));
  // The picture alone brings its linked sound along; the later clip is not asked for.
  EXPECT_EQ(timeline_words(f.project, {picture}).size(), 4u);
  EXPECT_EQ(timeline_words(f.project, {later}).size(), 3u);
  // Without a transcript nothing is heard.
  f.project.media_pool[f.media].analysis = AnalysisRef();
  EXPECT_TRUE(timeline_words(f.project, {}, &transcribed).empty());
  EXPECT_FALSE(transcribed);
}

// A picture on the main lane and a sound of the same file on A1: every word
// heard is listed once, in time order, under the picture while it shows the
// sound it is linked with and under the sound where that is heard without it.
TEST(ClipWords, EveryWordHeardIsListedOnceUnderThePictureOrTheSoundSayingIt) {
  struct Piece {
    std::int64_t at, length;
    bool linked = false;
    bool detached = false;
  };
  using Listed = std::vector<std::pair<std::string, std::string>>;
  const struct {
    const char* what;
    Piece picture;
    Piece sound;
    Listed words;
  } cases[] = {
      {"a J cut: the sound starts 3 s before its picture",
       {72, 120, true},
       {0, 192},
       {{"w1", "sound"},
        {"w2", "sound"},
        {"w3", "picture"},
        {"w4", "picture"},
        {"w5", "picture"},
        {"w6", "picture"},
        {"w7", "picture"}}},
      {"an L cut: the sound runs on 4 s after its picture",
       {0, 96, true},
       {0, 192},
       {{"w1", "picture"},
        {"w2", "picture"},
        {"w3", "picture"},
        {"w4", "sound"},
        {"w5", "sound"},
        {"w6", "sound"},
        {"w7", "sound"}}},
      {"a sound linked to nothing under a picture whose sound was detached",
       {0, 120, false, true},
       {0, 120},
       {{"w1", "sound"}, {"w2", "sound"}, {"w3", "sound"}, {"w4", "sound"}}},
      {"a word heard twice: the picture's own sound and the same sound beside it",
       {0, 120},
       {0, 120},
       {{"w1", "sound"}, {"w2", "sound"}, {"w3", "sound"}, {"w4", "sound"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f(24 * 20);
    f.project.media_pool[f.media].analysis = AnalysisRef(MediaAnalysis{{}, nine_words(), {}});
    // Each plays the file from where the timeline is: a word at n s of the file is heard at n s.
    const ClipId picture = f.add(f.video, c.picture.at, c.picture.length, c.picture.at);
    const ClipId sound = f.add(f.audio, c.sound.at, c.sound.length, c.sound.at);
    if (c.picture.linked) {
      f.project.timeline.clip_mut(picture)->link = 1;
      f.project.timeline.clip_mut(sound)->link = 1;
    }
    f.project.timeline.clip_mut(picture)->audio_detached = c.picture.detached;
    const Transcript* transcript = f.project.media(f.media)->analysis.transcript();
    const auto said = words_heard<TimelineWord>(
        f.project, SoundsHeard(f.project), f.video,
        [&](const Clip& clip) { return clip_words(clip, *transcript); },
        [](const Clip& clip, const TimelineWord& w) {
          const Rational rate = clip.timeline.start.rate;
          return ticks_to_seconds(clip.timeline.start.value, rate) <= w.start &&
                 w.start < ticks_to_seconds(clip.timeline.end_value(), rate);
        },
        [](const TimelineWord& w) {
          return std::pair{w.start, w.end};
        },
        60.0);
    Listed listed;
    for (const auto& w : said)
      listed.emplace_back(w.word.text, w.listed_under->id == picture ? "picture" : "sound");
    EXPECT_EQ(listed, c.words);
    // Captions from speech say the same words.
    std::vector<std::string> captioned;
    for (const TimelineWord& w : timeline_words(f.project, {})) captioned.push_back(w.text);
    std::vector<std::string> texts;
    for (const auto& [text, under] : c.words) texts.push_back(text);
    EXPECT_EQ(captioned, texts);
  }
}

// Two cameras of one answer, each file transcribed on its own: camera B
// started 40 ticks (1.67 s) before A, so it says each word 1.67 s later in
// its file. Lined up, they become one multicam clip cut to B halfway.
TEST(ClipWords, AMulticamClipSaysTheWordsOfTheAngleItIsHeardFrom) {
  Fixture f(24 * 20);
  Transcript a = nine_words();
  Transcript b;
  for (TranscriptWord w : a.words) {
    w.text = "b" + w.text.substr(1);
    w.start_us += 40 * 1000000 / 24;
    w.end_us += 40 * 1000000 / 24;
    b.words.push_back(w);
  }
  MediaSource camera_a = *f.project.media(f.media);
  camera_a.analysis = AnalysisRef(MediaAnalysis{{}, a, {}});
  f.project.media_pool[f.media] = camera_a;
  MediaSource camera_b = camera_a;
  camera_b.id = next_media_id();
  camera_b.path = "/media/b.mp4";
  camera_b.analysis = AnalysisRef(MediaAnalysis{{}, b, {}});
  const MediaId cam_b = f.project.insert_media(camera_b);
  const ClipId wide = f.add(f.video, 0, 24 * 9, 0);
  const TrackId upper = f.add_track(TrackKind::Video);
  const ClipId close = *f.project.add_clip(upper, cam_b, range24(40, 24 * 9), at24(0));
  auto made = make_multicam(f.project, {wide, close});
  ASSERT_TRUE(made) << made.error().message();
  const auto said = [&] {
    std::vector<std::pair<std::string, double>> out;
    for (const TimelineWord& w : timeline_words(f.project, {})) out.emplace_back(w.text, w.start);
    return out;
  };
  const auto uncut = said();
  ASSERT_EQ(uncut.size(), 8u);
  ASSERT_TRUE(cut_to_angle(f.project, *made, at24(24 * 4), 1));
  // Heard from A throughout: the words after the cut are still A's.
  EXPECT_EQ(said(), uncut);
  // Heard from B: B's words, at the same times.
  ASSERT_TRUE(set_audio_angle(f.project, *made, 1));
  const auto from_b = said();
  ASSERT_EQ(from_b.size(), uncut.size());
  for (std::size_t i = 0; i < from_b.size(); ++i) {
    EXPECT_EQ(from_b[i].first, "b" + uncut[i].first.substr(1));
    EXPECT_NEAR(from_b[i].second, uncut[i].second, 1e-6) << from_b[i].first;
  }
}

}  // namespace
}  // namespace tarvane::models
