#pragma once
// A pointer gesture that outlives its release: a clip move or trim whose
// clip an edit from elsewhere removed while the button was held has lost
// the item that would end it, and its ghost would stay on the lanes.

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

namespace tarvane::globals {
class EditorCommands;
}

namespace tarvane::shell {

// Installed on the main window: once a release leaves every button up and
// has been delivered, a gesture still held is dropped, editing nothing.
class UnreleasedGestureEnd final : public QObject {
 public:
  UnreleasedGestureEnd(QQuickWindow* window, globals::EditorCommands* commands);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QQuickWindow> window_;
  QPointer<globals::EditorCommands> commands_;
};

}  // namespace tarvane::shell
