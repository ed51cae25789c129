// Dropping a pointer gesture that its release could not end.

#include "shell/unreleased_gesture.hpp"

#include <QMouseEvent>

#include "globals/editor_commands.hpp"

namespace tarvane::shell {

UnreleasedGestureEnd::UnreleasedGestureEnd(QQuickWindow* window, globals::EditorCommands* commands)
    : window_(window), commands_(commands) {}

bool UnreleasedGestureEnd::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || event->type() != QEvent::MouseButtonRelease ||
      static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton)
    return QObject::eventFilter(watched, event);
  // Queued: the item that holds the gesture ends it on this release first.
  QMetaObject::invokeMethod(
      commands_,
      [commands = commands_] {
        if (commands) commands->end_unreleased_gesture();
      },
      Qt::QueuedConnection);
  return false;
}

}  // namespace tarvane::shell
