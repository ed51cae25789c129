// Media that cannot be imported, through the real window: the error dialog
// names each refused file with its reason, one dialog for several, and the
// files that could be imported are kept.

#include <gtest/gtest.h>

#include <fstream>

#include "editor_driver.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

TEST(FailedImport, TheErrorDialogNamesEachRefusedFileAndTheGoodOneIsKept) {
  TempHome home("failed-import");
  const fs::path corrupt = home.path() / "corrupt.mp4";
  const fs::path empty = home.path() / "empty.mov";
  const fs::path folder = home.path() / "x.mp4";
  const fs::path good = home.path() / "good.mp4";
  { std::ofstream(corrupt, std::ios::binary) << std::string(8192, '\x17') << "damaged"; }
  { std::ofstream create(empty); }
  fs::create_directories(folder);
  ASSERT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i testsrc=size=160x90:rate=24:duration=1 -pix_fmt yuv420p " +
                                           good.string()));

  Editor editor;
  ASSERT_TRUE(editor.started());
  editor.click(editor.await_item(QStringLiteral("new_project_card")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.show_home")));

  // A corrupt file alone: the dialog names it and says why.
  editor.file_answers.push_back(QString::fromStdString(corrupt.string()));
  editor.click(editor.await_item(QStringLiteral("import_button")));
  QQuickItem* message = editor.await_item(QStringLiteral("message_label"));
  ASSERT_NE(message, nullptr) << "no error dialog after a corrupt import";
  EXPECT_EQ(message->property("text").toString().toStdString(),
            "Couldn't import " + corrupt.string() + ": it is not a media file, or it is damaged");
  editor.click(editor.await_item(QStringLiteral("ok_button")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message === ''")));

  // Several picked in a row: one dialog lists every refusal, the good file is in the library.
  for (const fs::path& file : {empty, good, folder}) {
    editor.file_answers.push_back(QString::fromStdString(file.string()));
    (void)editor.eval(QStringLiteral("EditorState.import_media()"));
  }
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.count === 1")));
  const std::string expected = "Couldn't import 2 files:\n" + empty.string() + ": the file is empty\n" +
                               folder.string() + ": it is a folder, not a file";
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message.split('\\n').length === 3")));
  message = editor.await_item(QStringLiteral("message_label"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->property("text").toString().toStdString(), expected);
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.media.get(0).name")).toString(), QStringLiteral("good"));
}

}  // namespace
}  // namespace tarvane::e2e
