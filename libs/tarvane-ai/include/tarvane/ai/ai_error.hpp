#pragma once
// The error that ends an assistant run: no usable configuration, the chat service
// unreachable, answering with an error status or reporting an error, an answer that
// cannot be read, or a run stopped by the user. Its only behaviour is its text, in the
// user's words, which the assistant shows unchanged; the provider logs the technical
// detail behind it.

#include <fmt/format.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace tarvane::ai {

class AiError {
 public:
  // The alternatives, in their fixed order.
  enum class Kind : std::uint8_t {
    NotConfigured,
    Unreachable,
    Http,
    BadResponse,
    Reported,
    Cancelled
  };

  // "AI is not configured: {reason}"
  [[nodiscard]] static AiError not_configured(std::string reason);
  // "could not reach the AI provider: {failure}"
  [[nodiscard]] static AiError unreachable(std::string failure);
  // "the AI provider answered HTTP {status}: {said}", or without ": {said}" when
  // it is empty. `said` is what the answer says, kept as given: the message of its
  // error object, its page's title, or its body, which the caller shortens.
  [[nodiscard]] static AiError http(std::string said, std::uint16_t status);
  // "the AI provider's answer could not be read: {what}", `what` saying what is
  // wrong with it.
  [[nodiscard]] static AiError bad_response(std::string what);
  // "the AI provider reported an error: {said}": the words of an error the
  // service sent in place of an answer.
  [[nodiscard]] static AiError reported(std::string said);
  // "cancelled"
  [[nodiscard]] static AiError cancelled();

  [[nodiscard]] Kind kind() const noexcept { return kind_; }
  // The payload text: the reason, failure, what the answer said or what was wrong
  // with it; empty for Cancelled.
  [[nodiscard]] const std::string& detail() const noexcept { return detail_; }
  // The HTTP status; 0 for every kind but Http.
  [[nodiscard]] std::uint16_t status() const noexcept { return status_; }

  // The display text. Payloads are inserted unchanged: no quotes, trimming or truncation.
  [[nodiscard]] std::string message() const;

  friend bool operator==(const AiError&, const AiError&) = default;

 private:
  AiError(Kind kind, std::string detail, std::uint16_t status)
      : kind_(kind), detail_(std::move(detail)), status_(status) {}

  Kind kind_;
  std::string detail_;
  std::uint16_t status_ = 0;
};

std::ostream& operator<<(std::ostream& out, const AiError& error);

}  // namespace tarvane::ai

template <>
struct fmt::formatter<tarvane::ai::AiError> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(const tarvane::ai::AiError& error, FormatContext& ctx) const {
    return fmt::formatter<std::string_view>::format(error.message(), ctx);
  }
};
