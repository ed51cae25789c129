// A two-camera interview cut on the magnetic main lane with every picture's
// sound detached, edited in the real window, then exported: each sentence's
// picture carries a flash at the moment it is spoken, in a grey of its own,
// its sound a quiet tone of its own, and the export is read with the ffmpeg
// tool to see that every sentence is heard as its flash is shown, with its
// own sound.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "saved_links.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"
// The engine's export tests read an export's sound the same way.
#include "../../../../libs/tarvane-engine/tests/media_fixture.hpp"

namespace tarvane::e2e::ripple_in_step {
namespace {

namespace fs = std::filesystem;

constexpr int kFps = 24;
constexpr models::Rational kRate{kFps, 1};
// Each sentence has three seconds of both cameras; it is spoken, and its
// flash shown, one second into them.
constexpr int kSentences = 6;
constexpr int kSpan = 3 * kFps;
constexpr int kOnset = kFps;
const char* const kWords[kSentences] = {"Today we open the studio.", "Both of us came from radio.",
                                        "Nobody believed in it.",    "Then the first album sold.",
                                        "Maybe we got lucky.",       "Now we record every day."};

// The flash of sentence `i`: its grey tells which sentence a picture is.
int flash_grey(int i) { return 80 + 30 * i; }

// The tone under sentence `i`'s sound, too quiet to count as voice, tells
// which sentence is heard: espeak-ng's voices hold nothing above 11 kHz.
double tone_of(int i) { return 12000.0 + 500.0 * i; }
constexpr double kToneLevel = 0.008;

// The sentence whose flash a picture of centre grey `grey` shows; -1 for the
// cameras' dark grounds.
int sentence_of(int grey) {
  const int i = static_cast<int>(std::lround((grey - 80) / 30.0));
  return grey > 65 && i >= 0 && i < kSentences ? i : -1;
}

struct Flash {
  int sentence;
  int frame;
};

// Every flash shown in `movie` (the first picture of each run of a
// sentence's grey), from the centre of every picture.
std::vector<Flash> flashes(const fs::path& movie) {
  const fs::path raw = movie.parent_path() / "grey.raw";
  EXPECT_TRUE(workers::testing::run_ffmpeg("-i '" + movie.string() +
                                           "' -map 0:v:0 -vf scale=32:18,crop=1:1:16:9,format=gray"
                                           " -f rawvideo '" +
                                           raw.string() + "'"));
  std::ifstream in(raw, std::ios::binary);
  std::vector<Flash> out;
  int frame = 0;
  int before = -1;
  for (char c = 0; in.get(c); ++frame) {
    const int i = sentence_of(static_cast<unsigned char>(c));
    if (i >= 0 && i != before) out.push_back({i, frame});
    before = i;
  }
  return out;
}

// The sentence whose tone is loudest in the half second of `stereo` (48 kHz)
// from sample `from`; -1 when none is heard there.
int heard_at(const std::vector<float>& stereo, std::size_t from) {
  constexpr std::size_t kWindow = 24000;
  if ((from + kWindow) * 2 > stereo.size()) return -1;
  int loudest = -1;
  double level = kToneLevel / 4;
  for (int i = 0; i < kSentences; ++i) {
    // Goertzel's filter: the tone's amplitude in the window.
    const double c = 2 * std::cos(2 * std::numbers::pi * tone_of(i) / 48000.0);
    double s1 = 0;
    double s2 = 0;
    for (std::size_t n = 0; n < kWindow; ++n) {
      const double s0 = stereo[2 * (from + n)] + c * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    const double amplitude = 2 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / kWindow;
    if (amplitude > level) {
      loudest = i;
      level = amplitude;
    }
  }
  return loudest;
}

// The seconds at which a voice starts after 0.4 s of quiet.
std::vector<double> onsets(const std::vector<float>& stereo) {
  constexpr float kHeard = 0.02F;
  constexpr std::size_t kQuiet = 48000 * 4 / 10;
  std::vector<double> out;
  std::size_t last_heard = 0;
  bool any = false;
  for (std::size_t i = 0; i < stereo.size() / 2; ++i) {
    if (std::fabs(stereo[2 * i]) < kHeard && std::fabs(stereo[2 * i + 1]) < kHeard) continue;
    if (!any || i - last_heard > kQuiet) out.push_back(static_cast<double>(i) / 48000.0);
    any = true;
    last_heard = i;
  }
  return out;
}

class RippleInStep : public ::testing::Test {
 protected:
  // Camera `name`: the whole interview on a ground of `ground`, each
  // sentence's flash on the picture where it starts to be heard.
  fs::path camera(const std::string& name, const std::string& ground) {
    const fs::path file = home_.path() / (name + ".mp4");
    std::string inputs;
    std::string graph;
    std::string joined;
    std::string pictures =
        "color=c=" + ground + ":size=320x180:rate=24:duration=" + std::to_string(kSentences * 3);
    for (int i = 0; i < kSentences; ++i) {
      const fs::path voice = home_.path() / (name + std::to_string(i) + ".wav");
      EXPECT_EQ(std::system(("espeak-ng -w '" + voice.string() + "' '" + kWords[i] + "'").c_str()),
                0);
      inputs += " -i '" + voice.string() + "'";
      // The voice from its first sound, so that it is heard at the flash,
      // over the sentence's tone.
      const std::string n = std::to_string(i);
      graph += "[" + std::to_string(i + 1) +
               "]silenceremove=start_periods=1:start_threshold=-40dB,aresample=48000,"
               "adelay=1000:all=1,apad=whole_dur=3,atrim=0:3[v" + n + "];aevalsrc=" +
               std::to_string(kToneLevel) + "*sin(2*PI*" + std::to_string(static_cast<int>(tone_of(i))) +
               "*t):s=48000:d=3[t" + n + "];[v" + n + "][t" + n + "]amix=inputs=2:normalize=0[s" + n +
               "];";
      joined += "[s" + std::to_string(i) + "]";
      char grey[16];
      std::snprintf(grey, sizeof grey, "0x%02x%02x%02x", flash_grey(i), flash_grey(i),
                    flash_grey(i));
      pictures += ",drawbox=c=" + std::string(grey) + ":t=fill:enable='eq(n\\," +
                  std::to_string(i * kSpan + kOnset) + ")'";
    }
    EXPECT_TRUE(workers::testing::run_ffmpeg(
        "-f lavfi -i \"" + pictures + "\"" + inputs + " -filter_complex \"" + graph + joined +
        "concat=n=" + std::to_string(kSentences) +
        ":v=0:a=1,pan=stereo|c0=c0|c1=c0[voice]\" -map 0:v -map '[voice]'"
        " -pix_fmt yuv420p -c:v libx264 -g 1 -crf 10 -c:a pcm_s16le -t " +
        std::to_string(kSentences * 3) + " '" + file.string() + ".mov'"));
    EXPECT_TRUE(workers::testing::run_ffmpeg(
        "-i '" + file.string() + ".mov' -c:v copy -c:a aac -b:a 192k '" + file.string() + "'"));
    return file;
  }

  // The interview as cut: sentence i from camera i % 2 on V1, its sound
  // detached onto A1 and linked to it, back to back.
  void open_interview() {
    models::Project p = models::Project::new_("interview", kRate);
    const auto a1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
    const auto v1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
    models::MediaId cameras[2];
    for (int c = 0; c < 2; ++c) {
      models::MediaSource m;
      m.id = models::next_media_id();
      m.path = camera(c == 0 ? "wide" : "close", c == 0 ? "0x402020" : "0x202040");
      m.width = 320;
      m.height = 180;
      m.frame_rate = kRate;
      m.duration = {kSentences * kSpan, kRate};
      m.has_audio = true;
      cameras[c] = p.insert_media(m);
    }
    for (int i = 0; i < kSentences; ++i) {
      const models::TimeRange source{{i * kSpan, kRate}, {kSpan, kRate}};
      const models::RationalTime at{i * kSpan, kRate};
      const auto picture = p.add_clip(v1, cameras[i % 2], source, at);
      const auto sound = p.add_clip(a1, cameras[i % 2], source, at);
      ASSERT_TRUE(picture.has_value() && sound.has_value());
      p.clip_mut(*picture)->link = static_cast<std::uint64_t>(i + 1);
      p.clip_mut(*picture)->audio_detached = true;
      p.clip_mut(*sound)->link = static_cast<std::uint64_t>(i + 1);
      pictures_.push_back(QString::number(picture->value));
      sounds_.push_back(QString::number(sound->value));
    }
    const fs::path file = home_.path() / "interview.tarvane";
    ASSERT_TRUE(models::persist::write_project(p, file).has_value());
    editor_.file_answers.push_back(QString::fromStdString(file.string()));
    (void)editor_.eval(QStringLiteral("EditorState.open_project()"));
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("!AppState.show_home && ") +
                                 clip_expr(pictures_.back()) + QStringLiteral(" !== undefined")));
  }

  // Every sentence of `shown` is seen in the export with its own sound, and
  // every picture heard at its flash is heard with its own sentence, within
  // one picture of the flash. A picture without sound (a copy of one whose
  // sound is detached) is heard with none; sentence `alone`, edited without
  // its sound, is not judged. The export runs at `fps`.
  void expect_in_step(const fs::path& out, const std::vector<int>& shown, int alone = -1,
                      int fps = kFps) {
    const std::vector<float> sound = engine::test_support::decoded_audio(out, out.parent_path());
    const std::vector<double> voices = onsets(sound);
    std::set<int> found;
    for (const Flash& flash : flashes(out)) {
      if (flash.sentence == alone) continue;
      const double at = static_cast<double>(flash.frame) / fps;
      const int heard = heard_at(sound, static_cast<std::size_t>(flash.frame) * 48000 / fps);
      if (heard < 0) continue;
      EXPECT_EQ(heard, flash.sentence) << "sentence " << flash.sentence << " is seen at " << at
                                       << " s with the sound of sentence " << heard;
      double nearest = 1e9;
      for (const double v : voices) {
        if (std::fabs(v - at) < std::fabs(nearest)) nearest = v - at;
      }
      EXPECT_LE(std::fabs(nearest), 1.0 / fps + 1e-9)
          << "sentence " << flash.sentence << " seen at " << at << " s is heard " << nearest << " s from it";
      if (heard == flash.sentence) found.insert(flash.sentence);
    }
    EXPECT_EQ(std::vector<int>(found.begin(), found.end()), shown);
  }

  // Every picture of the project as saved starts with its sound.
  void expect_saved_in_step() {
    editor_.key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("!EditorState.project_dirty")));
    for (const auto& [group, pair] : linked_starts_as_saved(home_.path() / "interview.tarvane")) {
      EXPECT_EQ(pair.first, pair.second) << "sentence " << group - 1 << " is out of step with its picture";
    }
  }

  TempHome home_{"ripple-in-step"};
  Editor editor_;
  std::vector<QString> pictures_;
  std::vector<QString> sounds_;
};

// The cameras as made: every sentence heard at its flash, in the file and
// in an export of the untouched cut.
TEST_F(RippleInStep, TheUncutInterviewIsHeardWithItsPictures) {
  ASSERT_TRUE(editor_.started());
  ASSERT_NO_FATAL_FAILURE(open_interview());
  const fs::path out = home_.path() / "uncut.mp4";
  ASSERT_TRUE(export_through_dialog(editor_, out));
  expect_in_step(out, {0, 1, 2, 3, 4, 5});
}

// The head of the second picture Alt-dragged in by a quarter second with
// the magnet on (the main lane closes up behind it, and the picture's
// sound leads it), then the fourth pair deleted with the magnet off and the
// magnet switched on again, then a J- and an L-cut made on the sound side:
// after each edit every sentence is still heard with its picture.
TEST_F(RippleInStep, AltTrimsOfEitherSideAndTheMagnetSwitchedOnKeepEverySentenceWithItsPicture) {
  ASSERT_TRUE(editor_.started());
  ASSERT_NO_FATAL_FAILURE(open_interview());
  ASSERT_TRUE(editor_.eval(QStringLiteral("TimelineState.magnet")).toBool());
  drag_clip_edge(editor_, pictures_[1], "left_edge", 6, Qt::AltModifier);
  ASSERT_TRUE(clip_span_becomes(editor_, pictures_[1], "72+66"));
  EXPECT_TRUE(clip_span_becomes(editor_, sounds_[1], "66+72"));
  for (int i = 2; i < kSentences; ++i)
    EXPECT_TRUE(clip_span_becomes(editor_, pictures_[i], std::to_string(i * kSpan - 6) + "+72"));
  const fs::path trimmed = home_.path() / "trimmed.mp4";
  ASSERT_TRUE(export_through_dialog(editor_, trimmed));
  expect_in_step(trimmed, {0, 1, 2, 3, 4, 5});

  QQuickItem* magnet = editor_.await_item(QStringLiteral("magnet_button"));
  ASSERT_NE(magnet, nullptr);
  editor_.click(magnet);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!TimelineState.magnet")));
  ASSERT_NO_FATAL_FAILURE(select_on_timeline(editor_, pictures_[3]));
  editor_.key(Qt::Key_Delete);
  ASSERT_TRUE(editor_.wait_for(clip_expr(pictures_[3]) + QStringLiteral(" === undefined && ") +
                               clip_expr(sounds_[3]) + QStringLiteral(" === undefined")));
  EXPECT_TRUE(clip_span_becomes(editor_, pictures_[4], std::to_string(4 * kSpan - 6) + "+72"));
  editor_.click(magnet);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.magnet")));
  EXPECT_TRUE(clip_span_becomes(editor_, pictures_[4], std::to_string(3 * kSpan - 6) + "+72"));
  const fs::path packed = home_.path() / "packed.mp4";
  ASSERT_TRUE(export_through_dialog(editor_, packed));
  expect_in_step(packed, {0, 1, 2, 4, 5});

  // The sound side: the third sound's head Alt-dragged half a second
  // earlier (a J-cut) and the first one's tail as much later (an L-cut).
  // The pictures stay packed, and every sentence stays with its picture.
  std::vector<std::string> lane;
  for (const int i : {0, 1, 2, 4, 5}) lane.push_back(clip_span(editor_, pictures_[i]));
  drag_clip_edge(editor_, sounds_[2], "left_edge", -12, Qt::AltModifier);
  ASSERT_TRUE(clip_span_becomes(editor_, sounds_[2], std::to_string(2 * kSpan - 6 - 12) + "+84"));
  drag_clip_edge(editor_, sounds_[0], "right_edge", 12, Qt::AltModifier);
  ASSERT_TRUE(clip_span_becomes(editor_, sounds_[0], "0+84"));
  std::size_t at = 0;
  for (const int i : {0, 1, 2, 4, 5})
    EXPECT_EQ(clip_span(editor_, pictures_[i]), lane[at++]) << "picture " << i;
  const fs::path cuts = home_.path() / "cuts.mp4";
  ASSERT_TRUE(export_through_dialog(editor_, cuts));
  expect_in_step(cuts, {0, 1, 2, 4, 5});
}

// Each ripple of the magnetic main lane with Link on, and a paste at a cut
// and a duplicate with Link off, then Ctrl+Z right after it: every picture
// still starts with its sound in the saved project, the edit's export keeps
// every sentence it shows with its picture, and one undo puts every picture
// and sound back where it was. With Link off the picture copied, duplicated
// or trimmed goes alone, without its sound, and every later one takes its
// sound along: a head Alt- or Shift-dragged in beside the first sentence's
// sound leaves the second's where it was and keeps every other in step.
TEST_F(RippleInStep, EveryRippleOfTheMainLaneKeepsTheSoundsInStepAndOneUndoTakesItBack) {
  ASSERT_TRUE(editor_.started());
  ASSERT_NO_FATAL_FAILURE(open_interview());
  ASSERT_TRUE(editor_.eval(QStringLiteral("TimelineState.magnet")).toBool());
  std::vector<std::string> before;
  for (int i = 0; i < kSentences; ++i) {
    before.push_back(clip_span(editor_, pictures_[i]));
    before.push_back(clip_span(editor_, sounds_[i]));
  }
  struct Ripple {
    const char* name;
    std::function<void()> edit;
    std::vector<int> shown;
    bool linkage = true;
    int alone = -1;  // the sentence whose picture is edited without its sound
  };
  const auto pick = [&](int i) {
    ASSERT_NO_FATAL_FAILURE(select_on_timeline(editor_, pictures_[i]));
  };
  const Ripple ripples[] = {
      {"ripple delete",
       [&] {
         pick(1);
         editor_.key(Qt::Key_Delete, Qt::ShiftModifier);
       },
       {0, 2, 3, 4, 5}},
      {"delete",
       [&] {
         pick(2);
         editor_.key(Qt::Key_Delete);
       },
       {0, 1, 3, 4, 5}},
      {"tail trim",
       [&] { drag_clip_edge(editor_, pictures_[1], "right_edge", -12, Qt::AltModifier); },
       {0, 1, 2, 3, 4, 5}},
      {"paste at a cut",
       [&] {
         pick(3);
         editor_.key(Qt::Key_C, Qt::ControlModifier);
         seek(editor_, kSpan);
         editor_.key(Qt::Key_V, Qt::ControlModifier);
       },
       {0, 1, 2, 3, 4, 5}},
      {"duplicate",
       [&] {
         pick(2);
         editor_.key(Qt::Key_D, Qt::ControlModifier);
       },
       {0, 1, 2, 3, 4, 5}},
      {"paste at a cut with Link off",
       [&] {
         pick(3);
         editor_.key(Qt::Key_C, Qt::ControlModifier);
         seek(editor_, kSpan);
         editor_.key(Qt::Key_V, Qt::ControlModifier);
       },
       {0, 1, 2, 3, 4, 5},
       false},
      {"duplicate with Link off",
       [&] {
         pick(2);
         editor_.key(Qt::Key_D, Qt::ControlModifier);
       },
       {0, 1, 2, 3, 4, 5},
       false},
      {"head Alt-dragged in with Link off",
       [&] { drag_clip_edge(editor_, pictures_[1], "left_edge", 6, Qt::AltModifier); },
       {0, 2, 3, 4, 5},
       false,
       1},
      {"head Shift-dragged in with Link off",
       [&] { drag_clip_edge(editor_, pictures_[1], "left_edge", 6, Qt::ShiftModifier); },
       {0, 2, 3, 4, 5},
       false,
       1},
  };
  int n = 0;
  ASSERT_TRUE(editor_.eval(QStringLiteral("TimelineState.linkage")).toBool());
  for (const Ripple& r : ripples) {
    SCOPED_TRACE(r.name);
    if (editor_.eval(QStringLiteral("TimelineState.linkage")).toBool() != r.linkage) {
      editor_.click(editor_.await_item(QStringLiteral("link_button")));
      ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.linkage === ") +
                                   QString::fromLatin1(r.linkage ? "true" : "false")));
    }
    ASSERT_FALSE(editor_.eval(QStringLiteral("EditorState.can_undo")).toBool());
    ASSERT_NO_FATAL_FAILURE(r.edit());
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.can_undo")));
    EXPECT_EQ(editor_.eval(QStringLiteral("EditorState.refused_edits")).toInt(), 0);
    ASSERT_NO_FATAL_FAILURE(expect_saved_in_step());
    if (r.alone >= 0) {
      EXPECT_EQ(clip_span(editor_, sounds_[r.alone]), before[2 * r.alone + 1])
          << "the sound of the picture edited alone moved";
    }
    const fs::path out = home_.path() / ("ripple" + std::to_string(n++) + ".mp4");
    ASSERT_TRUE(export_through_dialog(editor_, out));
    expect_in_step(out, r.shown, r.alone);
    editor_.key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("!EditorState.can_undo")));
    for (int i = 0; i < kSentences; ++i) {
      EXPECT_TRUE(clip_span_becomes(editor_, pictures_[i], before[2 * i])) << "picture " << i;
      EXPECT_TRUE(clip_span_becomes(editor_, sounds_[i], before[2 * i + 1])) << "sound " << i;
    }
  }
}

// The first picture split with Link off where 30 fps has no frame (its
// sound stays whole), then the timeline moved to 30 fps in the canvas
// dialog: every later picture still starts with its sound, in the saved
// project and in the export, and one Ctrl+Z gives the 24 fps cut back.
TEST_F(RippleInStep, AFrameRateChangeAfterACutBetweenFramesKeepsEverySentenceWithItsPicture) {
  ASSERT_TRUE(editor_.started());
  ASSERT_NO_FATAL_FAILURE(open_interview());
  editor_.click(editor_.await_item(QStringLiteral("link_button")));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!TimelineState.linkage")));
  ASSERT_NO_FATAL_FAILURE(select_on_timeline(editor_, pictures_[0]));
  seek(editor_, 5);
  editor_.key(Qt::Key_B, Qt::ControlModifier);
  ASSERT_TRUE(clip_span_becomes(editor_, pictures_[0], "0+5"));
  std::vector<std::string> before;
  for (int i = 0; i < kSentences; ++i) {
    before.push_back(clip_span(editor_, pictures_[i]));
    before.push_back(clip_span(editor_, sounds_[i]));
  }

  editor_.click(editor_.await_item(QStringLiteral("file_button")));
  editor_.click(editor_.await_text(QStringLiteral("Canvas Settings\u2026")));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("AppState.canvas_dialog_open")));
  choose(editor_, QStringLiteral("frame_rate_dropdown"), QStringLiteral("30 fps"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.fps_num === 30")));
  editor_.key(Qt::Key_Escape);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!AppState.canvas_dialog_open")));
  for (int i = 1; i < kSentences; ++i) {
    EXPECT_TRUE(clip_span_becomes(editor_, pictures_[i], std::to_string(90 * i) + "+90"))
        << "picture " << i;
    EXPECT_EQ(clip_span(editor_, sounds_[i]), clip_span(editor_, pictures_[i])) << "sound " << i;
  }
  ASSERT_NO_FATAL_FAILURE(expect_saved_in_step());
  const fs::path out = home_.path() / "thirty.mp4";
  ASSERT_TRUE(export_through_dialog(editor_, out));
  expect_in_step(out, {0, 1, 2, 3, 4, 5}, -1, 30);

  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.fps_num === 24")));
  for (int i = 0; i < kSentences; ++i) {
    EXPECT_TRUE(clip_span_becomes(editor_, pictures_[i], before[2 * i])) << "picture " << i;
    EXPECT_TRUE(clip_span_becomes(editor_, sounds_[i], before[2 * i + 1])) << "sound " << i;
  }
}

}  // namespace
}  // namespace tarvane::e2e::ripple_in_step
