#include "globals/window_chrome.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QQuickWindow>

#include "shell/app.hpp"

namespace tarvane::shell {
namespace {

// The flag follows the state the window system reports, which reaches the
// window through its events.
TEST(WindowChromeHandlers, MaximiseTogglesAndMinimiseKeepsTheFlag) {
  QQuickWindow window;
  window.resize(400, 300);
  window.show();
  globals::WindowChrome chrome;
  install_window_chrome(chrome, &window);
  const auto reported = [] { QCoreApplication::processEvents(); };

  chrome.toggle_maximize();
  reported();
  EXPECT_TRUE(chrome.maximized());
  chrome.toggle_maximize();
  reported();
  EXPECT_FALSE(chrome.maximized());
  chrome.set_window_state(true);
  reported();
  chrome.set_window_state(true);
  reported();
  EXPECT_TRUE(chrome.maximized());
  EXPECT_TRUE(window.windowStates() & Qt::WindowMaximized);
  chrome.minimize_window();
  reported();
  EXPECT_TRUE(chrome.maximized());
  // Minimised, the window keeps the state it comes back in.
  EXPECT_TRUE(window.windowStates() & Qt::WindowMaximized);
}

TEST(WindowChromeHandlers, DoNothingOnceTheWindowIsGone) {
  globals::WindowChrome chrome;
  {
    QQuickWindow window;
    install_window_chrome(chrome, &window);
  }
  chrome.toggle_maximize();
  chrome.begin_drag();
  EXPECT_FALSE(chrome.maximized());
}

}  // namespace
}  // namespace tarvane::shell
