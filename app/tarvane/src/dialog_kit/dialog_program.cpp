// The editor's dialog program: shows the toolkit's file dialogs and
// questions for the editor that started it, above the editor's window, and
// tells it what was chosen. It reads the editor's requests on standard input
// and answers on standard output, one JSON object a line
// (dialog_requests.hpp), and ends with its input.
//
// The editor keeps the widget toolkit out of its own process, which then
// starts sooner; it starts this program once its window is on screen, so the
// first dialog opens at once.

#include <unistd.h>

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <cstdio>
#include <map>
#include <string>

#include "dialog_kit/dialog_requests.hpp"
#include "dialog_kit/editor_look.hpp"
#include "dialog_kit/widget_dialog_host.hpp"

namespace tarvane::dialog_kit {
namespace {

void answer_with(const nlohmann::json& line) {
  const std::string text = line.dump() + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// The same look as the editor's own: its dark palette, its icon, and the
// toolkit's texts in the system's language.
void look_as_the_editor(QApplication& app) {
  QApplication::setApplicationName(QStringLiteral("Tarvane"));
  QGuiApplication::setDesktopFileName(QStringLiteral("tarvane"));
  QApplication::setPalette(editor_palette());
  QApplication::setWindowIcon(window_icon());
  install_toolkit_translations(app);
}

class DialogProgram {
 public:
  DialogProgram() : input_(STDIN_FILENO, QSocketNotifier::Read) {
    QObject::connect(&input_, &QSocketNotifier::activated, &input_, [this] { read(); });
  }

 private:
  void read() {
    char chunk[4096];
    const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (got <= 0) {
      // The editor has gone (or closed its side): so do its dialogs.
      input_.setEnabled(false);
      QCoreApplication::quit();
      return;
    }
    pending_.append(chunk, static_cast<std::size_t>(got));
    for (auto end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
      const std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      handle(nlohmann::json::parse(line, nullptr, false));
    }
  }

  void handle(const nlohmann::json& line) {
    const std::optional<Request> request = request_from(line);
    if (!request) {
      std::fprintf(stderr, "tarvane-dialogs: a request it does not know: %s\n",
                   line.dump().c_str());
      return;
    }
    std::visit([this](const auto& r) { show(r); }, *request);
  }

  void show(const ShowFileDialog& request) {
    shown_[request.id] = WidgetDialogHost::open_file_dialog(
        request.shown, owner(request.owner), [this, id = request.id](const QStringList& chosen) {
          shown_.erase(id);
          answer_with(to_json(FilesChosen{id, chosen}));
        });
  }

  void show(const ShowQuestion& request) {
    shown_[request.id] = WidgetDialogHost::open_question(
        request.shown, owner(request.owner), [this, id = request.id](int button) {
          shown_.erase(id);
          answer_with(to_json(ButtonPressed{id, button}));
        });
  }

  void show(const RaiseDialog& request) {
    const auto found = shown_.find(request.id);
    if (found == shown_.end() || found->second == nullptr) return;
    found->second->raise();
    found->second->activateWindow();
  }

  // The editor's window, as this program's window system knows it; null
  // where windows of other programs cannot be named (the offscreen platform).
  QWindow* owner(unsigned long long id) {
    if (id == 0 || QGuiApplication::platformName() != QStringLiteral("xcb")) return nullptr;
    QPointer<QWindow>& window = owners_[id];
    if (window == nullptr) window = QWindow::fromWinId(static_cast<WId>(id));
    return window;
  }

  QSocketNotifier input_;
  std::string pending_;
  std::map<int, QPointer<QDialog>> shown_;
  std::map<unsigned long long, QPointer<QWindow>> owners_;
};

}  // namespace
}  // namespace tarvane::dialog_kit

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tarvane::dialog_kit::look_as_the_editor(app);
  // Open dialogs do not keep it running once the editor has gone.
  QApplication::setQuitOnLastWindowClosed(false);
  tarvane::dialog_kit::DialogProgram program;
  return QApplication::exec();
}
