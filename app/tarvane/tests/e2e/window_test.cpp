// The main window on its screen: it opens within the screen at any scale,
// every panel and title bar button lies inside it, the splitters cannot push
// the window past the screen, and the toolkit's own controls share the
// editor's dark look and its text. ctest runs these again at 200 %, where the test
// screen's 1600 x 1000 pixels hold 800 x 500 of the editor's.

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QQuickStyle>
#include <QScreen>

#include "editor_driver.hpp"

namespace tarvane::e2e {
namespace {

TEST(Window, TheSplittersKeepEveryPanelAndTheWindowOnTheScreen) {
  TempHome home("window");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  QQuickWindow* window = editor.window();
  const QRect screen = window->screen()->availableGeometry();
  ASSERT_TRUE(wait_until([&] { return window->width() == screen.width(); }));

  // Each bar dragged as far as it goes: the library to the right, the
  // inspector and the assistant to the left, the timeline up.
  const std::vector<std::pair<QString, QPointF>> drags = {
      {QStringLiteral("library_splitter"), QPointF(900, 0)},
      {QStringLiteral("inspector_splitter"), QPointF(-900, 0)},
      {QStringLiteral("assistant_splitter"), QPointF(-900, 0)},
      {QStringLiteral("timeline_splitter"), QPointF(0, -900)},
  };
  for (const auto& [name, by] : drags) {
    SCOPED_TRACE(name.toStdString());
    QQuickItem* bar = editor.await_item(name);
    ASSERT_NE(bar, nullptr);
    const QPointF from = Editor::centre(bar);
    // As far as the pointer can go inside the window.
    const QPointF to(std::clamp(from.x() + by.x(), 2.0, window->width() - 2.0),
                     std::clamp(from.y() + by.y(), 2.0, window->height() - 2.0));
    editor.drag(from, to);
    editor.settle();

    EXPECT_LE(window->minimumWidth(), screen.width());
    EXPECT_LE(window->minimumHeight(), screen.height());
    EXPECT_LE(window->width(), screen.width());
    EXPECT_LE(window->height(), screen.height());
    QQuickItem* player = editor.item(QStringLiteral("PreviewPlayer"));
    ASSERT_NE(player, nullptr);
    EXPECT_GE(player->width(), player->property("minimum_width").toDouble());
    EXPECT_GE(player->height(), player->property("minimum_height").toDouble());
    for (const QString& button : {QStringLiteral("export_button"), QStringLiteral("assistant_button"),
                                  QStringLiteral("TopBarCloseButton")}) {
      QQuickItem* item = editor.item(button);
      ASSERT_NE(item, nullptr) << button.toStdString();
      EXPECT_LE(item->mapToScene(QPointF(item->width(), 0)).x(), window->width()) << button.toStdString();
    }
  }
}

TEST(Window, EveryPanelAndTitleBarButtonLiesInsideTheScreen) {
  TempHome home("fit");
  Editor editor;
  ASSERT_TRUE(editor.started());
  QQuickWindow* window = editor.window();
  const QRect screen = window->screen()->availableGeometry();
  EXPECT_LE(editor.opened_size().width(), screen.width());
  EXPECT_LE(editor.opened_size().height(), screen.height());
  ASSERT_TRUE(editor.new_project());
  ASSERT_TRUE(wait_until([&] { return window->width() == screen.width(); }));
  editor.settle();

  EXPECT_TRUE(screen.contains(window->geometry())) << window->width() << " x " << window->height();
  EXPECT_LE(window->minimumWidth(), screen.width());
  EXPECT_LE(window->minimumHeight(), screen.height());
  const QRectF inside(0, 0, window->width(), window->height());
  const auto in_window = [](const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  };
  for (const QString& name : {QStringLiteral("AssetBrowser"), QStringLiteral("PreviewPlayer"),
                              QStringLiteral("InspectorPanel"), QStringLiteral("AssistantPanel"),
                              QStringLiteral("TimelinePanel"), QStringLiteral("file_button"),
                              QStringLiteral("assistant_button"), QStringLiteral("export_button"),
                              QStringLiteral("TopBarMinimizeButton"), QStringLiteral("TopBarMaximizeButton"),
                              QStringLiteral("TopBarCloseButton")}) {
    QQuickItem* item = editor.item(name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    const QRectF box = in_window(item);
    EXPECT_GT(box.width(), 0) << name.toStdString();
    EXPECT_TRUE(inside.contains(box)) << name.toStdString() << " at " << box.x() << ", " << box.y() << " size "
                                      << box.width() << " x " << box.height();
  }
  // The preview keeps its transport row.
  QQuickItem* player = editor.item(QStringLiteral("PreviewPlayer"));
  EXPECT_GE(player->width(), player->property("minimum_width").toDouble());

  editor.click(editor.item(QStringLiteral("export_button")));
  EXPECT_TRUE(editor.wait_for(QStringLiteral("AppState.export_dialog_open")));
  editor.key(Qt::Key_Escape);
}

// From 1280 px across on, the library's category strip shows every
// category whole, the last one too, and a click there picks it. With the
// assistant shown the window is at least a little wider than 1280 px, so
// the assistant is hidden for the narrowest.
TEST(Window, EveryLibraryCategoryShowsWholeFrom1280PixelsOn) {
  TempHome home("categories");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  QQuickWindow* window = editor.window();
  const QRect screen = window->screen()->availableGeometry();
  if (screen.width() < 1280) GTEST_SKIP() << "the screen is " << screen.width() << " px across";
  if (window->minimumWidth() > 1280) {
    editor.click(editor.await_item(QStringLiteral("assistant_button")));
    ASSERT_TRUE(wait_until([&] { return window->minimumWidth() <= 1280; })) << window->minimumWidth();
  }
  // The editor opens maximised; restored, it takes the sizes asked for.
  window->showNormal();
  for (const int width : {1280, screen.width()}) {
    SCOPED_TRACE(width);
    window->resize(width, std::min(800, screen.height()));
    ASSERT_TRUE(wait_until([&] { return window->width() == width; }))
        << window->width() << " px wide, at least " << window->minimumWidth() << ", state " << window->windowState();
    editor.settle();
    QQuickItem* strip = editor.await_item(QStringLiteral("category_strip"));
    QQuickItem* row = editor.await_item(QStringLiteral("category_buttons"));
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(row, nullptr);
    const QRectF shown = strip->mapRectToScene(QRectF(0, 0, strip->width(), strip->height()));
    QQuickItem* last = nullptr;
    int buttons = 0;
    for (QQuickItem* button : row->childItems()) {
      const QString label = button->property("label").toString();
      if (label.isEmpty()) continue;
      ++buttons;
      last = button;
      const QRectF box = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
      EXPECT_TRUE(shown.contains(box)) << label.toStdString() << " from " << box.left() << " to " << box.right()
                                       << ", the strip from " << shown.left() << " to " << shown.right();
    }
    EXPECT_EQ(buttons, 7);
    ASSERT_NE(last, nullptr);
    editor.click(last);
    EXPECT_TRUE(editor.wait_for(QStringLiteral("LibraryNavigation.category === 'transcript'")));
    (void)editor.eval(QStringLiteral("LibraryNavigation.category = 'media'"));
  }
}

TEST(Window, TheToolkitsMenuIsDarkLikeTheEditor) {
  TempHome home("palette");
  Editor editor;
  ASSERT_TRUE(editor.started());
  EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 64);
  EXPECT_TRUE(editor.eval(QStringLiteral("StylePalette.dark_color_scheme")).toBool());
  ASSERT_TRUE(editor.new_project());

  editor.click(editor.await_item(QStringLiteral("file_button")));
  QQuickItem* bar = editor.item(QStringLiteral("TopBar"));
  ASSERT_NE(bar, nullptr);
  QObject* menu = bar->property("file_menu").value<QObject*>();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(wait_until([menu] { return menu->property("opened").toBool(); }));
  auto* face = menu->property("background").value<QQuickItem*>();
  ASSERT_NE(face, nullptr);
  EXPECT_LT(mean_brightness(editor.grab(face)), 80);
  // The style the editor names for itself (the suite sets none), and the
  // window's 13 px regular though the window passes no font on.
  EXPECT_EQ(QQuickStyle::name().toStdString(), "Basic");
  const auto font = menu->property("font").value<QFont>();
  EXPECT_EQ(font.pixelSize(), 13);
  EXPECT_EQ(font.weight(), QFont::Normal);
  editor.key(Qt::Key_Escape);
}

}  // namespace
}  // namespace tarvane::e2e
