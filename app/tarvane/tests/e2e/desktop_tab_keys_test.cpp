// The editor by keyboard alone, under a window manager (ctest runs the tests
// named Desktop* on a private X display with openbox, DesktopTabKeys* again
// at 200 %): from the window's own keys Tab walks the title bar to the
// Export button, Return opens the export dialog, and Tab inside the dialog
// reaches its drop-downs without ever leaving it.

#include <gtest/gtest.h>

#include <QTest>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "media_workers/media_fixtures.hpp"
#include "x_desktop.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kTab = 0xff09;
constexpr std::uint32_t kReturn = 0xff0d;
constexpr std::uint32_t kEscape = 0xff1b;

// True while the keys are in `control` or in an item inside it.
bool has_keys(const QQuickItem* control) {
  const QQuickItem* focus = control->window()->activeFocusItem();
  return focus != nullptr && (focus == control || control->isAncestorOf(focus));
}

// The name of the control that holds the keys (the nearest named item).
std::string keys_owner(const QQuickWindow& window) {
  for (const QQuickItem* item = window.activeFocusItem(); item != nullptr;
       item = item->parentItem()) {
    if (!item->objectName().isEmpty()) return item->objectName().toStdString();
  }
  return {};
}

// Taps Tab on the real keyboard and waits for the keys to move.
bool tab(QQuickWindow& window) {
  const QQuickItem* before = window.activeFocusItem();
  x11::tap(kTab);
  return wait_until([&] { return window.activeFocusItem() != before; });
}

TEST(DesktopTabKeys, TabReachesExportAndTheExportDialogsDropDowns) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("tab-keys");
  const fs::path movie = home.path() / "movie.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i testsrc=size=320x240:rate=24:duration=1 -pix_fmt yuv420p " + movie.string()));
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
  ASSERT_TRUE(editor.new_project_with_clip(movie));
  QQuickWindow& window = *editor.window();
  QQuickItem* sink = editor.await_item(QStringLiteral("key_sink"));
  ASSERT_NE(sink, nullptr);
  editor.settle();
  ASSERT_TRUE(wait_until([&] { return sink->hasActiveFocus(); }));

  // The title bar first, in reading order.
  QQuickItem* export_button = editor.await_item(QStringLiteral("export_button"));
  ASSERT_NE(export_button, nullptr);
  std::vector<std::string> met;
  while (met.size() < 3) {
    ASSERT_TRUE(tab(window)) << "Tab does not move the keys after " << met.size() << " presses";
    met.push_back(keys_owner(window));
  }
  EXPECT_EQ(met, (std::vector<std::string>{"file_button", "assistant_button", "export_button"}));
  ASSERT_TRUE(has_keys(export_button));
  const auto rings = editor.items(QStringLiteral("focus_ring"), export_button);
  ASSERT_EQ(rings.size(), 1u) << "the Export button shows no ring while it has the keys";

  x11::tap(kReturn);
  ASSERT_TRUE(wait_until([&] { return layer_open(editor, "ExportDialogLayer"); }))
      << "Return does not export";
  QQuickItem* layer = editor.await_item(QStringLiteral("ExportDialogLayer"));
  QQuickItem* dropdown = editor.await_item(QStringLiteral("resolution_dropdown"));
  ASSERT_NE(layer, nullptr);
  ASSERT_NE(dropdown, nullptr);
  for (int i = 0; i < 12 && !has_keys(dropdown); ++i) {
    ASSERT_TRUE(tab(window)) << "Tab does not move the keys in the dialog";
    ASSERT_TRUE(has_keys(layer)) << "Tab left the dialog for " << keys_owner(window);
  }
  ASSERT_TRUE(has_keys(dropdown)) << "Tab never reaches the Resolution drop-down";

  // Escape from the drop-down closes the dialog and hands the keys back.
  x11::tap(kEscape);
  EXPECT_TRUE(wait_until([&] { return !layer_open(editor, "ExportDialogLayer"); }));
  EXPECT_TRUE(wait_until([&] { return sink->hasActiveFocus(); }));
}

}  // namespace
}  // namespace tarvane::e2e
