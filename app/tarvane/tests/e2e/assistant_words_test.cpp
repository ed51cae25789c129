// The assistant reads what the footage says, in the real editor: a prompt
// to cut a sentence makes the model (a script on loopback) ask for the
// clip's words, which the editor has the speech server on loopback
// transcribe first, the chat saying so; the model cuts exactly the span of
// the sentence it found, the plan is previewed and applied as one undo
// step, and the saved project, an export heard through ffmpeg and one
// Ctrl+Z show it.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "chat_replies.hpp"
#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/testing/loopback_server.hpp"
#include "tarvane/testing/speech_server.hpp"
#include "tarvane/testing/spoken_words.hpp"

namespace tarvane::e2e::assistant_words {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The sentence that says "launch": from the word after the last full stop
// before it to the next word ending in one. {start, end} in seconds.
std::pair<double, double> launch_sentence(const json& words) {
  std::size_t first = 0;
  std::size_t at = words.size();
  for (std::size_t i = 0; i < words.size() && at == words.size(); ++i) {
    const std::string w = words[i]["word"];
    if (w == "launch") at = i;
    else if (w.ends_with('.')) first = i + 1;
  }
  std::size_t last = at;
  while (last + 1 < words.size() && !words[last]["word"].get<std::string>().ends_with('.')) ++last;
  return {words[first]["start"].get<double>(), words[last]["end"].get<double>()};
}

// The runs of sound of at least 0.1 s in `file`, {start, end} in seconds,
// between the quiet runs ffmpeg's silencedetect finds.
std::vector<std::pair<double, double>> sounds_in(const fs::path& file) {
  const std::string log = output_of("ffmpeg -hide_banner -nostdin -i '" + file.string() +
                                    "' -af silencedetect=noise=-40dB:d=0.1 -f null - 2>&1");
  std::vector<double> quiet_starts;
  std::vector<double> quiet_ends;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (const auto at = line.find("silence_start: "); at != std::string::npos) quiet_starts.push_back(std::stod(line.substr(at + 15)));
    if (const auto at = line.find("silence_end: "); at != std::string::npos) quiet_ends.push_back(std::stod(line.substr(at + 13)));
  }
  std::vector<std::pair<double, double>> out;
  double after = 0;  // where the quiet before the next run ended
  for (std::size_t i = 0; i < quiet_starts.size(); ++i) {
    if (quiet_starts[i] - after >= 0.1) out.emplace_back(after, quiet_starts[i]);
    after = i < quiet_ends.size() ? quiet_ends[i] : quiet_starts[i];
  }
  return out;
}

TEST(AssistantWords, TheSentenceAboutTheLaunchDateIsCutFromTheWordsTheAssistantRead) {
  TempHome home("assistant-words");
  const std::vector<std::string> spoken{"hello", "everyone.", "the", "launch", "is", "in", "may.", "thanks"};
  testing::SpeechServer speech(spoken);
  std::atomic<long long> clip_id{0};
  std::atomic<int> requests{0};
  std::mutex chosen;  // the model's thread writes `cut`, the test reads it
  std::pair<double, double> cut{0, 0};
  testing::LoopbackServer chat;
  chat.answer([&](const httplib::Request& request, httplib::Response& response) {
    ++requests;
    const json body = json::parse(request.body, nullptr, false);
    const json& last = body["messages"].back();
    if (last["role"] == "user") {
      response.set_content(tool_call("get_transcript", {{"clip_id", clip_id.load()}}), "text/event-stream");
      return;
    }
    const json answer = json::parse(last.value("content", ""), nullptr, false);
    if (answer.is_object() && answer.contains("words")) {
      const auto sentence = launch_sentence(answer["words"]);
      {
        std::lock_guard lock(chosen);
        cut = sentence;
      }
      response.set_content(tool_call("remove_ranges", {{"clip_id", clip_id.load()},
                                                       {"ranges", {{{"start", sentence.first}, {"end", sentence.second}}}}}),
                           "text/event-stream");
      return;
    }
    response.set_content(said("Cut the sentence about the launch date."), "text/event-stream");
  });
  fs::create_directories(home.path() / ".tarvane");
  std::ofstream(home.path() / ".tarvane" / "config.toml")
      << "[ai]\nbase_url = \"" << chat.base_url() << "\"\nmodel = \"test-model\"\n\n[transcription]\nbase_url = \""
      << speech.base_url() << "\"\nmodel = \"whisper-1\"\n";
  // Two sentences and a word in 9 s of a 24 fps picture: 216 frames.
  const auto talk = testing::make_spoken_words(
      home.path() / "talk.mp4", spoken, {0.3, 1.3, 3.0, 3.6, 4.4, 5.0, 5.6, 7.4}, 9.0,
      {"-f", "lavfi", "-i", "testsrc=size=160x90:rate=24", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
       "yuv420p", "-c:a", "aac"});
  ASSERT_TRUE(talk) << talk.error();

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(talk->path));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count > 0 && "
                                              "EditorState.project.timeline.tracks.get(0).clips.count > 0")));
  clip_id = editor.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).id")).toString().toLongLong();
  const auto total = [&] {
    return editor
        .eval(QStringLiteral("(function() { const clips = EditorState.project.timeline.tracks.get(0).clips; let t = 0;"
                             " for (let i = 0; i < clips.count; ++i) t += clips.get(i).duration; return t })()"))
        .toInt();
  };
  const int before = total();
  ASSERT_EQ(before, 216);
  editor.key(Qt::Key_Escape);
  const auto rows = [&] { return chat_rows(editor).toStdString(); };

  QQuickItem* input = editor.await_item(QStringLiteral("prompt_input"));
  ASSERT_NE(input, nullptr);
  editor.click(input);
  editor.type(QStringLiteral("cut the sentence about the launch date"));
  editor.key(Qt::Key_Return);

  // The file had no words: the chat says it is being transcribed, and the
  // speech server heard the clip's sound.
  ASSERT_TRUE(editor.wait_for(QStringLiteral("(function() { for (let i = 0; i < AssistantState.messages.count; ++i) {"
                                              " const m = AssistantState.messages.get(i);"
                                              " if (m.kind === 'status' && m.text.startsWith('Transcribing talk.mp4')) return true; }"
                                              " return false })()"),
                              std::chrono::seconds(60)))
      << rows();
  ASSERT_TRUE(wait_until([&] { return editor.item(QStringLiteral("AssistantPlanCard")) != nullptr; },
                         std::chrono::seconds(120)))
      << rows();
  QQuickItem* card = editor.item(QStringLiteral("AssistantPlanCard"));
  ASSERT_EQ(speech.heard().size(), 1u);
  // Previewed, not yet applied.
  EXPECT_EQ(total(), before);

  // The span the model chose is the sentence as it was spoken.
  std::lock_guard lock(chosen);
  EXPECT_NEAR(cut.first, talk->words[2].start, 0.05) << rows();
  EXPECT_NEAR(cut.second, talk->words[6].end, 0.05) << rows();
  // Every frame the span's sound is heard in goes: from the one it starts
  // inside to the one it ends inside.
  const int from = static_cast<int>(std::floor(cut.first * 24 + 1e-6));
  const int to = static_cast<int>(std::ceil(cut.second * 24 - 1e-6));

  editor.click(editor.item(QStringLiteral("apply_button"), card));
  ASSERT_TRUE(wait_until([&] { return total() == before - (to - from); })) << total() << "\n" << rows();

  // The saved project: two pieces, the second taking up the file where the
  // sentence ends, right after the first.
  const fs::path project = home.path() / "cut.tarvane";
  editor.file_answers.push_back(QString::fromStdString(project.string()));
  editor.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
  const auto saved = models::persist::read_project(project);
  ASSERT_TRUE(saved) << saved.error().message();
  const auto lane = saved->timeline.main_lane();
  ASSERT_TRUE(lane);
  const auto pieces = saved->timeline.track(*lane)->clips_sorted();
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0]->content.media()->source.end_value(), from);
  EXPECT_EQ(pieces[1]->content.media()->source.start.value, to);
  EXPECT_EQ(pieces[1]->timeline.start.value, from);
  ASSERT_NE(saved->media_pool.begin()->second.analysis.transcript(), nullptr);

  // The export: the words before the sentence where they were, "thanks"
  // earlier by the sentence's length, and nothing of the sentence.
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
  // What is heard: "hello" and "everyone." where they were, "thanks"
  // earlier by the sentence's length, and of the sentence nothing longer
  // than 0.1 s (the speech server's word ends lie within 50 ms of the
  // sound's).
  const auto heard = sounds_in(out);
  ASSERT_EQ(heard.size(), 3u) << ::testing::PrintToString(heard);
  const double gone = (to - from) / 24.0;
  EXPECT_NEAR(heard[0].first, talk->words[0].start, 0.06);
  EXPECT_NEAR(heard[1].first, talk->words[1].start, 0.06);
  EXPECT_NEAR(heard[2].first, talk->words[7].start - gone, 0.06);
  const double sound = std::stod(output_of("ffprobe -v error -select_streams a:0 -show_entries stream=duration "
                                           "-of csv=p=0 '" + out.string() + "'"));
  EXPECT_NEAR(sound, (before - (to - from)) / 24.0, 0.05);

  // One Ctrl+Z in the window takes the whole plan back.
  editor.key(Qt::Key_Escape);
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(wait_until([&] { return total() == before; })) << total();
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.count")).toInt(), 1);
}

}  // namespace
}  // namespace tarvane::e2e::assistant_words
