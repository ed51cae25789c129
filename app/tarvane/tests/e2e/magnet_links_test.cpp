// The magnet switched on over a main lane with gaps, in the real window: the
// pictures close up and each linked sound moves with its picture, in one
// undo step that Ctrl+Z takes back whole. Read from the saved project.

#include <gtest/gtest.h>

#include <QTest>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "linked_pair_project.hpp"
#include "saved_links.hpp"
#include "short_media.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

constexpr models::Rational kRate{24, 1};
constexpr int kPairs = 8;

// Where the second pair's sound lies: on A1 with the others, or on A2
// below, which has two loose sounds of its own from 3 s to 5 s.
enum class SecondSound : std::uint8_t { OnA1, OnA2BesideLooseSounds };

// Waits for the error card to read `text`.
void expect_message(Editor& editor, const QString& text) {
  QQuickItem* message = editor.await_item(QStringLiteral("message_label"));
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(wait_until([&] { return message->property("text").toString() == text; }))
      << message->property("text").toString().toStdString();
}

// One-second pictures on V1 with half a second between them, each linked
// to its sound on A1, as the magnet off leaves them after moves, and
// `captions` (start and length in ticks) on T1 above; saved to `file` and
// opened in `editor`. The pictures' ids in order, or none.
std::vector<QString> open_interview(Editor& editor, const fs::path& home, const fs::path& file,
                                    SecondSound second = SecondSound::OnA1,
                                    const std::vector<std::pair<int, int>>& captions = {}) {
  models::Project p = models::Project::new_("interview", kRate);
  std::optional<models::TrackId> a2;
  if (second == SecondSound::OnA2BesideLooseSounds) {
    a2 = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A2"));
  }
  const auto a1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
  const auto v1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
  const auto media = add_one_second_file(p, home / "talk.mp4",
                                         "-f lavfi -i color=c=0x3060a0:size=160x90:rate=25:duration=1 -f lavfi -i "
                                         "sine=frequency=440:duration=1 -c:a aac -shortest",
                                         true);
  const models::TimeRange source{{0, {25, 1}}, {25, {25, 1}}};
  std::vector<QString> pictures;
  for (int i = 0; i < kPairs; ++i) {
    const models::RationalTime at{36 * i, kRate};
    const auto picture = p.add_clip(v1, media, source, at);
    const auto sound = p.add_clip(i == 1 && a2 ? *a2 : a1, media, source, at);
    if (!picture.has_value() || !sound.has_value()) return {};
    p.clip_mut(*picture)->link = static_cast<std::uint64_t>(i + 1);
    p.clip_mut(*picture)->audio_detached = true;
    p.clip_mut(*sound)->link = static_cast<std::uint64_t>(i + 1);
    pictures.push_back(QString::number(picture->value));
  }
  for (int at = 72; a2 && at < 120; at += 24) {
    if (!p.add_clip(*a2, media, source, models::RationalTime{at, kRate}).has_value()) return {};
  }
  if (!captions.empty()) {
    const auto t1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Text, "T1"));
    for (const auto& [start, length] : captions) {
      const models::TimeRange span{{start, kRate}, {length, kRate}};
      if (!p.add_generated(t1, models::Generator::Text{"words", {}}, span).has_value()) return {};
    }
  }
  if (!models::persist::write_project(p, file).has_value()) return {};
  editor.file_answers.push_back(QString::fromStdString(file.string()));
  (void)editor.eval(QStringLiteral("EditorState.open_project()"));
  if (!editor.wait_for(
          QStringLiteral("!AppState.show_home && EditorState.project.timeline.tracks.count === %1"
                         " && %2.clips.count === %3")
              .arg((a2 ? 3 : 2) + (captions.empty() ? 0 : 1))
              .arg(track_expr(QStringLiteral("V1")))
              .arg(kPairs)))
    return {};
  return pictures;
}

TEST(MagnetLinks, MagnetOnAfterGapsKeepsEverySoundWithItsPictureAndCtrlZTakesItBack) {
  TempHome home{"magnet-links"};
  Editor editor;
  ASSERT_TRUE(editor.started());
  const fs::path file = home.path() / "interview.tarvane";
  const std::vector<QString> pictures = open_interview(editor, home.path(), file);
  ASSERT_EQ(pictures.size(), static_cast<std::size_t>(kPairs));
  const QString& last = pictures.back();

  // Magnet off, then on: the gaps close.
  QQuickItem* magnet = editor.await_item(QStringLiteral("magnet_button"));
  ASSERT_NE(magnet, nullptr);
  editor.click(magnet);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!TimelineState.magnet")));
  editor.click(magnet);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.magnet && ") + clip_expr(last) +
                              QStringLiteral(".start === %1").arg(24 * (kPairs - 1))))
      << editor.eval(clip_expr(last) + QStringLiteral(".start")).toInt();
  const auto save = [&] {
    editor.key(Qt::Key_S, Qt::ControlModifier);
    return editor.wait_for(
        QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty"));
  };
  ASSERT_TRUE(save());
  const auto packed = linked_starts_as_saved(file);
  ASSERT_EQ(packed.size(), static_cast<std::size_t>(kPairs));
  for (const auto& [group, starts] : packed) {
    EXPECT_EQ(starts.first, 24 * static_cast<std::int64_t>(group - 1))
        << "picture of pair " << group;
    EXPECT_EQ(starts.second, starts.first) << "sound of pair " << group;
  }

  // One Ctrl+Z puts the pictures and their sounds back where they were.
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(
      editor.wait_for(clip_expr(last) + QStringLiteral(".start === %1").arg(36 * (kPairs - 1))));
  ASSERT_TRUE(save());
  for (const auto& [group, starts] : linked_starts_as_saved(file)) {
    EXPECT_EQ(starts.first, 36 * static_cast<std::int64_t>(group - 1))
        << "picture of pair " << group;
    EXPECT_EQ(starts.second, starts.first) << "sound of pair " << group;
  }
}

// The magnet switched off and on over a picture half a second into the
// main lane whose sound starts at 0, leading it: closing the gap would put
// the sound before the timeline's start, so the error card says what stands
// in the way and what to do about it, and both clips stay where they were.
TEST(MagnetLinks, MagnetOnWhereALeadingSoundWouldGoBeforeTheStartSaysWhatToDo) {
  TempHome home{"magnet-links-lead"};
  Editor editor;
  ASSERT_TRUE(editor.started());
  LinkedPair pair;
  ASSERT_NO_FATAL_FAILURE(open_linked_pair(editor, home.path() / "lead.tarvane", pair, 12));
  QQuickItem* magnet = editor.await_item(QStringLiteral("magnet_button"));
  ASSERT_NE(magnet, nullptr);
  editor.click(magnet);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!TimelineState.magnet")));
  editor.click(magnet);
  ASSERT_NO_FATAL_FAILURE(expect_message(
      editor,
      QStringLiteral(
          "Couldn't close the gaps of the main track: the linked sound \"talk\" on A1 would "
          "start 0.5 s before the timeline does; move it that much later, trim that much off "
          "its start or unlink it first.")));
  EXPECT_EQ(clip_span(editor, pair.picture), "12+24");
  EXPECT_EQ(clip_span(editor, pair.sound), "0+24");
}

// The last picture, Link on, dragged straight up into the band above V1
// where a new track would take a picture alone: its sound keeps the pair on
// their tracks, so the drop is refused on the error card in words, and the
// saved project is as it was, with nothing to undo.
TEST(MagnetLinks, APictureDraggedUpWithItsSoundIsRefusedInWordsAndNothingMoves) {
  TempHome home{"magnet-links-up"};
  Editor editor;
  ASSERT_TRUE(editor.started());
  const fs::path file = home.path() / "interview.tarvane";
  const std::vector<QString> pictures = open_interview(editor, home.path(), file);
  ASSERT_EQ(pictures.size(), static_cast<std::size_t>(kPairs));
  const QString& last = pictures.back();
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.linkage && TimelineState.magnet")));
  editor.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(
      QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
  const auto before = linked_starts_as_saved(file);
  ASSERT_EQ(before.size(), static_cast<std::size_t>(kPairs));
  const bool could_undo = editor.eval(QStringLiteral("EditorState.can_undo")).toBool();

  const QPointF from = clip_item(editor, last)->mapToScene(QPointF(20, 20));
  QTest::mouseClick(editor.window(), Qt::LeftButton, Qt::NoModifier, from.toPoint());
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clips.length === 2")));
  editor.drag(from, from + QPointF(0, -68));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!TimelineInteraction.drop_pending")));
  ASSERT_NO_FATAL_FAILURE(expect_message(
      editor,
      QStringLiteral("Couldn't move the clips: pictures and sounds moved together keep their "
                     "tracks; turn Link off to move a picture or a sound alone.")));
  // A refusal, not a failure: the dialog's title says so.
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.notice_title")).toString(),
            QStringLiteral("Edit not possible"));
  editor.click(editor.await_item(QStringLiteral("ok_button")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message === ''")));

  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.timeline.tracks.count")).toInt(), 2);
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.can_undo")).toBool(), could_undo);
  editor.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!EditorState.project_dirty")));
  EXPECT_EQ(linked_starts_as_saved(file), before);
}

// The interview opened, the magnet switched off and on again so that the
// main lane is packed with every sound beside its picture, Link on; the
// starts as saved then in `packed`.
class MagnetLinksPacked : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(editor.started());
    pictures = open_interview(editor, home.path(), file, second_sound(), captions());
    ASSERT_EQ(pictures.size(), static_cast<std::size_t>(kPairs));
    QQuickItem* magnet = editor.await_item(QStringLiteral("magnet_button"));
    ASSERT_NE(magnet, nullptr);
    editor.click(magnet);
    ASSERT_TRUE(editor.wait_for(QStringLiteral("!TimelineState.magnet")));
    editor.click(magnet);
    ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.magnet && TimelineState.linkage && ") +
                                clip_expr(pictures.back()) +
                                QStringLiteral(".start === %1").arg(24 * (kPairs - 1))));
    packed = saved();
  }

  virtual SecondSound second_sound() const { return SecondSound::OnA1; }
  // Start and length in ticks of the captions on T1, which the packing
  // leaves where they are.
  virtual std::vector<std::pair<int, int>> captions() const { return {}; }

  // The second picture, picked with its sound by a click, dragged three
  // pictures on along the main lane and held: the sound's box and bar are
  // on the row `sound_row`, beside the picture's bar; let go, the sound
  // lands on that row, in step, the lane packed and `tracks` tracks left.
  // One Ctrl+Z puts all back.
  void drag_the_second_pair_three_pictures_on(int sound_row, int tracks);

  // Saves with Ctrl+S and reads the link groups' starts from the file.
  std::map<std::uint64_t, std::pair<std::int64_t, std::int64_t>> saved() {
    editor.key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(editor.wait_for(QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
    return linked_starts_as_saved(file);
  }

  TempHome home{"magnet-links-packed"};
  Editor editor;
  const fs::path file = home.path() / "interview.tarvane";
  std::vector<QString> pictures;
  std::map<std::uint64_t, std::pair<std::int64_t, std::int64_t>> packed;
};

// The magnet on, Link on: the third picture and its sound, picked with one
// click, dragged together past the end of the main lane. The lane closes up
// behind them and takes them at its end, every sound still with its
// picture; one Ctrl+Z puts all back.
TEST_F(MagnetLinksPacked, APairDraggedPastTheMainLanesEndLeavesNoHoleAndEverySoundKeepsItsPicture) {
  const QPointF from = clip_item(editor, pictures[2])->mapToScene(QPointF(20, 20));
  QQuickItem* last = clip_item(editor, pictures.back());
  const QPointF past_end = last->mapToScene(QPointF(last->width() + 30, 20));
  QTest::mouseClick(editor.window(), Qt::LeftButton, Qt::NoModifier, from.toPoint());
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clips.length === 2")));
  editor.drag(from, QPointF(past_end.x(), from.y()));
  ASSERT_TRUE(editor.wait_for(clip_expr(pictures[2]) + QStringLiteral(".start === %1").arg(24 * (kPairs - 1))))
      << clip_span(editor, pictures[2]);
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString(), "");
  for (const auto& [group, starts] : saved()) {
    const auto g = static_cast<std::int64_t>(group);
    const std::int64_t place = g < 3 ? g - 1 : g == 3 ? kPairs - 1 : g - 2;
    EXPECT_EQ(starts.first, 24 * place) << "picture of pair " << group;
    EXPECT_EQ(starts.second, starts.first) << "sound of pair " << group;
  }

  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(clip_expr(pictures[2]) + QStringLiteral(".start === 48")));
  EXPECT_EQ(saved(), packed);
}

// The same packed interview with a caption held on from the first answer
// into the second (20-30) and one over the end of the last (180-192).
class MagnetLinksPackedWithCaptions : public MagnetLinksPacked {
  std::vector<std::pair<int, int>> captions() const override { return {{20, 10}, {180, 12}}; }
};

// The second answer picked with its sound by a click and the caption held
// into it by a Shift+click, dragged together to the end of the main lane,
// where the caption would lie over the last answer's: the drag goes
// through, the answer closes up to the lane's end and the caption keeps its
// place before it; one Ctrl+Z puts all back.
TEST_F(MagnetLinksPackedWithCaptions, AnAnswerDraggedWithItsHeldCaptionToTheLanesEndTakesItAlong) {
  const QString held =
      editor.eval(track_expr(QStringLiteral("T1")) + QStringLiteral(".clips.get(0).id")).toString();
  ASSERT_FALSE(held.isEmpty());
  const QPointF from = clip_item(editor, pictures[1])->mapToScene(QPointF(20, 20));
  QTest::mouseClick(editor.window(), Qt::LeftButton, Qt::NoModifier, from.toPoint());
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clips.length === 2")));
  editor.click(clip_item(editor, held), std::nullopt, Qt::ShiftModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clips.length === 3")));
  QQuickItem* last = clip_item(editor, pictures.back());
  const QPointF end = last->mapToScene(QPointF(last->width(), 20));
  editor.drag(from, QPointF(end.x() + 20, from.y()));
  ASSERT_TRUE(editor.wait_for(clip_expr(pictures[1]) +
                              QStringLiteral(".start === %1").arg(24 * (kPairs - 1))))
      << clip_span(editor, pictures[1]) << " "
      << editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString(), "");
  EXPECT_EQ(clip_span(editor, held), std::to_string(24 * (kPairs - 1) - 4) + "+10");

  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(clip_expr(pictures[1]) + QStringLiteral(".start === 24")));
  EXPECT_EQ(clip_span(editor, held), "20+10");
  EXPECT_EQ(saved(), packed);
}

void MagnetLinksPacked::drag_the_second_pair_three_pictures_on(int sound_row, int tracks) {
  const QPointF from = clip_item(editor, pictures[1])->mapToScene(QPointF(20, 20));
  QTest::mouseClick(editor.window(), Qt::LeftButton, Qt::NoModifier, from.toPoint());
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clips.length === 2")));
  const QString sound =
      editor.eval(QStringLiteral("TimelineState.selected_clips.find(id => id !== '%1')").arg(pictures[1])).toString();
  const double ppf = editor.eval(QStringLiteral("TimelineState.zoom")).toDouble();
  const QPointF to = from + QPointF(72 * ppf, 0);
  editor.settle();
  QTest::mousePress(editor.window(), Qt::LeftButton, Qt::NoModifier, from.toPoint());
  for (int i = 1; i <= 12; ++i) {
    QTest::mouseMove(editor.window(), (from + (to - from) * (i / 12.0)).toPoint(), 10);
    QCoreApplication::processEvents();
  }
  editor.settle();
  const auto layer = [&](const QString& name) {
    QQuickItem* loader = editor.item(name);
    return loader != nullptr ? qvariant_cast<QQuickItem*>(loader->property("item")) : nullptr;
  };
  QQuickItem* picture_bar = layer(QStringLiteral("MoveInsertBar"));
  QQuickItem* ghosts = layer(QStringLiteral("PairSoundGhosts"));
  ASSERT_NE(picture_bar, nullptr);
  ASSERT_NE(ghosts, nullptr) << "the sound shows nothing of where it goes";
  const auto boxes = editor.items(QStringLiteral("sound_ghost"), ghosts);
  const auto bars = editor.items(QStringLiteral("sound_insert_bar"), ghosts);
  ASSERT_EQ(boxes.size(), 1u);
  ASSERT_EQ(bars.size(), 1u);
  QQuickItem* picture_ghost = layer(QStringLiteral("MoveGhost"));
  ASSERT_NE(picture_ghost, nullptr);
  EXPECT_EQ(boxes[0]->x(), picture_ghost->x()) << "the sound's box does not follow the picture's";
  EXPECT_EQ(boxes[0]->property("lane").toInt(), sound_row) << "the sound's box is off the track it lands on";
  EXPECT_EQ(bars[0]->property("lane").toInt(), sound_row) << "the sound's bar is off the track it lands on";
  EXPECT_EQ(bars[0]->property("frame").toInt(), picture_bar->property("frame").toInt());
  EXPECT_GT(bars[0]->property("frame").toInt(), 24);
  QTest::mouseRelease(editor.window(), Qt::LeftButton, Qt::NoModifier, to.toPoint(), 10);
  QCoreApplication::processEvents();
  ASSERT_TRUE(editor.wait_for(clip_expr(pictures[1]) + QStringLiteral(".start > 24")))
      << clip_span(editor, pictures[1]);
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString(), "");
  EXPECT_EQ(editor
                .eval(QStringLiteral("(function() { const t = EditorState.project.timeline.tracks;"
                                     " for (let i = 0; i < t.count; ++i) for (let j = 0; j < t.get(i).clips.count; ++j)"
                                     "  if (t.get(i).clips.get(j).id === '%1') return i; })()")
                          .arg(sound))
                .toInt(),
            sound_row)
      << "the sound landed elsewhere than its bar showed";
  std::set<std::int64_t> places;
  for (const auto& [group, starts] : saved()) {
    places.insert(starts.first);
    EXPECT_EQ(starts.second, starts.first) << "sound of pair " << group;
  }
  EXPECT_EQ(places.size(), static_cast<std::size_t>(kPairs));
  EXPECT_EQ(*places.rbegin(), 24 * (kPairs - 1)) << "a gap on the main lane";
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.timeline.tracks.count")).toInt(), tracks);

  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(clip_expr(pictures[1]) + QStringLiteral(".start === 24")));
  EXPECT_EQ(saved(), packed);
}

// The magnet on, Link on: the second picture, picked with its sound by a
// click, dragged three pictures on along the main lane. While it is held the
// sound's box follows the picture's, and an insertion bar on the sound's
// track stands under the picture's; let go, the magnet inserts the picture
// there as it would the picture alone, and its sound goes with it; every
// other sound stays with its picture and the lane stays packed. One Ctrl+Z
// puts all back.
TEST_F(MagnetLinksPacked, APictureDraggedAlongTheMainLaneWithItsSoundIsInsertedThereWithIt) {
  drag_the_second_pair_three_pictures_on(1, 2);
}

// The same drag with the second sound on A2, whose loose sounds take its
// landing place: while held, its box and bar stand on A1, free there once
// the lane's later pairs have moved, and let go, the sound lands on A1.
class MagnetLinksPackedBesideLooseSounds : public MagnetLinksPacked {
 protected:
  SecondSound second_sound() const override { return SecondSound::OnA2BesideLooseSounds; }
};

TEST_F(MagnetLinksPackedBesideLooseSounds, APictureDraggedAlongTheMainLaneWithItsSoundIsInsertedThereWithIt) {
  drag_the_second_pair_three_pictures_on(1, 3);
}

// The magnet on, the sounds back to back on A1: the third sound's head
// dragged alone (Alt) six frames into the second, and its tail six frames
// into the fourth. The edge stops at its neighbour or the trim is refused
// in words: no sound lies over another and every pair stays as it was.
TEST_F(MagnetLinksPacked, ASoundsEdgeDraggedAloneIntoItsNeighbourLaysNoSoundOverIt) {
  const QPointF at = clip_item(editor, pictures[2])->mapToScene(QPointF(20, 20));
  QTest::mouseClick(editor.window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clips.length === 2")));
  const QString sound =
      editor.eval(QStringLiteral("TimelineState.selected_clips.find(id => id !== '%1')").arg(pictures[2])).toString();
  ASSERT_EQ(clip_span(editor, sound), "48+24");
  for (const auto& [edge, frames] : {std::pair{"left_edge", -6}, std::pair{"right_edge", 6}}) {
    SCOPED_TRACE(edge);
    drag_clip_edge(editor, sound, edge, frames, Qt::AltModifier);
    ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineInteraction.trim_clip === ''")));
    const QString said = editor.eval(QStringLiteral("EditorState.error_message")).toString();
    if (!said.isEmpty()) {
      EXPECT_EQ(said.toStdString(), "Couldn't trim the clip: clip overlaps an existing clip on A1.");
      editor.click(editor.await_item(QStringLiteral("ok_button")));
      ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message === ''")));
    }
    EXPECT_EQ(clip_span(editor, sound), "48+24");
    EXPECT_EQ(saved(), packed);
  }
}

}  // namespace
}  // namespace tarvane::e2e
