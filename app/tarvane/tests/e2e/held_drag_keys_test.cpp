// The editing keys while a drag is held in the real window: Delete,
// Backspace, Ctrl+Z and Ctrl+B pressed during a clip move or an edge trim
// do nothing, the release makes the drag's edit, and nothing of the drag
// stays drawn on the lanes after it. The history then holds the drop that
// made the clip and the drag's edit, nothing else. A move whose clip an
// edit from elsewhere removed leaves no ghost behind at its release.

#include <gtest/gtest.h>

#include <QQuickItem>

#include "editor_driver.hpp"
#include "editor_steps.hpp"

namespace tarvane::e2e {
namespace held_drag_keys {

enum class Grip { body, right_edge };

struct KeyInDrag {
  const char* name;
  Grip grip;
  int key;
  Qt::KeyboardModifiers modifiers;
};

void PrintTo(const KeyInDrag& press, std::ostream* out) { *out << press.name; }

// The only track's clips, as start+duration.
const QString kClips = QStringLiteral(
    "(function() { const t = EditorState.project.timeline.tracks; if (t.count === 0) return 'none';"
    " const c = t.get(0).clips; let s = [];"
    " for (let j = 0; j < c.count; ++j) s.push(c.get(j).start + '+' + c.get(j).duration);"
    " return t.count + ': ' + s.join(' ') })()");

class HeldDrag : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(editor_.started()); }

  // One title on one track, 0-96, selected, the playhead inside it at 48
  // (so Ctrl+B would split it there); its id.
  QString made_title() {
    if (!editor_.new_project()) return {};
    (void)editor_.eval(QStringLiteral("EditorState.drop_generated('text', '', 0, 0, 96)"));
    if (!editor_.wait_for(kClips + QStringLiteral(" === '1: 0+96'"))) return {};
    const QString id =
        js_text(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).id"));
    select_on_timeline(editor_, id);
    seek(editor_, 48);
    return id;
  }

  QString js_text(const QString& expression) { return editor_.eval(expression).toString(); }

  QStringList shown_layers() { return shown_lane_layers(editor_); }

  TempHome home_{"held-drag-keys"};
  Editor editor_;
};

class HeldDragKeys : public HeldDrag, public ::testing::WithParamInterface<KeyInDrag> {};

TEST_P(HeldDragKeys, WaitForTheReleaseWhichMakesTheDragsEdit) {
  const KeyInDrag& press = GetParam();
  const QString id = made_title();
  ASSERT_FALSE(id.isEmpty());

  QQuickItem* clip = clip_item(editor_, id);
  ASSERT_NE(clip, nullptr);
  const bool move = press.grip == Grip::body;
  const QPointF from =
      clip->mapToScene(QPointF(move ? clip->width() / 2 : clip->width() - 2, clip->height() / 2));
  const QPointF to = from + QPointF(move ? 240 : -40, 0);
  const char* feedback = move ? "MoveGhost" : "TrimExtentBox";
  editor_.press(from);
  editor_.move(from, to);
  ASSERT_TRUE(wait_until([&] { return shown_layers().contains(QString::fromLatin1(feedback)); }))
      << "no " << feedback << " while the drag is held";

  editor_.key(press.key, press.modifiers);
  editor_.settle();
  EXPECT_EQ(js_text(kClips).toStdString(), "1: 0+96") << "the key edited during the drag";
  editor_.release(to);

  // The release's edit: the clip moved later, or its end trimmed earlier.
  ASSERT_TRUE(editor_.wait_for(kClips + QStringLiteral(" !== '1: 0+96'")))
      << "the release made no edit: " << js_text(kClips).toStdString();
  const QString after = js_text(kClips);
  const QStringList parts = after.mid(3).split('+');
  ASSERT_EQ(parts.size(), 2) << after.toStdString();
  if (move) {
    EXPECT_GT(parts[0].toInt(), 0) << after.toStdString();
    EXPECT_EQ(parts[1].toInt(), 96) << after.toStdString();
  } else {
    EXPECT_EQ(parts[0].toInt(), 0) << after.toStdString();
    EXPECT_LT(parts[1].toInt(), 96) << after.toStdString();
  }
  EXPECT_EQ(shown_layers().join(' ').toStdString(), "") << "drawn after the release";
  QQuickItem* released = clip_item(editor_, id);
  ASSERT_NE(released, nullptr);
  EXPECT_FALSE(released->property("dimmed").toBool()) << "the clip stays dimmed as if held";

  // The history: the drag's edit, then the drop.
  ASSERT_FALSE(editor_.eval(QStringLiteral("EditorState.can_redo")).toBool());
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.can_redo")));
  EXPECT_EQ(js_text(kClips).toStdString(), "1: 0+96") << "the first undo took back another edit";
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(editor_.wait_for(kClips + QStringLiteral(" === 'none'")));
  EXPECT_FALSE(editor_.eval(QStringLiteral("EditorState.can_undo")).toBool())
      << "more edits than the drop and the drag's";
}

// An edit from elsewhere (the assistant's) removes the clip a move holds:
// the clip's item goes, and with it the one that would have heard the
// release. The release still takes the ghost off the lanes, and the keys
// work again: the undo brings the clip back where it was, not held.
TEST_F(HeldDrag, AMoveWhoseClipWentLeavesNoGhostAtItsRelease) {
  const QString id = made_title();
  ASSERT_FALSE(id.isEmpty());
  QQuickItem* clip = clip_item(editor_, id);
  ASSERT_NE(clip, nullptr);
  const QPointF from = clip->mapToScene(QPointF(clip->width() / 2, clip->height() / 2));
  const QPointF to = from + QPointF(240, 0);
  editor_.press(from);
  editor_.move(from, to);
  ASSERT_TRUE(wait_until([&] { return shown_layers().contains(QStringLiteral("MoveGhost")); }));

  (void)editor_.eval(QStringLiteral("EditorCommands.delete_selection()"));
  ASSERT_TRUE(editor_.wait_for(kClips + QStringLiteral(" === 'none'")));
  editor_.release(to);
  EXPECT_TRUE(wait_until([&] { return shown_layers().isEmpty(); }))
      << "drawn after the release: " << shown_layers().join(' ').toStdString();

  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(kClips + QStringLiteral(" === '1: 0+96'")));
  EXPECT_EQ(shown_layers().join(' ').toStdString(), "") << "drawn after the undo";
  QQuickItem* back = clip_item(editor_, id);
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->property("dimmed").toBool()) << "the clip is back dimmed as if held";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HeldDragKeys,
    ::testing::Values(KeyInDrag{"move_delete", Grip::body, Qt::Key_Delete, Qt::NoModifier},
                      KeyInDrag{"move_backspace", Grip::body, Qt::Key_Backspace, Qt::NoModifier},
                      KeyInDrag{"move_undo", Grip::body, Qt::Key_Z, Qt::ControlModifier},
                      KeyInDrag{"move_split", Grip::body, Qt::Key_B, Qt::ControlModifier},
                      KeyInDrag{"trim_delete", Grip::right_edge, Qt::Key_Delete, Qt::NoModifier}),
    [](const ::testing::TestParamInfo<KeyInDrag>& info) { return std::string(info.param.name); });

}  // namespace held_drag_keys
}  // namespace tarvane::e2e
