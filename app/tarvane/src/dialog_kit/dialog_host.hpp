#pragma once
// Where the editor's file dialogs and questions are shown: the toolkit's
// widget dialogs, in this process (widget_dialog_host.hpp) or in the dialog
// program beside the editor (shell/process_dialog_host.hpp). Each shows its
// dialog and returns at once; the answer comes on a later turn of the event
// loop, on the thread that asked. UI thread only.

#include <QStringList>
#include <QWindow>
#include <functional>

#include "dialog_kit/dialog_requests.hpp"

namespace tarvane::dialog_kit {

// The files chosen; none when the dialog was closed without a choice.
using FilesAnswer = std::function<void(const QStringList& chosen)>;
// The index of the button pressed in QuestionShown::buttons, or kDismissed.
using ButtonAnswer = std::function<void(int button)>;

class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // `owner` (may be null) is the window the dialog stays above; nothing in
  // it acts until the dialog is answered.
  virtual void show_file_dialog(const FileDialogShown& shown, QWindow* owner,
                                FilesAnswer answer) = 0;
  virtual void show_question(const QuestionShown& shown, QWindow* owner, ButtonAnswer answer) = 0;
};

}  // namespace tarvane::dialog_kit
