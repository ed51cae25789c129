#pragma once
// The display going away under a running window: its X server killed, the
// remote session it was shown in ended. The toolkit finds its connection
// broken, says "The X11 connection broke ..." and ends the process itself
// (exit(1)), with no return to the event loop and so none of the close that
// would follow it there. Its words reach the toolkit's message handler
// first, which runs the editor's own end before the toolkit's: then every
// part of the editor still stands, where an exit handler would run while
// exit destroys the static objects that the running workers use.

#include <functional>
#include <mutex>

#include <QtGlobal>

namespace tarvane::shell {

class DisplayLoss {
 public:
  // Runs `on_loss` once the toolkit has said that its X connection broke,
  // and the connection has, on whatever thread the toolkit says it; the
  // toolkit ends the process once it returns. Until destroyed, then the
  // toolkit's messages go where they went before. At most one lives at a
  // time, made after the application object.
  explicit DisplayLoss(std::function<void()> on_loss);
  DisplayLoss(const DisplayLoss&) = delete;
  DisplayLoss& operator=(const DisplayLoss&) = delete;
  ~DisplayLoss();

 private:
  static void hear(QtMsgType type, const QMessageLogContext& context, const QString& message);

  std::function<void()> on_loss_;
  // A second report of the loss (the toolkit's event loop and the X
  // library's error handler may both say it) waits for the first one's end
  // before the toolkit ends the process.
  std::once_flag once_;
  QtMessageHandler previous_ = nullptr;
};

}  // namespace tarvane::shell
