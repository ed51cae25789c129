#pragma once
// Background decoding (the shot scan, filmstrips, thumbnails) waits while a
// project asked for from the start screen opens, until the window has drawn
// the opened project's first picture: started with the open, it took cores
// from reading the file and building the editor, and what the user waits for
// is that picture. A window that draws nothing (hidden, minimised), or an
// open that fails, lets go after kLongest.

#include <chrono>
#include <mutex>

#include <QObject>
#include <QTimer>

class QQuickWindow;

namespace tarvane::globals {
class AppState;
class PreviewState;
}  // namespace tarvane::globals

namespace tarvane::shell {

class OpenedPictureHold : public QObject {
  Q_OBJECT

 public:
  // Long enough for a long project's open on a busy machine; what waits is
  // only put off.
  static constexpr std::chrono::milliseconds kLongest{10000};

  OpenedPictureHold(QQuickWindow& window, const globals::AppState& app_state,
                    const globals::PreviewState& preview);
  ~OpenedPictureHold() override;

 public slots:
  // A project was asked for from the start screen.
  void begin();

 private:
  void let_go();

  const globals::AppState& app_state_;
  QTimer longest_;
  // The window's frames may be synchronised and swapped on its render thread.
  std::mutex mutex_;
  bool held_ = false;
  bool pictured_ = false;  // a picture came since begin
  bool synced_ = false;    // a frame was synchronised with it, the editor shown
};

}  // namespace tarvane::shell
