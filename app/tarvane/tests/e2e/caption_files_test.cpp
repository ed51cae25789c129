// Caption files in and out of the real editor: captions made from speech
// are exported beside the movie as SubRip with the export dialog's box, and
// that file and the movie's footage, dropped from the desktop onto a new
// project's window, come back as the same captions at the same times; a
// dropped file that is neither is refused as the import dialog refuses it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <fstream>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "globals/frame_view.hpp"
#include "media_workers/media_fixtures.hpp"
#include "tarvane/models/caption_placement.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/srt_text.hpp"
#include "tarvane/testing/speech_server.hpp"
#include "tarvane/testing/spoken_words.hpp"

namespace tarvane::e2e::caption_files {
namespace {

namespace fs = std::filesystem;

// Drags `files` in from outside the window and lets go over its middle.
void drop_files(Editor& editor, const std::vector<fs::path>& files) {
  QMimeData mime;
  QList<QUrl> urls;
  for (const auto& f : files) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(f.string())));
  mime.setUrls(urls);
  QQuickWindow* window = editor.window();
  const QPoint at(window->width() / 2, window->height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &enter);
  QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &drop);
  editor.settle();
}

// The caption clips of the project saved at `path`.
std::vector<models::Caption> saved_captions(const fs::path& path) {
  const auto saved = models::persist::read_project(path);
  EXPECT_TRUE(saved) << saved.error().message();
  return saved ? models::timeline_captions(saved->timeline) : std::vector<models::Caption>{};
}

TEST(CaptionFiles, CaptionsSavedAsSrtComeBackAlikeWhenDroppedOnANewProject) {
  TempHome home("caption-files");
  const std::vector<std::string> spoken{"alpha", "bravo.", "charlie", "delta."};
  testing::SpeechServer server(spoken);
  use_speech_server(home, server.base_url());
  // Two sentences: the words of each 0.25 s apart (heard apart, one
  // caption), the sentences 1 s apart. The words' lengths are espeak-ng's,
  // learnt from a first take.
  const auto take = testing::make_spoken_words(home.path() / "take.wav", spoken, {0.5, 2.0, 3.5, 5.0}, 6.5);
  ASSERT_TRUE(take) << take.error();
  std::vector<double> starts{0.3};
  const double gaps[] = {0.25, 1.0, 0.25};
  for (std::size_t i = 0; i < 3; ++i)
    starts.push_back(starts[i] + (take->words[i].end - take->words[i].start) + gaps[i]);
  const auto talk = testing::make_spoken_words(
      home.path() / "talk.mp4", spoken, starts, starts[3] + (take->words[3].end - take->words[3].start) + 0.5,
      {"-f", "lavfi", "-i", "testsrc=size=160x90:rate=24", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
       "yuv420p", "-c:a", "aac"});
  ASSERT_TRUE(talk) << talk.error();

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(talk->path));
  ASSERT_TRUE(transcribe_from_tile(editor));
  const QString clip = editor.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).id")).toString();
  editor.click(clip_item(editor, clip), QPointF(20, 20), Qt::NoModifier, Qt::RightButton);
  editor.click(editor.await_item(QStringLiteral("clip_menu_captions_from_speech")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.notice_title === 'Captions from speech'")));
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.error_message")).toString(), QStringLiteral("Made 2 captions."));
  editor.key(Qt::Key_Escape);

  const fs::path first = home.path() / "first.tarvane";
  editor.file_answers.push_back(QString::fromStdString(first.string()));
  editor.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
  const std::vector<models::Caption> made = saved_captions(first);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].text, "alpha bravo.");
  EXPECT_EQ(made[1].text, "charlie delta.");

  // The export with the box ticked writes talk.srt beside the movie.
  const fs::path out = home.path() / "movie.mp4";
  const fs::path srt = home.path() / "movie.srt";
  editor.click(editor.await_item(QStringLiteral("export_button")));
  ASSERT_NE(editor.await_item(QStringLiteral("ExportDialogLayer")), nullptr);
  editor.file_answers.push_back(QString::fromStdString(out.string()));
  editor.click(editor.await_item(QStringLiteral("browse_button")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("ExportState.destination === '%1'").arg(QString::fromStdString(out.string()))));
  editor.click(editor.await_item(QStringLiteral("captions_box")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("ExportState.write_captions")));
  click_slot(editor, QStringLiteral("ExportStartButton"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("ExportState.export_done || ExportState.export_failed"), std::chrono::seconds(120)));
  ASSERT_TRUE(editor.eval(QStringLiteral("ExportState.export_done")).toBool())
      << editor.eval(QStringLiteral("ExportState.status_text")).toString().toStdString();
  click_slot(editor, QStringLiteral("ExportDoneButton"));
  const auto written = models::read_srt(bytes_of(srt));
  ASSERT_TRUE(written) << written.error().message();
  ASSERT_EQ(written->size(), made.size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ((*written)[i].text, made[i].text);
    EXPECT_NEAR((*written)[i].start, made[i].start, 0.0006) << i;
    EXPECT_NEAR((*written)[i].end, made[i].end, 0.0006) << i;
  }

  // A new project; the caption file and the footage dropped on its window.
  ASSERT_TRUE(editor.new_project());
  drop_files(editor, {srt, talk->path});
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.count === 1")))
      << editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.notice_title === 'Captions imported'")));
  editor.key(Qt::Key_Escape);
  const fs::path second = home.path() / "second.tarvane";
  editor.file_answers.push_back(QString::fromStdString(second.string()));
  editor.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
  const auto again = models::persist::read_project(second);
  ASSERT_TRUE(again) << again.error().message();
  const std::vector<models::Caption> back = models::timeline_captions(again->timeline);
  const double frame = static_cast<double>(again->timeline.frame_rate.den) / again->timeline.frame_rate.num;
  ASSERT_EQ(back.size(), made.size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(back[i].text, made[i].text);
    EXPECT_NEAR(back[i].start, made[i].start, frame) << i;
    EXPECT_NEAR(back[i].end, made[i].end, frame) << i;
  }

  // A dropped file that is neither media nor captions is refused by name.
  const fs::path notes = home.path() / "notes.txt";
  std::ofstream(notes) << "not a picture\n";
  drop_files(editor, {notes});
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message.indexOf('notes.txt') >= 0")))
      << editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.media.count")).toInt(), 1);
}

// The rows of `picture` holding caption ink (near-white pixels), as runs of
// rows: one run a line of text.
struct InkRows {
  int top = -1;
  int bottom = -1;
  int runs = 0;
  int left = -1;
  int right = -1;
};
InkRows ink_rows(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  InkRows ink;
  bool in_run = false;
  for (int y = 0; y < image.height(); ++y) {
    bool inked = false;
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 200) continue;
      inked = true;
      ink.left = ink.left < 0 ? x : std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
    }
    if (inked && !in_run) ++ink.runs;
    if (inked) {
      ink.top = ink.top < 0 ? y : ink.top;
      ink.bottom = y;
    }
    in_run = inked;
  }
  return ink;
}

// A subtitle file of two full lines (42 characters each, the most a caption
// made from speech holds) dropped on a project of the footage: the player
// shows the caption on its two lines at the foot of the picture, on a wide
// and on a tall canvas (it took four lines across the middle of the picture).
TEST(CaptionFiles, ACaptionOfTwoFullLinesIsShownOnTwoLinesAtTheFootOfThePicture) {
  TempHome home("caption-lines");
  const fs::path srt = home.path() / "interview.srt";
  std::ofstream(srt)
      << "1\n00:00:00,500 --> 00:00:02,500\nWelcome back to the show. Now I was at the\n"
         "we swim in warm water when we may, my man.\n\n";
  struct Footage {
    int width, height;
  };
  for (const Footage f : {Footage{1920, 1080}, Footage{1080, 1920}}) {
    const std::string name = std::to_string(f.width) + "x" + std::to_string(f.height);
    SCOPED_TRACE(name);
    const fs::path file = home.path() / (name + ".mp4");
    ASSERT_TRUE(workers::testing::run_ffmpeg(
        "-f lavfi -i color=c=0x204060:s=" + name +
        ":r=24:d=3 -c:v libx264 -preset ultrafast -pix_fmt yuv420p " + file.string()));
    Editor editor;
    ASSERT_TRUE(editor.started());
    ASSERT_TRUE(editor.new_project_with_clip(file));
    drop_files(editor, {srt});
    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.notice_title === 'Captions imported'")))
        << editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();
    editor.key(Qt::Key_Escape);
    seek(editor, 36);
    auto* player =
        qobject_cast<globals::FrameView*>(editor.await_item(QStringLiteral("frame_image")));
    ASSERT_NE(player, nullptr);
    QImage shown;
    ASSERT_TRUE(wait_until([&] {
      shown = player->frame();
      return !shown.isNull() && ink_rows(shown).runs > 0;
    })) << "no caption in the player";
    const InkRows ink = ink_rows(shown);
    EXPECT_EQ(ink.runs, 2) << "lines";
    EXPECT_GT(ink.top, shown.height() * 2 / 3) << "of " << shown.height();
    // Inside the picture's margin, a twentieth of its width.
    EXPECT_LE(ink.bottom, shown.height() - shown.width() / 20) << "of " << shown.height();
    EXPECT_GE(ink.left, shown.width() / 20) << "of " << shown.width();
    EXPECT_LE(ink.right, shown.width() * 19 / 20) << "of " << shown.width();
  }
}

// Two caption files dropped together, the first broken: its refusal shows
// first and the second file's notice after it is dismissed (the notice
// replaced the refusal, which was never seen).
TEST(CaptionFiles, ARefusalIsShownBeforeTheNoticeThatFollowsIt) {
  TempHome home("caption-files-two");
  const fs::path broken = home.path() / "broken.srt";
  std::ofstream(broken) << "1\n00:00:05,000 --> 00:00:04,000\nbackwards\n\n";
  const fs::path good = home.path() / "good.srt";
  std::ofstream(good) << "1\n00:00:01,000 --> 00:00:02,500\nHello there\n\n";
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  drop_files(editor, {broken, good});
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message.length > 0")));
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.notice_title")).toString(), QString());
  EXPECT_TRUE(
      editor.eval(QStringLiteral("EditorState.error_message.indexOf('broken.srt') >= 0")).toBool())
      << editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();
  // The second file's captions are in already; its notice waits.
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 1")));
  EXPECT_TRUE(
      editor.eval(QStringLiteral("EditorState.error_message.indexOf('broken.srt') >= 0")).toBool());
  editor.click(editor.await_item(QStringLiteral("ok_button")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.notice_title === 'Captions imported'")))
      << editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.error_message")).toString(),
            QStringLiteral("1 caption from good.srt."));
  editor.key(Qt::Key_Escape);
  EXPECT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message.length === 0")));
  editor.settle();
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.error_message")).toString(), QString());
}

}  // namespace
}  // namespace tarvane::e2e::caption_files
