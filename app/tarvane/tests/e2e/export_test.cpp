// Exporting from the Export dialog: a clip made with ffmpeg is imported and
// placed on the timeline, the dialog picks a destination, the job's progress
// and outcome show in the dialog, the written file is checked with ffprobe,
// a second job to the same file is cancelled from the dialog and leaves the
// first one as it was, and Open shows the folder.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <QDesktopServices>
#include <QUrl>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "media_workers/media_fixtures.hpp"
#include "tarvane/support/temporary_files.hpp"
#include "workers/export_notes.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// Stands in for the desktop's file manager.
class FolderOpener : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened << url; }
};

TEST(ExportDialog, ExportsTheTimelineShowsProgressRevealsAndCancels) {
  TempHome home("export-dialog");
  const fs::path clip = home.path() / "clip.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i testsrc=size=320x180:rate=24:duration=6 -f lavfi -i sine=frequency=330:duration=6 "
      "-pix_fmt yuv420p -c:a aac -shortest " + clip.string()));
  const fs::path out = home.path() / "Movies" / "trip.mp4";
  fs::create_directories(out.parent_path());
  FolderOpener opener;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(clip));

  // The top bar opens the dialog; Browse… picks the destination.
  editor.click(editor.await_item(QStringLiteral("export_button")));
  ASSERT_NE(editor.await_item(QStringLiteral("ExportDialogLayer")), nullptr);
  editor.file_answers.push_back(QString::fromStdString(out.string()));
  editor.click(editor.await_item(QStringLiteral("browse_button")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("ExportState.destination === '%1'").arg(QString::fromStdString(out.string()))));
  QQuickItem* path = editor.await_item(QStringLiteral("path_label"));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->property("text").toString().toStdString(), out.string());
  choose(editor, QStringLiteral("resolution_dropdown"), QStringLiteral("720p"));

  // Export: the progress block shows while the job runs, then the outcome.
  bool saw_progress = false;
  click_slot(editor, QStringLiteral("ExportStartButton"));
  ASSERT_TRUE(wait_until(
      [&] {
        saw_progress = saw_progress || editor.item(QStringLiteral("progress_label")) != nullptr;
        return editor.eval(QStringLiteral("ExportState.export_done || ExportState.export_failed")).toBool();
      },
      std::chrono::seconds(120)));
  EXPECT_TRUE(saw_progress);
  ASSERT_TRUE(editor.eval(QStringLiteral("ExportState.export_done")).toBool())
      << editor.eval(QStringLiteral("ExportState.status_text")).toString().toStdString();
  QQuickItem* status = editor.await_item(QStringLiteral("status_slot"));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(editor.eval(QStringLiteral("ExportState.status_text")).toString().toStdString(),
            "Saved 1280×720, 144 frames to " + out.string());
  EXPECT_EQ(output_of("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                      "stream=codec_name,width,height,nb_read_frames -of csv=p=0 '" + out.string() + "'"),
            "h264,1280,720,144");
  EXPECT_EQ(output_of("ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of csv=p=0 '" +
                      out.string() + "'"),
            "aac");

  // Open reveals the file and leaves the dialog as it is; Done closes it.
  click_slot(editor, QStringLiteral("ExportOpenButton"));
  ASSERT_TRUE(wait_until([&] { return !opener.opened.isEmpty(); }));
  EXPECT_EQ(opener.opened.front(), QUrl::fromLocalFile(QString::fromStdString(out.parent_path().string())));
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  EXPECT_TRUE(editor.eval(QStringLiteral("AppState.export_dialog_open && ExportState.export_done")).toBool());
  // With no file manager to answer, the dialog says so and where the file is.
  click_slot(editor, QStringLiteral("ExportOpenButton"));
  EXPECT_TRUE(editor.wait_for(QStringLiteral("ExportState.status_text === 'No file manager opened. The export is at %1'")
                                  .arg(QString::fromStdString(out.string()))));
  click_slot(editor, QStringLiteral("ExportDoneButton"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.export_dialog_open")));
  EXPECT_FALSE(editor.eval(QStringLiteral("ExportState.export_done")).toBool());

  // A second export to the same file, at 2160p so that it runs long enough,
  // is cancelled: the finished one stays as it was, nothing else is left.
  const std::string finished = bytes_of(out);
  editor.click(editor.await_item(QStringLiteral("export_button")));
  ASSERT_NE(editor.await_item(QStringLiteral("ExportDialogLayer")), nullptr);
  EXPECT_EQ(editor.eval(QStringLiteral("ExportState.destination")).toString().toStdString(), out.string());
  choose(editor, QStringLiteral("resolution_dropdown"), QStringLiteral("2160p (4K)"));
  // Not chosen just now: the editor asks before replacing it.
  editor.question_answers.push_back(QStringLiteral("Replace"));
  click_slot(editor, QStringLiteral("ExportStartButton"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("ExportState.exporting")));
  click_slot(editor, QStringLiteral("ExportAbortButton"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("ExportState.export_failed"), std::chrono::seconds(60)));
  EXPECT_EQ(editor.eval(QStringLiteral("ExportState.status_text")).toString(), QStringLiteral("Export cancelled"));
  EXPECT_EQ(editor.question_texts,
            std::vector<QString>{
                QStringLiteral("\u201ctrip.mp4\u201d already exists. Do you want to replace it?")});
  EXPECT_TRUE(bytes_of(out) == finished) << "the finished export was changed";
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out.parent_path())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"trip.mp4"});
  QQuickItem* close = editor.await_item(QStringLiteral("ExportDoneButton"));
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(editor.eval(QStringLiteral("AppState.export_dialog_open")).toBool(), true);
  editor.key(Qt::Key_Escape);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.export_dialog_open")));
}

// The export dialog opens on the project's own name in the project's folder,
// and for a project never saved in the user's Videos folder; a destination
// the user picked stays that project's.
TEST(ExportDialog, TheDefaultDestinationIsTheProjectsNameInItsFolder) {
  TempHome home("export-default");
  fs::create_directories(home.path() / "Videos");
  fs::create_directories(home.path() / "films");
  Editor editor;
  ASSERT_TRUE(editor.started());
  const auto open_dialog_on = [&](const fs::path& expected) {
    editor.click(editor.await_item(QStringLiteral("export_button")));
    ASSERT_NE(editor.await_item(QStringLiteral("ExportDialogLayer")), nullptr);
    EXPECT_EQ(editor.eval(QStringLiteral("ExportState.destination")).toString().toStdString(), expected.string());
    editor.key(Qt::Key_Escape);
    ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.export_dialog_open")));
  };
  ASSERT_TRUE(editor.new_project());
  open_dialog_on(home.path() / "Videos" / "untitled.mp4");
  editor.file_answers.push_back(QString::fromStdString((home.path() / "films" / "trip.tarvane").string()));
  editor.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
  open_dialog_on(home.path() / "films" / "trip.mp4");

  const fs::path picked = home.path() / "Videos" / "final.mp4";
  editor.click(editor.await_item(QStringLiteral("export_button")));
  ASSERT_NE(editor.await_item(QStringLiteral("ExportDialogLayer")), nullptr);
  editor.file_answers.push_back(QString::fromStdString(picked.string()));
  editor.click(editor.await_item(QStringLiteral("browse_button")));
  ASSERT_TRUE(wait_until([&] { return editor.file_answers.empty(); }));
  editor.key(Qt::Key_Escape);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.export_dialog_open")));
  open_dialog_on(picked);
  ASSERT_TRUE(editor.new_project());
  open_dialog_on(home.path() / "Videos" / "untitled.mp4");
}

TEST(ExportDialog, AFileThereIsReplacedOnlyWhenTheUserSaysSo) {
  TempHome home("export-replace");
  // Another project's movie at the default destination, which every
  // project's export dialog opens on.
  const fs::path movie = home.path() / "Movies" / "untitled.mp4";
  fs::create_directories(movie.parent_path());
  std::ofstream(movie, std::ios::binary) << "another project's movie";

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(workers::testing::media().video));
  editor.click(editor.await_item(QStringLiteral("export_button")));
  ASSERT_NE(editor.await_item(QStringLiteral("ExportDialogLayer")), nullptr);
  ASSERT_EQ(editor.eval(QStringLiteral("ExportState.destination")).toString().toStdString(),
            movie.string());
  const QString question =
      QStringLiteral("\u201cuntitled.mp4\u201d already exists. Do you want to replace it?");

  // Cancel: nothing is written and the dialog stays as it was, ready to export.
  editor.question_answers.push_back(QStringLiteral("Cancel"));
  click_slot(editor, QStringLiteral("ExportStartButton"));
  ASSERT_TRUE(wait_until([&] { return editor.question_texts.size() == 1; }));
  EXPECT_EQ(editor.question_texts.back(), question);
  EXPECT_FALSE(wait_until(
      [&] {
        return editor.eval(QStringLiteral("ExportState.exporting || ExportState.export_done"))
            .toBool();
      },
      std::chrono::seconds(1)));
  EXPECT_TRUE(editor.eval(QStringLiteral("AppState.export_dialog_open")).toBool());
  EXPECT_NE(editor.item(QStringLiteral("ExportStartButton")), nullptr);
  EXPECT_EQ(bytes_of(movie), "another project's movie");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(movie.parent_path())) ++files;
  EXPECT_EQ(files, 1u);

  // Replace: the export writes over it.
  editor.question_answers.push_back(QStringLiteral("Replace"));
  click_slot(editor, QStringLiteral("ExportStartButton"));
  ASSERT_TRUE(export_ended(editor));
  EXPECT_TRUE(editor.eval(QStringLiteral("ExportState.export_done")).toBool())
      << editor.eval(QStringLiteral("ExportState.status_text")).toString().toStdString();
  EXPECT_EQ(editor.question_texts, (std::vector<QString>{question, question}));
  EXPECT_EQ(
      output_of(
          "ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of csv=p=0 '" +
          movie.string() + "'"),
      "h264");
  click_slot(editor, QStringLiteral("ExportDoneButton"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.export_dialog_open")));

  // A file chosen in the save dialog just now is not asked about again (the
  // save dialog asked); the next export to it, later, is.
  editor.click(editor.await_item(QStringLiteral("export_button")));
  ASSERT_NE(editor.await_item(QStringLiteral("ExportDialogLayer")), nullptr);
  editor.file_answers.push_back(QString::fromStdString(movie.string()));
  editor.click(editor.await_item(QStringLiteral("browse_button")));
  ASSERT_TRUE(wait_until([&] { return editor.file_answers.empty(); }));
  click_slot(editor, QStringLiteral("ExportStartButton"));
  ASSERT_TRUE(export_ended(editor));
  EXPECT_TRUE(editor.eval(QStringLiteral("ExportState.export_done")).toBool());
  EXPECT_EQ(editor.question_texts.size(), 2u);
}

// With the captions ticked, a caption file of the movie's name beside it is
// asked about too, alone or with the movie, and kept on Cancel.
TEST(ExportDialog, TheCaptionsBesideTheMovieAreReplacedOnlyWhenTheUserSaysSo) {
  TempHome home("export-replace-captions");
  const fs::path movie = home.path() / "Movies" / "untitled.mp4";
  const fs::path captions = home.path() / "Movies" / "untitled.srt";
  fs::create_directories(movie.parent_path());
  const std::string own = "1\n00:00:00,000 --> 00:00:01,000\nThe user's own captions.\n";
  std::ofstream(captions, std::ios::binary) << own;
  const fs::path project_captions = home.path() / "project.srt";
  std::ofstream(project_captions, std::ios::binary)
      << "1\n00:00:00,000 --> 00:00:00,500\nThe project's caption.\n";

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(workers::testing::media().video));
  editor.file_answers.push_back(QString::fromStdString(project_captions.string()));
  (void)editor.eval(QStringLiteral("EditorState.import_media()"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.notice_title === 'Captions imported'")));
  editor.key(Qt::Key_Escape);
  const auto open_dialog = [&] {
    editor.click(editor.await_item(QStringLiteral("export_button")));
    ASSERT_NE(editor.await_item(QStringLiteral("ExportDialogLayer")), nullptr);
    ASSERT_EQ(editor.eval(QStringLiteral("ExportState.destination")).toString().toStdString(), movie.string());
    if (!editor.eval(QStringLiteral("ExportState.write_captions")).toBool())
      editor.click(editor.await_item(QStringLiteral("captions_box")));
    ASSERT_TRUE(editor.wait_for(QStringLiteral("ExportState.write_captions")));
  };
  open_dialog();
  editor.question_answers.push_back(QStringLiteral("Cancel"));
  click_slot(editor, QStringLiteral("ExportStartButton"));
  ASSERT_TRUE(wait_until([&] { return editor.question_texts.size() == 1; }));
  EXPECT_EQ(editor.question_texts.back(),
            QStringLiteral("\u201cuntitled.srt\u201d already exists. Do you want to replace it?"));
  EXPECT_FALSE(wait_until(
      [&] { return editor.eval(QStringLiteral("ExportState.exporting || ExportState.export_done")).toBool(); },
      std::chrono::seconds(1)));
  EXPECT_EQ(bytes_of(captions), own);
  EXPECT_FALSE(fs::exists(movie));

  editor.question_answers.push_back(QStringLiteral("Replace"));
  click_slot(editor, QStringLiteral("ExportStartButton"));
  ASSERT_TRUE(export_ended(editor));
  EXPECT_TRUE(editor.eval(QStringLiteral("ExportState.export_done")).toBool())
      << editor.eval(QStringLiteral("ExportState.status_text")).toString().toStdString();
  EXPECT_NE(bytes_of(captions).find("The project's caption."), std::string::npos)
      << bytes_of(captions);
  click_slot(editor, QStringLiteral("ExportDoneButton"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.export_dialog_open")));

  // Both there now: one question names both.
  open_dialog();
  editor.question_answers.push_back(QStringLiteral("Cancel"));
  click_slot(editor, QStringLiteral("ExportStartButton"));
  ASSERT_TRUE(wait_until([&] { return editor.question_texts.size() == 3; }));
  EXPECT_EQ(editor.question_texts.back(),
            QStringLiteral("\u201cuntitled.mp4\u201d and \u201cuntitled.srt\u201d already exist. Do you want to "
                           "replace them?"));
}

// A project saved beside its footage under the footage's name exports by
// default to the footage's own name: the export is refused in words without
// asking to replace it, the footage stays, and another name exports.
TEST(ExportDialog, TheProjectsOwnFootageIsNeverWrittenOver) {
  TempHome home("export-own-footage");
  const fs::path footage = home.path() / "interview.mp4";
  fs::copy_file(workers::testing::media().video, footage);
  const std::string bytes = bytes_of(footage);

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(footage));
  editor.file_answers.push_back(QString::fromStdString((home.path() / "interview.tarvane").string()));
  editor.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
  editor.click(editor.await_item(QStringLiteral("export_button")));
  ASSERT_NE(editor.await_item(QStringLiteral("ExportDialogLayer")), nullptr);
  ASSERT_EQ(editor.eval(QStringLiteral("ExportState.destination")).toString().toStdString(), footage.string());

  click_slot(editor, QStringLiteral("ExportStartButton"));
  ASSERT_TRUE(export_ended(editor));
  EXPECT_TRUE(editor.eval(QStringLiteral("ExportState.export_failed")).toBool());
  EXPECT_EQ(
      editor.eval(QStringLiteral("ExportState.status_text")).toString(),
      QStringLiteral("Export failed: the movie would replace \u201cinterview.mp4\u201d, which the "
                     "project uses as media; choose another name"));
  EXPECT_TRUE(editor.question_texts.empty());
  EXPECT_EQ(bytes_of(footage), bytes);
  click_slot(editor, QStringLiteral("ExportDoneButton"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.export_dialog_open")));

  const fs::path cut = home.path() / "interview cut.mp4";
  editor.click(editor.await_item(QStringLiteral("export_button")));
  ASSERT_NE(editor.await_item(QStringLiteral("ExportDialogLayer")), nullptr);
  editor.file_answers.push_back(QString::fromStdString(cut.string()));
  editor.click(editor.await_item(QStringLiteral("browse_button")));
  ASSERT_TRUE(wait_until([&] { return editor.file_answers.empty(); }));
  click_slot(editor, QStringLiteral("ExportStartButton"));
  ASSERT_TRUE(export_ended(editor));
  EXPECT_TRUE(editor.eval(QStringLiteral("ExportState.export_done")).toBool())
      << editor.eval(QStringLiteral("ExportState.status_text")).toString().toStdString();
  EXPECT_EQ(bytes_of(footage), bytes);
  EXPECT_EQ(output_of("ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of csv=p=0 '" +
                      cut.string() + "'"),
            "h264");
}

// An export killed while it wrote (kill -9) leaves its hidden temporary
// beside the destination; the next start of the editor removes it, and
// nothing else of the folder.
TEST(ExportDialog, AKilledExportsTemporaryIsGoneAtTheNextStart) {
  TempHome home("export-killed");
  const fs::path movies = home.path() / "Movies";
  fs::create_directories(movies);
  std::ofstream(movies / "holiday.mp4") << "the user's film";
  // The export's process, ended as a kill ends it: nothing of it is undone.
  const pid_t exporter = ::fork();
  if (exporter == 0) {
    (void)new support::TemporaryFolderNote(workers::export_notes_dir(), movies);
    std::ofstream(support::sibling_temporary(movies / "trip.mp4")) << "the first 15 MB of a film";
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(exporter, &status, 0), exporter);
  const auto files = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(movies)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  ASSERT_EQ(files().size(), 2u) << "the killed export left no temporary";

  Editor editor;
  ASSERT_TRUE(editor.started());
  EXPECT_EQ(files(), std::vector<std::string>{"holiday.mp4"});
}

}  // namespace
}  // namespace tarvane::e2e

#include "export_test.moc"
