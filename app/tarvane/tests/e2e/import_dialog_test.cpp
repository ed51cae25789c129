// The dialog the library's Import button opens, the one a person sees: it
// says what it is for in its title, not the toolkit's "Open", which the
// project dialog shows too.

#include <gtest/gtest.h>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "shell/dialogs.hpp"

namespace tarvane::e2e {
namespace import_dialog {

// The Audio tab's button as well as the Media tab's.
TEST(ImportDialog, TheImportButtonsDialogIsTitledImportMedia) {
  TempHome home("import-dialog");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  shell::dialogs::answer_file_dialogs_with({});  // the dialog a person sees
  for (const char* category : {"Media", "Audio"}) {
    SCOPED_TRACE(category);
    ASSERT_NO_FATAL_FAILURE(open_category(editor, QString::fromLatin1(category)));
    editor.click(editor.await_item(QStringLiteral("import_button")));
    QFileDialog* dialog = await_file_dialog();
    ASSERT_NE(dialog, nullptr) << "no file dialog";
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Import Media");
    dialog->reject();
    ASSERT_FALSE(dialog->isVisible());
  }
}

}  // namespace import_dialog
}  // namespace tarvane::e2e
