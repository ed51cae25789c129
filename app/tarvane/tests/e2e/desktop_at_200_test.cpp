// The editor over the whole of a 1920 x 1080 screen at 200 % (960 x 540 of
// its own pixels) under a window manager, driven with the real pointer
// (ctest runs the tests named DesktopAt200* there): every timeline tool is
// in reach, the timeline's bar gives the preview the height and the side
// panels' bars its width, with or without an AI provider set up.

#include <gtest/gtest.h>

#include <QScreen>
#include <filesystem>
#include <fstream>

#include "editor_driver.hpp"
#include "x_desktop.hpp"

namespace tarvane::e2e {
namespace {

// A new project in a window over the whole screen, which is as small as
// the case needs.
bool editor_on_a_small_screen(Editor& editor) {
  if (!editor.started() || !editor.new_project()) return false;
  const QSize screen = editor.window()->screen()->availableGeometry().size();
  if (screen.width() > 1000 || screen.height() > 600) {
    ADD_FAILURE() << "the screen is " << screen.width() << " x " << screen.height() << " of the editor's pixels";
    return false;
  }
  editor.settle();
  return true;
}

// Link, which the toolbar's row has no room for, is reached through the
// toolbar's » menu, and flips the linkage as its button does.
TEST(DesktopAt200, LinkIsReachedThroughTheToolbarsMenu) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("toolbar-menu");
  Editor editor;
  ASSERT_TRUE(editor_on_a_small_screen(editor));
  QQuickWindow* window = editor.window();
  EXPECT_EQ(editor.item(QStringLiteral("link_button")), nullptr) << "Link shown on the row";

  QQuickItem* more = editor.await_item(QStringLiteral("overflow_button"));
  ASSERT_NE(more, nullptr);
  EXPECT_LE(more->mapToScene(QPointF(more->width(), 0)).x(), window->width());
  const bool linked = editor.eval(QStringLiteral("TimelineState.linkage")).toBool();
  x11::click_at(x11::global_centre(more));
  QQuickItem* link = editor.await_item(QStringLiteral("overflow_link_button"));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->property("text").toString().toStdString(), "Link");
  EXPECT_EQ(link->property("selected").toBool(), linked);
  editor.settle();
  x11::click_at(x11::global_centre(link));
  EXPECT_TRUE(editor.wait_for(linked ? QStringLiteral("!TimelineState.linkage") : QStringLiteral("TimelineState.linkage")));
  EXPECT_TRUE(wait_until([&] { return editor.item(QStringLiteral("overflow_link_button")) == nullptr; }));

  // Opened again, the menu shows Link as it now is.
  x11::click_at(x11::global_centre(more));
  link = editor.await_item(QStringLiteral("overflow_link_button"));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->property("selected").toBool(), !linked);
  editor.key(Qt::Key_Escape);
  EXPECT_TRUE(wait_until([&] { return editor.item(QStringLiteral("overflow_link_button")) == nullptr; }));
}

// The timeline's bar dragged down as far as the window goes leaves the
// timeline its toolbar, ruler and one lane, and the preview the rest. The
// assistant is set up (its provider need not answer), so it asks for no
// more height than its composer.
TEST(DesktopAt200, TheTimelinesBarGivesThePreviewTheHeight) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("preview-height");
  std::filesystem::create_directories(home.path() / ".tarvane");
  std::ofstream(home.path() / ".tarvane" / "config.toml")
      << "[ai]\nbase_url = \"http://127.0.0.1:9/v1\"\nmodel = \"editor\"\n";
  Editor editor;
  ASSERT_TRUE(editor_on_a_small_screen(editor));
  QQuickWindow* window = editor.window();
  QQuickItem* player = editor.await_item(QStringLiteral("PreviewPlayer"));
  QQuickItem* bar = editor.await_item(QStringLiteral("timeline_splitter"));
  ASSERT_NE(player, nullptr);
  ASSERT_NE(bar, nullptr);
  const double rows = window->height() - 40 - 5 - 8;
  const double opened = player->height();
  EXPECT_GE(opened, rows / 2 - 1);

  const QPointF from = x11::global_centre(bar);
  const QPointF bottom(from.x(), window->mapToGlobal(QPointF(0, window->height() - 2)).y());
  x11::drag(from, {from + QPointF(0, 20), from + QPointF(0, 60), bottom});
  EXPECT_TRUE(wait_until([&] { return player->height() > opened + 50; }))
      << player->height() << " after " << opened;
  QQuickItem* timeline = editor.item(QStringLiteral("TimelinePanel"));
  ASSERT_NE(timeline, nullptr);
  EXPECT_EQ(timeline->height(), 40 + 30 + 68);
  EXPECT_EQ(player->height(), rows - timeline->height());
}

// The library's bar dragged left and the inspector's dragged right with the
// real pointer: the side panels go below 350 and the picture grows by what
// they give up.
TEST(DesktopAt200, TheSidePanelsBarsGiveThePreviewTheWidth) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("preview-width");
  Editor editor;
  ASSERT_TRUE(editor_on_a_small_screen(editor));
  QQuickItem* player = editor.await_item(QStringLiteral("PreviewPlayer"));
  QQuickItem* library = editor.await_item(QStringLiteral("AssetBrowser"));
  QQuickItem* inspector = editor.await_item(QStringLiteral("InspectorPanel"));
  ASSERT_NE(player, nullptr);
  ASSERT_NE(library, nullptr);
  ASSERT_NE(inspector, nullptr);
  const double opened = player->width();
  const double picture = player->property("fit_width").toDouble();
  const double library_opened = library->width();
  const double inspector_opened = inspector->width();

  QQuickItem* library_bar = editor.await_item(QStringLiteral("library_splitter"));
  ASSERT_NE(library_bar, nullptr);
  QPointF from = x11::global_centre(library_bar);
  x11::drag(from, {from - QPointF(20, 0), from - QPointF(60, 0), from - QPointF(400, 0)});
  EXPECT_TRUE(wait_until([&] { return library->width() == 160; })) << library->width();
  EXPECT_EQ(player->width(), opened + library_opened - 160);
  EXPECT_EQ(inspector->width(), inspector_opened);

  QQuickItem* inspector_bar = editor.await_item(QStringLiteral("inspector_splitter"));
  ASSERT_NE(inspector_bar, nullptr);
  from = x11::global_centre(inspector_bar);
  x11::drag(from, {from + QPointF(20, 0), from + QPointF(60, 0), from + QPointF(400, 0)});
  EXPECT_TRUE(wait_until([&] { return inspector->width() == 160; })) << inspector->width();
  EXPECT_EQ(player->width(), opened + library_opened - 160 + inspector_opened - 160);

  // The picture, held by the row's height now, grows with the timeline's bar
  // dragged down.
  QQuickItem* timeline_bar = editor.await_item(QStringLiteral("timeline_splitter"));
  ASSERT_NE(timeline_bar, nullptr);
  from = x11::global_centre(timeline_bar);
  const QPointF bottom(from.x(), editor.window()->mapToGlobal(QPointF(0, editor.window()->height() - 2)).y());
  x11::drag(from, {from + QPointF(0, 20), from + QPointF(0, 60), bottom});
  EXPECT_TRUE(wait_until([&] { return player->property("fit_width").toDouble() > picture + 100; }))
      << player->property("fit_width").toDouble() << " after " << picture;
}

// With no AI provider set up, the assistant's setup card scrolls inside its
// panel: the timeline opens with a lane and its bar moves it up and down.
TEST(DesktopAt200, WithNoProviderTheTimelinesBarStillMoves) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("setup-card-height");
  Editor editor;
  ASSERT_TRUE(editor_on_a_small_screen(editor));
  ASSERT_NE(editor.await_item(QStringLiteral("AssistantSetupCard")), nullptr);
  QQuickWindow* window = editor.window();
  QQuickItem* timeline = editor.await_item(QStringLiteral("TimelinePanel"));
  QQuickItem* bar = editor.await_item(QStringLiteral("timeline_splitter"));
  ASSERT_NE(timeline, nullptr);
  ASSERT_NE(bar, nullptr);
  const double opened = timeline->height();
  EXPECT_GE(opened, 40 + 30 + 68);

  QPointF from = x11::global_centre(bar);
  x11::drag(from, {from - QPointF(0, 20), from - QPointF(0, 60), from - QPointF(0, 300)});
  EXPECT_TRUE(wait_until([&] { return timeline->height() > opened + 20; })) << timeline->height();
  const double raised = timeline->height();
  from = x11::global_centre(bar);
  const QPointF bottom(from.x(), window->mapToGlobal(QPointF(0, window->height() - 2)).y());
  x11::drag(from, {from + QPointF(0, 20), from + QPointF(0, 60), bottom});
  EXPECT_TRUE(wait_until([&] { return timeline->height() == 40 + 30 + 68; }))
      << timeline->height() << " after " << raised;
}

}  // namespace
}  // namespace tarvane::e2e
