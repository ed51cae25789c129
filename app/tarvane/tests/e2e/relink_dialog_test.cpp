// The dialogs that relink missing files, the ones a person sees: the file
// dialog from the relink dialog's "Locate…" and from the tile's "Missing"
// pill, and the folder dialog from its "Locate folder", each say what they
// are for in their titles, not the toolkit's "Open" (which the project dialog
// shows too) or "Find Directory".

#include <gtest/gtest.h>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "shell/dialogs.hpp"

namespace tarvane::e2e {
namespace relink_dialog {

namespace fs = std::filesystem;

TEST(RelinkDialog, TheDialogsThatLocateMissingFilesSayWhatTheyAreFor) {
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
  // The relink dialog's buttons, then, that dialog put off, the library
  // tile's pill.
  struct Opener {
    const char* button;
    const char* title;
  };
  for (const Opener opener :
       {Opener{"locate_folder_button", "Relink Media from Folder"},
        Opener{"locate_button", "Relink Media"}, Opener{"missing_badge", "Relink Media"}}) {
    SCOPED_TRACE(opener.button);
    if (std::string_view(opener.button) == "missing_badge") {
      editor.click(editor.await_item(QStringLiteral("later_button")));
      ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.relink_dialog_open")));
    }
    editor.click(editor.await_item(QString::fromLatin1(opener.button)));
    QFileDialog* dialog = await_file_dialog();
    ASSERT_NE(dialog, nullptr) << "no file dialog";
    EXPECT_EQ(dialog->windowTitle().toStdString(), opener.title);
    dialog->reject();
    ASSERT_FALSE(dialog->isVisible());
  }
}

}  // namespace relink_dialog
}  // namespace tarvane::e2e
