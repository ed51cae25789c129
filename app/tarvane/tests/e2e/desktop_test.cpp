// The editor under a window manager (ctest runs the tests named Desktop* on a
// private X display with openbox): the window manager, not the test, places
// and activates the window, so what reaches the editor is what a desktop gives.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>

#include "editor_driver.hpp"

namespace tarvane::e2e {
namespace {

TEST(Desktop, TheWindowManagerActivatesTheEditorAndItsKeysReachIt) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X display";
  TempHome home("desktop");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
  ASSERT_TRUE(editor.new_project());
}

}  // namespace
}  // namespace tarvane::e2e
