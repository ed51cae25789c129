// Save As through the save dialog a person sees: the project goes to the
// name typed with ".tarvane" made its extension, and the question before a
// file is replaced names the file written, whether the name was typed with
// the extension or without it. A project another editor has open is not
// replaced without saying so.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <climits>
#include <fstream>
#include <functional>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "shell/dialogs.hpp"
#include "tarvane/models/persist.hpp"
#include "workers/project_file_lock.hpp"

namespace tarvane::e2e::save_as_names {
namespace {

namespace fs = std::filesystem;

QLineEdit* name_field(QFileDialog* dialog) {
  return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Types `name` into the dialog's name field and presses Return.
void type_name(QFileDialog* dialog, const QString& name) {
  QLineEdit* field = name_field(dialog);
  ASSERT_NE(field, nullptr);
  field->setText(name);
  QTest::keyClick(field, Qt::Key_Return);
}

QString text_of(const fs::path& path) { return QString::fromStdString(path.string()); }

TEST(SaveAsNames, TheQuestionBeforeAFileIsReplacedNamesTheFileWritten) {
  TempHome home("save-as-names");
  const fs::path two = home.path() / "two.tarvane";
  save_project_of_clip(workers::testing::media().video, two);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  fs::copy_file(two, home.path() / "one.tarvane");
  fs::copy_file(two, home.path() / "three.tarvane");
  std::ofstream(home.path() / "a.mp4") << "a film";
  // three.tarvane is open in another live editor of this machine.
  char host[HOST_NAME_MAX + 1] = {};
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  const fs::path held_lock = workers::project_lock_path(home.path() / "three.tarvane");
  std::ofstream(held_lock) << ::getppid() << ' ' << host << '\n';
  const std::string others_lock = e2e::bytes_of(held_lock);

  Editor editor;
  ASSERT_TRUE(editor.started());
  (void)editor.eval(QStringLiteral("EditorState.open_recent_project('%1')").arg(text_of(two)));
  ASSERT_TRUE(
      editor.wait_for(QStringLiteral("!AppState.show_home && EditorState.project_path === '%1'")
                          .arg(text_of(two))));
  editor.key(Qt::Key_M);  // a change of the user's, so a replaced file shows it
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 1")));
  shell::dialogs::answer_file_dialogs_with({});  // the dialog a person sees
  const auto saved_as = [&](const fs::path& file) {
    return editor
        .eval(QStringLiteral("EditorState.project_path === '%1' && !EditorState.project_dirty")
                  .arg(text_of(file)))
        .toBool();
  };

  const struct {
    const char* typed;  // in the dialog, without the extension
    const char* written;
    QString title;
    QString text;
    QString replace;
  } cases[] = {
      {"one", "one.tarvane", QStringLiteral("Save As"),
       QStringLiteral("\u201cone.tarvane\u201d already exists. Do you want to replace it?"),
       QStringLiteral("Replace")},
      {"three", "three.tarvane", QStringLiteral("Project in use"),
       QStringLiteral(
           "\u201cthree\u201d is open in another Tarvane window. If you replace it with this "
           "project, the window that saves last writes over the other's changes."),
       QStringLiteral("Replace Anyway")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const fs::path written = home.path() / c.written;
    const std::string before = e2e::bytes_of(written);
    editor.asked.clear();
    editor.question_texts.clear();
    editor.question_answers = {QStringLiteral("Cancel"), c.replace};
    editor.key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QFileDialog* dialog = await_file_dialog();
    ASSERT_NE(dialog, nullptr) << "no save dialog";
    type_name(dialog, text_of(home.path() / c.typed));
    ASSERT_TRUE(wait_until([&] { return !editor.asked.empty() || saved_as(written); }));
    ASSERT_EQ(editor.asked, std::vector<QString>{c.title}) << "replaced without a question";
    EXPECT_EQ(editor.question_texts.front(), c.text);
    // Cancel: the file stays, and the dialog is back with the name it would have.
    dialog = await_file_dialog();
    ASSERT_NE(dialog, nullptr) << "Cancel did not go back to the save dialog";
    EXPECT_EQ(e2e::bytes_of(written), before);
    ASSERT_NE(name_field(dialog), nullptr);
    EXPECT_EQ(name_field(dialog)->text().toStdString(), c.written);
    // Typed in full, the name is asked about alike; Replace writes it.
    type_name(dialog, name_field(dialog)->text());
    ASSERT_TRUE(wait_until([&] { return saved_as(written); }));
    EXPECT_EQ(editor.asked, (std::vector<QString>{c.title, c.title}));
    EXPECT_NE(e2e::bytes_of(written), before);
  }
  // The other editor still holds its lock, beside this one.
  EXPECT_TRUE(e2e::bytes_of(held_lock).starts_with(others_lock)) << e2e::bytes_of(held_lock);

  // A name with another extension keeps it in front: nothing is there to replace.
  editor.asked.clear();
  editor.key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  QFileDialog* dialog = await_file_dialog();
  ASSERT_NE(dialog, nullptr) << "no save dialog";
  type_name(dialog, text_of(home.path() / "a.mp4"));
  EXPECT_TRUE(wait_until([&] { return saved_as(home.path() / "a.mp4.tarvane"); }));
  EXPECT_TRUE(editor.asked.empty());
  EXPECT_EQ(e2e::bytes_of(home.path() / "a.mp4"), "a film");
  // The project left: the other editor's lock is as it was.
  EXPECT_EQ(e2e::bytes_of(held_lock), others_lock);
}

// Save As starts at the project's own file, in its folder, and a new
// project's first save at its name in the home folder, never in the folder
// the editor was started from; the project saved is called as its file is.
TEST(SaveAsNames, SaveAsStartsAtTheProjectsFileAndTheProjectTakesTheNameSaved) {
  TempHome home("save-as-start");
  const fs::path films = home.path() / "My Films";
  fs::create_directories(films);
  const fs::path promo = films / "promo film.tarvane";
  save_project_of_clip(workers::testing::media().video, home.path() / "draft.tarvane");
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  fs::copy_file(home.path() / "draft.tarvane", promo);

  Editor editor;
  ASSERT_TRUE(editor.started());
  (void)editor.eval(QStringLiteral("EditorState.open_recent_project('%1')").arg(text_of(promo)));
  ASSERT_TRUE(
      editor.wait_for(QStringLiteral("!AppState.show_home && EditorState.project_path === '%1'")
                          .arg(text_of(promo))));
  shell::dialogs::answer_file_dialogs_with({});  // the dialog a person sees

  const struct {
    const char* project;  // what is open when Save As is pressed
    std::function<void()> reach;
    fs::path folder;        // where the dialog starts
    const char* suggested;  // the name it offers
    QString replace;        // the answer to the question about the file there, if any
    fs::path written;
    const char* name;  // the project's name once saved
  } cases[] = {
      {"opened from a file", [] {}, films, "promo film.tarvane", QStringLiteral("Replace"), promo,
       "promo film"},
      {"new",
       [&] {
         editor.key(Qt::Key_N, Qt::ControlModifier);
         ASSERT_TRUE(editor.wait_for(QStringLiteral("!EditorState.has_project_path")));
       },
       home.path(),
       "untitled.tarvane",
       {},
       home.path() / "untitled.tarvane",
       "untitled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.project);
    c.reach();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    editor.key(Qt::Key_M);  // a change to save
    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project_dirty")));
    if (!c.replace.isEmpty()) editor.question_answers = {c.replace};
    editor.key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QFileDialog* dialog = await_file_dialog();
    ASSERT_NE(dialog, nullptr) << "no save dialog";
    EXPECT_EQ(fs::path(dialog->directory().absolutePath().toStdString()), c.folder);
    ASSERT_NE(name_field(dialog), nullptr);
    EXPECT_EQ(name_field(dialog)->text().toStdString(), c.suggested);
    // Enter takes what is offered.
    QTest::keyClick(name_field(dialog), Qt::Key_Return);
    ASSERT_TRUE(editor.wait_for(
        QStringLiteral("EditorState.project_path === '%1' && !EditorState.project_dirty")
            .arg(text_of(c.written))));
    EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.name")).toString().toStdString(),
              c.name);
    const auto stored = models::persist::read_project(c.written);
    ASSERT_TRUE(stored.has_value()) << stored.error().message();
    EXPECT_EQ(stored->name, c.name);
  }
}

}  // namespace
}  // namespace tarvane::e2e::save_as_names
