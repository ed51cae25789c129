// Escape while the mouse still holds a marquee on the lanes, a fade knob's
// drag, a keyframe mark's drag or a transform drag in the player: the drag
// stops, the selection, the fades, the keys and the element's place are as
// they were before the press (the player's live picture too), and the
// release that follows edits nothing. Without Escape the release commits.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace held_view_drag_escape {

namespace fs = std::filesystem;

// Where the press that begins the drag lands.
enum class From { empty_lanes, fade_in_knob, keyframe_mark, player_element };

struct HeldDrag {
  const char* name;
  From from;
  // Escape pressed while the button is down, else the release commits.
  bool escape;
  // True while the drag shows its change live (evaluated in the pressed
  // clip's element for the knob and the mark).
  const char* live;
};

void PrintTo(const HeldDrag& drag, std::ostream* out) { *out << drag.name; }

// What a drag may change: the selection, every clip's fades, position keys
// and place, and whether the player shows a transform the project lacks.
const QString kState = QStringLiteral(
    "(function() { const t = EditorState.project.timeline.tracks; let s = [];"
    " for (let i = 0; i < t.count; ++i) for (let j = 0; j < t.get(i).clips.count; ++j) {"
    "  const c = t.get(i).clips.get(j);"
    "  s.push(c.start + '+' + c.duration + ' fades ' + c.fade_in.toFixed(3) + '/'"
    "   + c.fade_out.toFixed(3) + ' keys ' + c.kf_position.map(k => k.tick).join(',')"
    "   + ' at ' + c.position_x.toFixed(1) + ',' + c.position_y.toFixed(1)) }"
    " return s.join('; ') + ' | selected ' + TimelineState.selected_clips.slice().sort().join(',')"
    "  + ' | band ' + TimelineInteraction.marquee_active"
    "  + ' | live ' + PreviewState.override_active })()");

class HeldViewDragEscape : public ::testing::TestWithParam<HeldDrag> {
 protected:
  void SetUp() override { ASSERT_TRUE(editor_.started()); }

  QString js_text(const QString& expression) { return editor_.eval(expression).toString(); }

  // The item named `name` inside `root`, once the window shows it.
  QQuickItem* await_in(QQuickItem* root, const QString& name) {
    QQuickItem* found = nullptr;
    (void)wait_until([&] {
      editor_.settle();
      found = editor_.item(name, root);
      return found != nullptr;
    });
    return found;
  }

  TempHome home_{"held-view-drag-escape"};
  Editor editor_;
};

// A 4 s grey picture on a video track and a 4 s tone on a sound track, the
// picture's position keyed at frame 20 and the playhead there.
TEST_P(HeldViewDragEscape, EscapeCancelsTheDragAndTheReleaseAfterItEditsNothing) {
  const HeldDrag& drag = GetParam();
  const fs::path grey = home_.path() / "grey.mp4";
  const fs::path tone = home_.path() / "tone.wav";
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i color=c=gray:size=320x180:rate=30:duration=4 -pix_fmt yuv420p " +
      grey.string()));
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=4 " + tone.string()));
  ASSERT_TRUE(editor_.new_project_with_clip(grey));
  editor_.file_answers.push_back(QString::fromStdString(tone.string()));
  (void)editor_.eval(QStringLiteral("EditorState.import_media()"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.media.count === 2")));
  (void)editor_.eval(QStringLiteral(
      "EditorState.drop_media(EditorState.project.media.get(1).id, '', 0, 0, false)"));
  const QString on_kind = QStringLiteral(
      "(function() { const t = EditorState.project.timeline.tracks;"
      " for (let i = 0; i < t.count; ++i) if (t.get(i).kind === %1 && t.get(i).clips.count > 0)"
      "  return t.get(i).clips.get(0).id; return '' })()");
  ASSERT_TRUE(editor_.wait_for(on_kind.arg(1) + QStringLiteral(" !== ''")));
  const QString picture = js_text(on_kind.arg(0));
  const QString sound = js_text(on_kind.arg(1));
  ASSERT_FALSE(picture.isEmpty());

  select_on_timeline(editor_, picture);
  QQuickItem* position_x = editor_.await_item(QStringLiteral("position_x_row"));
  ASSERT_NE(position_x, nullptr);
  scroll_into_view(editor_, position_x);
  seek(editor_, 20);
  editor_.click(editor_.item(QStringLiteral("keyframe_toggle"), position_x));
  ASSERT_TRUE(editor_.wait_for(clip_expr(picture) + QStringLiteral(".kf_position.length === 1")));

  QQuickItem* pressed_clip = nullptr;
  QPointF from;
  QPointF to;
  switch (drag.from) {
    case From::empty_lanes: {
      // Nothing selected; the band drawn from below the sound up over both clips.
      editor_.key(Qt::Key_Escape);
      ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 0")));
      QQuickItem* lanes = editor_.await_item(QStringLiteral("lanes_area"));
      ASSERT_NE(lanes, nullptr);
      from = lanes->mapToScene(QPointF(200, 3 * 68 + 40));
      to = lanes->mapToScene(QPointF(40, 68 + 20));
      break;
    }
    case From::fade_in_knob: {
      // The knob's parts show on the selected sound alone.
      select_on_timeline(editor_, sound);
      pressed_clip = clip_item(editor_, sound);
      ASSERT_NE(pressed_clip, nullptr);
      QQuickItem* knob = await_in(pressed_clip, QStringLiteral("fade_in_area"));
      ASSERT_NE(knob, nullptr);
      from = Editor::centre(knob);
      to = from + QPointF(60, 0);
      break;
    }
    case From::keyframe_mark: {
      pressed_clip = clip_item(editor_, picture);
      ASSERT_NE(pressed_clip, nullptr);
      QQuickItem* mark = await_in(pressed_clip, QStringLiteral("hit_area"));
      ASSERT_NE(mark, nullptr);
      from = Editor::centre(mark);
      to = from + QPointF(60, 0);
      break;
    }
    case From::player_element: {
      QQuickItem* frame = editor_.await_item(QStringLiteral("frame_image"));
      ASSERT_NE(frame, nullptr);
      // Inside the picture, away from its handles and its pivot: a move.
      from = frame->mapToScene(QPointF(frame->width() * 0.3, frame->height() * 0.3));
      to = from + QPointF(60, 30);
      break;
    }
  }
  const QString before = js_text(kState);
  const qint64 step_before = editor_.eval(QStringLiteral("EditorState.edit_state")).toLongLong();

  editor_.press(from);
  editor_.move(from, to);
  const QString live = QString::fromLatin1(drag.live);
  ASSERT_TRUE(wait_until([&] { return editor_.eval(live, pressed_clip).toBool(); }))
      << "the drag shows no change while held: " << drag.live;

  const QPointF further = to + QPointF(30, 0);
  if (drag.escape) {
    editor_.key(Qt::Key_Escape);
    EXPECT_EQ(js_text(kState).toStdString(), before.toStdString()) << "as Escape left it";
    editor_.move(to, further);
    EXPECT_FALSE(editor_.eval(live, pressed_clip).toBool())
        << "the pointer's travel after Escape still drags";
  }
  editor_.release(drag.escape ? further : to);
  editor_.settle();

  if (drag.escape) {
    EXPECT_EQ(js_text(kState).toStdString(), before.toStdString()) << "as the release left it";
    EXPECT_EQ(editor_.eval(QStringLiteral("EditorState.edit_state")).toLongLong(), step_before)
        << "the release made an undo step";
  } else {
    EXPECT_TRUE(editor_.wait_for(QStringLiteral("EditorState.edit_state !== %1").arg(step_before)))
        << "the release committed nothing";
    EXPECT_NE(js_text(kState).toStdString(), before.toStdString());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Drags, HeldViewDragEscape,
    ::testing::Values(
        HeldDrag{"marquee", From::empty_lanes, true, "TimelineState.selected_clips.length === 2"},
        HeldDrag{"fade", From::fade_in_knob, true, "fade_in_x > 30"},
        HeldDrag{"keyframe", From::keyframe_mark, true, "keyframe_target_frame > 20"},
        HeldDrag{"transform", From::player_element, true, "PreviewState.override_active"},
        HeldDrag{"fade_released", From::fade_in_knob, false, "fade_in_x > 30"}),
    [](const ::testing::TestParamInfo<HeldDrag>& info) { return std::string(info.param.name); });

}  // namespace held_view_drag_escape
}  // namespace tarvane::e2e
