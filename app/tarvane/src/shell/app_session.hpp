#pragma once
// One running editor on the UI thread: the globals, the QML engine with the
// main window, the media and preview workers, the assistant, the handlers,
// the autosave timer and the recovery offer. `run_app` starts one and runs
// the event loop around it; the end-to-end tests start one in their own
// process and drive its window.

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>
#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "globals/globals.hpp"
#include "shell/command_sender.hpp"
#include "shell/present_delay.hpp"

namespace tarvane::shell {

// How long the end of a window (its shut_down, the loss of its display)
// waits for a save or autosave that the preview worker is still writing.
inline constexpr std::chrono::seconds kCloseWriteWait{4};

class AssistantWorker;
class AnalysisLink;
class BuildWhileReading;
class OpenedPictureHold;
class MediaLink;
class PreviewWorker;
class UiBridge;
class CloseFilter;
class TextFieldRelease;
class UnreleasedGestureEnd;

class AppSession {
 public:
  // Loads the main window (not shown yet) and starts everything behind it;
  // the workers wait for the runtime, which loads after the window's first
  // frame (see show). The error is
  // the start-up failure's text (QML errors, a worker that cannot start).
  // `app` must outlive the session. `font_configuration` is the thread
  // reading the system's font configuration ahead (start_reading_font_configuration),
  // which the font database waits for instead of reading it again.
  // `qml_types` is the thread registering the editor's QML modules ahead
  // (start_registering_qml_types), joined before the window's QML is loaded.
  [[nodiscard]] static std::expected<std::unique_ptr<AppSession>, std::string> start(
      QGuiApplication& app, std::jthread font_configuration = {}, std::jthread qml_types = {});

  AppSession(const AppSession&) = delete;
  AppSession& operator=(const AppSession&) = delete;
  // Shuts down when `shut_down` was not called.
  ~AppSession();

  [[nodiscard]] QQuickWindow* window() const { return window_; }
  // Shows the window. Once it has drawn its first frame, lets the runtime
  // load, waits on the UI thread for the preview worker's engine and hands
  // `engine_ready` the outcome: nothing, or the error that ends start-up (the
  // runtime's when it could not be loaded; "receiving on an empty and
  // disconnected channel" when the engine could not be made).
  void show(std::function<void(const std::expected<void, std::string>&)> engine_ready);
  [[nodiscard]] globals::Globals& globals() { return globals_; }
  [[nodiscard]] const CommandSenderPtr& sender() const { return sender_; }
  // Whether the editor's layer is built, ready for the first project opened
  // (it is prepared behind the start screen once the window has drawn).
  [[nodiscard]] bool editor_layer_prepared() const;

  // After the event loop: refuses further posts, stops a running prompt,
  // waits (bounded) for a save or autosave asked for by the close, then ends
  // the workers. Idempotent.
  void shut_down();

 private:
  AppSession() = default;
  // Starts preparing the editor's layer behind the start screen (once).
  void prepare_editor_layer();

  // Declaration order is teardown order reversed: the globals outlive the
  // QML engine bound to them, the bridge outlives every worker posting to it.
  globals::Globals globals_;
  std::unique_ptr<QQmlEngine> engine_;
  // The editor layer's component, compiled in the background (see start);
  // it keeps the compiled layer in the engine's cache for every editor.
  std::unique_ptr<QQmlComponent> editor_layer_;
  // The main window, built from its QML by the engine; it goes before the
  // engine does.
  std::unique_ptr<QObject> window_object_;
  QQuickWindow* window_ = nullptr;
  std::unique_ptr<BuildWhileReading> build_while_reading_;
  std::unique_ptr<OpenedPictureHold> opened_picture_hold_;
  std::shared_ptr<UiBridge> bridge_;
  std::unique_ptr<MediaLink> media_;
  std::unique_ptr<PresentDelay> present_delay_;
  std::unique_ptr<AnalysisLink> analysis_;
  std::unique_ptr<PreviewWorker> preview_worker_;
  CommandSenderPtr sender_;
  std::unique_ptr<AssistantWorker> assistant_;
  std::unique_ptr<CloseFilter> close_filter_;
  std::unique_ptr<TextFieldRelease> text_field_release_;
  std::unique_ptr<UnreleasedGestureEnd> unreleased_gesture_end_;
  std::unique_ptr<QTimer> autosave_timer_;
  std::unique_ptr<QTimer> missing_media_timer_;
  std::jthread font_warmup_;
  std::jthread font_database_;
  bool shut_down_ = false;
};

}  // namespace tarvane::shell
