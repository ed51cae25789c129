// The editor's dialogs in its dialog program, over one socket the program
// has as its standard input and output.

#include "shell/process_dialog_host.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <cerrno>
#include <cstring>
#include <utility>

#include "runtime/installed_file.hpp"
#include "tarvane/support/log.hpp"

// Shows dialogs by exchanging JSON lines with a child process over a socket pair. A show call
// stores the caller's callback in waiting_ under a new id, watches the owner window and sends the
// request, which starts the program if none runs. Replies arrive through the socket notifier in
// read(), which passes them to answer() to be matched by id. A failed start or a closed channel
// ends in ended(), which answers whatever still waits with null. waiting_ is also the input lock:
// eventFilter holds back a window for as long as an entry names it as owner.
extern char** environ;

namespace tarvane::shell {
namespace {

constexpr const char* kProgramName = "tarvane-dialogs";

// What a person does to a window: none of it reaches one whose dialog asks.
bool is_input(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

QString error_text(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

ProcessDialogHost::ProcessDialogHost(TellUser tell_user, std::filesystem::path program)
    : tell_user_(std::move(tell_user)), program_(std::move(program)) {}

ProcessDialogHost::~ProcessDialogHost() {
  for (const QPointer<QWindow>& window : watched_) {
    if (window != nullptr) window->removeEventFilter(this);
  }
  // With pid 0, kill would signal the editor's own process group, so nothing below may run without
  // a child.
  if (pid_ == 0) return;
  // The notifier goes before its descriptor is closed, so it never watches a closed or reused
  // number.
  reading_.reset();
  // Ended at once: it keeps nothing, and a stuck one must not hold the
  // editor's exit.
  ::close(channel_);
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

// A failure here stays silent as long as no dialog waits; the next send() tries the start again.
void ProcessDialogHost::prepare() { (void)start(); }

bool ProcessDialogHost::start() {
  if (pid_ != 0) return true;
  std::filesystem::path program = program_;
  if (program.empty()) {
    const std::expected<std::filesystem::path, std::string> found =
        runtime::installed_file(kProgramName);
    if (!found) {
      ended(QStringLiteral("Tarvane cannot show its dialogs: %1.")
                .arg(QString::fromStdString(found.error())));
      return false;
    }
    program = *found;
  }
  int ends[2];
  // Close-on-exec keeps both ends out of the program; the dup2 copies on its standard input and
  // output do not carry the flag. Once the program holds no copy any more, the editor's end reads
  // end of file.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    ended(QStringLiteral("Tarvane cannot show its dialogs: %1.").arg(error_text(errno)));
    return false;
  }
  // Spawned, not forked: the editor's memory is not copied for the moment
  // before the program replaces it.
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  std::string path = program.string();
  // Named as the editor to the window system, so that docks and task bars
  // take its dialogs for the editor's.
  std::string name_option = "-name";
  std::string name = "tarvane";
  char* argv[] = {path.data(), name_option.data(), name.data(), nullptr};
  pid_t pid = 0;
  const int failed = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  // posix_spawn returns the error number itself, so errno is not consulted here.
  if (failed != 0) {
    ::close(ends[0]);
    ended(QStringLiteral(
              "Tarvane cannot show its dialogs: its dialog program %1 could not be started (%2).")
              .arg(QString::fromStdString(path), error_text(failed)));
    return false;
  }
  pid_ = pid;
  channel_ = ends[0];
  reading_ = std::make_unique<QSocketNotifier>(channel_, QSocketNotifier::Read);
  QObject::connect(reading_.get(), &QSocketNotifier::activated, this, [this] { read(); });
  support::logger("tarvane_ui")->debug("dialog program {} started, pid {}", path, pid);
  return true;
}

void ProcessDialogHost::send(const nlohmann::json& line) {
  if (!start()) return;
  const std::string text = line.dump() + "\n";
  std::size_t sent = 0;
  while (sent < text.size()) {
    // MSG_NOSIGNAL turns a write to a closed socket into an error; otherwise SIGPIPE would by
    // default end the editor. A short write continues from `sent`.
    const ssize_t wrote = ::send(channel_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (wrote < 0 && errno == EINTR) continue;
    // The program has gone; its end is read (and told) on the socket.
    if (wrote < 0) return;
    sent += static_cast<std::size_t>(wrote);
  }
}

void ProcessDialogHost::read() {
  char chunk[4096];
  const ssize_t got = ::recv(channel_, chunk, sizeof chunk, MSG_DONTWAIT);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
  // Zero bytes means the program closed its end; it is handled like a read error.
  if (got <= 0) {
    ended(QStringLiteral(
        "Tarvane's dialog program stopped unexpectedly; its dialog closed without an answer."));
    return;
  }
  // A chunk may stop in the middle of a line: after "A\nB" line A is handled and B stays here
  // until its newline comes.
  pending_.append(chunk, static_cast<std::size_t>(got));
  for (auto end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
    const std::optional<dialog_kit::Answer> line =
        dialog_kit::answer_from(nlohmann::json::parse(pending_.substr(0, end), nullptr, false));
    // Removed before the callback runs, so a read() entered from it does not meet this line again;
    // the loop then searches whatever the buffer holds by that time.
    pending_.erase(0, end + 1);
    if (!line) continue;
    const int id = std::visit([](const auto& a) { return a.id; }, *line);
    answer(id, *line);
  }
}

void ProcessDialogHost::ended(const QString& why) {
  if (pid_ != 0) {
    // Often called from the notifier's own signal: it goes once that returns.
    reading_->setEnabled(false);
    reading_.release()->deleteLater();
    ::close(channel_);
    channel_ = -1;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
    pending_.clear();
  }
  // A program that fails while no dialog is open is neither logged nor told to the user.
  if (waiting_.empty()) return;
  support::logger("tarvane_ui")->warn("{}", why.toStdString());
  // Answered on a later turn, as a person's answer would be.
  std::map<int, Waiting> unanswered = std::exchange(waiting_, {});
  // waiting_ is already empty here, so the owner windows take input again before the callbacks
  // run. With `this` as context, the timer is dropped if the host is destroyed first.
  QTimer::singleShot(0, this, [this, unanswered = std::move(unanswered), why]() mutable {
    for (auto& [id, waiting] : unanswered) waiting.answer(nullptr);
    if (tell_user_) tell_user_(why);
  });
}

void ProcessDialogHost::answer(int id, const dialog_kit::Answer& answer) {
  const auto found = waiting_.find(id);
  if (found == waiting_.end()) return;
  Waiting waiting = std::move(found->second);
  // Erased before the call: the owner is released, and the callback may show another dialog, which
  // changes waiting_.
  waiting_.erase(found);
  waiting.answer(&answer);
}

void ProcessDialogHost::watch(QWindow* owner) {
  if (owner == nullptr) return;
  for (const QPointer<QWindow>& window : watched_) {
    if (window == owner) return;
  }
  owner->installEventFilter(this);
  watched_.emplace_back(owner);
}

bool ProcessDialogHost::holds(const QObject* window) const {
  // Several dialogs can share an owner; it stays held until the last of them is answered.
  for (const auto& [id, waiting] : waiting_) {
    if (waiting.owner != nullptr && waiting.owner == window) return true;
  }
  return false;
}

bool ProcessDialogHost::eventFilter(QObject* watched, QEvent* event) {
  // The filter stays installed after an answer, so this check decides for each event whether the
  // window is held.
  if (!holds(watched)) return QObject::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  if (type == QEvent::ShortcutOverride) {
    // Taken here, so no shortcut of the window acts on the key.
    event->accept();
    return true;
  }
  if (type == QEvent::Close) {
    event->ignore();
    return true;
  }
  // Painting, resizing and the like pass, so a held window still draws itself.
  if (!is_input(type)) return QObject::eventFilter(watched, event);
  if (type == QEvent::MouseButtonPress) {
    // The dialog the press went past comes to the front.
    for (auto it = waiting_.rbegin(); it != waiting_.rend(); ++it) {
      // Ids grow, so the reverse walk meets the newest dialog first: with 3 and 5 waiting on this
      // window, 5 is raised. Leaving the loop after send() matters too, as a failed start there
      // empties waiting_.
      if (it->second.owner == watched) {
        send(dialog_kit::to_json(dialog_kit::RaiseDialog{it->first}));
        break;
      }
    }
  }
  return true;
}

void ProcessDialogHost::show_file_dialog(const dialog_kit::FileDialogShown& shown, QWindow* owner,
                                         dialog_kit::FilesAnswer answer) {
  const int id = next_id_++;
  // Stored before send(), because a failed start answers only what is already in waiting_.
  waiting_[id] = {owner, [answer = std::move(answer)](const dialog_kit::Answer* line) {
                    const auto* chosen =
                        line != nullptr ? std::get_if<dialog_kit::FilesChosen>(line) : nullptr;
                    // A null line or an answer of another kind gives the caller an empty list.
                    answer(chosen != nullptr ? chosen->chosen : QStringList());
                  }};
  watch(owner);
  // Owner id 0 stands for a dialog without an owner window.
  send(dialog_kit::to_json(dialog_kit::ShowFileDialog{
      id, owner != nullptr ? static_cast<unsigned long long>(owner->winId()) : 0, shown}));
}

void ProcessDialogHost::show_question(const dialog_kit::QuestionShown& shown, QWindow* owner,
                                      dialog_kit::ButtonAnswer answer) {
  const int id = next_id_++;
  const int buttons = static_cast<int>(shown.buttons.size());
  waiting_[id] = {owner, [answer = std::move(answer), buttons](const dialog_kit::Answer* line) {
                    const auto* pressed =
                        line != nullptr ? std::get_if<dialog_kit::ButtonPressed>(line) : nullptr;
                    // A button the question does not have is no answer.
                    const bool known =
                        pressed != nullptr && pressed->button >= 0 && pressed->button < buttons;
                    // With three buttons, 0 to 2 pass through, while -1 or 3 becomes kDismissed.
                    answer(known ? pressed->button : dialog_kit::kDismissed);
                  }};
  watch(owner);
  send(dialog_kit::to_json(dialog_kit::ShowQuestion{
      id, owner != nullptr ? static_cast<unsigned long long>(owner->winId()) : 0, shown}));
}

}  // namespace tarvane::shell
