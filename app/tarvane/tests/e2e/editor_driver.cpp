/*
 * Runs an AppSession inside the test process and feeds its window synthetic mouse and key events,
 * so a test reads state back through QML expressions, item lookups and grabbed frames. The
 * constructor installs the dialog handlers, then starts the session, and the destructor undoes
 * this in a fixed order. Waiting rests on wait_until, which keeps the Qt event loop turning on the
 * calling thread while a condition is polled. Item lookups walk the visible item tree, and clicks
 * and drags draw a frame first so that coordinates match the current layout. The environment
 * helpers must outlive the session that reads them.
 */
#include "editor_driver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QScreen>
#include <QTest>

#include "shell/dialogs.hpp"

namespace tarvane::e2e {

namespace fs = std::filesystem;

ScopedVariable::ScopedVariable(std::string name, const std::string& value)
    : name_(std::move(name)) {
  // A null result leaves old_ unset, so the destructor can tell a variable that was absent from
  // one that was empty. The value is copied before setenv, which may invalidate the pointer.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  ::setenv(name_.c_str(), value.c_str(), 1);
}

ScopedVariable::~ScopedVariable() {
  if (old_) {
    ::setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

TempHome::TempHome(const std::string& name) {
  path_ = fs::temp_directory_path() / ("tarvane-e2e-" + name + "-" + std::to_string(::getpid()));
  // Clears what an earlier use of the same name and process id left behind. Two live instances in
  // one process therefore need different names, or the second wipes the first one's folder.
  fs::remove_all(path_);
  fs::create_directories(path_);
  home_.emplace("HOME", path_.string());
}

TempHome::~TempHome() {
  // HOME goes back to its old value before the folder is deleted, so it does not name a folder
  // that is gone.
  home_.reset();
  std::error_code ignored;
  // The error_code overload reports a failed delete without throwing, since an exception leaving a
  // destructor ends the process.
  fs::remove_all(path_, ignored);
}

double mean_brightness(const QImage& image) {
  if (image.isNull()) return 0;
  // One fixed format makes each pixel a 32-bit QRgb, which the cast of the scan line below relies
  // on.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) sum += qGray(line[x]);
  }
  // One black and one white pixel give (0 + 255) / 2 = 127.5. The cast makes the product a double,
  // so a large image cannot overflow int.
  return sum / (static_cast<double>(rgb.width()) * rgb.height());
}

bool shows_picture(const QImage& image) {
  if (image.isNull()) return false;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  int lowest = 255;
  int highest = 0;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      lowest = std::min(lowest, qGray(line[x]));
      highest = std::max(highest, qGray(line[x]));
    }
  }
  // Only the spread of grey values counts: greys from 100 to 148 differ by 48 and give false, 100
  // to 149 give true.
  return highest - lowest > 48;
}

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the clock, so one that already holds returns without processing
  // events, and one that comes true in the last round still counts.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qSleep(5);
  }
  return true;
}

Editor::Editor(Unanswered unanswered, Size size) : unanswered_questions(unanswered) {
  // Both handlers are in place before the session starts, so a dialog raised during startup is
  // answered too. They capture `this`, which is why the destructor replaces them.
  shell::dialogs::answer_file_dialogs_with([this](const shell::dialogs::FileDialogRequest& request) {
    asked.push_back(request.suggested_name);
    // Runs before the queue is read, so the callback can itself queue the answer to this dialog.
    if (during_file_dialog) during_file_dialog();
    std::optional<QString> answer;
    if (!file_answers.empty()) {
      answer = file_answers.front();
      file_answers.pop_front();
    }
    return answer;
  });
  shell::dialogs::answer_questions_with(
      [this](const QString& title, const QString& text) -> std::optional<QString> {
        asked.push_back(title);
        question_texts.push_back(text);
        if (question_answers.empty()) {
          // No value leaves the question open; the empty string below dismisses it.
          if (unanswered_questions == Unanswered::kLeftOpen) return std::nullopt;
          return QString();
        }
        QString answer = question_answers.front();
        question_answers.pop_front();
        return answer;
      });
  auto started = shell::AppSession::start(*qobject_cast<QGuiApplication*>(QCoreApplication::instance()));
  if (!started) {
    ADD_FAILURE() << "the editor did not start: " << started.error();
    // session_ stays null here, so a test must check started() before it uses anything that
    // reaches the window.
    return;
  }
  session_ = std::move(*started);
  opened_size_ = window()->size();
  // The whole screen, so every panel has the size it has on a desktop.
  QScreen* screen = window()->screen();
  if (size == Size::whole_screen && screen != nullptr) window()->resize(screen->availableGeometry().size());
  window()->show();
  window()->requestActivate();
  if (!QTest::qWaitForWindowExposed(window())) ADD_FAILURE() << "the window was never exposed";
}

Editor::~Editor() {
  // The held objects were created with the window's QML engine, so they go before the session. The
  // handlers go last and still answer a question raised while the session shuts down.
  importing_contexts_.clear();
  if (session_) session_->shut_down();
  session_.reset();
  shell::dialogs::answer_file_dialogs_with({});
  shell::dialogs::answer_questions_with({});
}

bool Editor::new_project() {
  // The generation is read before the key press because an open project already satisfies the
  // show_home half. If it was 3, the wait ends only at 4 or more.
  const int shown = eval(QStringLiteral("EditorState.session_generation")).toInt();
  key(Qt::Key_N, Qt::ControlModifier);
  return wait_for(
      QStringLiteral("!AppState.show_home && EditorState.session_generation > %1").arg(shown));
}

bool Editor::new_project_with_clip(const std::filesystem::path& media) {
  if (!new_project()) return false;
  // Queued before the import asks for a file. Answers are taken from the front, so one left over
  // from an earlier step would be used instead.
  file_answers.push_back(QString::fromStdString(media.string()));
  (void)eval(QStringLiteral("EditorState.import_media()"));
  if (!wait_for(QStringLiteral("EditorState.project.media.count === 1"))) return false;
  (void)eval(QStringLiteral("EditorState.drop_media(EditorState.project.media.get(0).id, '', 0, 0, false)"));
  // The clip on its lane: the import alone already offers an undo, so that
  // says nothing of the drop, whose timeline can come later on a busy machine.
  return wait_for(
      QStringLiteral("EditorState.project.timeline.tracks.count === 1 && "
                     "EditorState.project.timeline.tracks.get(0).clips.count === 1"));
}

QQuickItem* find_in(QQuickItem* root, const std::function<bool(QQuickItem*)>& match) {
  // A hidden item ends the search of its whole branch. Parents are tested before their children.
  if (root == nullptr || !root->isVisible()) return nullptr;
  if (match(root)) return root;
  for (QQuickItem* child : root->childItems()) {
    if (QQuickItem* found = find_in(child, match)) return found;
  }
  return nullptr;
}

QQuickItem* Editor::item(const QString& name, QQuickItem* root) const {
  return find_in(root != nullptr ? root : window()->contentItem(),
                 [&name](QQuickItem* i) { return i->objectName() == name; });
}

std::vector<QQuickItem*> Editor::items(const QString& name, QQuickItem* root) const {
  std::vector<QQuickItem*> found;
  // A std::function, so that the lambda can call itself by name. It goes on below a match, so
  // nested items of the same name are all listed.
  const std::function<void(QQuickItem*)> visit = [&](QQuickItem* at) {
    if (at == nullptr || !at->isVisible()) return;
    if (at->objectName() == name) found.push_back(at);
    for (QQuickItem* child : at->childItems()) visit(child);
  };
  visit(root != nullptr ? root : window()->contentItem());
  return found;
}

QQuickItem* Editor::item_with_text(const QString& text, QQuickItem* root) const {
  return find_in(root != nullptr ? root : window()->contentItem(), [&text](QQuickItem* i) {
    const QVariant value = i->property("text");
    // An item without a `text` property gives an invalid value that converts to an empty string;
    // the validity check keeps it from matching a search for empty text.
    return value.isValid() && value.toString() == text;
  });
}

QQuickItem* Editor::await_item(const QString& name) {
  // Each poll overwrites `found`, so it is null again if the wait runs out.
  QQuickItem* found = nullptr;
  (void)wait_until([&] { return (found = item(name)) != nullptr; });
  return found;
}

QQuickItem* Editor::await_text(const QString& text) {
  QQuickItem* found = nullptr;
  (void)wait_until([&] { return (found = item_with_text(text)) != nullptr; });
  return found;
}

QQmlContext* Editor::importing_context(QQmlContext* file) const {
  if (file == nullptr) file = qmlEngine(window())->rootContext();
  ImportingContext& held = importing_contexts_[file];
  // The map is keyed by address, which a new context can reuse after the old one is destroyed. The
  // QPointer turns null at that destruction, so a stale entry is rebuilt.
  if (held.file.isNull() || !held.holder) {
    // In the window's folder, so that its file's own types resolve as well.
    QQmlComponent imports(qmlEngine(window()));
    imports.setData("import QtQuick\n"
                    "import Tarvane\n"
                    "import Tarvane.Globals\n"
                    "import Tarvane.Editor\n"
                    "QtObject {}\n",
                    QUrl(QStringLiteral("qrc:/qt/qml/Tarvane/qml/Window/DriverExpression.qml")));
    held.holder.reset(imports.create(file));
    held.file = file;
    if (!held.holder) {
      ADD_FAILURE() << "no context for expressions: " << imports.errorString().toStdString();
    }
  }
  return held.holder ? qmlContext(held.holder.get()) : file;
}

QVariant Editor::eval(const QString& expression, QObject* scope) const {
  QObject* in = scope != nullptr ? scope : window();
  QQmlContext* file = qmlContext(in);
  bool undefined = false;
  QQmlExpression expr(importing_context(file), in, expression);
  QVariant value = expr.evaluate(&undefined);
  if (!expr.hasError()) return value;
  // A name only the scope's own file imports (a type of its folder or a
  // qualified import) is not in the importing context.
  if (!expr.error().description().contains(QLatin1String("ReferenceError"))) return {};
  QQmlExpression in_file(file, in, expression);
  value = in_file.evaluate(&undefined);
  if (in_file.hasError()) return {};
  return value;
}

bool Editor::wait_for(const QString& expression, std::chrono::milliseconds limit) {
  // An expression that throws yields an invalid value, which reads as false. It counts as "not
  // yet", so a misspelt name uses up the whole limit.
  return wait_until([&] { return eval(expression).toBool(); }, limit);
}

QPointF Editor::centre(const QQuickItem* target) {
  return target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
}

void Editor::settle() {
  bool drawn = false;
  const auto connection = QObject::connect(window(), &QQuickWindow::frameSwapped, [&drawn] { drawn = true; });
  // Asks for a frame even when nothing changed; otherwise an idle window might draw none and the
  // wait would run out. The signal is connected first so that this frame is not missed.
  window()->update();
  if (!wait_until([&drawn] { return drawn; })) ADD_FAILURE() << "the window drew no frame";
  QObject::disconnect(connection);
}

QImage Editor::grab(const QQuickItem* target) {
  settle();
  const QImage whole = window()->grabWindow();
  // The picture is in device pixels, the item's place in logical ones. The
  // scale is read from the sizes: the software renderer's picture does not
  // carry it.
  const QRectF scene = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
  // A window 1000 wide with a picture 2000 wide gives 2, so an item at (10, 20) sized 30 by 40 is
  // cut from (20, 40) at 60 by 80.
  const qreal scale = window()->width() > 0 ? static_cast<qreal>(whole.width()) / window()->width() : 1.0;
  const QRect area = QRectF(scene.topLeft() * scale, scene.size() * scale).toAlignedRect();
  return whole.copy(area & whole.rect());
}

void Editor::click(QQuickItem* target, std::optional<QPointF> at, Qt::KeyboardModifiers modifiers,
                   Qt::MouseButton button) {
  if (target == nullptr) {
    ADD_FAILURE() << "click on a missing item";
    return;
  }
  settle();
  // Mapped after settle, since the layout pass may have moved the item.
  const QPointF point = at ? target->mapToScene(*at) : centre(target);
  QTest::mouseClick(window(), button, modifiers, point.toPoint());
  QCoreApplication::processEvents();
}

void Editor::double_click(QQuickItem* target, std::optional<QPointF> at) {
  if (target == nullptr) {
    ADD_FAILURE() << "double click on a missing item";
    return;
  }
  settle();
  const QPointF point = at ? target->mapToScene(*at) : centre(target);
  QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, point.toPoint());
  QCoreApplication::processEvents();
}

void Editor::drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers) {
  settle();
  constexpr int kSteps = 12;
  QTest::mousePress(window(), Qt::LeftButton, modifiers, from.toPoint());
  for (int i = 1; i <= kSteps; ++i) {
    // From x = 0 to x = 120 the moves land on 10, 20 and so on up to 120, so the pointer is
    // already at `to` when the button is released.
    const QPointF p = from + (to - from) * (static_cast<double>(i) / kSteps);
    QTest::mouseMove(window(), p.toPoint(), 10);
    QCoreApplication::processEvents();
  }
  QTest::mouseRelease(window(), Qt::LeftButton, modifiers, to.toPoint(), 10);
  QCoreApplication::processEvents();
}

void Editor::press(QPointF at) {
  settle();
  QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
  QCoreApplication::processEvents();
}

// Does not settle, so the scene may change under the held button between moves. A `steps` of 0
// sends no move at all.
void Editor::move(QPointF from, QPointF to, int steps) {
  for (int i = 1; i <= steps; ++i) {
    QTest::mouseMove(window(), (from + (to - from) * (static_cast<double>(i) / steps)).toPoint(),
                     10);
    QCoreApplication::processEvents();
  }
}

void Editor::release(QPointF at) {
  QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, at.toPoint(), 10);
  QCoreApplication::processEvents();
}

void Editor::key(int key, Qt::KeyboardModifiers modifiers) {
  // A native dialog took the focus; a window manager hands it back to the
  // window when the dialog closes, the offscreen platform does not.
  if (!window()->isActive()) {
    window()->requestActivate();
    if (!QTest::qWaitForWindowActive(window())) ADD_FAILURE() << "the window never became active";
  }
  QTest::keyClick(window(), static_cast<Qt::Key>(key), modifiers);
  QCoreApplication::processEvents();
}

// Sends one key click per character. Unlike key, it does not reactivate the window first, so the
// window must already be active with the right item focused.
void Editor::type(const QString& text) {
  for (const QChar c : text) QTest::keyClick(window(), c.toLatin1());
  QCoreApplication::processEvents();
}

}  // namespace tarvane::e2e
