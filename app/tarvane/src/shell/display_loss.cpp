// DisplayLoss: the message handler that hears the toolkit's words about its
// broken X connection and runs the editor's end before the toolkit's.

#include "shell/display_loss.hpp"

#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <atomic>

#include <QGuiApplication>
#include <QString>

namespace tarvane::shell {
namespace {

// The DisplayLoss that hears the toolkit, while one lives.
std::atomic<DisplayLoss*> g_listening{nullptr};

// What the toolkit's X platform says just before it ends the process, from
// its event loop ("... (error N). Did the X11 server die?") or from the X
// library's error handler ("...: <reason> (code N)").
bool says_x_connection_broke(const QString& message) {
  return message.startsWith(QLatin1String("The X11 connection broke"));
}

// Whether the window's own connection to the X server has broken; asked of
// the toolkit's connection, so no other is made.
bool x_connection_broken() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr && x11->connection() != nullptr &&
         xcb_connection_has_error(x11->connection()) != 0;
}

}  // namespace

DisplayLoss::DisplayLoss(std::function<void()> on_loss) : on_loss_(std::move(on_loss)) {
  g_listening.store(this);
  previous_ = qInstallMessageHandler(&DisplayLoss::hear);
}

DisplayLoss::~DisplayLoss() {
  qInstallMessageHandler(previous_);
  g_listening.store(nullptr);
}

void DisplayLoss::hear(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  DisplayLoss* self = g_listening.load();
  if (self == nullptr) return;
  // The toolkit's words are said first, as they were.
  if (self->previous_ != nullptr) self->previous_(type, context, message);
  if (type != QtWarningMsg || !says_x_connection_broke(message) || !x_connection_broken()) return;
  std::call_once(self->once_, self->on_loss_);
}

}  // namespace tarvane::shell
