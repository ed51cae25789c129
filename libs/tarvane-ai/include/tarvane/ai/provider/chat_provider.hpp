#pragma once
// The chat-completion service as the agent loop sees it, so that a scripted
// substitute can stand in for the real client in tests.

#include <atomic>
#include <expected>
#include <functional>
#include <string_view>

#include "tarvane/ai/ai_error.hpp"
#include "tarvane/ai/chat_types.hpp"

namespace tarvane::ai {

// Receives every non-empty piece of answer text, in arrival order, on the thread that
// called stream_chat, before stream_chat returns.
using TextCallback = std::function<void(std::string_view piece)>;

class ChatProvider {
 public:
  virtual ~ChatProvider() = default;

  // Sends the conversation and the offered tools and blocks until the answer has
  // ended, failed or been cancelled. `cancel` is raised by another thread to stop the
  // call; it is only read here. Text already handed to `on_text` stays delivered when
  // the call then fails.
  [[nodiscard]] virtual std::expected<ChatTurn, AiError> stream_chat(
      const ChatRequest& request, const std::atomic<bool>& cancel, const TextCallback& on_text) = 0;

 protected:
  ChatProvider() = default;
  ChatProvider(const ChatProvider&) = default;
  ChatProvider& operator=(const ChatProvider&) = default;
};

}  // namespace tarvane::ai
