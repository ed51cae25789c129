#pragma once
// The one error of every tool-argument decoder: a message in the wording of the JSON
// reader ("missing field `clip`", "invalid type: string \"x\", expected f64", ...). It
// carries no position or member path; the message reaches the model as it is.

#include <fmt/format.h>

#include <ostream>
#include <string>
#include <utility>

namespace tarvane::ai::wire {

class DecodeError {
 public:
  explicit DecodeError(std::string message) : message_(std::move(message)) {}

  [[nodiscard]] const std::string& message() const noexcept { return message_; }
  // Hands the message over (the error is consumed by invalid_arguments).
  [[nodiscard]] std::string take_message() && noexcept { return std::move(message_); }

  friend bool operator==(const DecodeError&, const DecodeError&) = default;
  friend std::ostream& operator<<(std::ostream& out, const DecodeError& error) {
    return out << error.message_;
  }

 private:
  std::string message_;
};

}  // namespace tarvane::ai::wire

template <>
struct fmt::formatter<tarvane::ai::wire::DecodeError> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(const tarvane::ai::wire::DecodeError& error, FormatContext& ctx) const {
    return fmt::formatter<std::string_view>::format(error.message(), ctx);
  }
};
