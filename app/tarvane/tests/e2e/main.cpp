#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "dialog_kit/widget_dialog_host.hpp"
#include "shell/dialogs.hpp"
#include "tarvane/support/log.hpp"

namespace {

// The offscreen platform's screen is 800x800 unless configured; the editor
// is driven in a desktop-sized window so every panel has its normal size:
// 1600x1000 pixels, or TARVANE_E2E_SCREEN ("3200x2000") for a run at 200 %.
void use_desktop_sized_offscreen_screen() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform == nullptr || std::string_view(platform) != "offscreen") return;
  int width = 1600;
  int height = 1000;
  if (const char* size = std::getenv("TARVANE_E2E_SCREEN")) {
    if (std::sscanf(size, "%dx%d", &width, &height) != 2) {
      width = 1600;
      height = 1000;
    }
  }
  const std::filesystem::path config =
      std::filesystem::temp_directory_path() / ("tarvane-e2e-screen-" + std::to_string(::getpid()) + ".json");
  std::ofstream(config) << R"({"screens":[{"name":"e2e","x":0,"y":0,"width":)" << width << R"(,"height":)" << height
                        << R"(,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
  const std::string value = "offscreen:configfile=" + config.string();
  ::setenv("QT_QPA_PLATFORM", value.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  tarvane::support::init_logging();
  use_desktop_sized_offscreen_screen();
  // "Open" after an export asks the session bus's file manager first; the
  // tests answer in its place through the desktop URL handler. The
  // accessibility tests keep the private bus their script made: the bridge to
  // assistive technology is reached through it.
  if (std::getenv("TARVANE_ACCESSIBILITY_SESSION") == nullptr) ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  QApplication app(argc, argv);
  // The dialogs are the toolkit's widgets in this process, for the tests to
  // press; the tests of the dialog program install its host themselves.
  tarvane::shell::dialogs::use_dialog_host(
      std::make_unique<tarvane::dialog_kit::WidgetDialogHost>());
  const int failed = RUN_ALL_TESTS();
  tarvane::shell::dialogs::use_dialog_host(nullptr);
  return failed;
}
