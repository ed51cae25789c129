// Media that cannot be imported, through the real window: the error dialog
// names each refused file with its reason, one dialog for several, and the
// files that could be imported are kept.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <fstream>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "media_workers/media_fixtures.hpp"
#include "shell/dialogs.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

TEST(FailedImport, TheErrorDialogNamesEachRefusedFileAndTheGoodOneIsKept) {
  TempHome home("failed-import");
  const fs::path corrupt = home.path() / "corrupt.mp4";
  const fs::path empty = home.path() / "empty.mov";
  const fs::path folder = home.path() / "x.mp4";
  const fs::path good = home.path() / "good.mp4";
  const fs::path silence = home.path() / "silence.wav";
  { std::ofstream(corrupt, std::ios::binary) << std::string(8192, '\x17') << "damaged"; }
  { std::ofstream create(empty); }
  fs::create_directories(folder);
  ASSERT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i testsrc=size=160x90:rate=24:duration=1 -pix_fmt yuv420p " +
                                           good.string()));
  // A recording that stopped before its first sample: a header alone.
  ASSERT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i anullsrc=r=48000:cl=mono -frames:a 0 " +
                                           silence.string()));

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
  for (const fs::path& file : {empty, good, silence, folder}) {
    editor.file_answers.push_back(QString::fromStdString(file.string()));
    (void)editor.eval(QStringLiteral("EditorState.import_media()"));
  }
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.count === 1")));
  const std::string expected =
      "Couldn't import 3 files:\n" + empty.string() + ": the file is empty\n" + silence.string() +
      ": the file holds no sound\n" + folder.string() + ": it is a folder, not a file";
  ASSERT_TRUE(
      editor.wait_for(QStringLiteral("EditorState.error_message.split('\\n').length === 4")));
  message = editor.await_item(QStringLiteral("message_label"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->property("text").toString().toStdString(), expected);
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.media.get(0).name")).toString(), QStringLiteral("good"));
}

// Several names typed at once into the toolkit's own file dialog, quoted as
// it wants them: each file is imported, or named with its reason in one error
// dialog. A file the user may not read is among them only when the tests run
// as an ordinary user: reading is never refused to root.
TEST(FailedImport, SeveralNamesTypedInTheFileDialogAreEachImportedOrNamed) {
  TempHome home("typed-import");
  const fs::path good = home.path() / "good.mp4";
  const fs::path second = home.path() / "second.mp4";
  const fs::path corrupt = home.path() / "corrupt.mp4";
  const fs::path locked = home.path() / "locked.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i testsrc=size=160x90:rate=24:duration=1 -pix_fmt yuv420p " + good.string()));
  fs::copy_file(good, second);
  { std::ofstream(corrupt, std::ios::binary) << std::string(8192, '\x17') << "damaged"; }
  const bool as_root = ::geteuid() == 0;
  QString typed = QStringLiteral("\"good.mp4\" \"corrupt.mp4\" \"second.mp4\"");
  std::string expected =
      "Couldn't import " + corrupt.string() + ": it is not a media file, or it is damaged";
  if (!as_root) {
    fs::copy_file(good, locked);
    fs::permissions(locked, fs::perms::none);
    typed += QStringLiteral(" \"locked.mp4\"");
    expected = "Couldn't import 2 files:\n" + corrupt.string() +
               ": it is not a media file, or it is damaged\n" + locked.string() +
               ": you don't have permission to read it";
  }

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  shell::dialogs::answer_file_dialogs_with({});  // the dialog a person sees
  editor.click(editor.await_item(QStringLiteral("import_button")));
  QFileDialog* dialog = await_file_dialog();
  ASSERT_NE(dialog, nullptr) << "no file dialog";
  dialog->setDirectory(QString::fromStdString(home.path().string()));
  auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setText(typed);
  QTest::keyClick(name, Qt::Key_Return);

  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.count === 2")))
      << "the files typed together were not each imported";
  QQuickItem* message = editor.await_item(QStringLiteral("message_label"));
  ASSERT_NE(message, nullptr) << "no error dialog for the file that could not be imported";
  const auto shown = [&] { return message->property("text").toString().toStdString(); };
  EXPECT_TRUE(wait_until([&] { return shown() == expected; })) << shown();
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.media.get(0).name")).toString(),
            QStringLiteral("good"));
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.media.get(1).name")).toString(),
            QStringLiteral("second"));
}

}  // namespace
}  // namespace tarvane::e2e
