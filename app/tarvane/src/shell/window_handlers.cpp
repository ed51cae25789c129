// The window's own handlers: the close routines and the WindowChrome
// callbacks (minimize, maximize, restore, drag, resize).

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>

#include "globals/weak_global.hpp"
#include "shell/app.hpp"
#include "shell/leave_project.hpp"
#include "shell/system_move.hpp"

namespace tarvane::shell {
namespace {

// Watches the main window for what its handlers need to know.
//
// The window's state as the window system reports it: `maximized` follows
// the state changes the window receives, not the requests made to it, so the
// maximise button shows what the window is, also where no window manager
// carries a request out. Minimised and full screen tell nothing about it:
// the window comes back from either in the state it had.
//
// Where the left button last went down: a title-bar drag or an edge resize
// starts from there, though it is asked for once the pointer has travelled.
class WindowWatch final : public QObject {
 public:
  WindowWatch(QQuickWindow* window, globals::WindowChrome* chrome) : QObject(chrome), window_(window), chrome_(chrome) {
    window->installEventFilter(this);
  }

  [[nodiscard]] QPointF press() const { return press_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::WindowStateChange) {
      const Qt::WindowStates states = window_->windowStates();
      if (!(states & (Qt::WindowMinimized | Qt::WindowFullScreen))) {
        chrome_->set_maximized(states.testFlag(Qt::WindowMaximized));
      }
    } else if (event->type() == QEvent::MouseButtonPress) {
      const auto* mouse = static_cast<const QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) press_ = mouse->globalPosition();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // Compared with, and read only while it sends events: a window sends none
  // once it is gone, and the watch ends with the globals.
  QWindow* window_;
  globals::WindowChrome* chrome_;
  QPointF press_;
};

// Kept at a stop: the editor is stopped from outside, and the next start
// offers the work back as kept, not as a crash's.
enum class LeftChanges { kKept, kKeptAtStop, kDropped };

// What leaving the project ends with: its export stops, its changes are
// kept in the autosave slot (the one the autosave timer writes) and it is
// closed, giving up its lock; as when another project is opened, the slot is
// brought up to date first, and dropped changes leave none behind to be
// offered as a crash's at the next start.
void end_left_project(const globals::ExportState* export_state, CommandSender& sender,
                      LeftChanges changes) {
  end_export_of_left_project(export_state, sender);
  if (changes == LeftChanges::kKept) sender.send(workers::cmd::Autosave{});
  if (changes == LeftChanges::kKeptAtStop)
    sender.send(workers::cmd::Autosave{workers::autosave::CopyKept::kAtStop});
  sender.send(workers::cmd::CloseSession{});
  if (changes == LeftChanges::kDropped) sender.send(workers::cmd::Autosave{});
}

}  // namespace

void end_event_loop() {
  // Not QCoreApplication::quit: that asks every window to close first, and
  // the window's close is the close routine, which asks again and keeps the
  // window. Like quit, nothing when no loop runs.
  if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

void request_close(globals::AppState& app_state, globals::EditorState& editor,
                   globals::ExportState& export_state, CommandSenderPtr sender) {
  if (app_state.show_home()) {
    quit_unless_exporting(globals::as_weak(&export_state), sender, [] { end_event_loop(); });
    return;
  }
  leave_project(globals::as_weak(&editor), globals::as_weak(&export_state),
                dialogs::LeavingFor::kClosing, sender,
                [app = QPointer<globals::AppState>(&app_state),
                 exporting = globals::as_weak(&export_state), sender](bool discarded) {
                  end_left_project(exporting.upgrade(), *sender,
                                   discarded ? LeftChanges::kDropped : LeftChanges::kKept);
                  if (app) app->set_show_home(true);
                });
}

void close_without_asking(const globals::ExportState& export_state, CommandSender& sender) {
  end_left_project(&export_state, sender, LeftChanges::kKeptAtStop);
  end_event_loop();
}

void install_window_chrome(globals::WindowChrome& chrome, QQuickWindow* window) {
  QPointer<QQuickWindow> weak(window);
  QPointer<globals::WindowChrome> weak_chrome(&chrome);
  QPointer<WindowWatch> watch = window != nullptr ? new WindowWatch(window, &chrome) : nullptr;
  // Minimised, the window keeps its maximised state to come back in.
  chrome.on_minimize_window([weak] {
    if (weak) weak->setWindowStates((weak->windowStates() & ~Qt::WindowActive) | Qt::WindowMinimized);
  });
  chrome.on_toggle_maximize([weak, weak_chrome] {
    if (!weak || !weak_chrome) return;
    if (weak_chrome->maximized()) {
      weak->showNormal();
    } else {
      weak->showMaximized();
    }
  });
  chrome.on_set_window_state([weak](bool maximized) {
    if (!weak) return;
    if (maximized) {
      weak->showMaximized();
    } else {
      weak->showNormal();
    }
  });
  // A refusal by the window system is ignored.
  chrome.on_begin_drag([weak, watch] {
    if (weak && watch) (void)start_system_move_resize(*weak, Qt::Edges(), watch->press());
  });
  chrome.on_begin_resize([weak, watch](int edges) {
    const Qt::Edges from = Qt::Edges(edges) & (Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge);
    if (weak && watch && from != Qt::Edges()) (void)start_system_move_resize(*weak, from, watch->press());
  });
}

}  // namespace tarvane::shell
