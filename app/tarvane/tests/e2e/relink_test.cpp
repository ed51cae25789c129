// Missing media: a source file moved away; reopening the project opens the
// relink dialog, which finds the file in the folder the user points at, or
// the tile's "Missing" pill points it at another file, which may be shorter
// than the clips that use it; a file replaced on disk while the project is
// open is followed, and so is one replaced while it was closed; one cut short
// while it was closed is told of.

#include <gtest/gtest.h>

#include <QColor>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "globals/frame_view.hpp"
#include "media_workers/media_fixtures.hpp"
#include "shell/command_sender.hpp"
#include "shell/dialogs.hpp"
#include "shell/recent.hpp"
#include "short_media.hpp"
#include "tarvane/models/media_analysis.hpp"
#include "tarvane/models/persist.hpp"
#include "workers/preview_command.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// Opens the project, one of whose files is missing, and answers the relink
// dialog "Later".
void open_and_relink_later(Editor& editor, const fs::path& project) {
  editor.file_answers.push_back(QString::fromStdString(project.string()));
  editor.key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.missing_media_count === 1")));
  editor.click(editor.await_item(QStringLiteral("later_button")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.relink_dialog_open")));
}

// The mean luma (0 to 255) of the movie's picture at `seconds`, -1 when none.
int luma_at(const fs::path& movie, double seconds) {
  const std::string luma = output_of("ffmpeg -v error -ss " + std::to_string(seconds) + " -i '" + movie.string() +
                                     "' -frames:v 1 -vf scale=1:1 -f rawvideo -pix_fmt gray - | od -An -tu1");
  return luma.empty() ? -1 : std::stoi(luma);
}

// The loudest sample of the movie's sound in [from, from + length) seconds, in dB.
double peak_db(const fs::path& movie, double from, double length) {
  const std::string report = output_of("ffmpeg -ss " + std::to_string(from) + " -t " + std::to_string(length) +
                                       " -i '" + movie.string() + "' -af volumedetect -f null - 2>&1");
  const auto at = report.find("max_volume: ");
  return at == std::string::npos ? 0.0 : std::stod(report.substr(at + 12));
}

// The one clip's file is back: the tile loses its pill and shows the picture,
// and so do the player, the clip's filmstrip and its waveform.
void expect_shown_again(Editor& editor) {
  EXPECT_TRUE(editor.wait_for(QStringLiteral("!EditorState.project.media.get(0).missing")))
      << "the tile still says that its file is missing";
  EXPECT_TRUE(wait_until([&] { return editor.item(QStringLiteral("missing_badge")) == nullptr; }));
  EXPECT_TRUE(wait_until([&] { return shows_picture(tile_thumbnail(editor, QStringLiteral("clip"))); }))
      << "the tile shows no picture";
  auto* player = qobject_cast<globals::FrameView*>(editor.await_item(QStringLiteral("frame_image")));
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(wait_until([&] { return shows_picture(player->frame()); })) << "the player leaves the clip out";
  EXPECT_TRUE(wait_until([&] { return shows_picture(first_strip_tile(editor, QStringLiteral("ClipFilmstrip"))); }))
      << "the clip's filmstrip shows no picture";
  EXPECT_TRUE(wait_until([&] { return shows_picture(first_strip_tile(editor, QStringLiteral("ClipWaveformBand"))); }))
      << "the clip's waveform shows nothing";
}

TEST(RelinkScenario, ReopenedProjectFindsMovedMediaInAChosenFolder) {
  TempHome home("relink");
  const fs::path clip = home.path() / "footage" / "clip.mp4";
  const fs::path moved = home.path() / "archive" / "clip.mp4";
  fs::create_directories(clip.parent_path());
  fs::create_directories(moved.parent_path());
  fs::copy_file(workers::testing::media().video, clip);
  const fs::path project = home.path() / "trip.tarvane";
  save_project_of_clip(clip, project);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  fs::rename(clip, moved);

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.recent_projects.count === 1")));
  editor.click(editor.await_item(QStringLiteral("name_label")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.missing_media_count === 1")));
  QQuickItem* locate = editor.await_item(QStringLiteral("locate_folder_button"));
  ASSERT_NE(locate, nullptr) << "the relink dialog opens by itself";
  EXPECT_TRUE(editor.eval(QStringLiteral("EditorState.project.media.get(0).missing")).toBool());

  editor.file_answers.push_back(QString::fromStdString(moved.parent_path().string()));
  editor.click(locate);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.missing_media_count === 0")));
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.media.get(0).path")).toString().toStdString(),
            moved.string());
  EXPECT_FALSE(editor.eval(QStringLiteral("EditorState.project.media.get(0).missing")).toBool());
  // With nothing missing any more the dialog has closed.
  EXPECT_TRUE(editor.wait_for(QStringLiteral("!AppState.relink_dialog_open")));
}

// The folder typed into the folder dialog, a row of the folder shown, as a
// person picks one without clicking: by its name, or by its whole path as
// the completion leaves it, with a closing slash. The clip is found in it as
// in a folder chosen from the list.
TEST(RelinkScenario, AFolderTypedIntoTheDialogIsSearchedAsAChosenOne) {
  for (const bool whole_path : {false, true}) {
    SCOPED_TRACE(whole_path ? "its whole path" : "its name");
    TempHome home("relink-typed");
    const fs::path clip = home.path() / "footage" / "clip.mp4";
    const fs::path moved = home.path() / "archive" / "clip.mp4";
    fs::create_directories(clip.parent_path());
    fs::create_directories(moved.parent_path());
    fs::copy_file(workers::testing::media().video, clip);
    const fs::path project = home.path() / "trip.tarvane";
    save_project_of_clip(clip, project);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    fs::rename(clip, moved);

    Editor editor;
    ASSERT_TRUE(editor.started());
    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.recent_projects.count === 1")));
    editor.click(editor.await_item(QStringLiteral("name_label")));
    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.missing_media_count === 1")));
    shell::dialogs::answer_file_dialogs_with({});  // the dialog a person sees
    editor.click(editor.await_item(QStringLiteral("locate_folder_button")));
    QFileDialog* dialog = await_file_dialog();
    ASSERT_NE(dialog, nullptr) << "no folder dialog";
    dialog->setDirectory(QString::fromStdString(home.path().string()));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setFocus();
    QTest::keyClicks(name, whole_path ? QString::fromStdString(moved.parent_path().string() + "/")
                                      : QStringLiteral("archive"));
    QTest::keyClick(name, Qt::Key_Return);

    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.missing_media_count === 0")))
        << "the typed folder was not searched";
    EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.media.get(0).path")).toString().toStdString(),
              moved.string());
    EXPECT_TRUE(editor.wait_for(QStringLiteral("!AppState.relink_dialog_open")));
  }
}

TEST(RelinkScenario, LaterLeavesTheMissingClipOutOfThePlayerAndDrawsTheRest) {
  TempHome home("relink-later");
  const fs::path clip = home.path() / "footage" / "clip.mp4";
  fs::create_directories(clip.parent_path());
  fs::copy_file(workers::testing::media().video, clip);
  const fs::path project = home.path() / "trip.tarvane";
  {
    // The video on the first track, a still on a track of its own.
    Editor editor;
    ASSERT_TRUE(editor.started());
    ASSERT_TRUE(editor.new_project_with_clip(clip));
    editor.file_answers.push_back(QString::fromStdString(workers::testing::media().image.string()));
    (void)editor.eval(QStringLiteral("EditorState.import_media()"));
    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.count === 2")));
    (void)editor.eval(QStringLiteral(
        "EditorState.drop_media(EditorState.project.media.get(1).id, '', 0, 0, false)"));
    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 2")));
    editor.file_answers.push_back(QString::fromStdString(project.string()));
    editor.key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(editor.wait_for(
        QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
  }
  fs::remove(clip);

  Editor editor;
  ASSERT_TRUE(editor.started());
  open_and_relink_later(editor, project);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  // The player draws the still; the missing video is left out, not the frame.
  auto* player =
      qobject_cast<globals::FrameView*>(editor.await_item(QStringLiteral("frame_image")));
  ASSERT_NE(player, nullptr);
  editor.key(Qt::Key_Right);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playhead === 1")));
  EXPECT_TRUE(wait_until([&] { return shows_picture(player->frame()); }))
      << "the player is blank: brightness " << mean_brightness(player->frame());
}

TEST(RelinkScenario, AShorterFileShowsAndSoundsNothingPastItsEndAndTheExportSucceeds) {
  TempHome home("relink-shorter");
  const fs::path clip = home.path() / "footage" / "clip.mp4";
  const fs::path shorter = home.path() / "footage" / "clip2.mp4";
  fs::create_directories(clip.parent_path());
  for (const auto& [file, seconds] : {std::pair{clip, 6}, std::pair{shorter, 4}}) {
    ASSERT_TRUE(workers::testing::run_ffmpeg(
        "-f lavfi -i testsrc=size=320x180:rate=24:duration=" + std::to_string(seconds) +
        " -f lavfi -i sine=frequency=440:duration=" + std::to_string(seconds) +
        " -pix_fmt yuv420p -c:a aac -shortest " + file.string()));
  }
  const fs::path project = home.path() / "trip.tarvane";
  save_project_of_clip(clip, project);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  fs::rename(clip, home.path() / "clip.mp4");

  // Opened with the file away: "Later", then the tile's pill points the
  // media at the 4-second file.
  Editor editor;
  ASSERT_TRUE(editor.started());
  open_and_relink_later(editor, project);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  editor.file_answers.push_back(QString::fromStdString(shorter.string()));
  editor.click(editor.await_item(QStringLiteral("missing_badge")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.missing_media_count === 0")));
  QQuickItem* message = editor.await_item(QStringLiteral("message_label"));
  ASSERT_NE(message, nullptr) << "the relink does not say that the file is shorter";
  EXPECT_EQ(message->property("text").toString().toStdString(),
            "1 clip uses more of \u201cclip\u201d than the 4.0 s of clip2.mp4");
  // The relink was made: a note, not a failure.
  EXPECT_EQ(editor.await_item(QStringLiteral("title_label"))->property("text").toString().toStdString(),
            "Media relinked");
  editor.click(editor.await_item(QStringLiteral("ok_button")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message === ''")));
  // The relink stays: the clip keeps its 6 seconds.
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).duration")).toInt(),
            144);

  // The new file's pictures reach the tile and the clip's filmstrip.
  EXPECT_TRUE(wait_until([&] { return shows_picture(tile_thumbnail(editor, QStringLiteral("clip2"))); }))
      << "the relinked tile shows no picture";
  EXPECT_TRUE(wait_until([&] { return shows_picture(first_strip_tile(editor, QStringLiteral("ClipFilmstrip"))); }))
      << "the relinked clip's filmstrip shows no picture";
  // The filmstrip ends where the 4-second file does, two thirds along the clip.
  QQuickItem* loader = editor.item(QStringLiteral("ClipFilmstrip"));
  ASSERT_NE(loader, nullptr);
  auto* strip = loader->property("item").value<QQuickItem*>();
  ASSERT_NE(strip, nullptr);
  const double clip_width = strip->property("host").value<QObject*>()->property("clip_width").toDouble();
  EXPECT_NEAR(strip->width(), clip_width * 4 / 6, 1.0) << "along a clip " << clip_width << " px wide";

  // The player shows the file up to its end and nothing after it.
  auto* player = qobject_cast<globals::FrameView*>(editor.await_item(QStringLiteral("frame_image")));
  ASSERT_NE(player, nullptr);
  seek(editor, 36);
  EXPECT_TRUE(wait_until([&] { return shows_picture(player->frame()); }));
  seek(editor, 120);
  EXPECT_TRUE(wait_until([&] { return !shows_picture(player->frame()) && mean_brightness(player->frame()) < 8; }))
      << "past the file's end the player shows a picture, brightness " << mean_brightness(player->frame());

  // The export draws nothing and sounds nothing past the file's end.
  const fs::path out = home.path() / "trip.mp4";
  editor.click(editor.await_item(QStringLiteral("export_button")));
  ASSERT_NE(editor.await_item(QStringLiteral("ExportDialogLayer")), nullptr);
  editor.file_answers.push_back(QString::fromStdString(out.string()));
  editor.click(editor.await_item(QStringLiteral("browse_button")));
  editor.click(editor.await_item(QStringLiteral("ExportStartButton")));
  ASSERT_TRUE(wait_until([&] { return editor.eval(QStringLiteral("ExportState.export_done || ExportState.export_failed")).toBool(); },
                         std::chrono::seconds(120)));
  ASSERT_TRUE(editor.eval(QStringLiteral("ExportState.export_done")).toBool())
      << editor.eval(QStringLiteral("ExportState.status_text")).toString().toStdString();
  EXPECT_EQ(output_of("ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=nb_read_frames "
                      "-of csv=p=0 '" + out.string() + "'"),
            "144");
  EXPECT_GT(luma_at(out, 2.0), 40);
  EXPECT_LT(luma_at(out, 5.0), 24);
  EXPECT_GT(peak_db(out, 1.0, 2.0), -30.0);
  EXPECT_LT(peak_db(out, 4.3, 1.5), -60.0);
}

// The words a speech server wrote for a file stay with it while it is away:
// the project opened without the file still has them, and a save writes
// them again. The file found again keeps them: relinked where it was moved,
// or moved back into its place. Another file does not: another take
// (though just as long) relinked, or a copy written anew in its place.
TEST(RelinkScenario, AFileAwayKeepsItsWordsUntilAnotherFileTakesItsPlace) {
  enum class Return { RelinkedWhereMoved, RelinkedToAnotherTake, MovedBack, CopiedBack };
  for (const auto& [how, kept] :
       {std::pair{Return::RelinkedWhereMoved, true},
        std::pair{Return::RelinkedToAnotherTake, false}, std::pair{Return::MovedBack, true},
        std::pair{Return::CopiedBack, false}}) {
    SCOPED_TRACE(static_cast<int>(how));
    TempHome home("relink-words");
    const fs::path clip = home.path() / "footage" / "clip.mp4";
    const fs::path moved = home.path() / "archive" / "clip.mp4";
    const fs::path take = home.path() / "archive" / "take2.mp4";
    fs::create_directories(clip.parent_path());
    fs::create_directories(moved.parent_path());
    fs::copy_file(workers::testing::media().video, clip);
    fs::copy_file(workers::testing::media().video, take);
    fs::last_write_time(take, fs::last_write_time(clip) + std::chrono::seconds(10));
    const fs::path project = home.path() / "trip.tarvane";
    save_project_of_clip(clip, project);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    {
      // The clip transcribed before the save, as the file keeps its words.
      auto saved = models::persist::read_project(project);
      ASSERT_TRUE(saved) << saved.error().message();
      const auto fingerprint = models::read_fingerprint(clip);
      ASSERT_TRUE(fingerprint);
      saved->media_pool.begin()->second.analysis = models::AnalysisRef(models::MediaAnalysis{
          *fingerprint, models::Transcript{"en", {{"hello", 0, 400000}}}, std::nullopt});
      ASSERT_TRUE(models::persist::write_project(*saved, project));
    }
    fs::rename(clip, moved);

    Editor editor;
    ASSERT_TRUE(editor.started());
    open_and_relink_later(editor, project);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const QString transcribed = QStringLiteral("EditorState.project.media.get(0).has_transcript");
    EXPECT_TRUE(editor.eval(transcribed).toBool()) << "the words went with the file";
    const fs::path copy = home.path() / "away.tarvane";
    ASSERT_TRUE(save_under(editor, copy));
    const auto written = models::persist::read_project(copy);
    ASSERT_TRUE(written) << written.error().message();
    EXPECT_NE(written->media_pool.begin()->second.analysis.transcript(), nullptr)
        << "a save without the file wrote the project without its words";

    switch (how) {
      case Return::RelinkedWhereMoved:
      case Return::RelinkedToAnotherTake:
        editor.file_answers.push_back(
            QString::fromStdString((how == Return::RelinkedWhereMoved ? moved : take).string()));
        editor.click(editor.await_item(QStringLiteral("missing_badge")));
        break;
      case Return::MovedBack:
        fs::rename(moved, clip);
        break;
      case Return::CopiedBack:
        fs::copy_file(take, clip);
        break;
    }
    // The checks the window sends every two seconds, here at once.
    for (int check = 0;
         check < 3 &&
         !editor.eval(QStringLiteral("EditorState.missing_media_count === 0")).toBool();
         ++check) {
      editor.session().sender()->send(workers::cmd::CheckMediaFiles{});
      ASSERT_TRUE(shell::wait_until_handled(*editor.session().sender(), kPatience));
      editor.settle();
    }
    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.missing_media_count === 0")));
    EXPECT_TRUE(editor.wait_for(kept ? transcribed : QStringLiteral("!") + transcribed));
  }
}

// Two cameras name their files alike: C0001.mp4 of card A and of card B,
// moved or copied to folders of their own. Located by the folder of A's, the
// file there goes to the missing file it is: the one whose shots were learnt
// from it (a file moved keeps its time), else the one of its length. Two
// copies alike in both are told apart by neither, and the folder's file goes
// to none of them, in words. B's file stays missing until its own folder is
// located.
TEST(RelinkScenario, TwoCamerasFilesOfOneNameEachGoToTheirOwnFile) {
  struct Case {
    const char* name;
    int b_seconds;  // camera A's file is 2 s long
    bool copied;    // written anew, with a time of their own
    bool a_taken;
  };
  for (const Case& row :
       {Case{"moved", 2, false, true}, Case{"copied, another length", 3, true, true},
        Case{"copied, alike", 2, true, false}}) {
    SCOPED_TRACE(row.name);
    TempHome home("relink-two-cameras");
    const fs::path card_a = home.path() / "cardA" / "C0001.mp4";
    const fs::path card_b = home.path() / "cardB" / "C0001.mp4";
    const fs::path archive_a = home.path() / "archive" / "A" / "C0001.mp4";
    const fs::path archive_b = home.path() / "archive" / "B" / "C0001.mp4";
    for (const auto& [file, seconds] : {std::pair{card_a, 2}, std::pair{card_b, row.b_seconds}}) {
      fs::create_directories(file.parent_path());
      ASSERT_TRUE(workers::testing::run_ffmpeg(
          "-f lavfi -i testsrc=size=320x180:rate=24:duration=" + std::to_string(seconds) +
          " -f lavfi -i sine=frequency=440:duration=" + std::to_string(seconds) +
          " -pix_fmt yuv420p -c:a aac -shortest " + file.string()));
    }
    const fs::path project = home.path() / "interview.tarvane";
    {
      Editor editor;
      ASSERT_TRUE(editor.started());
      ASSERT_TRUE(editor.new_project_with_clip(card_a));
      editor.file_answers.push_back(QString::fromStdString(card_b.string()));
      (void)editor.eval(QStringLiteral("EditorState.import_media()"));
      ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.count === 2")));
      (void)editor.eval(QStringLiteral(
          "EditorState.drop_media(EditorState.project.media.get(1).id, '', 0, 0, false)"));
      ASSERT_TRUE(
          editor.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 2")));
      ASSERT_TRUE(save_as(editor, project));
      // Saved again once the shots of both files are learnt (in the
      // background, after the first picture): they tell a file moved from
      // its namesake.
      int polls = 0;
      ASSERT_TRUE(wait_until([&] {
        const auto saved = models::persist::read_project(project);
        if (saved && std::ranges::all_of(saved->media_pool, [](const auto& item) {
              return item.second.analysis.shots() != nullptr;
            }))
          return true;
        if (++polls % 40 == 0 &&
            editor.eval(QStringLiteral("AnalysisJobs.jobs.count === 0")).toBool())
          editor.key(Qt::Key_S, Qt::ControlModifier);
        return false;
      })) << "the shots of the two files were not saved";
    }
    for (const auto& [from, to] : {std::pair{card_a, archive_a}, std::pair{card_b, archive_b}}) {
      fs::create_directories(to.parent_path());
      if (row.copied) {
        fs::copy_file(from, to);
        fs::last_write_time(to, fs::last_write_time(from) + std::chrono::seconds(10));
        fs::remove(from);
      } else {
        fs::rename(from, to);
      }
    }

    Editor editor;
    ASSERT_TRUE(editor.started());
    editor.file_answers.push_back(QString::fromStdString(project.string()));
    editor.key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.missing_media_count === 2")));
    editor.file_answers.push_back(QString::fromStdString(archive_a.parent_path().string()));
    editor.click(editor.await_item(QStringLiteral("locate_folder_button")));
    if (row.a_taken) {
      ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.missing_media_count === 1")));
      editor.file_answers.push_back(QString::fromStdString(archive_b.parent_path().string()));
      editor.click(editor.await_item(QStringLiteral("locate_folder_button")));
      ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.missing_media_count === 0")));
    } else {
      QQuickItem* message = editor.await_item(QStringLiteral("message_label"));
      ASSERT_NE(message, nullptr) << "the folder's file was taken for one of them without a word";
      EXPECT_EQ(message->property("text").toString().toStdString(),
                archive_a.string() + " could be any of the missing files of its name (" +
                    card_a.string() + ", " + card_b.string() +
                    "), so it was taken for none: locate each with its Locate\u2026 button.");
      editor.click(editor.await_item(QStringLiteral("ok_button")));
      ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message === ''")));
      EXPECT_EQ(editor.eval(QStringLiteral("EditorState.missing_media_count")).toInt(), 2);
      editor.click(editor.await_item(QStringLiteral("later_button")));
      ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.relink_dialog_open")));
    }
    // The saved project says which file each item names now.
    const fs::path copy = home.path() / "relinked.tarvane";
    ASSERT_TRUE(save_under(editor, copy));
    const auto saved = models::persist::read_project(copy);
    ASSERT_TRUE(saved) << saved.error().message();
    std::vector<std::string> paths;
    for (const auto& [id, media] : saved->media_pool) paths.push_back(media.path.string());
    const std::vector<std::string> expected =
        row.a_taken ? std::vector<std::string>{archive_a.string(), archive_b.string()}
                    : std::vector<std::string>{card_a.string(), card_b.string()};
    EXPECT_EQ(paths, expected);
  }
}

}  // namespace
}  // namespace tarvane::e2e

namespace tarvane::e2e {
namespace {

// The file comes back where the project expects it: the tile says so and
// shows its picture, the clip its filmstrip and waveform, while the project stays open and after it is opened
// again.
TEST(RelinkScenario, ATileIsNoLongerMissingOnceItsFileIsBack) {
  TempHome home("relink-back");
  const fs::path clip = home.path() / "footage" / "clip.mp4";
  const fs::path away = home.path() / "clip.mp4";
  fs::create_directories(clip.parent_path());
  fs::copy_file(workers::testing::media().video, clip);
  const fs::path project = home.path() / "trip.tarvane";
  save_project_of_clip(clip, project);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  fs::rename(clip, away);

  Editor editor;
  ASSERT_TRUE(editor.started());
  open_and_relink_later(editor, project);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_NE(editor.await_item(QStringLiteral("missing_badge")), nullptr);

  fs::rename(away, clip);
  expect_shown_again(editor);

  editor.file_answers.push_back(QString::fromStdString(project.string()));
  editor.key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.session_generation > 1")));
  EXPECT_FALSE(editor.eval(QStringLiteral("EditorState.project.media.get(0).missing")).toBool());
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.missing_media_count")).toInt(), 0);
  EXPECT_TRUE(wait_until([&] { return editor.item(QStringLiteral("missing_badge")) == nullptr; }))
      << "the reopened project's tile says that its file is missing";
  EXPECT_TRUE(wait_until([&] { return shows_picture(tile_thumbnail(editor, QStringLiteral("clip"))); }))
      << "the reopened project's tile shows no picture";
}

// A file copied back into place appears at its first bytes and grows: it is
// missing until it is whole, and what the window shows is made of the whole
// file.
TEST(RelinkScenario, AFileCopiedBackIsTakenBackOnceWhole) {
  TempHome home("relink-copied-back");
  const fs::path clip = home.path() / "footage" / "clip.mp4";
  fs::create_directories(clip.parent_path());
  fs::copy_file(workers::testing::media().video, clip);
  const fs::path project = home.path() / "trip.tarvane";
  save_project_of_clip(clip, project);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  std::string bytes;
  {
    std::ifstream in(clip, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  fs::remove(clip);

  Editor editor;
  ASSERT_TRUE(editor.started());
  open_and_relink_later(editor, project);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  std::ofstream out(clip, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
  out.flush();
  // The checks the window sends every two seconds, here at once.
  for (int check = 0; check < 3; ++check) {
    editor.session().sender()->send(workers::cmd::CheckMediaFiles{});
    ASSERT_TRUE(shell::wait_until_handled(*editor.session().sender(), kPatience));
    editor.settle();
    EXPECT_TRUE(editor.eval(QStringLiteral("EditorState.project.media.get(0).missing")).toBool())
        << "half of the file is taken as the file, at check " << check;
  }

  out.write(bytes.data() + bytes.size() / 2, static_cast<std::streamsize>(bytes.size() - bytes.size() / 2));
  out.close();
  expect_shown_again(editor);
}

// Whether most of the picture is plain red.
bool mostly_red(const QImage& image) {
  if (image.isNull()) return false;
  const QImage small = image.scaled(8, 8).convertToFormat(QImage::Format_RGB32);
  int red = 0;
  for (int y = 0; y < small.height(); ++y)
    for (int x = 0; x < small.width(); ++x) {
      const QColor c = small.pixelColor(x, y);
      if (c.red() > 180 && c.green() < 80 && c.blue() < 80) ++red;
    }
  return red > small.width() * small.height() / 2;
}

// The file under a clip is replaced by a shorter one (another take written
// over it) while the project is open: the window says so, the tile's length
// and picture follow the new file, and the clip, cut at its end, shows it
// along its filmstrip.
TEST(RelinkScenario, AFileReplacedWhileItsProjectIsOpenIsFollowed) {
  TempHome home("replaced");
  const fs::path clip = home.path() / "footage" / "clip.mp4";
  const fs::path take = home.path() / "take2.mp4";
  fs::create_directories(clip.parent_path());
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i testsrc=size=320x180:rate=24:duration=6 -f lavfi -i sine=frequency=440:duration=6"
      " -pix_fmt yuv420p -c:a aac -shortest " + clip.string()));
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i color=c=red:size=320x180:rate=24:duration=4 -f lavfi -i sine=frequency=440:duration=4"
      " -pix_fmt yuv420p -c:a aac -shortest " + take.string()));

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(clip));
  ASSERT_TRUE(wait_until([&] { return shows_picture(first_strip_tile(editor, QStringLiteral("ClipFilmstrip"))); }));
  ASSERT_TRUE(wait_until([&] { return shows_picture(tile_thumbnail(editor, QStringLiteral("clip"))); }));
  const QString clip_duration = QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).duration");
  ASSERT_EQ(editor.eval(clip_duration).toInt(), 144);
  QQuickItem* length = editor.await_item(QStringLiteral("duration_label"));
  ASSERT_NE(length, nullptr);
  const QString long_text = length->property("text").toString();

  fs::rename(take, clip);
  // The window looks at its files every two seconds.
  QQuickItem* message = nullptr;
  ASSERT_TRUE(wait_until([&] { return (message = editor.item(QStringLiteral("message_label"))) != nullptr; },
                         std::chrono::seconds(60)))
      << "the replaced file is not announced";
  EXPECT_EQ(editor.await_item(QStringLiteral("title_label"))->property("text").toString().toStdString(),
            "Media changed on disk");
  EXPECT_EQ(message->property("text").toString().toStdString(),
            "\u201cclip\u201d is now 4.0 s long, from clip.mp4; 1 clip was cut to end with it");
  editor.click(editor.await_item(QStringLiteral("ok_button")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message === ''")));

  EXPECT_EQ(editor.eval(clip_duration).toInt(), 96) << "the clip still reaches past the new file's end";
  EXPECT_TRUE(wait_until([&] { return length->property("text").toString() != long_text; }))
      << "the tile keeps its length " << long_text.toStdString();
  EXPECT_TRUE(wait_until([&] { return mostly_red(tile_thumbnail(editor, QStringLiteral("clip"))); }))
      << "the tile keeps the old picture";
  EXPECT_TRUE(wait_until([&] { return mostly_red(first_strip_tile(editor, QStringLiteral("ClipFilmstrip"))); }))
      << "the filmstrip keeps the old pictures";
  // The cut is the user's to take back.
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(editor.wait_for(clip_duration + QStringLiteral(" === 144")));
}

// The file under a clip is replaced by a shorter one while the project is
// closed (a sync tool's newer take): opened from the recent projects, the
// project follows it as it would while open and says so, naming only that
// file. Saved, and opened again through the Open dialog once the other file
// is replaced in its turn, it names only that one.
TEST(RelinkScenario, AFileReplacedWhileItsProjectIsClosedIsFollowedWhenItOpens) {
  TempHome home("replaced-closed");
  const fs::path footage = home.path() / "footage";
  fs::create_directories(footage);
  const std::string sound = " -f lavfi -i sine=frequency=440:duration=";
  models::Project p = models::Project::new_("interview", {25, 1});
  const auto v1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
  const auto interview = add_short_file(
      p, footage / "interview.mp4",
      "-f lavfi -i testsrc=size=160x90:rate=25:duration=8" + sound + "8 -c:a aac -shortest", 8,
      true);
  const auto broll =
      add_short_file(p, footage / "broll.mp4",
                     "-f lavfi -i smptebars=size=160x90:rate=25:duration=2 -c:v libx264", 2, false);
  ASSERT_TRUE(p.add_clip(v1, interview, {{0, {25, 1}}, {200, {25, 1}}}, {0, {25, 1}}).has_value());
  ASSERT_TRUE(p.add_clip(v1, broll, {{0, {25, 1}}, {50, {25, 1}}}, {200, {25, 1}}).has_value());
  const fs::path project = home.path() / "interview.tarvane";
  ASSERT_TRUE(models::persist::write_project(p, project).has_value());
  (void)shell::recent::push(shell::recent::file_path(), project);
  // Another file written in place of one, `seconds` long.
  const auto replace = [&](const fs::path& file, int seconds) {
    const fs::path take = home.path() / "take.mp4";
    ASSERT_TRUE(workers::testing::run_ffmpeg(
        "-f lavfi -i color=c=red:size=160x90:rate=25:duration=" + std::to_string(seconds) + sound +
        std::to_string(seconds) + " -pix_fmt yuv420p -c:a aac -shortest " + take.string()));
    fs::rename(take, file);
  };
  const QString clips = QStringLiteral("EditorState.project.timeline.tracks.get(0).clips");
  const auto said = [](Editor& editor) {
    QQuickItem* message = nullptr;
    if (!wait_until(
            [&] { return (message = editor.item(QStringLiteral("message_label"))) != nullptr; },
            std::chrono::seconds(60)))
      return std::string("nothing");
    EXPECT_EQ(
        editor.await_item(QStringLiteral("title_label"))->property("text").toString().toStdString(),
        "Media changed on disk");
    const std::string text = message->property("text").toString().toStdString();
    editor.click(editor.await_item(QStringLiteral("ok_button")));
    EXPECT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message === ''")));
    return text;
  };

  replace(footage / "interview.mp4", 4);
  {
    Editor editor;
    ASSERT_TRUE(editor.started());
    QQuickItem* entry = editor.await_text(QString::fromStdString(project.string()));
    ASSERT_NE(entry, nullptr);
    editor.click(entry);
    EXPECT_EQ(said(editor),
              "\u201cinterview\u201d is now 4.0 s long, from interview.mp4; 1 clip was cut to end "
              "with it");
    EXPECT_EQ(editor.eval(clips + QStringLiteral(".get(0).duration")).toInt(), 100)
        << "the clip still reaches past the new file's end";
    EXPECT_EQ(editor.eval(clips + QStringLiteral(".get(1).duration")).toInt(), 50);
    editor.key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(editor.wait_for(
        QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
  }

  replace(footage / "broll.mp4", 1);
  Editor editor;
  ASSERT_TRUE(editor.started());
  editor.file_answers.push_back(QString::fromStdString(project.string()));
  editor.key(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(said(editor),
            "\u201cbroll\u201d is now 1.0 s long, from broll.mp4; 1 clip was cut to end with it");
  EXPECT_EQ(editor.eval(clips + QStringLiteral(".get(0).duration")).toInt(), 100);
  EXPECT_EQ(editor.eval(clips + QStringLiteral(".get(1).duration")).toInt(), 25);
}

// The file under a clip, made for the web (its index first), is cut short
// while the project is closed, as a copy that stopped: opened, the project
// says that it can no longer be read and why, where its pictures now end
// (it showed black past the cut, and its export failed there).
TEST(RelinkScenario, AFileCutShortWhileItsProjectIsClosedIsToldOfWhenItOpens) {
  TempHome home("cut-closed");
  const fs::path file = home.path() / "footage" / "interview.mp4";
  fs::create_directories(file.parent_path());
  models::Project p = models::Project::new_("interview", {25, 1});
  const auto v1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
  const auto interview = add_short_file(
      p, file,
      "-f lavfi -i testsrc=size=160x90:rate=25:duration=4 -c:v libx264 -movflags +faststart", 4,
      false);
  ASSERT_TRUE(p.add_clip(v1, interview, {{0, {25, 1}}, {100, {25, 1}}}, {0, {25, 1}}).has_value());
  const fs::path project = home.path() / "interview.tarvane";
  ASSERT_TRUE(models::persist::write_project(p, project).has_value());
  fs::resize_file(file, fs::file_size(file) / 2);

  Editor editor;
  ASSERT_TRUE(editor.started());
  editor.file_answers.push_back(QString::fromStdString(project.string()));
  editor.key(Qt::Key_O, Qt::ControlModifier);
  // The search for its shots, which reads it from the open on, may say first
  // that it failed.
  std::string told;
  for (int shown = 0; shown < 3 && told.empty(); ++shown) {
    QQuickItem* message = nullptr;
    ASSERT_TRUE(wait_until(
        [&] { return (message = editor.item(QStringLiteral("message_label"))) != nullptr; },
        std::chrono::seconds(60)))
        << "the cut file is not told of";
    const std::string text = message->property("text").toString().toStdString();
    if (editor.await_item(QStringLiteral("title_label"))->property("text").toString() ==
        "Media changed on disk")
      told = text;
    editor.click(editor.await_item(QStringLiteral("ok_button")));
    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message === ''")));
  }
  EXPECT_EQ(
      told,
      "\u201cinterview\u201d can no longer be read from interview.mp4: the file is cut short (its "
      "pictures end at 1.3 s of 4.0 s)");
}

}  // namespace
}  // namespace tarvane::e2e
