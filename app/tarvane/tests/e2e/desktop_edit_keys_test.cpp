// The keys right after an edit in the inspector, under a window manager
// (ctest runs the tests named Desktop* on a private X display with openbox,
// DesktopEditKeys* again at 200 %): a value typed and confirmed is taken back
// by the next Ctrl+Z, and Escape on an open list or colour picker closes only
// that.

#include <gtest/gtest.h>

#include <QTest>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "x_desktop.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

class DesktopEditKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
    ASSERT_TRUE(editor_.started());
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor_.window()));
  }

  // The id of the only clip of the project, once there is one.
  QString only_clip() {
    const QString first = QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).id");
    if (!editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 1 && "
                                         "EditorState.project.timeline.tracks.get(0).clips.count === 1")))
      return {};
    return editor_.eval(first).toString();
  }

  // With a popup open (`shown`, an item inside it): Escape closes it and
  // keeps clip `id` selected; the next Escape is the window's again and
  // clears the selection.
  void escape_closes_only(const QString& shown, const QString& id) {
    editor_.key(Qt::Key_Escape);
    EXPECT_TRUE(wait_until([&] { return editor_.item(shown) == nullptr; })) << "Escape left the popup open";
    editor_.settle();
    EXPECT_EQ(editor_.eval(QStringLiteral("TimelineState.selected_clip")).toString(), id)
        << "Escape on the open popup cleared the selection";
    editor_.key(Qt::Key_Escape);
    EXPECT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clip === ''")))
        << "the window's Escape did not come back after the popup closed";
  }

  TempHome home_{"edit-keys"};
  Editor editor_;
};

// Width typed and confirmed with Enter; a later typing dropped with Escape.
// Each time the next Ctrl+Z takes the committed width back, without a click
// elsewhere first.
TEST_F(DesktopEditKeys, CtrlZRightAfterEnterOrEscapeTakesTheTypedValueBack) {
  ASSERT_TRUE(editor_.new_project());
  drop_from_library(editor_, QStringLiteral("Stickers"), QStringLiteral("Rectangle"), QPointF(40, 30));
  const QString id = only_clip();
  ASSERT_FALSE(id.isEmpty());
  const QString width = clip_expr(id) + QStringLiteral(".shape_width");
  select_on_timeline(editor_, id);
  const int before = editor_.eval(width).toInt();
  ASSERT_NE(before, 300);

  QQuickItem* row = editor_.await_item(QStringLiteral("ShapeWidthRow"));
  ASSERT_NE(row, nullptr);
  enter_value(editor_, row, QStringLiteral("300"));
  ASSERT_TRUE(editor_.wait_for(width + QStringLiteral(" === 300")));
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(editor_.wait_for(width + QStringLiteral(" === %1").arg(before)))
      << "Ctrl+Z after Enter left the width at " << editor_.eval(width).toInt();

  editor_.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(editor_.wait_for(width + QStringLiteral(" === 300")));
  QQuickItem* entry = editor_.item(QStringLiteral("entry"), row);
  ASSERT_NE(entry, nullptr);
  editor_.click(entry);
  editor_.type(QStringLiteral("5"));
  editor_.key(Qt::Key_Escape);
  EXPECT_EQ(editor_.eval(QStringLiteral("TimelineState.selected_clip")).toString(), id)
      << "the Escape that dropped the typing also cleared the selection";
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(editor_.wait_for(width + QStringLiteral(" === %1").arg(before)))
      << "Ctrl+Z after Escape left the width at " << editor_.eval(width).toInt();
}

// The Speed section's Rate list and the Speed ramp's Preset list: Escape
// closes the open list and keeps the clip selected; the next Escape is the
// window's again and clears the selection.
TEST_F(DesktopEditKeys, EscapeOnAnOpenListClosesOnlyTheList) {
  const fs::path video = home_.path() / "clip.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i color=c=red:size=160x90:rate=24:duration=2 -pix_fmt yuv420p " +
                                           video.string()));
  ASSERT_TRUE(editor_.new_project_with_clip(video));
  const QString id = only_clip();
  ASSERT_FALSE(id.isEmpty());
  for (const QString& list : {QStringLiteral("rate_select"), QStringLiteral("preset_select")}) {
    SCOPED_TRACE(list.toStdString());
    select_on_timeline(editor_, id);
    QQuickItem* field = editor_.await_item(list);
    ASSERT_NE(field, nullptr);
    scroll_into_view(editor_, field);
    editor_.click(field);
    ASSERT_NE(editor_.await_item(QStringLiteral("list_area")), nullptr) << "the list did not open";
    escape_closes_only(QStringLiteral("list_area"), id);
  }
}

// The text's fill colour picker: Escape closes the picker and keeps the clip
// selected; the next Escape is the window's again and clears the selection.
TEST_F(DesktopEditKeys, EscapeOnAnOpenColourPickerClosesOnlyThePicker) {
  ASSERT_TRUE(editor_.new_project());
  drop_from_library(editor_, QStringLiteral("Text"), QStringLiteral("Default text"), QPointF(40, 30));
  const QString id = only_clip();
  ASSERT_FALSE(id.isEmpty());
  select_on_timeline(editor_, id);
  QQuickItem* fill = editor_.await_item(QStringLiteral("fill_color_button"));
  ASSERT_NE(fill, nullptr);
  scroll_into_view(editor_, fill);
  editor_.click(editor_.item(QStringLiteral("color_touch"), fill));
  ASSERT_NE(editor_.await_item(QStringLiteral("swatch_popup_panel")), nullptr) << "the picker did not open";
  escape_closes_only(QStringLiteral("swatch_popup_panel"), id);
}

}  // namespace
}  // namespace tarvane::e2e
