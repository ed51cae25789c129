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

QPointF global_centre(const QQuickItem* item) { return item->window()->mapToGlobal(Editor::centre(item)); }

// The menu row (the menu item, which comes before its text) titled `title`.
QQuickItem* menu_row(Editor& editor, const QString& title) { return editor.await_text(title); }

QObject* open_file_menu(Editor& editor) {
  x11::click_at(global_centre(editor.await_item(QStringLiteral("file_button"))));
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
  x11::move_to(global_centre(row));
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
  QQuickItem* trip = menu_row(editor, QStringLiteral("trip"));
  ASSERT_NE(trip, nullptr);
  EXPECT_GE(text_contrast(highlighted(editor, trip)), 4.5);
  editor.key(Qt::Key_Escape);
  editor.key(Qt::Key_Escape);
}

}  // namespace
}  // namespace tarvane::e2e
