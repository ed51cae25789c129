// Cutting by words in the real editor: the Transcript panel's Transcribe
// sends the clip's sound to a speech server on loopback, the panel lists
// the words, a click on a word moves the playhead to it, two words selected
// by a drag (and again by Shift+click) and Delete ripple-cut their span, as
// the saved project and an export checked with ffprobe show (none of their
// sound is left at the cut), and one
// Ctrl+Z in the window puts them back.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWheelEvent>
#include <cmath>
#include <fstream>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/testing/speech_server.hpp"
#include "tarvane/testing/spoken_words.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// The words the panel lists, in its order, a space between two; "?" where
// a word's row never came.
std::string panel_words(Editor& editor) {
  std::string out;
  for (int i = 0; i < editor.eval(QStringLiteral("TranscriptPanel.word_count")).toInt(); ++i) {
    QQuickItem* word = editor.await_item(QStringLiteral("word_%1").arg(i));
    if (word == nullptr) return out + "?";
    out += (i > 0 ? " " : "") +
           word->property("modelData").toMap().value(QStringLiteral("t")).toString().toStdString();
  }
  return out;
}

// The one clip of the first track (a recording alone on a sound track)
// selected and the Transcript panel open, so it shows the clip's words; its
// id into `clip`.
void open_the_recordings_words(Editor& editor, QString& clip) {
  const QString track = QStringLiteral("EditorState.project.timeline.tracks.get(0)");
  ASSERT_TRUE(editor.wait_for(track + QStringLiteral(".clips.count === 1")));
  clip = editor.eval(track + QStringLiteral(".clips.get(0).id")).toString();
  select_on_timeline(editor, clip, QPointF(20, 20));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TranscriptPanel.source === 'clip'")));
  open_category(editor, QStringLiteral("Transcript"));
}

// The recording's words shown (open_the_recordings_words) and transcribed
// with the panel's Transcribe into `words` words.
void transcribe_the_recording(Editor& editor, int words, QString& clip) {
  ASSERT_NO_FATAL_FAILURE(open_the_recordings_words(editor, clip));
  QQuickItem* transcribe = editor.await_item(QStringLiteral("transcribe_button"));
  ASSERT_NE(transcribe, nullptr);
  editor.click(transcribe);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TranscriptPanel.word_count === %1").arg(words),
                              std::chrono::seconds(60)))
      << editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString() << ", "
      << editor.eval(QStringLiteral("TranscriptPanel.word_count")).toInt() << " words";
}

TEST(TranscriptPanel, WordsDeletedInThePanelAreCutFromPictureAndSoundAsOneStep) {
  TempHome home("transcript-panel");
  const std::vector<std::string> spoken{"alpha", "bravo", "charlie", "delta"};
  testing::SpeechServer server(spoken);
  use_speech_server(home, server.base_url());
  // Four words in 6.5 s of a 24 fps picture: 156 frames.
  const auto talk = testing::make_spoken_words(
      home.path() / "talk.mp4", spoken, {0.3, 1.8, 3.3, 4.8}, 6.5,
      {"-f", "lavfi", "-i", "testsrc=size=160x90:rate=24", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
       "yuv420p", "-c:a", "aac"});
  ASSERT_TRUE(talk) << talk.error();

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(talk->path));
  const auto total = [&] {
    return editor
        .eval(QStringLiteral("(function() { const clips = EditorState.project.timeline.tracks.get(0).clips; let t = 0;"
                             " for (let i = 0; i < clips.count; ++i) t += clips.get(i).duration; return t })()"))
        .toInt();
  };
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count > 0 && "
                                              "EditorState.project.timeline.tracks.get(0).clips.count > 0")));
  const int before = total();
  ASSERT_EQ(before, 156);
  editor.key(Qt::Key_Escape);

  // The panel without words says so and transcribes the main lane's file.
  // Should the strip hold more categories than the panel shows, a wheel turn
  // over it brings the last ones in, as a user does.
  QQuickItem* strip = editor.await_item(QStringLiteral("category_strip"));
  QQuickItem* tab = editor.await_text(QStringLiteral("Transcript"));
  ASSERT_NE(strip, nullptr);
  ASSERT_NE(tab, nullptr);
  for (int turn = 0; turn < 40; ++turn) {
    editor.settle();
    const QRectF shown = strip->mapRectToScene(QRectF(0, 0, strip->width(), strip->height()));
    const QRectF item = tab->mapRectToScene(QRectF(0, 0, tab->width(), tab->height()));
    if (shown.left() <= item.left() && item.right() <= shown.right()) break;
    const QPointF at = shown.center();
    QWheelEvent wheel(at, editor.window()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(editor.window(), &wheel);
  }
  open_category(editor, QStringLiteral("Transcript"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("LibraryNavigation.category === 'transcript'")));
  QQuickItem* transcribe = editor.await_item(QStringLiteral("transcribe_button"));
  ASSERT_NE(transcribe, nullptr)
      << "category " << editor.eval(QStringLiteral("LibraryNavigation.category")).toString().toStdString() << ", source "
      << editor.eval(QStringLiteral("TranscriptPanel.source")).toString().toStdString() << ", untranscribed "
      << editor.eval(QStringLiteral("TranscriptPanel.untranscribed.length")).toString().toStdString();
  editor.click(transcribe);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TranscriptPanel.word_count === 4"), std::chrono::seconds(60)))
      << editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();
  for (int i = 0; i < 4; ++i) {
    QQuickItem* word = editor.await_item(QStringLiteral("word_%1").arg(i));
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->property("modelData").toMap().value(QStringLiteral("t")).toString().toStdString(), spoken[i]);
    // Each word at its time on the timeline, within a frame of where it was spoken.
    const int start = editor.eval(QStringLiteral("TranscriptPanel.start_of(%1)").arg(i)).toInt();
    EXPECT_NEAR(start, talk->words[i].start * 24, 1.5) << spoken[i];
  }

  // A click on "charlie" moves the playhead to it and lights it.
  editor.click(editor.await_item(QStringLiteral("word_2")));
  const int charlie = editor.eval(QStringLiteral("TranscriptPanel.start_of(2)")).toInt();
  EXPECT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playhead === %1").arg(charlie)));
  EXPECT_TRUE(editor.wait_for(QStringLiteral("TranscriptPanel.current === 2")));

  // "bravo" to "charlie" by a drag, then again by a click and Shift+click.
  editor.drag(Editor::centre(editor.await_item(QStringLiteral("word_1"))),
              Editor::centre(editor.await_item(QStringLiteral("word_2"))));
  EXPECT_TRUE(editor.wait_for(QStringLiteral("TranscriptPanel.selection_first === 1 && TranscriptPanel.selection_last === 2")));
  editor.click(editor.await_item(QStringLiteral("word_1")));
  editor.click(editor.await_item(QStringLiteral("word_2")), std::nullopt, Qt::ShiftModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TranscriptPanel.selection_first === 1 && TranscriptPanel.selection_last === 2")));
  const int from = editor.eval(QStringLiteral("TranscriptPanel.start_of(1)")).toInt();
  const int to = editor.eval(QStringLiteral("TranscriptPanel.end_of(2)")).toInt();
  ASSERT_GT(to, from);

  // Delete: the span goes from the clip, and the panel shows the cut at once.
  editor.key(Qt::Key_Delete);
  ASSERT_TRUE(wait_until([&] { return total() == before - (to - from); })) << total();
  EXPECT_TRUE(editor.wait_for(QStringLiteral("TranscriptPanel.word_count === 2")));
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.count")).toInt(), 2);

  // The saved project: the two pieces skip the words' span of the file,
  // whose times the kept transcript gives.
  const fs::path project = home.path() / "cut.tarvane";
  editor.file_answers.push_back(QString::fromStdString(project.string()));
  editor.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
  const auto saved = models::persist::read_project(project);
  ASSERT_TRUE(saved) << saved.error().message();
  const auto& media = saved->media_pool.begin()->second;
  ASSERT_NE(media.analysis.transcript(), nullptr);
  const auto& words = media.analysis.transcript()->words;
  ASSERT_EQ(words.size(), 4u);
  const auto lane = saved->timeline.main_lane();
  ASSERT_TRUE(lane);
  const auto pieces = saved->timeline.track(*lane)->clips_sorted();
  ASSERT_EQ(pieces.size(), 2u);
  const double first_end = static_cast<double>(pieces[0]->content.media()->source.end_value()) / 24;
  const double second_start = static_cast<double>(pieces[1]->content.media()->source.start.value) / 24;
  EXPECT_NEAR(first_end, static_cast<double>(words[1].start_us) / 1e6, 1.0 / 24);
  EXPECT_NEAR(second_start, static_cast<double>(words[2].end_us) / 1e6, 1.0 / 24);
  EXPECT_EQ(pieces[1]->timeline.start.value, pieces[0]->timeline.end_value());

  // The export is shorter by the words' span, picture and sound.
  const fs::path out = home.path() / "cut.mp4";
  editor.click(editor.await_item(QStringLiteral("export_button")));
  ASSERT_NE(editor.await_item(QStringLiteral("ExportDialogLayer")), nullptr);
  editor.file_answers.push_back(QString::fromStdString(out.string()));
  editor.click(editor.await_item(QStringLiteral("browse_button")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("ExportState.destination === '%1'").arg(QString::fromStdString(out.string()))));
  click_slot(editor, QStringLiteral("ExportStartButton"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("ExportState.export_done || ExportState.export_failed"), std::chrono::seconds(120)));
  ASSERT_TRUE(editor.eval(QStringLiteral("ExportState.export_done")).toBool())
      << editor.eval(QStringLiteral("ExportState.status_text")).toString().toStdString();
  click_slot(editor, QStringLiteral("ExportDoneButton"));
  const int frames = std::stoi(output_of("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                                         "stream=nb_read_frames -of csv=p=0 '" + out.string() + "'"));
  EXPECT_EQ(frames, before - (to - from));
  const double sound = std::stod(output_of("ffprobe -v error -select_streams a:0 -show_entries stream=duration "
                                           "-of csv=p=0 '" + out.string() + "'"));
  EXPECT_NEAR(sound, (before - (to - from)) / 24.0, 0.05);
  // None of the cut words is heard: "bravo" begins inside a picture (at 1.8 s,
  // frame 43.2), and the picture before the cut holds only the pause before it.
  const std::string loudest = output_of(
      "ffmpeg -v info -nostdin -ss " + std::to_string((from - 1) / 24.0) + " -t " +
      std::to_string(1.0 / 24) + " -i '" + out.string() +
      "' -af volumedetect -f null - 2>&1 | sed -n 's/.*max_volume: \\([-0-9.inf]*\\) dB.*/\\1/p'");
  ASSERT_FALSE(loudest.empty());
  EXPECT_LT(std::stod(loudest), -50.0) << "the picture before the cut, " << from - 1;

  // One Ctrl+Z in the window puts the words back.
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(wait_until([&] { return total() == before; })) << total();
  EXPECT_TRUE(editor.wait_for(QStringLiteral("TranscriptPanel.word_count === 4")));
}

// A recording alone on a sound track (no main lane to fall back on): with
// its clip selected, a cut in the middle of its words leaves the panel
// showing the words on both sides of the cut, and a second cut after it
// is made in the panel as the first (the panel went on with the words before
// the first cut only, those of the piece left selected).
TEST(TranscriptPanel, TheWordsOnBothSidesOfACutStayInThePanel) {
  TempHome home("transcript-take");
  const std::vector<std::string> spoken{"alpha", "bravo", "charlie", "delta", "echo"};
  testing::SpeechServer server(spoken);
  use_speech_server(home, server.base_url());
  const auto talk =
      testing::make_spoken_words(home.path() / "talk.wav", spoken, {0.3, 1.8, 3.3, 4.8, 6.3}, 8.0);
  ASSERT_TRUE(talk) << talk.error();

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(talk->path));
  const QString track = QStringLiteral("EditorState.project.timeline.tracks.get(0)");
  QString clip;
  ASSERT_NO_FATAL_FAILURE(transcribe_the_recording(editor, 5, clip));
  const auto shown = [&] { return panel_words(editor); };
  const auto cut = [&](int first, int last) {
    editor.click(editor.await_item(QStringLiteral("word_%1").arg(first)));
    editor.click(editor.await_item(QStringLiteral("word_%1").arg(last)), std::nullopt,
                 Qt::ShiftModifier);
    ASSERT_TRUE(editor.wait_for(
        QStringLiteral(
            "TranscriptPanel.selection_first === %1 && TranscriptPanel.selection_last === %2")
            .arg(first)
            .arg(last)));
    editor.key(Qt::Key_Delete);
  };

  // "bravo charlie" out of the middle: the recording is two pieces, both
  // selected (the first the one the inspector shows), and the panel shows
  // the words of both.
  cut(1, 2);
  ASSERT_TRUE(editor.wait_for(track + QStringLiteral(".clips.count === 2")));
  EXPECT_TRUE(editor.wait_for(QStringLiteral("TranscriptPanel.word_count === 3"))) << shown();
  // The words' items are rebuilt after the count changes; one of the old
  // ones can still be found by its name for a moment.
  EXPECT_TRUE(wait_until([&] { return shown() == "alpha delta echo"; })) << shown();
  EXPECT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clips.length === 2")));
  EXPECT_EQ(editor.eval(QStringLiteral("TimelineState.selected_clip")).toString(), clip);

  // "delta", heard in the second piece, goes the same way.
  cut(1, 1);
  ASSERT_TRUE(editor.wait_for(track + QStringLiteral(".clips.count === 2")));
  EXPECT_TRUE(editor.wait_for(QStringLiteral("TranscriptPanel.word_count === 2"))) << shown();
  EXPECT_TRUE(wait_until([&] { return shown() == "alpha echo"; })) << shown();

  // Each Ctrl+Z puts a cut back, the panel with it.
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(editor.wait_for(QStringLiteral("TranscriptPanel.word_count === 3"))) << shown();
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(editor.wait_for(QStringLiteral("TranscriptPanel.word_count === 5"))) << shown();
}

// A recording split in the pause between two words, and those words
// selected in the panel and deleted: the time from the first one's start to
// the second one's end goes as one cut, the pause between them too, and the
// recording is two pieces again. Each piece used to lose only its own word,
// and the pause was left between them in two pieces.
TEST(TranscriptPanel, WordsDeletedAcrossASplitGoAsOneCut) {
  TempHome home("transcript-across-split");
  const std::vector<std::string> spoken{"alpha", "bravo", "charlie", "delta"};
  testing::SpeechServer server(spoken);
  use_speech_server(home, server.base_url());
  const auto talk =
      testing::make_spoken_words(home.path() / "talk.wav", spoken, {0.3, 1.8, 3.3, 4.8}, 6.5);
  ASSERT_TRUE(talk) << talk.error();

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(talk->path));
  const QString track = QStringLiteral("EditorState.project.timeline.tracks.get(0)");
  QString clip;
  ASSERT_NO_FATAL_FAILURE(transcribe_the_recording(editor, 4, clip));
  const auto frames = [&] {
    return editor
        .eval(QStringLiteral("(function() { const clips = %1.clips; let t = 0; for (let i = 0; "
                             "i < clips.count; ++i) t += clips.get(i).duration; return t })()")
                  .arg(track))
        .toInt();
  };
  const int before = frames();
  const int from = editor.eval(QStringLiteral("TranscriptPanel.start_of(1)")).toInt();
  const int to = editor.eval(QStringLiteral("TranscriptPanel.end_of(2)")).toInt();
  const int pause = (editor.eval(QStringLiteral("TranscriptPanel.end_of(1)")).toInt() +
                     editor.eval(QStringLiteral("TranscriptPanel.start_of(2)")).toInt()) /
                    2;

  // Ctrl+B in the pause after "bravo" with the recording selected.
  seek(editor, pause);
  select_on_timeline(editor, clip);
  editor.key(Qt::Key_B, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(track + QStringLiteral(".clips.count === 2")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TranscriptPanel.word_count === 4")));

  // "bravo" to "charlie" selected across the split, and Delete.
  editor.click(editor.await_item(QStringLiteral("word_1")));
  editor.click(editor.await_item(QStringLiteral("word_2")), std::nullopt, Qt::ShiftModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral(
      "TranscriptPanel.selection_first === 1 && TranscriptPanel.selection_last === 2")));
  editor.key(Qt::Key_Delete);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TranscriptPanel.word_count === 2")));
  EXPECT_TRUE(wait_until([&] { return frames() == before - (to - from); }))
      << frames() << " frames left of " << before << ", cut " << from << " to " << to;
  EXPECT_EQ(editor.eval(track + QStringLiteral(".clips.count")).toInt(), 2);
}

// On lanes zoomed in on the start of a recording, a word found with the
// panel's search and one clicked in the panel are each brought into view,
// as a step of the playhead with the arrow keys is: the lanes stayed where
// they were, the playhead off past their edge.
TEST(TranscriptPanel, AWordFoundOrClickedIsShownOnTheLanes) {
  TempHome home("transcript-reveal");
  const std::vector<std::string> spoken{"alpha", "bravo", "charlie"};
  testing::SpeechServer server(spoken);
  use_speech_server(home, server.base_url());
  const auto talk =
      testing::make_spoken_words(home.path() / "talk.wav", spoken, {0.3, 1.8, 9.0}, 10.0);
  ASSERT_TRUE(talk) << talk.error();

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(talk->path));
  QString clip;
  ASSERT_NO_FATAL_FAILURE(transcribe_the_recording(editor, 3, clip));
  (void)editor.eval(QStringLiteral("EditorCommands.zoom_to(20)"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.zoom === 20")));
  (void)editor.eval(QStringLiteral("TimelineInteraction.scroll_x = 0"));
  const QString playhead_shown = QStringLiteral(
      "(function() { const x = TimelineInteraction.scroll_x + TimelineState.playhead * "
      "TimelineState.zoom;"
      " return x >= 0 && x <= TimelineInteraction.viewport_width })()");

  // "charlie", 9 s in (4,320 px at 20 px a frame), found by typing it and Enter.
  QQuickItem* search = editor.await_item(QStringLiteral("search_input"));
  ASSERT_NE(search, nullptr);
  editor.click(search);
  editor.type(QStringLiteral("charlie"));
  editor.key(Qt::Key_Return);
  ASSERT_TRUE(
      editor.wait_for(QStringLiteral("TimelineState.playhead === TranscriptPanel.start_of(2)")));
  EXPECT_TRUE(editor.wait_for(playhead_shown))
      << editor.eval(QStringLiteral("TimelineInteraction.scroll_x")).toDouble();

  // "alpha" clicked in the panel: back at the start.
  editor.click(editor.await_item(QStringLiteral("word_0")));
  ASSERT_TRUE(
      editor.wait_for(QStringLiteral("TimelineState.playhead === TranscriptPanel.start_of(0)")));
  EXPECT_TRUE(editor.wait_for(playhead_shown))
      << editor.eval(QStringLiteral("TimelineInteraction.scroll_x")).toDouble();
}

// A search typed in one project is not carried into the next: after Ctrl+N
// and the same recording transcribed again, the field was still filled and
// its word marked as found in a project where nobody had searched.
TEST(TranscriptPanel, AnotherProjectStartsWithAnEmptySearch) {
  TempHome home("transcript-search-reset");
  const std::vector<std::string> spoken{"alpha", "bravo", "charlie"};
  // The server names the words of both transcriptions.
  testing::SpeechServer server({"alpha", "bravo", "charlie", "alpha", "bravo", "charlie"});
  use_speech_server(home, server.base_url());
  const auto talk =
      testing::make_spoken_words(home.path() / "talk.wav", spoken, {0.3, 1.8, 3.3}, 5.0);
  ASSERT_TRUE(talk) << talk.error();

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(talk->path));
  QString clip;
  ASSERT_NO_FATAL_FAILURE(transcribe_the_recording(editor, 3, clip));
  QQuickItem* search = editor.await_item(QStringLiteral("search_input"));
  ASSERT_NE(search, nullptr);
  editor.click(search);
  editor.type(QStringLiteral("bravo"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TranscriptPanel.match_count === 1")));

  editor.question_answers.push_back(QStringLiteral("Don't Save"));
  ASSERT_TRUE(editor.new_project_with_clip(talk->path));
  ASSERT_NO_FATAL_FAILURE(transcribe_the_recording(editor, 3, clip));
  EXPECT_EQ(editor.eval(QStringLiteral("TranscriptPanel.query")).toString(), QString());
  EXPECT_EQ(editor.eval(QStringLiteral("TranscriptPanel.match_count")).toInt(), 0);
  search = editor.await_item(QStringLiteral("search_input"));
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->property("text").toString(), QString());
  QQuickItem* count = editor.await_item(QStringLiteral("match_count"));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->property("text").toString(), QString());
}

// A talk cut in after a silent room, its sound detached and started before
// its picture by an Alt-drag (a J cut), then unlinked: with nothing
// selected the panel lists every word heard, those the sound says before its
// picture and those of the sound linked to nothing. It listed only the words
// heard inside the talk's picture, and none once the sound was unlinked.
TEST(TranscriptPanel, TheWordsOfASoundHeardBeforeItsPictureOrLinkedToNothingAreListed) {
  TempHome home("transcript-j-cut");
  const std::vector<std::string> spoken{"alpha", "bravo", "charlie", "delta"};
  testing::SpeechServer server(spoken);
  use_speech_server(home, server.base_url());
  const auto talk = testing::make_spoken_words(
      home.path() / "talk.mp4", spoken, {0.3, 1.8, 3.3, 4.8}, 6.5,
      {"-f", "lavfi", "-i", "testsrc=size=160x90:rate=24", "-c:v", "libx264", "-preset",
       "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"});
  ASSERT_TRUE(talk) << talk.error();
  const fs::path room = home.path() / "room.mp4";
  ASSERT_EQ(testing::run_quietly({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                  "color=c=red:size=160x90:rate=24:duration=4", "-pix_fmt",
                                  "yuv420p", room.string()}),
            0);

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(room));
  editor.file_answers.push_back(QString::fromStdString(talk->path.string()));
  (void)editor.eval(QStringLiteral("EditorState.import_media()"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.count === 2")));
  (void)editor.eval(
      QStringLiteral("EditorState.drop_media(EditorState.project.media.get(1).id,"
                     " EditorState.project.timeline.tracks.get(0).id, 96, 0, false)"));
  const QString lane = QStringLiteral("EditorState.project.timeline.tracks.get(0)");
  ASSERT_TRUE(editor.wait_for(lane + QStringLiteral(".clips.count === 2")));
  const QString picture = editor.eval(lane + QStringLiteral(".clips.get(1).id")).toString();
  ASSERT_TRUE(clip_span_becomes(editor, picture, "96+156"));
  editor.key(Qt::Key_Escape);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clip === ''")));

  // The main lane's words, transcribed from the panel.
  open_category(editor, QStringLiteral("Transcript"));
  QQuickItem* transcribe = editor.await_item(QStringLiteral("transcribe_button"));
  ASSERT_NE(transcribe, nullptr);
  editor.click(transcribe);
  ASSERT_TRUE(
      editor.wait_for(QStringLiteral("TranscriptPanel.word_count === 4"), std::chrono::seconds(60)))
      << editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();
  const auto listed = [&] { return panel_words(editor); };

  // The talk's first three seconds trimmed off, its sound detached from the
  // clip menu, and the sound's start dragged 2 s earlier with Alt: "bravo"
  // (1.8 s into the file) is heard over the room, before the talk's picture.
  drag_clip_edge(editor, picture, "left_edge", 72, Qt::NoModifier);
  ASSERT_TRUE(clip_span_becomes(editor, picture, "96+84"));
  EXPECT_TRUE(wait_until([&] { return listed() == "charlie delta"; })) << listed();
  editor.click(clip_item(editor, picture), QPointF(30, 30), Qt::NoModifier, Qt::RightButton);
  editor.click(editor.await_item(QStringLiteral("clip_menu_detach_audio")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 2")));
  const QString sound =
      editor.eval(QStringLiteral("EditorState.project.timeline.tracks.get(1).clips.get(0).id"))
          .toString();
  ASSERT_TRUE(clip_span_becomes(editor, sound, "96+84"));
  drag_clip_edge(editor, sound, "left_edge", -48, Qt::AltModifier);
  ASSERT_TRUE(clip_span_becomes(editor, sound, "48+132"));
  ASSERT_TRUE(clip_span_becomes(editor, picture, "96+84"));
  editor.key(Qt::Key_Escape);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clip === ''")));
  EXPECT_TRUE(wait_until([&] { return listed() == "bravo charlie delta"; })) << listed();
  // "bravo" is heard from the sound, over the room.
  EXPECT_NEAR(editor.eval(QStringLiteral("TranscriptPanel.start_of(0)")).toInt(),
              48 + (1.8 - 1) * 24, 1.5);

  // Unlinked (Ctrl+Shift+L with the picture selected), the sound is heard on
  // its own; Ctrl+Z links the two again.
  select_on_timeline(editor, picture, QPointF(30, 30));
  editor.key(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(editor.wait_for(clip_expr(sound) + QStringLiteral(".link === ''")))
      << editor.eval(clip_expr(sound) + QStringLiteral(".link")).toString().toStdString();
  editor.key(Qt::Key_Escape);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clip === ''")));
  EXPECT_TRUE(wait_until([&] { return listed() == "bravo charlie delta"; })) << listed();
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(clip_expr(sound) + QStringLiteral(".link !== ''")));
  EXPECT_TRUE(wait_until([&] { return listed() == "bravo charlie delta"; })) << listed();
}

// A settings file with a typo in it (a quote left open) is said so: the panel
// asked for a [transcription] table the file has, as if none were set up.
TEST(TranscriptPanel, ASettingsFileThatCannotBeReadIsSaidSo) {
  TempHome home("transcript-settings-typo");
  std::filesystem::create_directories(home.path() / ".tarvane");
  std::ofstream(home.path() / ".tarvane" / "config.toml")
      << "[transcription]\nbase_url = \"http://127.0.0.1:8000/v1\nmodel = \"whisper-1\"\n";
  const auto talk = testing::make_spoken_words(home.path() / "talk.wav", {"alpha"}, {0.3}, 2.0);
  ASSERT_TRUE(talk) << talk.error();

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(talk->path));
  QString clip;
  ASSERT_NO_FATAL_FAILURE(open_the_recordings_words(editor, clip));
  QQuickItem* note = editor.await_item(QStringLiteral("setup_text"));
  ASSERT_NE(note, nullptr);
  const QString said = note->property("text").toString();
  EXPECT_TRUE(said.startsWith(QStringLiteral("The speech server's settings could not be read: ")))
      << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("config.toml: line 2, column "))) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("set up yet"))) << said.toStdString();
}

}  // namespace
}  // namespace tarvane::e2e
