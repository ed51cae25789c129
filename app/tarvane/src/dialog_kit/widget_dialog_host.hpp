#pragma once
// The toolkit's widget dialogs (QFileDialog, QMessageBox) for the editor's
// requests, in the process of a QApplication: the dialog program's, and the
// window tests', which drive the widgets themselves.

#include <QDialog>

#include "dialog_kit/dialog_host.hpp"

namespace tarvane::dialog_kit {

class WidgetDialogHost final : public DialogHost {
 public:
  void show_file_dialog(const FileDialogShown& shown, QWindow* owner, FilesAnswer answer) override;
  void show_question(const QuestionShown& shown, QWindow* owner, ButtonAnswer answer) override;

  // The same, giving the dialog shown (deleted once answered).
  static QDialog* open_file_dialog(const FileDialogShown& shown, QWindow* owner,
                                   FilesAnswer answer);
  static QDialog* open_question(const QuestionShown& shown, QWindow* owner, ButtonAnswer answer);
};

}  // namespace tarvane::dialog_kit
