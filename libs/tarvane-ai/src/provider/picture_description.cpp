#include "tarvane/ai/provider/picture_description.hpp"

#include <vector>

#include "provider/provider_text.hpp"
#include "tarvane/support/utf8.hpp"

namespace tarvane::ai::providers {

namespace {

// Chat models write Markdown even when asked for a plain line: "**Description:**
// A red mug", "- A red mug". The bold and the list mark go.
std::string without_markdown(std::string_view line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (i + 1 < line.size() && (line[i] == '*' || line[i] == '_') && line[i + 1] == line[i]) {
      ++i;
      continue;
    }
    out += line[i];
  }
  std::string_view rest = trim_ascii(out);
  for (const std::string_view mark : {"- ", "* ", "\xE2\x80\xA2 "}) {
    if (rest.starts_with(mark)) rest = trim_ascii(rest.substr(mark.size()));
  }
  // *A red mug.* in italics.
  if (rest.size() >= 2 && (rest.front() == '*' || rest.front() == '_') &&
      rest.back() == rest.front()) {
    rest = trim_ascii(rest.substr(1, rest.size() - 2));
  }
  return std::string(rest);
}

}  // namespace

std::string description_line(std::string_view answer) {
  const std::string valid = support::to_valid_utf8(answer);
  std::string_view rest = trim_ascii(valid);
  // A reasoning model's thoughts, where the service leaves them in the answer
  // (Ollama's compatible endpoint, some hosted services), come first.
  if (rest.starts_with("<think>")) {
    const auto close = rest.find("</think>");
    rest = close == std::string_view::npos ? std::string_view() : rest.substr(close + 8);
  }
  std::string plain;
  std::string_view line;
  // The first line that says something: a label alone ("Description:") says nothing.
  while (!rest.empty() && line.empty()) {
    const auto end = rest.find('\n');
    plain = without_markdown(trim_ascii(rest.substr(0, end)));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    line = plain;
    // "Description: a red mug ..." and the like: the label goes.
    if (const auto colon = line.find(':');
        colon != std::string_view::npos && colon <= 16 &&
        line.substr(0, colon).find(' ') == std::string_view::npos) {
      line = trim_ascii(line.substr(colon + 1));
    }
  }
  while (line.size() >= 2 && (line.front() == '"' || line.front() == '\'') &&
         line.back() == line.front()) {
    line = trim_ascii(line.substr(1, line.size() - 2));
  }
  std::string out;
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    out += c;
  }
  return cap_text(out, kMaxDescriptionBytes);
}

std::expected<std::string, AiError> describe_picture(ChatProvider& provider, std::string jpeg,
                                                     const std::atomic<bool>& cancel) {
  std::vector<ConversationMessage> messages;
  messages.emplace_back(message::User{std::string(kDescribeQuestion), {std::move(jpeg)}});
  auto turn = provider.stream_chat(ChatRequest{messages, {}}, cancel, [](std::string_view) {});
  if (!turn) return std::unexpected(turn.error());
  std::string line = description_line(turn->content);
  if (line.empty()) return std::unexpected(AiError::bad_response("it holds no description"));
  return line;
}

}  // namespace tarvane::ai::providers
