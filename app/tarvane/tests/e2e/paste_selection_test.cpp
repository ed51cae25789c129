// What a paste leaves selected, in the real editor: the copies it placed,
// alone, as after a duplicate or a drop, so that the Delete or nudge that
// follows acts on them and not on the clip selected before; one Ctrl+Z takes
// them all back. A paste that is refused leaves the selection as it was.

#include <gtest/gtest.h>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "short_media.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::e2e {
namespace paste_selection {

namespace fs = std::filesystem;

constexpr models::Rational kRate{24, 1};

const QString kEveryClipId = every_clip_id_expr();
const QString kSelection = QStringLiteral(
    "TimelineState.selected_clip + ' of ' + TimelineState.selected_clips.slice().sort().join(',')");

struct Paste {
  const char* name;
  bool from_clip_menu;  // else Ctrl+V
  bool magnet;
  int playhead;
  // The paste is refused: the copied sound, which leads its picture by half
  // a second, would start before the timeline's start.
  bool refused;
};

// V1, the main lane, holds the picture p at 1 s linked to its sound on A1 at
// 0.5 s (a J-cut); V2 holds the clip q at 0. p and its sound are copied, q
// is selected, then each paste. The magnet goes off once only: switched on
// again it could not close the gap before p, whose sound leads it.
TEST(PasteSelection, TheCopiesAPastePlacedAreSelectedAlone) {
  const Paste pastes[] = {
      {"Ctrl+V on the magnetic main lane", false, true, 48, false},
      {"Ctrl+V refused at the timeline's start", false, true, 0, true},
      {"the clip menu's Paste with the magnet off", true, false, 48, false},
  };
  TempHome home("paste-selection");
  Editor editor;
  ASSERT_TRUE(editor.started());
  models::Project p = models::Project::new_("paste", kRate);
  const auto a1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
  const auto v1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
  const auto v2 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V2"));
  const auto media =
      add_one_second_file(p, home.path() / "talk.mp4",
                          "-f lavfi -i color=c=0x3060a0:size=160x90:rate=25:duration=1 -f lavfi -i "
                          "sine=frequency=440:duration=1 -c:a aac -shortest",
                          true);
  const models::TimeRange source{{0, {25, 1}}, {25, {25, 1}}};
  const auto picture = p.add_clip(v1, media, source, {24, kRate});
  const auto sound = p.add_clip(a1, media, source, {12, kRate});
  const auto lone = p.add_clip(v2, media, source, {0, kRate});
  ASSERT_TRUE(picture && sound && lone);
  p.clip_mut(*picture)->link = 1;
  p.clip_mut(*picture)->audio_detached = true;
  p.clip_mut(*sound)->link = 1;
  const fs::path file = home.path() / "paste.tarvane";
  ASSERT_TRUE(models::persist::write_project(p, file));
  editor.file_answers.push_back(QString::fromStdString(file.string()));
  (void)editor.eval(QStringLiteral("EditorState.open_project()"));
  ASSERT_TRUE(editor.wait_for(
      QStringLiteral("!AppState.show_home && EditorState.project.timeline.tracks.count === 3"
                     " && TimelineState.magnet && TimelineState.linkage")));
  const QString q = QString::number(lone->value);
  const QString before = editor.eval(kEveryClipId).toString();

  // With Link on a click on p selects its sound too: both are copied.
  ASSERT_NO_FATAL_FAILURE(select_on_timeline(editor, QString::number(picture->value)));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clips.length === 2")));
  editor.key(Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorCommands.can_paste()")));

  for (const Paste& paste : pastes) {
    SCOPED_TRACE(paste.name);
    if (editor.eval(QStringLiteral("TimelineState.magnet")).toBool() != paste.magnet) {
      editor.click(editor.await_item(QStringLiteral("magnet_button")));
      ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.magnet === %1")
                                      .arg(QLatin1String(paste.magnet ? "true" : "false"))));
    }
    ASSERT_NO_FATAL_FAILURE(seek(editor, paste.playhead));
    const int refusals = editor.eval(QStringLiteral("EditorState.refused_edits")).toInt();
    if (paste.from_clip_menu) {
      editor.click(clip_item(editor, q), QPointF(20, 20), Qt::NoModifier, Qt::RightButton);
      ASSERT_TRUE(editor.wait_for(kSelection + QStringLiteral(" === '%1 of %1'").arg(q)));
      editor.click(editor.await_item(QStringLiteral("clip_menu_paste")));
    } else {
      ASSERT_NO_FATAL_FAILURE(select_on_timeline(editor, q));
      ASSERT_TRUE(editor.wait_for(kSelection + QStringLiteral(" === '%1 of %1'").arg(q)));
      editor.key(Qt::Key_V, Qt::ControlModifier);
    }

    if (paste.refused) {
      ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.refused_edits > %1").arg(refusals)))
          << "the paste was not refused";
      EXPECT_EQ(editor.eval(kEveryClipId).toString(), before);
      EXPECT_EQ(editor.eval(kSelection).toString(), QStringLiteral("%1 of %1").arg(q));
      editor.click(editor.await_item(QStringLiteral("ok_button")));
      ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message === ''")));
      continue;
    }
    ASSERT_TRUE(editor.wait_for(kEveryClipId + QStringLiteral(".split(',').length === 5")))
        << "the paste placed " << editor.eval(kEveryClipId).toString().toStdString();
    QStringList made = editor.eval(kEveryClipId).toString().split(QLatin1Char(','));
    for (const QString& id : before.split(QLatin1Char(','))) made.removeOne(id);
    ASSERT_EQ(made.size(), 2);
    made.sort();
    const QString copies = made.join(QLatin1Char(','));
    EXPECT_TRUE(editor.wait_for(
        QStringLiteral("TimelineState.selected_clips.slice().sort().join(',') === '%1'"
                       " && TimelineState.selected_clips.indexOf(TimelineState.selected_clip) >= 0")
            .arg(copies)))
        << "selected: " << editor.eval(kSelection).toString().toStdString() << ", pasted "
        << copies.toStdString();

    // The paste is one undo step.
    editor.key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(editor.wait_for(kEveryClipId + QStringLiteral(" === '%1'").arg(before)))
        << "Ctrl+Z left " << editor.eval(kEveryClipId).toString().toStdString();
  }
}

}  // namespace paste_selection
}  // namespace tarvane::e2e
