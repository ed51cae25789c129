// The window's own chrome under a window manager (ctest runs the tests named
// Desktop* on a private X display with openbox, DesktopMenu* again at 200 %):
// the real pointer goes through the display server, so the window manager
// moves, resizes, maximises and minimises the window as it does for a person.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include "editor_driver.hpp"
#include "x_desktop.hpp"

namespace tarvane::e2e {
namespace {

// The contrast of two colours as the accessibility guidelines define it.
double contrast(QRgb a, QRgb b) {
  const auto luminance = [](QRgb c) {
    const auto channel = [](int v) {
      const double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How well the text of a row reads: the contrast of its strongest pixel
// against the row's face (its most frequent colour).
double text_contrast(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  std::map<QRgb, int> counts;
  for (int y = 0; y < rgb.height(); ++y) {
    for (int x = 0; x < rgb.width(); ++x) ++counts[rgb.pixel(x, y) | 0xFF000000u];
  }
  if (counts.empty()) return 0;
  const QRgb face = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                      return a.second < b.second;
                    })->first;
  double strongest = 1;
  for (const auto& [colour, count] : counts) strongest = std::max(strongest, contrast(colour, face));
  return strongest;
}

// The menu row (the menu item, which comes before its text) titled `title`.
QQuickItem* menu_row(Editor& editor, const QString& title) { return editor.await_text(title); }

QObject* open_file_menu(Editor& editor) {
  x11::click_at(x11::global_centre(editor.await_item(QStringLiteral("file_button"))));
  QQuickItem* bar = editor.item(QStringLiteral("TopBar"));
  if (bar == nullptr) return nullptr;
  QObject* menu = nullptr;
  (void)wait_until([&] {
    menu = bar->property("file_menu").value<QObject*>();
    return menu != nullptr && menu->property("opened").toBool();
  });
  return menu;
}

// Points at a row and returns what the window shows of it once highlighted.
QImage highlighted(Editor& editor, QQuickItem* row) {
  x11::move_to(x11::global_centre(row));
  if (!wait_until([row] { return row->property("highlighted").toBool(); })) ADD_FAILURE() << "row not highlighted";
  return editor.grab(row);
}

TEST(DesktopMenu, EveryHighlightedRowReadsAndADisabledRowLooksDisabled) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("menu-rows");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  ASSERT_NE(open_file_menu(editor), nullptr);

  for (const char* title : {"New Project", "Open\u2026", "Save", "Save As\u2026", "Canvas Settings\u2026"}) {
    SCOPED_TRACE(title);
    QQuickItem* row = menu_row(editor, QString::fromUtf8(title));
    ASSERT_NE(row, nullptr);
    EXPECT_GE(text_contrast(highlighted(editor, row)), 4.5);
  }
  // With no recent project "Open Recent" is disabled, and reads so beside an
  // enabled row (its title and its arrow).
  QQuickItem* recent = menu_row(editor, QStringLiteral("Open Recent"));
  ASSERT_NE(recent, nullptr);
  EXPECT_FALSE(recent->isEnabled());
  const double enabled = text_contrast(editor.grab(menu_row(editor, QStringLiteral("Save As\u2026"))));
  const double disabled = text_contrast(editor.grab(recent));
  EXPECT_LT(disabled, enabled / 2) << "enabled " << enabled << ", disabled " << disabled;
  editor.key(Qt::Key_Escape);
}

TEST(DesktopMenu, TheHighlightedRowOfOpenRecentReads) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("menu-recent");
  std::filesystem::create_directories(home.path() / ".tarvane");
  std::ofstream(home.path() / ".tarvane" / "recent.json") << R"(["/films/trip.tarvane"])";
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  ASSERT_NE(open_file_menu(editor), nullptr);

  QQuickItem* recent = menu_row(editor, QStringLiteral("Open Recent"));
  ASSERT_NE(recent, nullptr);
  EXPECT_TRUE(recent->isEnabled());
  EXPECT_GE(text_contrast(highlighted(editor, recent)), 4.5);
  // The submenu opens beside the row; its one row is the project.
  QQuickItem* trip = menu_row(editor, QStringLiteral("trip  \u2014  /films"));
  ASSERT_NE(trip, nullptr);
  EXPECT_GE(text_contrast(highlighted(editor, trip)), 4.5);
  editor.key(Qt::Key_Escape);
  editor.key(Qt::Key_Escape);
}

}  // namespace
}  // namespace tarvane::e2e

namespace tarvane::e2e {
namespace {

QQuickItem* button(Editor& editor, const QString& name) {
  QQuickItem* slot = editor.await_item(name);
  return slot != nullptr ? slot->childItems().value(0) : nullptr;
}

// The glyph the maximise button draws: "maximize" or "restore".
QString maximise_glyph(Editor& editor) {
  QQuickItem* shown = button(editor, QStringLiteral("TopBarMaximizeButton"));
  return shown != nullptr ? shown->property("shape").toString() : QString();
}

bool maximised(const QWindow* window) {
  const QRect screen = window->screen()->availableGeometry();
  return window->windowStates().testFlag(Qt::WindowMaximized) && window->geometry() == screen;
}

// A new project in a window of the editor's opening size, maximised by the
// window manager as the editor asks.
bool editor_maximised(Editor& editor) {
  return editor.started() && editor.new_project() && wait_until([&] { return maximised(editor.window()); });
}

TEST(DesktopWindow, AMinimisedWindowComesBackMaximisedAndTheGlyphFollowsTheWindow) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("minimise");
  Editor editor(Editor::Size::opening_size);
  ASSERT_TRUE(editor_maximised(editor));
  QWindow* window = editor.window();
  EXPECT_EQ(maximise_glyph(editor).toStdString(), "restore");

  x11::click_at(x11::global_centre(button(editor, QStringLiteral("TopBarMinimizeButton"))));
  ASSERT_TRUE(wait_until([&] { return window->windowStates().testFlag(Qt::WindowMinimized); }));
  // Brought back as a task bar does.
  x11::activate(*window);
  ASSERT_TRUE(wait_until([&] { return !window->windowStates().testFlag(Qt::WindowMinimized); }));
  EXPECT_TRUE(wait_until([&] { return maximised(window); }))
      << window->width() << " x " << window->height();
  EXPECT_EQ(maximise_glyph(editor).toStdString(), "restore");

  // A double click on the title bar restores it, and the glyph says so.
  const QPointF title = x11::global_centre(editor.item(QStringLiteral("project_title")));
  x11::click_at(title);
  x11::click_at(title);
  ASSERT_TRUE(wait_until([&] { return !window->windowStates().testFlag(Qt::WindowMaximized); }));
  EXPECT_TRUE(wait_until([&] { return maximise_glyph(editor) == QStringLiteral("maximize"); }));
  EXPECT_EQ(window->size(), editor.opened_size());
}

// Escape leaves the full-screen player, and the window is as it was.
TEST(DesktopWindow, EscapeLeavesFullScreen) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("full-screen");
  Editor editor(Editor::Size::opening_size);
  ASSERT_TRUE(editor_maximised(editor));
  QWindow* window = editor.window();
  editor.click(editor.await_item(QStringLiteral("full_screen_area")));
  ASSERT_TRUE(wait_until([&] { return window->visibility() == QWindow::FullScreen; }));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("AppState.full_screen")));
  editor.key(Qt::Key_Escape);
  EXPECT_TRUE(editor.wait_for(QStringLiteral("!AppState.full_screen")));
  EXPECT_TRUE(wait_until([&] { return maximised(window); }));
  EXPECT_NE(editor.item(QStringLiteral("EditorLayer")), nullptr);
}

TEST(DesktopWindow, ARestoredWindowFitsTheScreenWhateverSizesThePanelsWereDraggedTo) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("restore-fits");
  Editor editor(Editor::Size::opening_size);
  ASSERT_TRUE(editor_maximised(editor));
  QWindow* window = editor.window();
  const QRect screen = window->screen()->availableGeometry();

  // The library's bar dragged as far as it goes.
  const QPointF bar = x11::global_centre(editor.await_item(QStringLiteral("library_splitter")));
  x11::drag(bar, {bar + QPointF(20, 0), bar + QPointF(400, 0), bar + QPointF(900, 0)});
  editor.settle();
  const QSize least = x11::minimum_size_hint(*window);
  EXPECT_LE(least.width(), editor.opened_size().width());
  EXPECT_LE(least.height(), editor.opened_size().height());

  x11::click_at(x11::global_centre(button(editor, QStringLiteral("TopBarMaximizeButton"))));
  ASSERT_TRUE(wait_until([&] { return !window->windowStates().testFlag(Qt::WindowMaximized); }));
  editor.settle();
  EXPECT_TRUE(screen.contains(window->geometry()))
      << window->x() << ", " << window->y() << " size " << window->width() << " x " << window->height();
}

TEST(DesktopWindow, TheWindowHasItsIconInTheSizesTaskBarsShowIt) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("icon");
  Editor editor;
  ASSERT_TRUE(editor.started());
  std::vector<QSize> sizes;
  EXPECT_TRUE(wait_until([&] {
    sizes = x11::icon_sizes(*editor.window());
    return !sizes.empty();
  }));
  for (const int side : {16, 32, 48}) {
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), QSize(side, side)), sizes.end()) << side;
  }
}

TEST(DesktopWindow, OnlyADragOnAnEdgeResizesAndTheWindowButtonsKeepTheirWholeArea) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("edges");
  Editor editor(Editor::Size::opening_size);
  ASSERT_TRUE(editor_maximised(editor));
  QWindow* window = editor.window();
  x11::click_at(x11::global_centre(button(editor, QStringLiteral("TopBarMaximizeButton"))));
  ASSERT_TRUE(wait_until([&] { return window->visibility() == QWindow::Windowed; }));
  ASSERT_NE(editor.await_item(QStringLiteral("right_edge")), nullptr);
  editor.settle();
  const QRect before = window->geometry();

  // A click on the right edge resizes nothing, and the next click counts.
  x11::click_at(QPointF(before.right() - 1, before.center().y()));
  editor.settle();
  EXPECT_EQ(window->geometry(), before);
  x11::click_at(x11::global_centre(editor.item(QStringLiteral("export_button"))));
  EXPECT_TRUE(editor.wait_for(QStringLiteral("AppState.export_dialog_open")));
  editor.key(Qt::Key_Escape);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.export_dialog_open")));

  // A drag resizes by what the pointer travelled, the first step included.
  const QPointF right(before.right() - 1, before.center().y());
  x11::drag(right, {right + QPointF(30, 0), right + QPointF(45, 0), right + QPointF(60, 0)});
  EXPECT_TRUE(wait_until([&] { return window->width() == before.width() + 60; }))
      << window->width();
  EXPECT_EQ(window->x(), before.x());

  // The top pixels of the close button close, as the rest of it does.
  QQuickItem* close = button(editor, QStringLiteral("TopBarCloseButton"));
  ASSERT_NE(close, nullptr);
  x11::click_at(window->mapToGlobal(close->mapToScene(QPointF(close->width() - 2, 1))));
  EXPECT_TRUE(editor.wait_for(QStringLiteral("AppState.show_home")));
}

TEST(DesktopWindow, ATitleBarDragKeepsTheWindowUnderThePointerFromItsFirstStep) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("title-drag");
  Editor editor(Editor::Size::opening_size);
  ASSERT_TRUE(editor.started());
  QWindow* window = editor.window();
  QQuickItem* strip = editor.await_item(QStringLiteral("title_drag_area"));
  ASSERT_NE(strip, nullptr);
  editor.settle();
  const QPoint before = window->position();
  const QPointF from = window->mapToGlobal(strip->mapToScene(QPointF(400, 20)));
  x11::drag(from, {from + QPointF(100, 50), from + QPointF(105, 55), from + QPointF(110, 60)});
  EXPECT_TRUE(wait_until([&] { return window->position() == before + QPoint(110, 60); }))
      << window->x() - before.x() << ", " << window->y() - before.y();
}

}  // namespace
}  // namespace tarvane::e2e

namespace tarvane::e2e {
namespace {

// On a bare X display (ctest runs the tests named WithoutWindowManager* there)
// no window manager carries a maximise out: the window keeps its size, and
// the maximise button keeps saying so.
TEST(WithoutWindowManager, TheMaximiseGlyphShowsTheWindowsRealState) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("bare-display");
  Editor editor(Editor::Size::opening_size);
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  QQuickItem* maximise = button(editor, QStringLiteral("TopBarMaximizeButton"));
  ASSERT_NE(maximise, nullptr);
  // The editor asks for a maximised window, and then the user does.
  for (int ask = 0; ask < 2; ++ask) {
    SCOPED_TRACE(ask);
    editor.settle();
    EXPECT_EQ(editor.window()->size(), editor.opened_size());
    EXPECT_FALSE(editor.eval(QStringLiteral("WindowChrome.maximized")).toBool());
    EXPECT_EQ(maximise_glyph(editor).toStdString(), "maximize");
    x11::click_at(x11::global_centre(maximise));
  }
}

}  // namespace
}  // namespace tarvane::e2e
