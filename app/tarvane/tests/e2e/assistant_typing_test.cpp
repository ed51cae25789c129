// Typing into the assistant's prompt while a prompt runs, in the real window:
// the keys stay in the prompt box, so the next prompt can be written while
// the answer comes, and none of them reaches the timeline's shortcuts (R
// choosing the Roll tool, Space playing, A selecting clips, M adding a
// marker); Enter sends nothing until the run has ended, and the plan made
// meanwhile applies to the timeline it was made for.

#include <gtest/gtest.h>

#include <QQuickItem>
#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "chat_replies.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "tarvane/testing/loopback_server.hpp"

namespace tarvane::e2e::assistant_typing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(AssistantTyping, KeysTypedWhileThePromptRunsStayInThePromptBox) {
  TempHome home("assistant-typing");
  const fs::path media = home.path() / "shot.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i testsrc=size=160x90:rate=24:duration=2 -pix_fmt yuv420p " + media.string()));
  // The first prompt's answer waits until the test lets it go: the assistant
  // is working for as long as the test types.
  std::atomic<bool> answer_let_go{false};
  testing::LoopbackServer chat;
  chat.answer([&](const httplib::Request& request, httplib::Response& response) {
    const json last = last_message(request.body);
    const bool first_prompt =
        last.is_object() && last.value("role", "") == "user" && last.contains("content") &&
        last["content"].is_string() &&
        last["content"].get<std::string>().find("add a marker") != std::string::npos;
    if (first_prompt) {
      const auto until = std::chrono::steady_clock::now() + kPatience;
      while (!answer_let_go && !chat.released() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      response.set_content(tool_call("add_marker", {{"at", 1}, {"name", "Intro"}}),
                           "text/event-stream");
      return;
    }
    response.set_content(said("Done."), "text/event-stream");
  });
  use_chat_server(home, chat.base_url());

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(media));
  editor.key(Qt::Key_Escape);
  // What the shortcuts of "second prompt right after" would change.
  const QString untouched = QStringLiteral(
      "TimelineTools.tool === 'select' && !TimelineState.playing && "
      "TimelineState.selected_clips.length === 0"
      " && TimelineState.in_point === -1 && TimelineState.out_point === -1"
      " && EditorState.project.timeline.markers.length === 0");
  ASSERT_TRUE(editor.wait_for(untouched));
  const QString user_rows = QStringLiteral(
      "(function() { let n = 0; for (let i = 0; i < AssistantState.messages.count; ++i)"
      " if (AssistantState.messages.get(i).kind === 'user') ++n; return n })()");

  QQuickItem* input = editor.await_item(QStringLiteral("prompt_input"));
  ASSERT_NE(input, nullptr);
  editor.click(input);
  editor.type(QStringLiteral("add a marker"));
  editor.key(Qt::Key_Return);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("AssistantState.running")));
  ASSERT_TRUE(wait_until([&] { return chat.seen().size() == 1; }));

  // The next prompt, typed while the first one runs, and Enter.
  editor.type(QStringLiteral("second prompt right after"));
  editor.key(Qt::Key_Return);
  editor.settle();
  EXPECT_TRUE(editor.eval(untouched).toBool())
      << "tool " << editor.eval(QStringLiteral("TimelineTools.tool")).toString().toStdString()
      << ", playing " << editor.eval(QStringLiteral("TimelineState.playing")).toBool()
      << ", selected " << editor.eval(QStringLiteral("TimelineState.selected_clips.length")).toInt()
      << ", markers "
      << editor.eval(QStringLiteral("EditorState.project.timeline.markers.length")).toInt();
  ASSERT_TRUE(input->hasActiveFocus());
  EXPECT_EQ(input->property("text").toString().toStdString(), "second prompt right after");
  EXPECT_TRUE(editor.eval(QStringLiteral("AssistantState.running")).toBool());
  EXPECT_EQ(editor.eval(user_rows).toInt(), 1);

  // The first plan comes and applies: the timeline is as it was made for.
  answer_let_go = true;
  QQuickItem* card = editor.await_item(QStringLiteral("AssistantPlanCard"));
  ASSERT_NE(card, nullptr) << chat_rows(editor).toStdString();
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AssistantState.running")));
  editor.click(editor.item(QStringLiteral("apply_button"), card));
  ASSERT_TRUE(
      editor.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 1 && "
                                     "EditorState.project.timeline.markers[0].name === 'Intro'")))
      << chat_rows(editor).toStdString();

  // Once the run has ended, the prompt typed meanwhile goes with Enter.
  editor.click(input);
  EXPECT_EQ(input->property("text").toString().toStdString(), "second prompt right after");
  editor.key(Qt::Key_Return);
  EXPECT_TRUE(editor.wait_for(user_rows + QStringLiteral(" === 2")))
      << chat_rows(editor).toStdString();
  EXPECT_TRUE(editor.wait_for(QStringLiteral("!AssistantState.running")));
  EXPECT_EQ(input->property("text").toString().toStdString(), "");
  EXPECT_TRUE(chat.seen().back().body.find("second prompt right after") != std::string::npos);
}

}  // namespace
}  // namespace tarvane::e2e::assistant_typing
