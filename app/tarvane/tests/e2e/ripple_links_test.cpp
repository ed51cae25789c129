// A paste that inserts on the magnetic main lane, in the real window: every
// later answer's sound moves with its picture (in the saved project and in
// the exported picture and sound), and Ctrl+Z takes it all back; with the
// sounds' track locked the paste is refused in words and nothing moves.

#include <gtest/gtest.h>

#include <QTest>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "saved_links.hpp"
#include "short_media.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::e2e::ripple_links {
namespace {

namespace fs = std::filesystem;

constexpr models::Rational kAnswerRate{24, 1};

std::vector<char> bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The frames of the movie at `file` (24 fps) whose picture and sound
// disagree: a bright picture goes with the tone, a dark one with silence.
// Frames within two of a change of picture are not judged. How many were
// judged goes to `judged`.
std::vector<int> out_of_step_frames(const fs::path& file, const fs::path& dir, int& judged) {
  const fs::path luma = dir / "luma.raw";
  const fs::path sound = dir / "sound.raw";
  EXPECT_TRUE(workers::testing::run_ffmpeg(
      "-i '" + file.string() + "' -vf scale=1:1,format=gray -f rawvideo '" + luma.string() + "'"));
  EXPECT_TRUE(workers::testing::run_ffmpeg(
      "-i '" + file.string() + "' -vn -ac 1 -ar 24000 -f s16le '" + sound.string() + "'"));
  const std::vector<char> pictures = bytes_of(luma);
  const std::vector<char> samples = bytes_of(sound);
  const auto bright = [&](std::size_t k) { return static_cast<unsigned char>(pictures[k]) > 128; };
  std::vector<int> out;
  judged = 0;
  for (std::size_t k = 2; k + 2 < pictures.size(); ++k) {
    bool steady = true;
    for (std::size_t j = k - 2; j <= k + 2; ++j) steady = steady && bright(j) == bright(k);
    if (!steady || (k + 1) * 2000 > samples.size()) continue;
    double energy = 0;
    for (std::size_t i = k * 1000; i < (k + 1) * 1000; ++i) {
      std::int16_t v = 0;
      std::memcpy(&v, samples.data() + 2 * i, 2);
      energy += static_cast<double>(v) * v;
    }
    const bool loud = std::sqrt(energy / 1000) > 1000;
    ++judged;
    if (loud != bright(k)) out.push_back(static_cast<int>(k));
  }
  return out;
}

TEST(RippleLinks, APasteBeforeAnAnswerMovesEveryLaterSoundWithItsPictureOrIsRefusedOnALockedTrack) {
  TempHome home{"ripple-links"};
  Editor editor;
  ASSERT_TRUE(editor.started());
  // Four one-second answers on V1, each linked to its sound on A1, and a
  // half-second cutaway without sound after the first.
  models::Project p = models::Project::new_("interview", kAnswerRate);
  const auto a1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
  const auto v1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
  // Each answer is seen bright while it is heard, then dark and silent.
  const auto talk =
      add_one_second_file(p, home.path() / "talk.mp4",
                      "-f lavfi -i color=c=white:size=160x90:rate=25:duration=0.52 -f lavfi -i "
                      "color=c=black:size=160x90:rate=25:duration=0.48 -f lavfi -i "
                      "sine=frequency=440:sample_rate=48000:duration=0.52 "
                      "-f lavfi -i anullsrc=r=48000:cl=mono:d=0.48 -filter_complex "
                      "\"[0][1]concat=n=2:v=1:a=0[v];[2][3]concat=n=2:v=0:"
                      "a=1[a]\" -map \"[v]\" -map \"[a]\" -c:a aac -ac 2",
                      true);
  const auto broll =
      add_one_second_file(p, home.path() / "broll.mp4",
                      "-f lavfi -i color=c=0x202020:size=160x90:rate=25:duration=1", false);
  const models::TimeRange answer{{0, {25, 1}}, {25, {25, 1}}};
  std::int64_t at = 0;
  QString cutaway;
  std::vector<std::int64_t> starts;
  for (int i = 0; i < 4; ++i) {
    const auto picture = p.add_clip(v1, talk, answer, {at, kAnswerRate});
    const auto sound = p.add_clip(a1, talk, answer, {at, kAnswerRate});
    ASSERT_TRUE(picture.has_value() && sound.has_value());
    p.clip_mut(*picture)->link = static_cast<std::uint64_t>(i + 1);
    p.clip_mut(*picture)->audio_detached = true;
    p.clip_mut(*sound)->link = static_cast<std::uint64_t>(i + 1);
    starts.push_back(at);
    at += 24;
    if (i == 0) {
      const auto added = p.add_clip(v1, broll, {{0, {25, 1}}, {12, {25, 1}}}, {at, kAnswerRate});
      ASSERT_TRUE(added.has_value());
      cutaway = QString::number(added->value);
      at += 12;
    }
  }
  const fs::path file = home.path() / "interview.tarvane";
  ASSERT_TRUE(models::persist::write_project(p, file).has_value());
  editor.file_answers.push_back(QString::fromStdString(file.string()));
  (void)editor.eval(QStringLiteral("EditorState.open_project()"));
  ASSERT_TRUE(editor.wait_for(
      QStringLiteral("!AppState.show_home && EditorState.project.timeline.tracks.count === 2"
                     " && TimelineState.magnet && TimelineState.linkage")));
  const auto save = [&] {
    editor.key(Qt::Key_S, Qt::ControlModifier);
    return editor.wait_for(
        QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty"));
  };
  const auto expect_pairs = [&](std::int64_t moved) {
    const auto pairs = linked_starts_as_saved(file);
    ASSERT_EQ(pairs.size(), 4u);
    for (const auto& [group, pair] : pairs) {
      const std::size_t i = group - 1;
      EXPECT_EQ(pair.first, starts[i] + (i >= 2 ? moved : 0)) << "picture of answer " << group;
      EXPECT_EQ(pair.second, pair.first) << "sound of answer " << group;
    }
  };

  // The cutaway copied and pasted at the third answer's start.
  select_on_timeline(editor, cutaway, std::nullopt);
  editor.key(Qt::Key_C, Qt::ControlModifier);
  seek(editor, static_cast<int>(starts[2]));
  editor.key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(
      editor.wait_for(track_expr(QStringLiteral("V1")) + QStringLiteral(".clips.count === 6")));
  ASSERT_TRUE(save());
  expect_pairs(12);
  // The export: every answer is heard while it is seen.
  const fs::path movie = home.path() / "pasted.mp4";
  ASSERT_TRUE(export_through_dialog(editor, movie, QStringLiteral("480p")));
  int judged = 0;
  EXPECT_EQ(out_of_step_frames(movie, home.path(), judged), std::vector<int>{});
  EXPECT_GE(judged, 60) << "frames judged of 120";

  // One Ctrl+Z puts the pictures and their sounds back.
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project_dirty")));
  ASSERT_TRUE(save());
  expect_pairs(0);

  // A1 locked: the same paste is refused in words and nothing moves.
  lock_track(editor, QStringLiteral("A1"));
  editor.key(Qt::Key_V, Qt::ControlModifier);
  QQuickItem* message = editor.await_item(QStringLiteral("message_label"));
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(wait_until([&] { return !message->property("text").toString().isEmpty(); }));
  EXPECT_EQ(message->property("text").toString(),
            QStringLiteral("Couldn't paste: a linked sound is on track A1, which is locked; unlock it."));
  editor.click(editor.await_item(QStringLiteral("ok_button")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message === ''")));
  ASSERT_TRUE(save());
  expect_pairs(0);
}

}  // namespace
}  // namespace tarvane::e2e::ripple_links
