#pragma once
// While a project the user asked for from the start screen is read, the
// editor's layer behind that screen is built: as soon as its building has
// begun, the window is told to complete it at once (its
// complete_editor_layer), rather than leave it to the window's own steps of
// a third of a frame, which leave most of the wait unused. The user waits
// for that editor, which cannot be shown before it is whole, and a long
// project's reading leaves the UI thread idle for tens of milliseconds. The
// start screen's events meanwhile wait for the build, as they wait for a
// short project's editor, built at once when its project comes.

#include <QObject>
#include <QTimer>

class QQmlEngine;

namespace tarvane::globals {
class AppState;
}

namespace tarvane::shell {

class BuildWhileReading : public QObject {
  Q_OBJECT

 public:
  // `window` is the main window, whose complete_editor_layer is set.
  BuildWhileReading(QQmlEngine& engine, QObject& window, const globals::AppState& app_state);

 public slots:
  // A project was asked for from the start screen.
  void begin();

 private:
  void look();

  QQmlEngine& engine_;
  QObject& window_;
  const globals::AppState& app_state_;
  QTimer looks_timer_;
  int looks_ = 0;
};

}  // namespace tarvane::shell
