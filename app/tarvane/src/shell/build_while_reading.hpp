#pragma once
// While a project the user asked for from the start screen is read, the
// editor's layer behind that screen is built in short steps, one after
// another between the window's events, rather than in the window's own
// steps of a third of a frame, which leave most of the wait unused: the user
// waits for that editor, and a long project's reading leaves the UI thread
// idle for tens of milliseconds. The steps stop once the start screen is
// gone (the editor is then completed at once) or nothing is left to build.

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
  BuildWhileReading(QQmlEngine& engine, const globals::AppState& app_state);

 public slots:
  // A project was asked for from the start screen.
  void begin();

 private:
  void step();

  QQmlEngine& engine_;
  const globals::AppState& app_state_;
  QTimer steps_;
  bool building_ = false;  // steps have built some of the layer since begin
  int looks_ = 0;          // for a layer not yet being built
};

}  // namespace tarvane::shell
