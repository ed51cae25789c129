// What a drop from the library leaves selected, in the real editor: the clip
// or title it made, alone, as after a duplicate, so the inspector shows it
// and the next Delete takes it, not the clip selected before the drop.

#include <gtest/gtest.h>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace drop_selection {

const QString kEveryClipId = every_clip_id_expr();
const QString kSelection =
    QStringLiteral("TimelineState.selected_clip + ' of ' + TimelineState.selected_clips.join(',')");

struct Drop {
  const char* name;
  const char* category;
  // The tile's caption, or the media file's name on its tile.
  const char* tile;
  bool media;
  // Where it is let go: on the main lane (the magnet inserts it there) or
  // above the lanes (on a new track).
  bool on_main_lane;
  // The inspector's body for the dropped clip.
  const char* inspector;
};

TEST(DropSelection, TheClipOrTitleADropMadeIsSelectedAlone) {
  const Drop drops[] = {
      {"a title from the Text tab", "Text", "Default text", false, false, "InspectorTextBranch"},
      {"a clip from the Media tab on a new track", "Media", "clip", true, false,
       "InspectorVisualBranch"},
      {"a clip from the Media tab inserted on the main lane", "Media", "clip", true, true,
       "InspectorVisualBranch"},
  };
  TempHome home("drop-selection");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(workers::testing::media().video));
  const QString first = editor.eval(kEveryClipId).toString();
  QQuickItem* lanes = editor.await_item(QStringLiteral("lanes_area"));
  ASSERT_NE(lanes, nullptr);

  for (const Drop& drop : drops) {
    SCOPED_TRACE(drop.name);
    select_on_timeline(editor, first);
    ASSERT_TRUE(editor.wait_for(kSelection + QStringLiteral(" === '%1 of %1'").arg(first)));

    ASSERT_NO_FATAL_FAILURE(open_category(editor, QString::fromLatin1(drop.category)));
    QQuickItem* tile = drop.media ? media_tile(editor, QString::fromLatin1(drop.tile))
                                  : editor.await_text(QString::fromLatin1(drop.tile));
    ASSERT_NE(tile, nullptr);
    const double y =
        drop.on_main_lane ? lanes->mapFromItem(clip_item(editor, first), QPointF(0, 30)).y() : 30;
    editor.drag(Editor::centre(tile), lanes->mapToScene(QPointF(200, y)));
    ASSERT_TRUE(editor.wait_for(kEveryClipId + QStringLiteral(".split(',').length === 2")))
        << "the drop made no clip";
    QStringList made = editor.eval(kEveryClipId).toString().split(QLatin1Char(','));
    made.removeOne(first);
    ASSERT_EQ(made.size(), 1);
    const QString dropped = made.front();

    ASSERT_TRUE(editor.wait_for(kSelection + QStringLiteral(" === '%1 of %1'").arg(dropped)))
        << "selected: " << editor.eval(kSelection).toString().toStdString() << ", dropped "
        << dropped.toStdString();
    EXPECT_TRUE(wait_until([&] {
      return editor.item(QString::fromLatin1(drop.inspector)) != nullptr;
    })) << "the inspector does not show the dropped clip";

    editor.key(Qt::Key_Delete);
    EXPECT_TRUE(editor.wait_for(kEveryClipId + QStringLiteral(" === '%1'").arg(first)))
        << "Delete left " << editor.eval(kEveryClipId).toString().toStdString();
  }
}

}  // namespace drop_selection
}  // namespace tarvane::e2e
