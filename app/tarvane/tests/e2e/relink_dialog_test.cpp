// The file dialog that relinks a missing file, the one a person sees: from
// the relink dialog's "Locate…" and from the tile's "Missing" pill it says
// what it is for in its title, not the toolkit's "Open", which the project
// dialog shows too.

#include <gtest/gtest.h>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "shell/dialogs.hpp"

namespace tarvane::e2e {
namespace relink_dialog {

namespace fs = std::filesystem;

TEST(RelinkDialog, TheDialogThatLocatesAMissingFileIsTitledRelinkMedia) {
  TempHome home("relink-dialog");
  const fs::path clip = home.path() / "clip.mp4";
  fs::copy_file(workers::testing::media().video, clip);
  const fs::path project = home.path() / "trip.tarvane";
  ASSERT_NO_FATAL_FAILURE(save_project_of_clip(clip, project));
  fs::remove(clip);

  Editor editor;
  ASSERT_TRUE(editor.started());
  editor.file_answers.push_back(QString::fromStdString(project.string()));
  editor.key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.missing_media_count === 1")));
  shell::dialogs::answer_file_dialogs_with({});  // the dialog a person sees
  // The relink dialog's row, then, that dialog put off, the library tile's pill.
  for (const char* opener : {"locate_button", "missing_badge"}) {
    SCOPED_TRACE(opener);
    if (std::string_view(opener) == "missing_badge") {
      editor.click(editor.await_item(QStringLiteral("later_button")));
      ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.relink_dialog_open")));
    }
    editor.click(editor.await_item(QString::fromLatin1(opener)));
    QFileDialog* dialog = await_file_dialog();
    ASSERT_NE(dialog, nullptr) << "no file dialog";
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Relink Media");
    dialog->reject();
    ASSERT_FALSE(dialog->isVisible());
  }
}

}  // namespace relink_dialog
}  // namespace tarvane::e2e
