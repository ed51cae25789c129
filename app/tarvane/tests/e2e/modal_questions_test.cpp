// The editor's own questions (unsaved changes, recovery) under a window
// manager: while one asks, the window manager keeps it above the editor's
// window, nothing in that window acts, and asking again does not open a
// second one. Once answered, the editor acts on its keys again. A question
// and the window's error dialog show one at a time. The recovery question
// closed without an answer leaves its slot for the next offer.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <cstdint>
#include <fstream>
#include <functional>
#include <utility>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "media_workers/media_fixtures.hpp"
#include "shell/app.hpp"
#include "shell/command_sender.hpp"
#include "shell/dialogs.hpp"
#include "workers/autosave.hpp"
#include "x_desktop.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// What a crashed session left: an autosave slot of a project never saved,
// with its sidecar; empty when it cannot be written.
fs::path plant_unsaved_work() {
  const fs::path slot = workers::autosave::dir() / "unsaved-1.tarvane";
  fs::create_directories(slot.parent_path());
  { std::ofstream(slot) << "{}"; }
  if (!workers::autosave::write_meta(slot, std::nullopt)) return {};
  return slot;
}

// Discard on the recovery question `box`: it goes with its slot, and the
// window takes its keys again (Ctrl+N leaves the start screen).
void discard_and_go_on(Editor& editor, QMessageBox* box, const QString& title,
                       const fs::path& slot) {
  press(box, QStringLiteral("Discard"));
  ASSERT_TRUE(wait_until([&] { return questions(title).empty(); }));
  EXPECT_FALSE(fs::exists(slot));
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
  QTest::keyClick(editor.window(), Qt::Key_N, Qt::ControlModifier);
  EXPECT_TRUE(editor.wait_for(QStringLiteral("!AppState.show_home")));
}

// What a person does on the editor's window behind the question: brings
// that window forward (a window manager lets it, or gives the focus straight
// back to the question), clicks `target` and presses `keys`. Then the worker
// has handled whatever they could have sent.
void act_behind(Editor& editor, QQuickItem* target, const std::vector<QKeyCombination>& keys) {
  editor.window()->requestActivate();
  (void)wait_until([&] { return editor.window()->isActive(); }, std::chrono::seconds(1));
  editor.click(target);
  for (const QKeyCombination key : keys)
    QTest::keyClick(editor.window(), key.key(), key.keyboardModifiers());
  EXPECT_TRUE(shell::wait_until_handled(*editor.session().sender(), kPatience));
  QCoreApplication::processEvents();
}

TEST(DesktopQuestions, TheSaveQuestionHoldsTheEditorUntilItIsAnswered) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb"))
    GTEST_SKIP() << "needs an X display";
  TempHome home("desktop-save-question");
  Editor editor(Unanswered::kLeftOpen);
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
  ASSERT_TRUE(editor.new_project_with_clip(workers::testing::media().video));
  ASSERT_TRUE(editor.wait_for(
      QStringLiteral("EditorState.project_dirty && EditorCommands.timeline_end() > 0")));
  const QString title = QStringLiteral("Unsaved changes");

  editor.key(Qt::Key_N, Qt::ControlModifier);
  QMessageBox* box = await_question(editor, title);
  ASSERT_NE(box, nullptr);
  // The timeline's Marker button, End, and New Project again.
  act_behind(editor, editor.await_item(QStringLiteral("marker_button")),
             {QKeyCombination(Qt::Key_End), QKeyCombination(Qt::ControlModifier, Qt::Key_N)});
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.timeline.markers.length")).toInt(), 0);
  EXPECT_EQ(editor.eval(QStringLiteral("TimelineState.playhead")).toInt(), 0);
  EXPECT_EQ(questions(title).size(), 1u);

  // Cancel: the project stays, and the editor has its keys back.
  press(box, QStringLiteral("Cancel"));
  ASSERT_TRUE(wait_until([&] { return questions(title).empty(); }));
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
  EXPECT_TRUE(editor.eval(QStringLiteral("EditorState.project_dirty")).toBool());
  QTest::keyClick(editor.window(), Qt::Key_N, Qt::ControlModifier);
  box = await_question(editor, title);
  ASSERT_NE(box, nullptr);
  press(box, QStringLiteral("Don't Save"));
  EXPECT_TRUE(editor.wait_for(
      QStringLiteral("!EditorState.project_dirty && EditorState.project.media.count === 0")));
}

TEST(DesktopQuestions, TheRecoveryQuestionHoldsTheStartScreenUntilItIsAnswered) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb"))
    GTEST_SKIP() << "needs an X display";
  TempHome home("desktop-recovery-question");
  const fs::path slot = plant_unsaved_work();
  ASSERT_FALSE(slot.empty());
  Editor editor(Unanswered::kLeftOpen);
  ASSERT_TRUE(editor.started());
  const QString title = QStringLiteral("Restore unsaved work?");
  QMessageBox* box = await_question(editor, title);
  ASSERT_NE(box, nullptr);

  act_behind(editor, editor.await_item(QStringLiteral("new_project_card")),
             {QKeyCombination(Qt::ControlModifier, Qt::Key_N)});
  EXPECT_TRUE(editor.eval(QStringLiteral("AppState.show_home")).toBool());
  EXPECT_EQ(questions(title).size(), 1u);

  discard_and_go_on(editor, box, title, slot);
}

// The recovery question closed in each way a person closes a window, with
// the real keyboard and through the window manager: it goes, its slot and
// sidecar stay, and the next scan offers the slot again (asked again, for
// the next way). The window behind then acts on its keys.
TEST(DesktopQuestions, TheRecoveryQuestionClosedUnansweredLeavesItsSlot) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb"))
    GTEST_SKIP() << "needs an X display";
  TempHome home("desktop-recovery-closed");
  const fs::path slot = plant_unsaved_work();
  ASSERT_FALSE(slot.empty());
  Editor editor(Unanswered::kLeftOpen);
  ASSERT_TRUE(editor.started());
  const QString title = QStringLiteral("Restore unsaved work?");
  const shell::dialogs::RestoreCopy restore = [](workers::autosave::Candidate,
                                                 std::function<void()>) {
    ADD_FAILURE() << "restored without Restore";
  };
  // X keysyms.
  constexpr std::uint32_t kEscape = 0xff1b;
  constexpr std::uint32_t kLeftAlt = 0xffe9;
  constexpr std::uint32_t kF4 = 0xffc1;
  const std::vector<std::pair<const char*, std::function<void(QMessageBox*)>>> ways = {
      {"Escape", [](QMessageBox*) { x11::tap(kEscape); }},
      {"a click on its text, then Escape",
       [](QMessageBox* box) {
         const auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
         ASSERT_NE(text, nullptr);
         x11::click_at(text->mapToGlobal(QRectF(text->rect()).center()));
         x11::tap(kEscape);
       }},
      {"Alt+F4",
       [](QMessageBox*) {
         x11::key_down(kLeftAlt);
         x11::tap(kF4);
         x11::key_up(kLeftAlt);
       }},
      {"the title bar's close button", [](QMessageBox* box) { x11::close(*box->windowHandle()); }},
      // What the quit of a stop (SIGTERM at a logout) sends each window.
      {"its close event", [](QMessageBox* box) { box->close(); }},
  };
  for (const auto& [way, close] : ways) {
    SCOPED_TRACE(way);
    QMessageBox* box = await_question(editor, title);
    ASSERT_NE(box, nullptr);
    close(box);
    ASSERT_TRUE(wait_until([&] { return questions(title).empty(); })) << "the question stayed";
    EXPECT_TRUE(fs::exists(slot));
    EXPECT_TRUE(fs::exists(workers::autosave::meta_path(slot)));
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
    EXPECT_TRUE(editor.eval(QStringLiteral("AppState.show_home")).toBool());
    std::vector<workers::autosave::Candidate> offers =
        workers::autosave::choose_slots(workers::autosave::dir());
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers.front().slot, slot);
    shell::dialogs::recovery_dialog(restore, std::move(offers));
  }

  QMessageBox* box = await_question(editor, title);
  ASSERT_NE(box, nullptr);
  discard_and_go_on(editor, box, title, slot);
}

// A start with unsaved work to offer back and a damaged project given on the
// command line: the recovery question and the error dialog come one after
// the other, whichever comes first, and each is answered in turn.
TEST(DesktopQuestions, TheRecoveryQuestionAndAFailedOpenAtTheStartShowOneAtATime) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb"))
    GTEST_SKIP() << "needs an X display";
  const QString title = QStringLiteral("Restore unsaved work?");
  for (const bool question_first : {true, false}) {
    SCOPED_TRACE(question_first ? "the question first" : "the error first");
    TempHome home("desktop-recovery-and-error");
    const fs::path slot = workers::autosave::dir() / "unsaved-1.tarvane";
    fs::create_directories(slot.parent_path());
    { std::ofstream(slot) << "{}"; }
    ASSERT_TRUE(workers::autosave::write_meta(slot, std::nullopt).has_value());
    const fs::path damaged = home.path() / "damaged.tarvane";
    { std::ofstream(damaged) << R"({"version": 1, "name": "dam)"; }
    Editor editor(Unanswered::kLeftOpen);
    ASSERT_TRUE(editor.started());
    const auto error_shown = [&] { return layer_open(editor, "ErrorDialogLayer"); };
    const auto open_damaged = [&] {
      EXPECT_FALSE(
          shell::open_start_files(shell::StartFiles{damaged, {}}, editor.session().sender())
              .empty());
    };

    QMessageBox* box = nullptr;
    if (question_first) {
      box = await_question(editor, title);
      ASSERT_NE(box, nullptr);
      open_damaged();
      ASSERT_TRUE(editor.wait_for(
          QStringLiteral("EditorState.error_message.startsWith(\"Couldn't open\")")));
      EXPECT_FALSE(error_shown());
      press(box, QStringLiteral("Discard"));
      ASSERT_TRUE(wait_until(error_shown));
      EXPECT_TRUE(questions(title).empty());
      ASSERT_TRUE(QTest::qWaitForWindowActive(editor.window()));
      editor.key(Qt::Key_Return);
      ASSERT_TRUE(wait_until([&] { return !error_shown(); }));
    } else {
      open_damaged();
      ASSERT_TRUE(wait_until(error_shown));
      // Well past the moment the question is offered at.
      EXPECT_FALSE(wait_until([&] { return !questions(title).empty(); }, std::chrono::seconds(2)));
      editor.click(editor.await_item(QStringLiteral("ok_button")));
      box = await_question(editor, title);
      ASSERT_NE(box, nullptr);
      EXPECT_FALSE(error_shown());
      press(box, QStringLiteral("Discard"));
    }
    ASSERT_TRUE(wait_until([&] { return questions(title).empty(); }));
    EXPECT_FALSE(fs::exists(slot));
    EXPECT_FALSE(error_shown());
  }
}

}  // namespace
}  // namespace tarvane::e2e
