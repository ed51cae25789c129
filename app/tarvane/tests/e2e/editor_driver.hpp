#pragma once
// Drives the real editor as a person does: one AppSession in this process
// (real workers, engine, compositor and FFmpeg) whose window gets mouse and
// key events, with a fresh home folder for its settings, recent list,
// autosaves and assistant configuration. Native file dialogs and message
// questions are answered by the test.

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QPointF>
#include <QQmlContext>
#include <QQuickItem>
#include <QSize>
#include <QString>
#include <QVariant>

#include "shell/app_session.hpp"

namespace tarvane::e2e {

// An environment variable set to `value` while it lives, then put back as it
// was. Made before the editor starts its threads and kept until they have
// ended: a change of the environment while another thread reads it is
// undefined behaviour (a new variable moves the whole list).
class ScopedVariable {
 public:
  ScopedVariable(std::string name, const std::string& value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// A fresh folder that HOME points at while it lives.
class TempHome {
 public:
  explicit TempHome(const std::string& name);
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::optional<ScopedVariable> home_;
};

// The mean brightness (0 to 255) of an image; 0 for a null one.
[[nodiscard]] double mean_brightness(const QImage& image);
// True when the image holds clearly different colours: a picture, not a
// plain face or an empty tile.
[[nodiscard]] bool shows_picture(const QImage& image);

// How long a step that is expected to come may take: long enough for a
// machine under a load of twice its cores, since every wait ends as soon as
// what it waits for is there. Only a fault spends it whole.
inline constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(90);

// Spins the event loop until `done` holds or `limit` passes.
[[nodiscard]] bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = kPatience);

// The first visible item under `root` (itself included), in tree order,
// that `match` accepts; null when there is none.
[[nodiscard]] QQuickItem* find_in(QQuickItem* root, const std::function<bool(QQuickItem*)>& match);

// What the driver does with a question that has no answer queued.
enum class Unanswered { kDismissed, kLeftOpen };

class Editor {
 public:
  // Starts the editor and shows its window, over the whole screen unless
  // `opening_size` asks for the size the editor opens at; fails the test
  // when it cannot.
  enum class Size { whole_screen, opening_size };
  explicit Editor(Unanswered unanswered = Unanswered::kDismissed, Size size = Size::whole_screen);
  explicit Editor(Size size) : Editor(Unanswered::kDismissed, size) {}
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  [[nodiscard]] bool started() const { return session_ != nullptr; }
  [[nodiscard]] shell::AppSession& session() { return *session_; }
  [[nodiscard]] globals::Globals& g() { return session_->globals(); }
  [[nodiscard]] QQuickWindow* window() const { return session_->window(); }
  // The window's size as the editor opened it, before the driver gave it
  // the whole screen.
  [[nodiscard]] QSize opened_size() const { return opened_size_; }

  // The file dialogs' answers, in order; a dialog with no answer left is
  // cancelled. Every dialog asked for is recorded in `asked` (a file
  // dialog's suggested name, a question's title), a question's text also in
  // `question_texts`.
  std::deque<QString> file_answers;
  std::deque<QString> question_answers;
  std::vector<QString> asked;
  std::vector<QString> question_texts;
  // A question with no answer left: dismissed, or left open for the test to
  // press its buttons.
  Unanswered unanswered_questions;
  // Runs while a file dialog is asked for, before it is answered (what a
  // person does while the dialog is up).
  std::function<void()> during_file_dialog;

  // Starts a new project with Ctrl+N; true once the editor shows it.
  [[nodiscard]] bool new_project();

  // Starts a new project, imports `media` and drops it on a new track at the
  // start; true once the drop is an undoable edit.
  [[nodiscard]] bool new_project_with_clip(const std::filesystem::path& media);

  // The first visible item called `name`, searched from `root` (the
  // window's content when null); null when there is none.
  [[nodiscard]] QQuickItem* item(const QString& name, QQuickItem* root = nullptr) const;
  // Every visible item called `name` under `root`, in tree order.
  [[nodiscard]] std::vector<QQuickItem*> items(const QString& name, QQuickItem* root = nullptr) const;
  // The first visible item whose `text` property is `text`.
  [[nodiscard]] QQuickItem* item_with_text(const QString& text, QQuickItem* root = nullptr) const;
  // Waits until the item exists and is visible.
  [[nodiscard]] QQuickItem* await_item(const QString& name);
  [[nodiscard]] QQuickItem* await_text(const QString& text);

  // A JavaScript expression evaluated in the scope of `scope` (the main
  // window when null) with the ids of its file; every module the window
  // and the editor import is in scope, the editor's globals too; an invalid
  // QVariant when it throws.
  [[nodiscard]] QVariant eval(const QString& expression, QObject* scope = nullptr) const;
  [[nodiscard]] bool wait_for(const QString& expression, std::chrono::milliseconds limit = kPatience);

  // Lets the window lay out and draw what the last change brought, so that
  // a click lands where an item is now, not where the last frame had it.
  // Clicks and drags settle first.
  void settle();
  // What the window shows over the item, from a freshly drawn frame.
  [[nodiscard]] QImage grab(const QQuickItem* target);
  // A click (left unless told) at `at` in the item's coordinates (its centre
  // when unset).
  void click(QQuickItem* target, std::optional<QPointF> at = std::nullopt,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton);
  // A left double click at `at` in the item's coordinates (its centre when unset).
  void double_click(QQuickItem* target, std::optional<QPointF> at = std::nullopt);
  // Press on `from`, move in steps to `to` (both in window coordinates), release.
  void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // A held left-button drag in its parts, for what a test does while the
  // button is down (window coordinates): the press (after a settle), the
  // pointer's moves from `from` to `to` in `steps` even steps, the release.
  void press(QPointF at);
  void move(QPointF from, QPointF to, int steps = 8);
  void release(QPointF at);
  void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // Types plain ASCII text into whatever has the focus.
  void type(const QString& text);
  // The item's centre in window coordinates.
  [[nodiscard]] static QPointF centre(const QQuickItem* target);

 private:
  // A context under `file` (a scope's own) that imports the window's and
  // the editor's modules: the window's file does not import the editor's,
  // which load after the first frame.
  struct ImportingContext {
    QPointer<QQmlContext> file;
    std::unique_ptr<QObject> holder;
  };
  [[nodiscard]] QQmlContext* importing_context(QQmlContext* file) const;

  std::unique_ptr<shell::AppSession> session_;
  QSize opened_size_;
  mutable std::unordered_map<QQmlContext*, ImportingContext> importing_contexts_;
};

}  // namespace tarvane::e2e
