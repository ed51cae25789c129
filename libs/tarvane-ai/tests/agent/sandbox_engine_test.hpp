#pragma once
// The fixture of the tests that run the agent loop over the real sandbox engine: one
// engine for a whole suite, its cache in a folder of its own that goes with it, and a
// chat service that answers each turn from the requests so far, as a model answers
// what it read, with the two pieces its turns are made of: a turn of tool calls and
// the loop's answer to one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "tarvane/ai/agent/agent_loop.hpp"
#include "tarvane/engine/engine.hpp"

namespace tarvane::ai::agent::testing {

class SandboxEngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                     ("tarvane-sandbox-engine-test-" + std::to_string(::getpid())));
    std::filesystem::create_directories(*dir_);
    engine::EngineConfig config = engine::EngineConfig::sandbox();
    config.cache_dir = *dir_;
    auto created = engine::Engine::new_(config);
    ASSERT_TRUE(created.has_value()) << created.error().message;
    engine_ = created->release();
  }
  static void TearDownTestSuite() {
    delete engine_;
    engine_ = nullptr;
    std::filesystem::remove_all(*dir_);
    delete dir_;
    dir_ = nullptr;
  }

  // Suites run one after another, so they can share the one engine slot.
  static inline std::filesystem::path* dir_ = nullptr;
  static inline engine::Engine* engine_ = nullptr;
};

// Each turn is made from the requests so far; when the turns run out the model is done.
class TurnScript final : public ChatProvider {
 public:
  using Turn = std::function<ChatTurn(const std::vector<ConversationMessage>&)>;
  std::deque<Turn> turns;
  std::vector<std::vector<ConversationMessage>> requests;

  std::expected<ChatTurn, AiError> stream_chat(const ChatRequest& request, const std::atomic<bool>&,
                                               const TextCallback&) override {
    requests.emplace_back(request.messages.begin(), request.messages.end());
    if (turns.empty()) return ChatTurn{"done", {}, FinishReason::Stop};
    auto turn = std::move(turns.front());
    turns.pop_front();
    return turn(requests.back());
  }
};

// A model turn that only calls tools.
inline ChatTurn tool_calls_turn(std::vector<ToolCall> calls) {
  return ChatTurn{"", std::move(calls), FinishReason::ToolCalls};
}

// What the loop answered the call `from_end` messages before the end.
inline const std::string& tool_answer(const std::vector<ConversationMessage>& messages,
                                      std::size_t from_end = 1) {
  return std::get<message::Tool>(messages[messages.size() - from_end]).content;
}

}  // namespace tarvane::ai::agent::testing
