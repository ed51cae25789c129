// choose_window_renderer: the software renderer on a machine without a GPU.

#include "shell/window_renderer.hpp"

#include <system_error>

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

#include "tarvane/support/log.hpp"

namespace tarvane::shell {

// Picks the software renderer only when Qt's environment names no renderer and the scan finds no
// render node. A directory that is missing or cannot be read counts as holding none, because the
// error_code overloads end the loop instead of throwing.
bool has_render_node(const std::filesystem::path& dri) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(dri, error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

bool choose_window_renderer() {
  if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) {
    const QString backend = qEnvironmentVariable("QT_QUICK_BACKEND");
    return backend == QStringLiteral("software") || backend == QStringLiteral("softwarecontext");
  }
  // This variable names a graphics API for Qt's GPU path, hence false.
  if (qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) return false;
  if (has_render_node()) return false;
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  support::logger("tarvane_ui")->info("no GPU: the window is drawn by Qt Quick's software renderer");
  return true;
}

}  // namespace tarvane::shell
