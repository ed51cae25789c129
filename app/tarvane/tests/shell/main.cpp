#include <gtest/gtest.h>

#include <QApplication>

#include "dialog_kit/widget_dialog_host.hpp"
#include "shell/dialogs.hpp"

// Qt-side tests need an application object (offscreen under scripts/test).
// The dialogs are the toolkit's widgets in this process, for the tests to
// press (the dialog program's own tests show them in that program).
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  tarvane::shell::dialogs::use_dialog_host(
      std::make_unique<tarvane::dialog_kit::WidgetDialogHost>());
  const int failed = RUN_ALL_TESTS();
  tarvane::shell::dialogs::use_dialog_host(nullptr);
  return failed;
}
