// A picture and its linked sound with one of them on a locked track, Link
// on, in the real window: what a click selects, and what a move of the
// picture does. The locked clip stays as it was, read from the project, and
// an edit that would part the pair says why, in the words of a trim's.

#include <gtest/gtest.h>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "linked_pair_project.hpp"

namespace tarvane::e2e {
namespace locked_partner_edits {

class LockedPartnerEdits : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(editor_.started());
    ASSERT_NO_FATAL_FAILURE(open_linked_pair(editor_, home_.path() / "partners.tarvane", pair_));
  }

  // The error card's text once it starts with `start`, under the title of a
  // refused edit.
  std::string card_text(const QString& start) {
    QQuickItem* message = editor_.await_item(QStringLiteral("message_label"));
    if (message == nullptr) return {};
    (void)wait_until([&] { return message->property("text").toString().startsWith(start); });
    QQuickItem* title = editor_.item(QStringLiteral("title_label"));
    EXPECT_EQ(title != nullptr ? title->property("text").toString().toStdString() : std::string(),
              "Edit not possible");
    return message->property("text").toString().toStdString();
  }

  TempHome home_{"locked-partner-edits"};
  Editor editor_;
  LinkedPair pair_;
};

// A1 locked: a click on the picture selects it alone, its sound not drawn
// selected; a drag of it one second on (the magnet off, so it is a plain
// move) is refused in words and both clips stay where they were.
TEST_F(LockedPartnerEdits, AClickSelectsNoLockedSoundAndADragSaysWhyItIsRefused) {
  ASSERT_NO_FATAL_FAILURE(lock_track(editor_, QStringLiteral("A1")));
  editor_.click(editor_.await_item(QStringLiteral("magnet_button")));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!TimelineState.magnet")));
  ASSERT_NO_FATAL_FAILURE(select_on_timeline(editor_, pair_.picture));
  EXPECT_EQ(editor_.eval(QStringLiteral("TimelineState.selected_clips.join(',')"))
                .toString()
                .toStdString(),
            pair_.picture.toStdString());
  QQuickItem* sound = clip_item(editor_, pair_.sound);
  ASSERT_NE(sound, nullptr);
  EXPECT_FALSE(sound->property("selected").toBool());

  QQuickItem* picture = clip_item(editor_, pair_.picture);
  ASSERT_NE(picture, nullptr);
  const double second = 24 * editor_.eval(QStringLiteral("TimelineState.zoom")).toDouble();
  const QPointF from = picture->mapToScene(QPointF(20, 20));
  editor_.drag(from, from + QPointF(second, 0));
  EXPECT_EQ(card_text(QStringLiteral("Couldn't move the clip")),
            "Couldn't move the clip: a linked sound is on track A1, which is locked; unlock it or "
            "turn Link off.");
  EXPECT_EQ(clip_span(editor_, pair_.picture), "0+24");
  EXPECT_EQ(clip_span(editor_, pair_.sound), "0+24");
}

// A1 locked: Ctrl+D of the picture copies it with its sound, as a paste of
// the two does: the picture's copy on V1, the sound's on a new track A2,
// linked to it; A1 keeps its one clip.
TEST_F(LockedPartnerEdits, ADuplicateOfThePictureCopiesItsLockedSoundOntoANewTrack) {
  ASSERT_NO_FATAL_FAILURE(lock_track(editor_, QStringLiteral("A1")));
  ASSERT_NO_FATAL_FAILURE(select_on_timeline(editor_, pair_.picture));
  editor_.key(Qt::Key_D, Qt::ControlModifier);
  const QString v1 = track_expr(QStringLiteral("V1"));
  const QString a2 = track_expr(QStringLiteral("A2"));
  EXPECT_TRUE(editor_.wait_for(v1 + QStringLiteral(".clips.count === 2 && ") + a2 +
                               QStringLiteral(".clips.count === 1")))
      << editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.count")).toInt()
      << " tracks; "
      << editor_.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();
  EXPECT_EQ(editor_.eval(track_expr(QStringLiteral("A1")) + QStringLiteral(".clips.count")).toInt(),
            1);
  EXPECT_EQ(clip_span(editor_, pair_.sound), "0+24");
  const QString copy_link =
      QStringLiteral(
          "(function() { const c = %1.clips; for (let i = 0; i < c.count; ++i)"
          " if (c.get(i).id !== '%2') return c.get(i).link; return '' })()")
          .arg(v1, pair_.picture);
  const QString linked = editor_.eval(copy_link).toString();
  EXPECT_FALSE(linked.isEmpty());
  EXPECT_EQ(editor_.eval(a2 + QStringLiteral(".clips.get(0).link")).toString().toStdString(),
            linked.toStdString());
  EXPECT_NE(
      editor_.eval(clip_expr(pair_.picture) + QStringLiteral(".link")).toString().toStdString(),
      linked.toStdString());
}

// V1 locked: a click on the sound selects it alone, and Delete, which would
// leave the locked picture without it, is refused in words naming the
// picture's track; with Link off the sound alone goes.
TEST_F(LockedPartnerEdits, ADeleteOfTheSoundOfALockedPictureIsRefusedWithLinkOn) {
  ASSERT_NO_FATAL_FAILURE(lock_track(editor_, QStringLiteral("V1")));
  ASSERT_NO_FATAL_FAILURE(select_on_timeline(editor_, pair_.sound));
  editor_.key(Qt::Key_Delete);
  ASSERT_EQ(card_text(QStringLiteral("Couldn't delete the clip")),
            "Couldn't delete the clip: a linked clip is on track V1, which is locked; unlock it or "
            "turn Link off.");
  EXPECT_EQ(clip_span(editor_, pair_.sound), "0+24");
  EXPECT_EQ(clip_span(editor_, pair_.picture), "0+24");
  editor_.click(editor_.await_item(QStringLiteral("ok_button")));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.error_message === ''")));

  editor_.click(editor_.await_item(QStringLiteral("link_button")));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!TimelineState.linkage")));
  ASSERT_NO_FATAL_FAILURE(select_on_timeline(editor_, pair_.sound));
  editor_.key(Qt::Key_Delete);
  EXPECT_TRUE(editor_.wait_for(clip_expr(pair_.sound) + QStringLiteral(" === undefined")));
  EXPECT_EQ(clip_span(editor_, pair_.picture), "0+24");
}

}  // namespace locked_partner_edits
}  // namespace tarvane::e2e
