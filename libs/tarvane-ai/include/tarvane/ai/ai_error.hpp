#pragma once
// The error that ends an assistant run: no usable configuration, the chat service
// unreachable or answering with an error status, an answer that cannot be understood,
// or a run stopped by the user. Its only behaviour is its text, which the assistant
// shows to the user unchanged.

#include <fmt/format.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace tarvane::ai {

class AiError {
 public:
  // The alternatives, in their fixed order.
  enum class Kind : std::uint8_t { NotConfigured, Unreachable, Http, BadResponse, Cancelled };

  // "AI is not configured: {reason}"
  [[nodiscard]] static AiError not_configured(std::string reason);
  // "could not reach the AI provider: {failure}"
  [[nodiscard]] static AiError unreachable(std::string failure);
  // "the AI provider returned HTTP {status}: {body}". The body is kept as given; the
  // caller shortens a long body before building the error.
  [[nodiscard]] static AiError http(std::string body, std::uint16_t status);
  // "unexpected response from the AI provider: {what}"
  [[nodiscard]] static AiError bad_response(std::string what);
  // "cancelled"
  [[nodiscard]] static AiError cancelled();

  [[nodiscard]] Kind kind() const noexcept { return kind_; }
  // The payload text: the reason, failure, response body or what was not understood;
  // empty for Cancelled.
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
