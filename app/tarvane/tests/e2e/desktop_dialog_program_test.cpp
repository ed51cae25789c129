// The editor's dialogs as its window shows them to a person, under a window
// manager: the dialog program's file dialogs and questions stay above the
// editor's window and have its keys, the window acts on nothing while one
// asks (a press there brings the dialog forward), and their answers do what
// the dialogs of the editor's own process did. A program that stops while a
// dialog shows leaves the editor working and says so.

#include <gtest/gtest.h>
#include <signal.h>

#include <QTest>

#include "dialog_kit/widget_dialog_host.hpp"
#include "editor_driver.hpp"
#include "media_workers/media_fixtures.hpp"
#include "shell/command_sender.hpp"
#include "shell/dialogs.hpp"
#include "shell/process_dialog_host.hpp"
#include "x_desktop.hpp"

namespace tarvane::e2e {
namespace dialog_program {
namespace {

namespace fs = std::filesystem;

// X keysyms.
constexpr std::uint32_t kEscape = 0xff1b;
constexpr std::uint32_t kReturn = 0xff0d;
constexpr std::uint32_t kEnd = 0xff57;
constexpr std::chrono::seconds kPatience{90};

// The dialog program shows the dialogs for the test's run, as in the
// editor; the window tests' own widget dialogs come back after it.
class DialogProgram {
 public:
  DialogProgram() { shell::dialogs::use_dialog_host(nullptr); }
  ~DialogProgram() {
    shell::dialogs::use_dialog_host(std::make_unique<dialog_kit::WidgetDialogHost>());
  }
  DialogProgram(const DialogProgram&) = delete;
  DialogProgram& operator=(const DialogProgram&) = delete;

  [[nodiscard]] pid_t pid() const {
    const auto* host =
        dynamic_cast<const shell::ProcessDialogHost*>(&shell::dialogs::dialog_host());
    return host != nullptr ? host->program_pid() : 0;
  }
};

// The window titled `title` once the window manager manages it, above the
// editor's window and active; 0 when it never comes.
std::uint32_t await_dialog(Editor& editor, const QString& title) {
  std::uint32_t dialog = 0;
  if (!wait_until(
          [&] {
            const std::vector<std::uint32_t> found = x11::managed_windows_titled(title);
            dialog = found.size() == 1 ? found.front() : 0;
            return dialog != 0;
          },
          kPatience)) {
    ADD_FAILURE() << "no window titled " << title.toStdString();
    return 0;
  }
  EXPECT_EQ(x11::transient_for(dialog), static_cast<std::uint32_t>(editor.window()->winId()))
      << title.toStdString() << " does not stay above the editor's window";
  EXPECT_TRUE(wait_until([&] { return x11::active_window() == dialog; }, kPatience))
      << title.toStdString() << " does not have the keys";
  return dialog;
}

bool gone(const QString& title) {
  return wait_until([&] { return x11::managed_windows_titled(title).empty(); }, kPatience);
}

// Types `text` with the real keyboard: lower-case letters, digits and
// "/.-" only.
void type(const std::string& text) {
  for (const char c : text) x11::tap(static_cast<unsigned char>(c));
}

// What a person does on the editor's window behind the dialog: clicks
// `target` with the real pointer and presses `keys` there. Then the worker
// has handled whatever they could have sent.
void act_behind(Editor& editor, QQuickItem* target, const std::vector<QKeyCombination>& keys) {
  x11::click_at(x11::global_centre(target));
  for (const QKeyCombination key : keys)
    QTest::keyClick(editor.window(), key.key(), key.keyboardModifiers());
  EXPECT_TRUE(shell::wait_until_handled(*editor.session().sender(), kPatience));
  QCoreApplication::processEvents();
}

TEST(DesktopDialogProgram, TheSaveQuestionAndTheSaveDialogHoldTheEditorUntilAnswered) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("desktop-dialog-program");
  DialogProgram program;
  Editor editor(Unanswered::kLeftOpen);
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
  ASSERT_TRUE(editor.new_project_with_clip(workers::testing::media().video));
  ASSERT_TRUE(editor.wait_for(
      QStringLiteral("EditorState.project_dirty && EditorCommands.timeline_end() > 0")));
  shell::dialogs::answer_file_dialogs_with({});  // the dialogs a person sees
  shell::dialogs::answer_questions_with({});
  const QString title = QStringLiteral("Unsaved changes");

  editor.key(Qt::Key_N, Qt::ControlModifier);
  const std::uint32_t question = await_dialog(editor, title);
  ASSERT_NE(question, 0u);
  const pid_t first = program.pid();
  // The timeline's Marker button, End, and New Project again: none acts,
  // and the press brings the question back to the front.
  act_behind(editor, editor.await_item(QStringLiteral("marker_button")),
             {QKeyCombination(Qt::Key_End), QKeyCombination(Qt::ControlModifier, Qt::Key_N)});
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.timeline.markers.length")).toInt(), 0);
  EXPECT_EQ(editor.eval(QStringLiteral("TimelineState.playhead")).toInt(), 0);
  EXPECT_EQ(x11::managed_windows_titled(title).size(), 1u);
  EXPECT_TRUE(wait_until([&] { return x11::active_window() == question; }, kPatience))
      << "the press on the window did not bring the question forward";

  // Escape is Cancel: the project stays, and the editor has its keys back.
  x11::tap(kEscape);
  ASSERT_TRUE(gone(title));
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
  EXPECT_TRUE(editor.eval(QStringLiteral("EditorState.project_dirty")).toBool());
  x11::tap(kEnd);
  EXPECT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playhead > 0")))
      << "the keys did not come back";

  // Asked again, by the same program: Enter is Save, which for a project
  // never saved is the save dialog, at its name in the home folder. A name
  // typed without the extension is saved with it, and the new project starts.
  editor.key(Qt::Key_N, Qt::ControlModifier);
  ASSERT_NE(await_dialog(editor, title), 0u);
  EXPECT_EQ(program.pid(), first);
  x11::tap(kReturn);
  ASSERT_TRUE(gone(title));
  ASSERT_NE(await_dialog(editor, QStringLiteral("Save As")), 0u);
  type((home.path() / "cut").string());
  x11::tap(kReturn);
  ASSERT_TRUE(gone(QStringLiteral("Save As")));
  EXPECT_TRUE(editor.wait_for(
      QStringLiteral("!EditorState.project_dirty && EditorState.project.media.count === 0"),
      kPatience));
  EXPECT_TRUE(fs::exists(home.path() / "cut.tarvane"));
}

TEST(DesktopDialogProgram, AProgramThatStopsUnderItsDialogLeavesTheEditorWorking) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("desktop-dialog-program-stops");
  DialogProgram program;
  Editor editor;
  ASSERT_TRUE(editor.started());
  shell::dialogs::answer_file_dialogs_with({});
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
  const QString title = QStringLiteral("Open");

  editor.key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_NE(await_dialog(editor, title), 0u);
  const pid_t first = program.pid();
  ASSERT_GT(first, 0);
  ::kill(first, SIGKILL);
  ASSERT_TRUE(gone(title));
  // Said in the error dialog, which the keys dismiss again.
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message !== ''"), kPatience));
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString(),
            "Tarvane's dialog program stopped unexpectedly; its dialog closed without an answer.");
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
  x11::tap(kEscape);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message === ''"), kPatience));

  // The next dialog comes from a program started again, and closes as before.
  editor.key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_NE(await_dialog(editor, title), 0u);
  EXPECT_NE(program.pid(), first);
  x11::tap(kEscape);
  ASSERT_TRUE(gone(title));
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
  EXPECT_TRUE(editor.eval(QStringLiteral("AppState.show_home")).toBool());
}

}  // namespace
}  // namespace dialog_program
}  // namespace tarvane::e2e
