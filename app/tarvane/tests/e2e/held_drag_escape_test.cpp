// Escape while a drag is held in the real window: a clip move, a group move,
// an edge trim, a roll and a drop from the library each stop at once, their
// feedback off the lanes, the selection back as it was before the press;
// the pointer's further travel and the release edit nothing, so the next
// undo takes back the edit made before the drag. Escape with nothing held
// still clears the selection.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace held_drag_escape {

namespace fs = std::filesystem;

// Where the press that begins the drag lands.
enum class From { first_body, first_right_edge, library_tile };

struct HeldDrag {
  const char* name;
  const char* tool;
  From from;
  // Both clips selected before the press, so the drag carries the two.
  bool both_selected;
  // The pointer's travel before Escape, in pixels (for the library tile,
  // onto the lanes' second row).
  double dx;
  // A feedback layer that shows while the drag is held.
  const char* feedback;
};

void PrintTo(const HeldDrag& drag, std::ostream* out) { *out << drag.name; }

const QString kStarts = QStringLiteral(
    "(function() { const c = EditorState.project.timeline.tracks.get(0).clips; let s = [];"
    " for (let j = 0; j < c.count; ++j) s.push(c.get(j).start + '+' + c.get(j).duration);"
    " return EditorState.project.timeline.tracks.count + ': ' + s.sort().join(' ') })()");
const QString kSelection = QStringLiteral(
    "TimelineState.selected_track + '/' + TimelineState.selected_clip + ' of '"
    " + TimelineState.selected_clips.slice().sort().join(',')");

class HeldDragEscape : public ::testing::TestWithParam<HeldDrag> {
 protected:
  void SetUp() override { ASSERT_TRUE(editor_.started()); }

  QString js_text(const QString& expression) { return editor_.eval(expression).toString(); }

  // The feedback layers of the lanes that show something, and the library
  // drag's ghost, by name.
  QStringList shown_layers() {
    QStringList shown = shown_lane_layers(editor_);
    QQuickItem* ghost = editor_.item(QStringLiteral("DragGhostLayer"));
    if (ghost != nullptr && ghost->property("active").toBool())
      shown.push_back(ghost->objectName());
    return shown;
  }

  TempHome home_{"held-drag-escape"};
  Editor editor_;
};

// A text track of two touching clips, 0-96 and 96-144 (the second dropped
// last, so the next undo takes it back), and a video in the library.
TEST_P(HeldDragEscape, CancelsTheDragAndItsReleaseEditsNothing) {
  const HeldDrag& drag = GetParam();
  const fs::path video = home_.path() / "blue.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i color=c=blue:size=160x90:rate=24:duration=1 -pix_fmt yuv420p " +
      video.string()));
  ASSERT_TRUE(editor_.new_project());
  editor_.file_answers.push_back(QString::fromStdString(video.string()));
  (void)editor_.eval(QStringLiteral("EditorState.import_media()"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.media.count === 1")));
  (void)editor_.eval(QStringLiteral("EditorState.drop_generated('text', '', 0, 0, 96)"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 1")));
  (void)editor_.eval(
      QStringLiteral("EditorState.drop_generated('text', "
                     "EditorState.project.timeline.tracks.get(0).id, 96, 0, 48)"));
  ASSERT_TRUE(editor_.wait_for(kStarts + QStringLiteral(" === '1: 0+96 96+48'")));
  const QString first =
      js_text(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).id"));
  const QString second =
      js_text(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(1).id"));

  // The second clip selected (the first too for a group): the press on the
  // first changes the selection.
  select_on_timeline(editor_, second);
  if (drag.both_selected) {
    editor_.click(clip_item(editor_, first), QPointF(20, 20), Qt::ControlModifier);
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 2")));
  }
  if (QString::fromLatin1(drag.tool) == QStringLiteral("roll")) {
    editor_.key(Qt::Key_R);
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineTools.tool === 'roll'")));
  }
  const QString selection = js_text(kSelection);

  QQuickItem* element = clip_item(editor_, first);
  ASSERT_NE(element, nullptr);
  QPointF from;
  QPointF to;
  if (drag.from == From::library_tile) {
    QQuickItem* tile = media_tile(editor_, QStringLiteral("blue"));
    ASSERT_NE(tile, nullptr);
    QQuickItem* lanes = editor_.await_item(QStringLiteral("lanes_area"));
    from = Editor::centre(tile);
    to = lanes->mapToScene(QPointF(drag.dx, 2 * 68 + 27));
  } else {
    const double x = drag.from == From::first_body ? element->width() / 2 : element->width() - 2;
    from = element->mapToScene(QPointF(x, element->height() / 2));
    to = from + QPointF(drag.dx, 0);
  }
  editor_.press(from);
  editor_.move(from, to);
  ASSERT_TRUE(wait_until([&] {
    return shown_layers().contains(QString::fromLatin1(drag.feedback));
  })) << "no "
      << drag.feedback
      << " while the drag is held; shown: " << shown_layers().join(' ').toStdString();

  editor_.key(Qt::Key_Escape);
  EXPECT_EQ(shown_layers().join(' ').toStdString(), "") << "drawn after Escape";
  EXPECT_FALSE(element->property("dimmed").toBool()) << "the first clip stays dimmed as if held";
  EXPECT_EQ(js_text(kSelection).toStdString(), selection.toStdString())
      << "Escape did not put the selection back";
  // On the way the drag went, where its release would still edit.
  const QPointF further = to + QPointF(drag.dx > 0 ? 30 : -30, 0);
  editor_.move(to, further);
  EXPECT_EQ(shown_layers().join(' ').toStdString(), "")
      << "drawn by the pointer's travel after Escape";
  editor_.release(further);
  editor_.settle();
  EXPECT_EQ(js_text(kSelection).toStdString(), selection.toStdString())
      << "the release changed the selection";

  // Nothing held: Escape clears the selection.
  editor_.key(Qt::Key_Escape);
  EXPECT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 0")));

  // The release edited nothing: the next undo takes back the second drop.
  ASSERT_FALSE(editor_.eval(QStringLiteral("EditorState.can_redo")).toBool());
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  // The projection that offers the redo holds the undone timeline.
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.can_redo")));
  EXPECT_EQ(js_text(kStarts).toStdString(), "1: 0+96")
      << "the release made an edit, which the undo took back";
}

INSTANTIATE_TEST_SUITE_P(
    Drags, HeldDragEscape,
    ::testing::Values(
        HeldDrag{"move", "select", From::first_body, false, 480, "MoveGhost"},
        HeldDrag{"group_move", "select", From::first_body, true, 480, "GroupMoveGhosts"},
        HeldDrag{"trim", "select", From::first_right_edge, false, -40, "TrimExtentBox"},
        HeldDrag{"roll", "roll", From::first_right_edge, false, -40, "CutEditMark"},
        HeldDrag{"library_drop", "select", From::library_tile, false, 300, "DropTimeChip"}),
    [](const ::testing::TestParamInfo<HeldDrag>& info) { return std::string(info.param.name); });

}  // namespace held_drag_escape
}  // namespace tarvane::e2e
