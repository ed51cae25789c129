// The window's own handlers: the close routine and the WindowChrome
// callbacks (minimize, maximize, restore, drag).

#include <QCoreApplication>
#include <QPointer>

#include "globals/weak_global.hpp"
#include "shell/app.hpp"
#include "shell/leave_project.hpp"

namespace tarvane::shell {

void request_close(globals::AppState& app_state, globals::EditorState& editor, CommandSenderPtr sender) {
  if (app_state.show_home()) {
    QCoreApplication::quit();
    return;
  }
  leave_project(globals::as_weak(&editor), sender,
                [app = QPointer<globals::AppState>(&app_state), sender](bool discarded) {
                  // Dropped changes leave no autosave slot behind to be offered
                  // as a crash's at the next start.
                  sender->send(discarded ? workers::PreviewCommand(workers::cmd::DiscardSession{})
                                         : workers::PreviewCommand(workers::cmd::Autosave{}));
                  if (app) app->set_show_home(true);
                });
}

void install_window_chrome(globals::WindowChrome& chrome, QQuickWindow* window) {
  QPointer<QQuickWindow> weak(window);
  QPointer<globals::WindowChrome> weak_chrome(&chrome);
  chrome.on_minimize_window([weak] {
    if (weak) weak->showMinimized();
  });
  chrome.on_toggle_maximize([weak, weak_chrome] {
    if (!weak || !weak_chrome) return;
    const bool maximized = weak->visibility() == QWindow::Maximized;
    if (maximized) {
      weak->showNormal();
    } else {
      weak->showMaximized();
    }
    weak_chrome->set_maximized(!maximized);
  });
  chrome.on_set_window_state([weak, weak_chrome](bool maximized) {
    if (!weak || !weak_chrome) return;
    if (maximized) {
      weak->showMaximized();
    } else {
      weak->showNormal();
    }
    weak_chrome->set_maximized(maximized);
  });
  chrome.on_begin_drag([weak] {
    if (weak) (void)weak->startSystemMove();  // a refusal is ignored
  });
  chrome.on_begin_resize([weak](int edges) {
    const Qt::Edges from = Qt::Edges(edges) & (Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge);
    if (weak && from != Qt::Edges()) (void)weak->startSystemResize(from);  // a refusal is ignored
  });
}

}  // namespace tarvane::shell
