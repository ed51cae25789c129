// Two cameras of one spoken scene lined up by their sound: footage made by
// the ffmpeg tool around one espeak-ng voice, the second camera late by a
// known time, at another level and under hiss.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stop_token>
#include <string>

#include <fmt/format.h>

#include "engine_fixture.hpp"
#include "export_audio.hpp"
#include "media_fixture.hpp"
#include "tarvane/engine/sound_sync.hpp"

using namespace tarvane;
using namespace tarvane::engine;
using test_support::quoted;
using test_support::run;

namespace {

// The lag, within `most` samples either way, at which `b` matches `a` best:
// what `a` holds at i, `b` holds at i + lag.
std::ptrdiff_t lag_between(const std::vector<float>& a, const std::vector<float>& b,
                           std::ptrdiff_t most) {
  std::ptrdiff_t best = 0;
  double best_sum = -1e300;
  const auto n = static_cast<std::ptrdiff_t>(std::min(a.size(), b.size()));
  for (std::ptrdiff_t lag = -most; lag <= most; ++lag) {
    double sum = 0.0;
    for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(0, -lag); i < std::min(n, n - lag); ++i)
      sum += static_cast<double>(a[static_cast<std::size_t>(i)]) *
             b[static_cast<std::size_t>(i + lag)];
    if (sum > best_sum) {
      best_sum = sum;
      best = lag;
    }
  }
  return best;
}

}  // namespace

class SyncBySoundTest : public test_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(run(fmt::format("espeak-ng -w {} 'The first camera saw the whole scene. The second one "
                                "started late, stood further off and heard the room hum over every word.'",
                                quoted(dir_ / "voice.wav"))));
    ASSERT_TRUE(run(fmt::format("ffmpeg -nostdin -y -v error -i {} -af adelay=1000:all=1,apad=pad_dur=1 -ar 48000 {}",
                                quoted(dir_ / "voice.wav"), quoted(dir_ / "scene.wav"))));
  }

  // A 30 fps camera that heard the scene `late` seconds after it started, at
  // `gain`, with hiss of amplitude `hiss` when not 0; its picture lasts as
  // long as its sound.
  std::filesystem::path camera(const std::string& name, double late, double gain = 1.0, double hiss = 0.0) {
    std::string sound = fmt::format("[0:a]adelay={}:all=1,volume={}", std::lround(late * 1000), gain);
    if (hiss > 0) {
      sound += fmt::format(",lowpass=f=3500[s];anoisesrc=color=white:amplitude={}:seed=3[n];"
                           "[s][n]amix=inputs=2:duration=first:normalize=0",
                           hiss);
    }
    sound += "[a]";
    const auto path = dir_ / name;
    const std::string command = fmt::format(
        "ffmpeg -nostdin -y -v error -i {} -f lavfi -i testsrc2=s=160x90:r=30 -filter_complex '{}' "
        "-map 1:v -map '[a]' -shortest -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -ac 2 {}",
        quoted(dir_ / "scene.wav"), sound, quoted(path));
    EXPECT_TRUE(run(command)) << command;
    return path;
  }

  // Imports the file and places all of it on `track` at `at` timeline ticks.
  models::ClipId place(const std::filesystem::path& file, models::TrackId track, std::int64_t at) {
    auto imported = engine->apply(act::Project{act::Import{file.string()}});
    EXPECT_TRUE(imported) << (imported ? "" : imported.error().message());
    if (!imported) return {};
    const auto media_id = imported->get_if<Outcome::Imported>()->media;
    const auto* media = engine->project().media(media_id);
    auto out = engine->apply(act::AddClip{track, media_id, {{0, media->frame_rate}, media->duration}, t(at)});
    EXPECT_TRUE(out) << (out ? "" : out.error().message());
    return out ? models::ClipId{out->change()->id} : models::ClipId{};
  }

  std::int64_t start_of(models::ClipId id) const { return clip(id).timeline.start.value; }

  // The left channel of the export's mix, `seconds` long from `from`, with
  // only the sound of `heard`'s track: the sound as it will be heard.
  std::vector<float> export_mix_of(models::ClipId heard, double from, double seconds) {
    models::Project alone = engine->project();
    for (auto& [id, track] : alone.timeline.tracks) track.muted = !track.clips.contains(heard);
    auto plan = export_audio_plan(alone);
    EXPECT_TRUE(plan.has_value());
    if (!plan) return {};
    std::vector<float> stereo(2 * static_cast<std::size_t>(seconds * kExportSampleRate));
    EXPECT_TRUE(mix_export_audio(*plan, std::lround(from * kExportSampleRate), stereo).has_value());
    std::vector<float> left(stereo.size() / 2);
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = stereo[2 * i];
    return left;
  }
  double source_in_seconds(models::ClipId id) const {
    const auto& s = clip(id).content.media()->source.start;
    return models::ticks_to_seconds(s.value, s.rate);
  }
};

TEST_F(SyncBySoundTest, TheLateCameraMovesToWithinAFrameOfItsTrueOffset) {
  struct Case {
    const char* name;
    double late;
    double gain;
    double hiss;
  };
  const Case cases[] = {
      {"0.3 s late", 0.3, 1.0, 0.0},
      {"2 s late", 2.0, 1.0, 0.0},
      {"10 s late", 10.0, 1.0, 0.0},
      {"0.3 s late, a quarter as loud, under hiss", 0.3, 0.25, 0.04},
  };
  const auto first_track = add_track();
  const auto second_track = add_track();
  const auto first = place(camera("first.mp4", 0.0), first_track, 0);
  ASSERT_EQ(rate(), (models::Rational{30, 1}));
  // Far enough in for the second camera to move earlier by ten seconds.
  ASSERT_TRUE(engine->apply(act::MoveClip{first, first_track, t(360)}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto second = place(camera(fmt::format("second-{}.mp4", c.late), c.late, c.gain, c.hiss), second_track, 0);
    const auto before = engine->project();
    auto out = engine->apply(act::SyncBySound{{first, second}});
    ASSERT_TRUE(out) << out.error().message();
    EXPECT_NEAR(static_cast<double>(start_of(second)), 360.0 - c.late * 30.0, 1.0);
    EXPECT_EQ(start_of(first), 360);
    // One undo step.
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project().timeline, before.timeline);
    ASSERT_TRUE(engine->apply(act::RemoveClip{second}));
  }
}

TEST_F(SyncBySoundTest, ACameraThatWouldStartBeforeTheTimelineLosesItsHeadAndItsLinkedSoundMovesWithIt) {
  const auto first_track = add_track();
  const auto second_track = add_track();
  const auto first = place(camera("first.mp4", 0.0), first_track, 0);
  const auto second = place(camera("second.mp4", 2.0, 0.5), second_track, 90);
  auto detached = engine->apply(act::DetachAudio{second});
  ASSERT_TRUE(detached) << detached.error().message();
  const models::ClipId sound{detached->change()->id};
  // The first camera alone picked with the second's sound: the picture moves too.
  auto out = engine->apply(act::SyncBySound{{first, sound}});
  ASSERT_TRUE(out) << out.error().message();
  for (models::ClipId moved : {second, sound}) {
    EXPECT_EQ(start_of(moved), 0);
    EXPECT_NEAR(source_in_seconds(moved), 2.0, 1.0 / 30.0);
  }
  EXPECT_EQ(clip(second).timeline, clip(sound).timeline);
}

// A recorder that ran 2.517 s before the camera heard the scene: 75.51
// frames, so placed on whole frames alone its sound stays half a frame (16 ms)
// off the camera's, an echo where the two are mixed. What a whole frame cannot
// hold its source start takes: in the export's mix the two sounds meet to the
// sample, placed well inside the timeline and near its start, where the
// recorder would begin before 0 and loses its head.
TEST_F(SyncBySoundTest, ARecorderMeetsTheCamerasSoundToTheSampleInTheExport) {
  const auto recording = dir_ / "recorder.wav";
  ASSERT_TRUE(
      run(fmt::format("ffmpeg -nostdin -y -v error -i {} -af adelay=2517:all=1 -ar 48000 {}",
                      quoted(dir_ / "scene.wav"), quoted(recording))));
  const auto lane = add_track();
  const auto camera_clip = place(camera("camera.mp4", 0.0, 0.5), lane, 0);
  const auto recorder = place(recording, add_track(models::TrackKind::Audio), 0);
  ASSERT_EQ(rate(), (models::Rational{30, 1}));
  for (const std::int64_t at : {300, 30}) {
    SCOPED_TRACE(fmt::format("the camera at frame {}", at));
    ASSERT_TRUE(engine->apply(act::MoveClip{camera_clip, lane, t(at)}));
    const auto before = engine->project();
    auto out = engine->apply(act::SyncBySound{{camera_clip, recorder}});
    ASSERT_TRUE(out) << out.error().message();
    EXPECT_NEAR(static_cast<double>(start_of(recorder)), std::max(0.0, at - 2.517 * 30), 1.0);
    // The voice, from a second into the camera's sound.
    const double voice = at / 30.0 + 1.0;
    const std::vector<float> heard = export_mix_of(camera_clip, voice, 1.0);
    const std::vector<float> recorded = export_mix_of(recorder, voice, 1.0);
    // Half a frame is 800 samples.
    EXPECT_LE(std::abs(lag_between(heard, recorded, 900)), 1);
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project().timeline, before.timeline);
  }
}

// A recorder ran through the scene while the camera was started twice: each
// camera clip holds a piece of the recorder's sound and none of the other's.
// The second lines up through the recorder, placed by the first.
TEST_F(SyncBySoundTest, TwoCameraClipsInsideOneRecordersTakeLineUpThroughIt) {
  const auto piece = [&](const std::string& name, double from, double length) {
    const auto path = dir_ / name;
    const std::string command = fmt::format(
        "ffmpeg -nostdin -y -v error -ss {} -t {} -i {} -f lavfi -i testsrc2=s=160x90:r=30 -map "
        "1:v -map 0:a "
        "-shortest -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -ac 2 {}",
        from, length, quoted(dir_ / "scene.wav"), quoted(path));
    EXPECT_TRUE(run(command)) << command;
    return path;
  };
  const auto lane = add_track();
  const auto cutaway = add_track();
  const auto first = place(piece("take1.mp4", 0.5, 3.0), lane, 300);
  const auto second = place(piece("take2.mp4", 4.5, 3.0), cutaway, 0);
  const auto recorder = place(dir_ / "scene.wav", add_track(models::TrackKind::Audio), 0);
  ASSERT_EQ(rate(), (models::Rational{30, 1}));
  // The two takes alone have nothing in common.
  auto apart = engine->apply(act::SyncBySound{{first, second}});
  ASSERT_FALSE(apart);
  EXPECT_EQ(apart.error().message(),
            fmt::format("invalid parameter: ClipId#{} shares no sound with ClipId#{}", second.value,
                        first.value));
  // With the recorder, in either order after the first.
  const std::int64_t at = start_of(first);
  for (const auto& order :
       {std::vector{first, recorder, second}, std::vector{first, second, recorder}}) {
    auto out = engine->apply(act::SyncBySound{order});
    ASSERT_TRUE(out) << out.error().message();
    EXPECT_EQ(start_of(first), at);
    EXPECT_NEAR(static_cast<double>(start_of(recorder)), at - 0.5 * 30, 1.0);
    EXPECT_NEAR(static_cast<double>(start_of(second)), at + 4.0 * 30, 1.0);
    ASSERT_TRUE(engine->undo());
  }
}

TEST_F(SyncBySoundTest, ClipsWithoutSharedSoundAreRefusedInWordsAndNothingMoves) {
  ASSERT_TRUE(run(fmt::format("espeak-ng -v en+f3 -w {} 'Nothing of this was ever said in the other room.'",
                              quoted(dir_ / "other.wav"))));
  const auto first_track = add_track();
  const auto second_track = add_track();
  const auto first = place(camera("first.mp4", 0.0), first_track, 0);
  const auto other = place(dir_ / "other.wav", add_track(models::TrackKind::Audio), 30);
  const auto silent = place(test_support::make_clip(dir_, "silent.mp4", "red", 3, "anull", "-an"), second_track, 0);
  const auto text = add_text(add_track(models::TrackKind::Text), 300, 30);
  const auto before = engine->project();
  struct Case {
    std::vector<models::ClipId> clips;
    std::string message;
  };
  const Case cases[] = {
      {{first, other}, fmt::format("invalid parameter: ClipId#{} shares no sound with ClipId#{}", other.value,
                                   first.value)},
      {{first, silent}, fmt::format("invalid parameter: ClipId#{} has no sound", silent.value)},
      {{text, first}, fmt::format("invalid parameter: ClipId#{} has no sound", text.value)},
      {{first}, "invalid parameter: two clips that are not linked to each other are needed"},
  };
  for (const Case& c : cases) {
    auto out = engine->apply(act::SyncBySound{c.clips});
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().message(), c.message);
    EXPECT_EQ(engine->project(), before);
  }
}

// The slow half apart from the edit, as the background job runs it: the
// takes read from the project, their offsets found from the files with the
// progress said and a stop obeyed, then the edit with those offsets moves
// the clips as the edit alone does.
TEST_F(SyncBySoundTest, OffsetsFoundApartMoveTheClipsAsTheEditDoes) {
  const auto first_track = add_track();
  const auto second_track = add_track();
  const auto first = place(camera("first.mp4", 0.0), first_track, 0);
  ASSERT_TRUE(engine->apply(act::MoveClip{first, first_track, t(300)}));
  const auto second = place(camera("second.mp4", 2.0, 0.5, 0.02), second_track, 0);
  auto takes = sync_takes(engine->project(), {first, second});
  ASSERT_TRUE(takes) << takes.error().message();
  ASSERT_EQ(takes->size(), 2u);
  EXPECT_EQ(takes->front().clip, first);
  EXPECT_EQ(takes->back().name, fmt::format("ClipId#{}", second.value));

  std::stop_source stop;
  stop.request_stop();
  auto stopped = take_offsets(*takes, stop.get_token());
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().message(), "invalid parameter: synchronising by sound was stopped");

  std::vector<double> said;
  auto offsets = take_offsets(*takes, {}, [&](double f) { said.push_back(f); });
  ASSERT_TRUE(offsets) << offsets.error().message();
  ASSERT_EQ(offsets->size(), 1u);
  EXPECT_NEAR(offsets->front(), 2.0, 1.0 / 30.0);
  ASSERT_FALSE(said.empty());
  EXPECT_TRUE(std::is_sorted(said.begin(), said.end()));
  EXPECT_EQ(said.back(), 1.0);

  const auto before = engine->project();
  auto wrong = engine->apply(act::SyncBySound{{first, second}, {1.0, 2.0}});
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error().message(), "invalid parameter: one finite offset is needed for each clip after the first");
  EXPECT_EQ(engine->project(), before);
  auto out = engine->apply(act::SyncBySound{{first, second}, *offsets});
  ASSERT_TRUE(out) << out.error().message();
  EXPECT_NEAR(static_cast<double>(start_of(second)), 300.0 - 60.0, 1.0);
  EXPECT_EQ(start_of(first), 300);
}
