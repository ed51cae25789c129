#pragma once
// The editor's dialogs shown by its dialog program (tarvane-dialogs, beside
// the editor): the toolkit's widget dialogs in a process of their own, so
// that the editor's window starts without the widget toolkit. The program's
// dialog stays above the owner window (the window system is told it belongs
// to it), and the owner window takes no input until it is answered, as
// under a dialog of its own process: a press there brings the dialog to the
// front. A program that cannot start, or ends while a dialog shows, answers
// as a dialog closed unanswered, and the user is told why.

#include <sys/types.h>

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialog_kit/dialog_host.hpp"

namespace tarvane::shell {

class ProcessDialogHost final : public QObject, public dialog_kit::DialogHost {
 public:
  // What the user is told when the program fails.
  using TellUser = std::function<void(const QString& message)>;
  // `program`: the dialog program; empty for the one installed with the editor.
  explicit ProcessDialogHost(TellUser tell_user = {}, std::filesystem::path program = {});
  ProcessDialogHost(const ProcessDialogHost&) = delete;
  ProcessDialogHost& operator=(const ProcessDialogHost&) = delete;
  // Ends the program (its open dialogs go, unanswered).
  ~ProcessDialogHost() override;

  // Starts the program ahead of the first dialog, unless it runs.
  void prepare();
  // The running program's process id; 0 when none runs.
  [[nodiscard]] pid_t program_pid() const { return pid_; }

  void show_file_dialog(const dialog_kit::FileDialogShown& shown, QWindow* owner,
                        dialog_kit::FilesAnswer answer) override;
  void show_question(const dialog_kit::QuestionShown& shown, QWindow* owner,
                     dialog_kit::ButtonAnswer answer) override;

 protected:
  // Holds the input of windows that own a dialog shown.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Waiting {
    QPointer<QWindow> owner;
    // The program's answer; null when none comes (the program failed).
    std::function<void(const dialog_kit::Answer*)> answer;
  };
  // Sends `line` to the program, started when it is not running (when it
  // cannot start, every waiting request is answered unanswered).
  void send(const nlohmann::json& line);
  bool start();
  void read();
  // The program has gone: every waiting request is answered unanswered.
  void ended(const QString& why);
  void watch(QWindow* owner);
  [[nodiscard]] bool holds(const QObject* window) const;
  void answer(int id, const dialog_kit::Answer& answer);

  TellUser tell_user_;
  std::filesystem::path program_;
  pid_t pid_ = 0;
  int channel_ = -1;
  std::unique_ptr<QSocketNotifier> reading_;
  std::string pending_;
  int next_id_ = 1;
  std::map<int, Waiting> waiting_;
  std::vector<QPointer<QWindow>> watched_;
};

}  // namespace tarvane::shell
