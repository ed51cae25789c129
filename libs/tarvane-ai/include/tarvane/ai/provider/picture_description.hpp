#pragma once
// What one picture from the footage shows, in one line, asked of a chat model
// that takes pictures: one user message holding the question and the picture
// (a JPEG as an image part), no tools, the answer's first line kept.

#include <atomic>
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "tarvane/ai/ai_error.hpp"
#include "tarvane/ai/provider/chat_provider.hpp"

namespace tarvane::ai::providers {

// The question sent with every picture.
inline constexpr std::string_view kDescribeQuestion =
    "This is one picture from a video clip. In one line of at most 20 words, say what it shows: "
    "the place, the people and things in it and what they do. Answer with that line only.";

// A description is at most this many bytes (cut at a character, with "…").
inline constexpr std::size_t kMaxDescriptionBytes = 300;

// The model's answer as one line: its first line that is not blank, trimmed,
// without surrounding quotes or a leading "Description:"-like label, control
// characters left out, capped. Errors: the client's (each said in words:
// unreachable, "the AI provider answered HTTP {status}: {said}", ...), and
// BadResponse "it holds no description" for an answer with no text.
[[nodiscard]] std::expected<std::string, AiError> describe_picture(ChatProvider& provider,
                                                                   std::string jpeg,
                                                                   const std::atomic<bool>& cancel);

// The one line of an answer, as describe_picture keeps it; empty when it has none.
[[nodiscard]] std::string description_line(std::string_view answer);

}  // namespace tarvane::ai::providers
