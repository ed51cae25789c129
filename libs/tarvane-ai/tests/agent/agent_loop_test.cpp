// The agent loop over the real sandbox engine, with a scripted chat service in the
// same thread: dry runs, describe_project bookkeeping, rollbacks and the loop's own
// failure texts.

#include "tarvane/ai/agent/agent_loop.hpp"

#include <gtest/gtest.h>

#include <deque>

#include "agent/sandbox_engine_test.hpp"
#include "tarvane/ai/agent/sandbox_editor.hpp"
#include "validate/demo_project.hpp"

namespace tarvane::ai::agent {
namespace {

using nlohmann::json;

// Plays one turn per call and records the requests' messages.
class ScriptedProvider final : public ChatProvider {
 public:
  std::deque<std::expected<ChatTurn, AiError>> turns;
  // Copies, one per call, so a test can check what an earlier request held after the conversation
  // has grown.
  std::vector<std::vector<ConversationMessage>> requests;

  std::expected<ChatTurn, AiError> stream_chat(const ChatRequest& request, const std::atomic<bool>&,
                                               const TextCallback& on_text) override {
    requests.emplace_back(request.messages.begin(), request.messages.end());
    // A script that has run out ends the run with a plain answer, so a loop that asks once too
    // often stops instead of going on.
    if (turns.empty()) return ChatTurn{"fallback", {}, FinishReason::Stop};
    auto turn = std::move(turns.front());
    turns.pop_front();
    // Streams the text in one piece. Errors and turns without text send nothing, which keeps them
    // out of the recorded events.
    if (turn && !turn->content.empty()) on_text(turn->content);
    return turn;
  }
};

ChatTurn calls(std::vector<ToolCall> tool_calls, FinishReason finish = FinishReason::ToolCalls) {
  return ChatTurn{"", std::move(tool_calls), finish};
}

class AgentLoopTest : public testing::SandboxEngineTest {
 protected:
  void SetUp() override { engine_->replace_project(validate::testing::demo_project()); }

  // Each call makes a new editor over the same engine. The applied edits and events go to members
  // of the fixture, so they can be read after the run but also add up when a test calls this more
  // than once.
  AgentRunResult go(AgentRunOptions options = {}, std::vector<ConversationMessage> history = {}) {
    SandboxEditor editor(*engine_, applied_);
    return run(provider_, editor, selection_, history, "edit please", options, cancel_,
               [this](const AgentEvent& e) { events_.push_back(e); });
  }

  ScriptedProvider provider_;
  std::vector<AppliedEdit> applied_;
  std::vector<AgentEvent> events_;
  EditorSelection selection_{{101}, 2.0, 1.0, std::nullopt};
  std::atomic<bool> cancel_{false};
};

// One good call and one rejected call share a turn. The rejection is answered to the model and
// does not end the run, and only the good call enters the plan.
TEST_F(AgentLoopTest, DryRunValidatesWithoutApplying) {
  provider_.turns.push_back(
      calls({{"a", "add_marker", {{"at", 1}}}, {"b", "remove_clip", {{"clip", 5}}}}));
  provider_.turns.push_back(ChatTurn{"Would add a marker.", {}, FinishReason::Stop});
  const auto before = engine_->project();
  const auto result = go({32, 16, true});
  EXPECT_EQ(result.status, AgentRunStatus(status::Validated{}));
  ASSERT_EQ(result.plan.size(), 1u);
  EXPECT_EQ(result.plan[0].summary, "added marker at 1.00s");  // no created-item suffix
  EXPECT_TRUE(applied_.empty());
  EXPECT_EQ(engine_->project(), before);
  ASSERT_EQ(result.messages.size(), 5u);  // user, assistant, two tool results, final answer
  EXPECT_EQ(std::get<message::Tool>(result.messages[2]).content,
            "validated (dry run, not yet applied): added marker at 1.00s");
  EXPECT_TRUE(std::get<message::Tool>(result.messages[3])
                  .content.starts_with("rejected: clip 5 does not exist"));
  EXPECT_EQ(std::get<message::Assistant>(result.messages[4]),
            (message::Assistant{"Would add a marker.", {}}));
  EXPECT_EQ(result.text, "Would add a marker.");
}

TEST_F(AgentLoopTest, SystemMessageHistoryAndDescribeProject) {
  // Both calls carry an empty id, and describe_project gets the number 7 where an object would be
  // usual. The call has to work all the same.
  provider_.turns.push_back(
      calls({{"", "add_marker", {{"at", 3}, {"name", "M"}}}, {"", "describe_project", 7}}));
  provider_.turns.push_back(ChatTurn{"", {}, FinishReason::Stop});
  const std::vector<ConversationMessage> history = {message::User{"before"},
                                                    message::Assistant{"ok", {}}};
  const auto result = go({}, history);
  ASSERT_FALSE(result.failed());
  EXPECT_EQ(result.status, AgentRunStatus(status::Committed{}));

  const auto& first = provider_.requests[0];
  // One system message, two from the history and the new user message.
  ASSERT_EQ(first.size(), 4u);
  const std::string& system = std::get<message::System>(first[0]).content;
  EXPECT_TRUE(system.starts_with("You are the editing agent inside Tarvane, a video editor."));
  EXPECT_NE(
      system.find(
          "\nCurrent state (the user's selection and playhead are in 'editor'):\n{\"editor\":{"),
      std::string::npos);
  EXPECT_NE(system.find("\"selected_clips\":[101]"), std::string::npos);
  EXPECT_EQ(first[1], history[0]);
  EXPECT_EQ(first[3], ConversationMessage(message::User{"edit please"}));

  // describe_project saw the marker added just before it...
  const auto& second = provider_.requests[1];
  const auto& described = std::get<message::Tool>(second.back()).content;
  EXPECT_TRUE(described.starts_with("{\"editor\":{")) << described;
  EXPECT_NE(described.find("\"M\""), std::string::npos);
  // ...and ids compare as texts: both calls have the empty id, so both results read as
  // omitted state in the returned messages. An empty final text adds no message.
  ASSERT_EQ(result.messages.size(), 4u);
  EXPECT_EQ(std::get<message::Tool>(result.messages[2]).content, kOmittedState);
  EXPECT_EQ(std::get<message::Tool>(result.messages[3]).content, kOmittedState);
  // The marker edit is the only event: both turns have empty text and describe_project reports
  // none.
  ASSERT_EQ(events_.size(), 1u);
  ASSERT_EQ(applied_.size(), 1u);
  EXPECT_EQ(applied_[0].created.kind, CreatedItem::Kind::Marker);
  EXPECT_EQ(std::get<event::Edit>(events_[0]).summary,
            fmt::format("added marker 'M' at 3.00s (marker {})", applied_[0].created.id));
  // The demo project brings one marker of its own, and the edit adds the second.
  EXPECT_EQ(engine_->project().timeline.markers.size(), 2u);
}

TEST_F(AgentLoopTest, FailureRollsBackTheSandbox) {
  const auto before = engine_->project();
  // The turn says Stop although it holds a tool call. The call is still carried out, as the plan's
  // single entry shows below.
  provider_.turns.push_back(calls({{"a", "remove_clip", {{"clip", 105}}}}, FinishReason::Stop));
  provider_.turns.push_back(std::unexpected(AiError::cancelled()));
  const auto result = go();
  EXPECT_EQ(result.status, AgentRunStatus(status::Failed{"cancelled"}));
  EXPECT_TRUE(result.messages.empty());
  EXPECT_TRUE(result.text.empty());
  // The plan keeps the edit that was tried, even though the project is back to its former state.
  ASSERT_EQ(result.plan.size(), 1u);
  EXPECT_EQ(engine_->project(), before);
}

TEST_F(AgentLoopTest, LoopFailureTexts) {
  // Text that was cut off is a failure, not a short answer.
  provider_.turns.push_back(ChatTurn{"half an ans", {}, FinishReason::Length});
  EXPECT_EQ(go().status, AgentRunStatus(status::Failed{"the model ran out of tokens mid-answer"}));

  provider_.turns.push_back(std::unexpected(AiError::http("busy", 503)));
  EXPECT_EQ(go().status, AgentRunStatus(status::Failed{"the AI provider answered HTTP 503: busy"}));

  // No turn allowed at all: an empty, successful run.
  const auto none = go({32, 0, false});
  EXPECT_EQ(none.status, AgentRunStatus(status::Committed{}));
  // Only the user message is left. Had the loop asked the provider, the empty script would have
  // answered "fallback" and there would be a second message.
  EXPECT_EQ(none.messages.size(), 1u);

  // An unknown tool is answered, not fatal, and counts as an edit.
  provider_.turns.push_back(calls({{"x", "explode", json::object()}}));
  provider_.turns.push_back(ChatTurn{"sorry", {}, FinishReason::Stop});
  // The answer to the call is at index 2, after the user message and the assistant's turn.
  const auto unknown = go({1, 16, false});
  ASSERT_FALSE(unknown.failed());
  EXPECT_TRUE(std::get<message::Tool>(unknown.messages[2])
                  .content.starts_with("rejected: unknown tool 'explode'"));
}

}  // namespace
}  // namespace tarvane::ai::agent
