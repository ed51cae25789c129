// The toolkit's file dialog and question box for the editor's requests.

#include "dialog_kit/widget_dialog_host.hpp"

#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <memory>
#include <utility>

namespace tarvane::dialog_kit {
namespace {

// Makes the dialog's window and keeps it above `owner`.
void stay_above(QWidget& dialog, QWindow* owner) {
  if (owner == nullptr) return;
  dialog.winId();
  if (QWindow* own = dialog.windowHandle()) own->setTransientParent(owner);
}

// Closing a question that has no button for leaving it unanswered (the
// recovery question has Restore and Discard) dismisses it. The toolkit
// ignores Escape, the title bar's close button, Alt+F4 and a stop's quit on
// such a box, which then held the whole program until a button was pressed.
// A box with a Cancel button is closed through that button, as before.
class ClosingDismisses : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box == nullptr || box->escapeButton() != nullptr || !closes(*event))
      return QObject::eventFilter(watched, event);
    event->accept();
    box->reject();
    return true;
  }

 private:
  static bool closes(QEvent& event) {
    if (event.type() == QEvent::Close) return true;
    return event.type() == QEvent::KeyPress &&
           static_cast<QKeyEvent&>(event).matches(QKeySequence::Cancel);
  }
};

QMessageBox::ButtonRole box_role(ButtonRole role) {
  switch (role) {
    case ButtonRole::kDestructive:
      return QMessageBox::DestructiveRole;
    case ButtonRole::kReject:
      return QMessageBox::RejectRole;
    case ButtonRole::kAccept:
      break;
  }
  return QMessageBox::AcceptRole;
}

}  // namespace

QDialog* WidgetDialogHost::open_file_dialog(const FileDialogShown& shown, QWindow* owner,
                                            FilesAnswer answer) {
  auto* dialog = new QFileDialog();
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  stay_above(*dialog, owner);
  switch (shown.kind) {
    case FileDialogKind::kOpenFile:
      dialog->setAcceptMode(QFileDialog::AcceptOpen);
      dialog->setFileMode(QFileDialog::ExistingFile);
      break;
    case FileDialogKind::kOpenFiles:
      dialog->setAcceptMode(QFileDialog::AcceptOpen);
      dialog->setFileMode(QFileDialog::ExistingFiles);
      break;
    case FileDialogKind::kSaveFile:
      dialog->setAcceptMode(QFileDialog::AcceptSave);
      dialog->setFileMode(QFileDialog::AnyFile);
      if (!shown.asks_before_replacing) dialog->setOption(QFileDialog::DontConfirmOverwrite);
      break;
    case FileDialogKind::kChooseFolder:
      dialog->setAcceptMode(QFileDialog::AcceptOpen);
      dialog->setFileMode(QFileDialog::Directory);
      dialog->setOption(QFileDialog::ShowDirsOnly);
      break;
  }
  if (!shown.title.isEmpty()) dialog->setWindowTitle(shown.title);
  if (!shown.name_filters.isEmpty()) dialog->setNameFilters(shown.name_filters);
  if (!shown.folder.isEmpty()) dialog->setDirectory(shown.folder);
  if (!shown.suggested_name.isEmpty()) dialog->selectFile(shown.suggested_name);
  // The choice is told once the dialog has gone: filesSelected comes before
  // it closes, with every file picked (fileSelected comes only for one).
  auto chosen = std::make_shared<QStringList>();
  QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [chosen](const QStringList& files) {
    for (const QString& file : files) {
      if (!file.isEmpty()) *chosen << file;
    }
  });
  QObject::connect(dialog, &QDialog::finished, dialog,
                   [chosen, answer = std::move(answer)](int result) {
                     answer(result == QDialog::Accepted ? *chosen : QStringList());
                   });
  dialog->open();
  return dialog;
}

QDialog* WidgetDialogHost::open_question(const QuestionShown& shown, QWindow* owner,
                                         ButtonAnswer answer) {
  auto* box = new QMessageBox();
  box->setAttribute(Qt::WA_DeleteOnClose);
  // Modal for the whole program: nothing else of it acts while it asks.
  box->setWindowModality(Qt::ApplicationModal);
  stay_above(*box, owner);
  box->setIcon(QMessageBox::Warning);
  box->setWindowTitle(shown.title);
  box->setTextFormat(Qt::PlainText);
  box->setText(shown.text);
  std::vector<QPushButton*> buttons;
  for (const QuestionButton& button : shown.buttons)
    buttons.push_back(box->addButton(button.text, box_role(button.role)));
  const auto button_at = [&](int index) -> QPushButton* {
    return index >= 0 && index < static_cast<int>(buttons.size())
               ? buttons[static_cast<std::size_t>(index)]
               : nullptr;
  };
  if (QPushButton* button = button_at(shown.default_button)) box->setDefaultButton(button);
  if (QPushButton* button = button_at(shown.escape_button)) box->setEscapeButton(button);
  box->installEventFilter(new ClosingDismisses(box));
  QObject::connect(box, &QMessageBox::finished, box,
                   [box, buttons = std::move(buttons), answer = std::move(answer)](int) {
                     const QAbstractButton* clicked = box->clickedButton();
                     int pressed = kDismissed;
                     for (std::size_t i = 0; i < buttons.size(); ++i) {
                       if (buttons[i] == clicked) pressed = static_cast<int>(i);
                     }
                     answer(pressed);
                   });
  box->show();
  return box;
}

void WidgetDialogHost::show_file_dialog(const FileDialogShown& shown, QWindow* owner,
                                        FilesAnswer answer) {
  open_file_dialog(shown, owner, std::move(answer));
}

void WidgetDialogHost::show_question(const QuestionShown& shown, QWindow* owner,
                                     ButtonAnswer answer) {
  open_question(shown, owner, std::move(answer));
}

}  // namespace tarvane::dialog_kit
