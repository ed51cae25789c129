// The asynchronous native dialogs, answered the way a user would: the test
// finds the open dialog among the top-level widgets and accepts, picks a
// button or dismisses it.

#include "shell/dialogs.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "command_fields.hpp"
#include "globals/globals.hpp"
#include "recording_sender.hpp"
#include "shell/app.hpp"
#include "temp_home.hpp"

namespace tarvane::shell {
namespace {

// Returns the first visible top-level widget of the given type, or null when there is none.
// Pending events run first, so a dialog whose opening was queued is found as well.
template <typename Dialog>
Dialog* open_dialog() {
  QApplication::processEvents();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // The visibility check passes over dialogs that were answered but not deleted yet.
    if (auto* d = qobject_cast<Dialog*>(w); d != nullptr && d->isVisible()) return d;
  }
  return nullptr;
}

// A Restore that hands the copy to the worker at once.
dialogs::RestoreCopy restore_by(testing::RecordingSender& sender) {
  // The link is captured by value, so the returned function does not depend on the lifetime of
  // `sender`.
  return [link = sender.link](workers::autosave::Candidate copy, std::function<void()> next) {
    link->send(workers::cmd::RestoreAutosave{copy.slot, copy.source, copy.claim});
    // Moves on to the next copy; without this call the question about a second copy would not come
    // up.
    next();
  };
}

// Handling one event may post another, hence several rounds. Deletions asked for with
// deleteLater() are sent explicitly, because processEvents() does not carry them out here.
void settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(NativeDialogs, ExportPathIsWrittenBackOnlyWhenChosen) {
  testing::TempHome home;
  globals::ExportState state;
  state.set_destination(QString::fromStdString((home.path() / "film.mp4").string()));

  dialogs::pick_export_path(globals::as_weak(&state));
  auto* cancelled = open_dialog<QFileDialog>();
  ASSERT_NE(cancelled, nullptr);
  // The dialog opens in the directory of the current destination.
  EXPECT_EQ(cancelled->directory().absolutePath().toStdString(), home.path().string());
  cancelled->reject();
  settle();
  EXPECT_EQ(state.destination().toStdString(), (home.path() / "film.mp4").string());

  dialogs::pick_export_path(globals::as_weak(&state));
  auto* chosen = open_dialog<QFileDialog>();
  ASSERT_NE(chosen, nullptr);
  // Typed into the name field, as a user would.
  auto* name_field = chosen->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name_field, nullptr);
  name_field->setText(QStringLiteral("other"));
  // accept() is protected in QFileDialog, so it is called by name through the meta-object; the
  // direct connection makes it run before this line returns.
  QMetaObject::invokeMethod(chosen, "accept", Qt::DirectConnection);
  settle();
  // The typed name is taken as it stands: "other" gets no ".mp4", although the earlier destination
  // had it.
  EXPECT_EQ(state.destination().toStdString(), (home.path() / "other").string());
}

TEST(NativeDialogs, RecoveryAnswers) {
  testing::TempHome home;
  const auto slot = home.path() / "autosave" / "unsaved-1.tarvane";
  testing::write_text(slot, "project");
  testing::write_text(workers::autosave::meta_path(slot), "{\"source\":null}");
  const workers::autosave::Candidate candidate{slot, std::nullopt, {}};
  testing::RecordingSender sender;

  // Opens the question afresh for each answer; a null `button` dismisses it. An ASSERT in here
  // leaves just the lambda, not the test.
  const auto answer = [&](const char* button) {
    dialogs::recovery_dialog(restore_by(sender), {candidate});
    auto* box = open_dialog<QMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Restore unsaved work?");
    if (button == nullptr) {
      box->reject();
    } else {
      for (QAbstractButton* b : box->buttons()) {
        if (b->text() == button) b->click();
      }
    }
    settle();
  };

  answer(nullptr);  // dismissed: nothing happens
  EXPECT_TRUE(sender.sent().empty());
  // The order of the answers matters: the dismissal and the restore must leave the slot on disk,
  // since the next answer works on the same files, and Discard comes last because it removes them.
  EXPECT_TRUE(std::filesystem::exists(slot));

  answer("Restore");  // the worker restores it; the files stay for it
  ASSERT_EQ(sender.sent().size(), 1u);
  EXPECT_TRUE(testing::same(sender.sent()[0], workers::cmd::RestoreAutosave{slot, std::nullopt}));
  EXPECT_TRUE(std::filesystem::exists(slot));

  answer("Discard");
  EXPECT_EQ(sender.sent().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(slot));
  EXPECT_FALSE(std::filesystem::exists(workers::autosave::meta_path(slot)));
}

// Two copies of one project are both asked about, newest first, each saying
// which it is; answering the first brings up the second.
TEST(NativeDialogs, TwoCopiesOfOneProjectAreAskedAboutInTurn) {
  testing::TempHome home;
  const auto source = home.path() / "trip.tarvane";
  std::vector<workers::autosave::Candidate> offered;
  const auto now = std::filesystem::file_time_type::clock::now();
  for (const char* name : {"newer.tarvane", "older.tarvane"}) {
    const auto slot = home.path() / "autosave" / name;
    testing::write_text(slot, "project");
    testing::write_text(workers::autosave::meta_path(slot), workers::autosave::serialise_meta({source}));
    // The age is computed before the entry is added, so the first copy is 0 minutes old and the
    // second 5, which makes the list newest first.
    offered.push_back({slot, source, now - std::chrono::minutes(offered.size() * 5)});
  }
  testing::RecordingSender sender;
  dialogs::recovery_dialog(restore_by(sender), offered);
  const QString question = QString::fromStdString(workers::autosave::recovery_text(source));
  for (std::size_t nth = 0; nth < offered.size(); ++nth) {
    settle();
    auto* box = open_dialog<QMessageBox>();
    ASSERT_NE(box, nullptr) << "no question for copy " << nth + 1;
    EXPECT_TRUE(box->text().startsWith(question + QStringLiteral("\n\nCopy %1 of 2, autosaved ").arg(nth + 1)))
        << box->text().toStdString();
    for (QAbstractButton* b : box->buttons()) {
      // The first copy is restored and the second discarded, so a mix-up of the two would show in
      // the command sent and in the files left.
      if (b->text() == (nth == 0 ? QStringLiteral("Restore") : QStringLiteral("Discard"))) b->click();
    }
  }
  settle();
  EXPECT_EQ(open_dialog<QMessageBox>(), nullptr);
  ASSERT_EQ(sender.sent().size(), 1u);
  EXPECT_TRUE(testing::same(sender.sent()[0], workers::cmd::RestoreAutosave{offered[0].slot, source}));
  EXPECT_TRUE(std::filesystem::exists(offered[0].slot));
  EXPECT_FALSE(std::filesystem::exists(offered[1].slot));
}

// The question before leaving a changed project, in its standard form;
// closing it without a choice keeps the project (Cancel).
TEST(NativeDialogs, SaveChangesQuestionAnswers) {
  using dialogs::SaveChangesAnswer;
  const struct {
    const char* button;  // null: dismissed with Escape
    SaveChangesAnswer answer;
  } cases[] = {
      {"Save", SaveChangesAnswer::kSave},
      {"Don't Save", SaveChangesAnswer::kDontSave},
      {"Cancel", SaveChangesAnswer::kCancel},
      {nullptr, SaveChangesAnswer::kCancel},
  };
  for (const auto& c : cases) {
    std::vector<SaveChangesAnswer> answers;
    // The callback writes to `answers` by reference; settle() runs within the same round of the
    // loop, so the answer arrives while the vector exists.
    dialogs::ask_to_save_changes(QStringLiteral("trip"), dialogs::LeavingFor::kClosing, [&](SaveChangesAnswer a) { answers.push_back(a); });
    auto* box = open_dialog<QMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Save changes to \u201ctrip\u201d before closing?"));
    QStringList labels;
    for (QAbstractButton* b : box->buttons()) labels << b->text();
    // The order of a message box's buttons depends on the platform's style, so the labels are
    // sorted before they are compared.
    labels.sort();
    EXPECT_EQ(labels, (QStringList{"Cancel", "Don't Save", "Save"}));
    if (c.button == nullptr) {
      QTest::keyClick(box, Qt::Key_Escape);
    } else {
      for (QAbstractButton* b : box->buttons()) {
        if (b->text() == c.button) b->click();
      }
    }
    settle();
    // Comparing the whole vector also proves that the callback ran exactly once.
    EXPECT_EQ(answers, std::vector<SaveChangesAnswer>{c.answer}) << (c.button ? c.button : "Escape");
  }
}

// Save As of a project that has a file offers that file's name; a project
// never saved offers its name, and only a nameless one "Untitled".
TEST(NativeDialogs, SaveAsSuggestsTheProjectsName) {
  struct Case {
    const char* name;
    const char* file;  // the project's file, empty when never saved
    bool save_as;
    const char* suggested;
  };
  const Case cases[] = {
      {"Holiday cut", "/films/trip.tarvane", true, "trip.tarvane"},
      {"untitled", "", false, "untitled.tarvane"},
      {"", "", true, "Untitled.tarvane"},
  };
  testing::TempHome home;
  for (const Case& c : cases) {
    globals::Globals g;
    testing::RecordingSender sender;
    install_handlers(g, sender.link);
    globals::records::ProjectProjection project = g.editor_state->project();
    project.name = c.name;
    g.editor_state->set_project(project);
    // An empty `file` means never saved: no path is set, and the title below becomes empty too, as
    // the file name of an empty path.
    g.editor_state->set_has_project_path(*c.file != '\0');
    g.editor_state->set_project_path(QString::fromUtf8(c.file));
    g.editor_state->set_project_title(QFileInfo(QString::fromUtf8(c.file)).fileName());

    // A plain save, with `save_as` false, opens the dialog as well when the project has no file;
    // the second case relies on this.
    g.editor_state->save(c.save_as);
    auto* dialog = open_dialog<QFileDialog>();
    ASSERT_NE(dialog, nullptr) << c.name;
    auto* name_field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name_field, nullptr);
    EXPECT_EQ(name_field->text().toStdString(), c.suggested) << c.name;
    dialog->reject();
    settle();
    // Cancelling the dialog must not send a save to the worker.
    EXPECT_TRUE(sender.sent().empty()) << c.name;
  }
}

}  // namespace
}  // namespace tarvane::shell
