// A file's speech in the real editor: "Transcribe" from its library tile
// sends its sound to a speech server on loopback that decodes it and answers
// verbose_json, the tile shows the job while it runs, the words come back and
// are kept with the project, and the clip menu's "Remove pauses" ripple-cuts
// the quiet between the words as one undo step, saying what went; "Captions
// from speech" then captions the cut clip. An export after "Remove pauses"
// is heard through ffmpeg's silencedetect: only the margins are left.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <expected>
#include <fstream>
#include <sstream>
#include <string>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "tarvane/testing/speech_server.hpp"
#include "tarvane/testing/spoken_words.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// "alpha", "bravo" and "charlie" spoken 0.3 s, 1.8 s and 3.3 s in, in
// `seconds` of a 24 fps picture.
std::expected<testing::SpokenWordsFile, std::string> three_words(const fs::path& path,
                                                                 double seconds) {
  return testing::make_spoken_words(
      path, {"alpha", "bravo", "charlie"}, {0.3, 1.8, 3.3}, seconds,
      {"-f", "lavfi", "-i", "testsrc=size=160x90:rate=24", "-c:v", "libx264", "-preset",
       "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"});
}

// "Captions from speech" from the menu of clip `id`, pressed at `at` on it:
// the notice it gave, or empty when none came.
QString captions_from_clip_menu(Editor& editor, const QString& id, QPointF at) {
  editor.click(clip_item(editor, id), at, Qt::NoModifier, Qt::RightButton);
  editor.click(editor.await_item(QStringLiteral("clip_menu_captions_from_speech")));
  if (!editor.wait_for(QStringLiteral("EditorState.notice_title === 'Captions from speech'")))
    return {};
  return editor.eval(QStringLiteral("EditorState.error_message")).toString();
}

TEST(Speech, TranscribeFromTheTileThenRemoveThePausesFromTheClipMenu) {
  TempHome home("speech");
  testing::SpeechServer server({"alpha", "bravo", "charlie"});
  server.delay(std::chrono::milliseconds(400));
  use_speech_server(home, server.base_url());
  const auto talk = three_words(home.path() / "talk.mp4", 4.5);
  ASSERT_TRUE(talk) << talk.error();

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(talk->path));

  // The tile's menu: Transcribe; the tile shows the job until it is done.
  QQuickItem* tile = editor.await_item(QStringLiteral("media_tile"));
  ASSERT_NE(tile, nullptr);
  editor.click(tile, QPointF(30, 30), Qt::NoModifier, Qt::RightButton);
  editor.click(editor.await_item(QStringLiteral("transcribe_row")));
  EXPECT_NE(editor.await_item(QStringLiteral("job_label")), nullptr);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.get(0).has_transcript"),
                              std::chrono::seconds(60)))
      << editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();
  EXPECT_TRUE(editor.wait_for(QStringLiteral("AnalysisJobs.jobs.count === 0")));
  const QString media = editor.eval(QStringLiteral("EditorState.project.media.get(0).id")).toString();
  EXPECT_EQ(editor.eval(QStringLiteral("AnalysisJobs.transcripts['%1']").arg(media)).toString(),
            QStringLiteral("alpha bravo charlie"));
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.media.get(0).transcript_words")).toInt(), 3);
  const auto heard = server.heard();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].sample_rate, 16000);
  EXPECT_EQ(heard[0].channels, 1);
  EXPECT_NEAR(heard[0].seconds, 4.5, 0.05);
  // Kept with the project: an unsaved change, and no undo step of its own.
  EXPECT_TRUE(editor.eval(QStringLiteral("EditorState.project_dirty")).toBool());

  // Remove pauses from the clip's menu: the quiet before, between and after
  // the words, less 0.1 s beside each word, goes in one step.
  const QString clip = editor.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).id")).toString();
  const int before = editor.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).duration")).toInt();
  editor.click(clip_item(editor, clip), QPointF(20, 20), Qt::NoModifier, Qt::RightButton);
  editor.click(editor.await_item(QStringLiteral("clip_menu_remove_pauses")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.notice_title === 'Remove pauses'")));
  const std::string notice = editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();
  EXPECT_TRUE(notice.starts_with("Removed ")) << notice;
  const auto total = [&] {
    return editor
        .eval(QStringLiteral("(function() { const clips = EditorState.project.timeline.tracks.get(0).clips; let t = 0;"
                             " for (let i = 0; i < clips.count; ++i) t += clips.get(i).duration; return t })()"))
        .toInt();
  };
  EXPECT_LT(total(), before - 24) << notice;
  EXPECT_GT(total(), 0);

  // Captions from speech on the cut clip: the pauses are gone, so the three
  // words are one caption, from the first word's start (0.3 s in, no pause
  // before it) to the last word's end as it now plays, on a new text track
  // on top.
  // Every piece of the cut clip is chosen: A with the playhead at the start.
  const int cut_total = total();
  editor.key(Qt::Key_Escape);
  seek(editor, 0);
  editor.key(Qt::Key_A);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clips.length === EditorState.project.timeline.tracks.get(0).clips.count")));
  EXPECT_EQ(captions_from_clip_menu(editor, clip, QPointF(10, 20)),
            QStringLiteral("Made 1 caption."));
  const QString top = QStringLiteral("EditorState.project.timeline.tracks.get(0)");
  ASSERT_TRUE(editor.wait_for(top + QStringLiteral(".kind === 2 && ") + top + QStringLiteral(".clips.count === 1")));
  const QString caption = top + QStringLiteral(".clips.get(0)");
  EXPECT_EQ(editor.eval(caption + QStringLiteral(".text")).toString(), QStringLiteral("alpha bravo charlie"));
  const int caption_start = editor.eval(caption + QStringLiteral(".start")).toInt();
  EXPECT_NEAR(caption_start, 0.3 * 24, 1.5);
  // The words' span after the cut: the pieces' length less the margin at each end.
  EXPECT_NEAR(caption_start + editor.eval(caption + QStringLiteral(".duration")).toInt(), cut_total - 0.1 * 24, 3);
  editor.key(Qt::Key_Escape);
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(wait_until([&] { return editor.eval(top + QStringLiteral(".kind")).toInt() != 2; }));

  editor.key(Qt::Key_Escape);
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(wait_until([&] { return total() == before; })) << total();
}

// Captions made from speech, then the clip's head trimmed past the first
// word on the magnetic main lane: its caption goes with it and the others
// move back with their words, in the trim's one undo step (they stayed where
// they were, each a word early).
TEST(Speech, CaptionsStayWithTheirWordsWhenTheClipIsTrimmed) {
  TempHome home("speech-trim");
  testing::SpeechServer server({"alpha", "bravo", "charlie"});
  use_speech_server(home, server.base_url());
  const auto talk = three_words(home.path() / "talk.mp4", 4.5);
  ASSERT_TRUE(talk) << talk.error();

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(talk->path));
  ASSERT_TRUE(transcribe_from_tile(editor));

  const QString clip =
      editor.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).id"))
          .toString();
  ASSERT_EQ(captions_from_clip_menu(editor, clip, QPointF(20, 20)),
            QStringLiteral("Made 3 captions."));
  editor.key(Qt::Key_Escape);
  const QString top = QStringLiteral("EditorState.project.timeline.tracks.get(0)");
  ASSERT_TRUE(editor.wait_for(top + QStringLiteral(".kind === 2 && ") + top +
                              QStringLiteral(".clips.count === 3")));
  // The captions as "text@start", in order.
  const auto captions = [&] {
    return editor
        .eval(QStringLiteral("(function() { const clips = ") + top +
              QStringLiteral(".clips; let out = []; for (let i = 0; i < clips.count; ++i)"
                             " out.push(clips.get(i).text + '@' + clips.get(i).start); return "
                             "out.join(' ') })()"))
        .toString()
        .toStdString();
  };
  const int bravo = editor.eval(top + QStringLiteral(".clips.get(1).start")).toInt();
  const int charlie = editor.eval(top + QStringLiteral(".clips.get(2).start")).toInt();
  const std::string made = captions();

  // 1.5 s off the head: "alpha" (0.3 s in) goes, the rest moves 36 frames back.
  drag_clip_edge(editor, clip, "left_edge", 36, Qt::NoModifier);
  const std::string want = fmt::format("bravo@{} charlie@{}", bravo - 36, charlie - 36);
  EXPECT_TRUE(wait_until([&] { return captions() == want; })) << captions() << " for " << want;
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(wait_until([&] { return captions() == made; })) << captions() << " for " << made;
}

// A recording on a sound track, its clip selected: "Remove pauses" from the
// clip menu leaves it in pieces, all selected, so "Captions from speech" from
// the menu right after captions all of them (only the piece before the first
// pause stayed selected, and it alone was captioned), and one Ctrl+Z takes
// the captions back with the pieces still selected.
TEST(Speech, AClipsPiecesStaySelectedAfterItsPausesAreRemoved) {
  TempHome home("speech-pieces");
  testing::SpeechServer server({"alpha.", "bravo.", "charlie."});
  use_speech_server(home, server.base_url());
  const auto talk = testing::make_spoken_words(
      home.path() / "talk.wav", {"alpha.", "bravo.", "charlie."}, {0.3, 1.8, 3.3}, 4.5);
  ASSERT_TRUE(talk) << talk.error();

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(talk->path));
  ASSERT_TRUE(transcribe_from_tile(editor));
  const QString sound = QStringLiteral("EditorState.project.timeline.tracks.get(0)");
  const QString clip = editor.eval(sound + QStringLiteral(".clips.get(0).id")).toString();
  editor.click(clip_item(editor, clip), QPointF(20, 20), Qt::NoModifier, Qt::RightButton);
  editor.click(editor.await_item(QStringLiteral("clip_menu_remove_pauses")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.notice_title === 'Remove pauses'")));
  editor.click(editor.await_item(QStringLiteral("ok_button")));
  ASSERT_TRUE(editor.wait_for(sound + QStringLiteral(".clips.count === 3")));
  EXPECT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clips.length === 3")));
  EXPECT_EQ(editor.eval(QStringLiteral("TimelineState.selected_clip")).toString(), clip);

  const QString last = editor.eval(sound + QStringLiteral(".clips.get(2).id")).toString();
  EXPECT_EQ(captions_from_clip_menu(editor, last, QPointF(10, 20)),
            QStringLiteral("Made 3 captions."));
  editor.click(editor.await_item(QStringLiteral("ok_button")));
  const QString top = QStringLiteral("EditorState.project.timeline.tracks.get(0)");
  ASSERT_TRUE(editor.wait_for(top + QStringLiteral(".kind === 2 && ") + top +
                              QStringLiteral(".clips.count === 3")));

  editor.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(wait_until([&] { return editor.eval(top + QStringLiteral(".kind")).toInt() != 2; }));
  EXPECT_EQ(editor.eval(QStringLiteral("TimelineState.selected_clips.length")).toInt(), 3);
}

// The quiet runs of at least 0.1 s in `file`: {start, length} in seconds
// (ffmpeg's silencedetect), and the file's length.
struct Quiet {
  std::vector<std::pair<double, double>> runs;
  double seconds = 0;
};
Quiet quiet_in(const fs::path& file) {
  const std::string log = output_of("ffmpeg -hide_banner -nostdin -i '" + file.string() +
                                    "' -af silencedetect=noise=-40dB:d=0.1 -f null - 2>&1");
  Quiet out;
  std::istringstream lines(log);
  double start = 0;
  for (std::string line; std::getline(lines, line);) {
    if (const auto at = line.find("silence_start: "); at != std::string::npos) start = std::stod(line.substr(at + 15));
    if (const auto at = line.find("silence_duration: "); at != std::string::npos)
      out.runs.emplace_back(start, std::stod(line.substr(at + 18)));
  }
  out.seconds = std::stod(output_of("ffprobe -v error -select_streams a:0 -show_entries stream=duration -of csv=p=0 '" +
                                    file.string() + "'"));
  return out;
}

TEST(Speech, AnExportAfterRemovePausesKeepsOnlyTheMarginsOfEachPause) {
  TempHome home("speech-pauses");
  // Three words 1.5 s apart in 5 s: pauses of about 1 s between them and
  // after the last, 0.3 s of quiet before the first.
  const auto talk = three_words(home.path() / "talk.mp4", 5.0);
  ASSERT_TRUE(talk) << talk.error();
  const Quiet before = quiet_in(talk->path);
  ASSERT_GE(before.runs.size(), 3u);

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(talk->path));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count > 0 && "
                                              "EditorState.project.timeline.tracks.get(0).clips.count > 0")));
  const QString clip = editor.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).id")).toString();
  editor.click(clip_item(editor, clip), QPointF(20, 20), Qt::NoModifier, Qt::RightButton);
  editor.click(editor.await_item(QStringLiteral("clip_menu_remove_pauses")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.notice_title === 'Remove pauses'")));
  const std::string notice = editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();
  ASSERT_TRUE(notice.starts_with("Removed 3 pauses")) << notice;
  editor.key(Qt::Key_Escape);

  const fs::path out = home.path() / "tight.mp4";
  editor.click(editor.await_item(QStringLiteral("export_button")));
  ASSERT_NE(editor.await_item(QStringLiteral("ExportDialogLayer")), nullptr);
  editor.file_answers.push_back(QString::fromStdString(out.string()));
  editor.click(editor.await_item(QStringLiteral("browse_button")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("ExportState.destination === '%1'").arg(QString::fromStdString(out.string()))));
  click_slot(editor, QStringLiteral("ExportStartButton"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("ExportState.export_done || ExportState.export_failed"), std::chrono::seconds(120)));
  ASSERT_TRUE(editor.eval(QStringLiteral("ExportState.export_done")).toBool())
      << editor.eval(QStringLiteral("ExportState.status_text")).toString().toStdString();

  // What is heard: the quiet before the first word as it was, between the
  // words no more than the two margins (0.1 s each, in whole pictures: 3 of
  // 24 fps) and the picture each cut rounds to, and after the last only its
  // one margin (nothing is heard past it).
  const double margin = 3.0 / 24;
  const Quiet after = quiet_in(out);
  ASSERT_FALSE(after.runs.empty());
  EXPECT_NEAR(after.runs[0].first, 0, 0.03);
  EXPECT_NEAR(after.runs[0].second, before.runs[0].second, 0.06);
  for (std::size_t i = 1; i < after.runs.size(); ++i)
    EXPECT_LE(after.runs[i].second, 2 * margin + 2.0 / 24 + 0.03) << i;
  EXPECT_LE(after.runs.back().second, margin + 1.0 / 24 + 0.03);
  double cut = 0;
  for (std::size_t i = 1; i < before.runs.size(); ++i) {
    const bool last = i + 1 == before.runs.size();
    if (before.runs[i].second > 0.6) cut += before.runs[i].second - (last ? 1 : 2) * margin;
  }
  EXPECT_NEAR(after.seconds, before.seconds - cut, 0.15);
}

}  // namespace
}  // namespace tarvane::e2e
