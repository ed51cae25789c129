// The console's line form: "2026-03-04T05:06:07.123456Z  INFO tarvane_ui: message".

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <iterator>
#include <string_view>

#include "tarvane/support/log.hpp"

namespace tarvane::support {
namespace {

// Five characters each, so that messages line up.
std::string_view level_text(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace:
      return "TRACE";
    case spdlog::level::debug:
      return "DEBUG";
    case spdlog::level::info:
      return " INFO";
    case spdlog::level::warn:
      return " WARN";
    // Catches err and critical alike.
    default:
      return "ERROR";
  }
}

std::string_view level_colour(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace:
      return "\x1b[35m";  // magenta
    case spdlog::level::debug:
      return "\x1b[34m";  // blue
    case spdlog::level::info:
      return "\x1b[32m";  // green
    case spdlog::level::warn:
      return "\x1b[33m";  // yellow
    default:
      return "\x1b[31m";  // red
  }
}

constexpr std::string_view kDim = "\x1b[2m";
constexpr std::string_view kReset = "\x1b[0m";

class ConsoleFormatter final : public spdlog::formatter {
 public:
  explicit ConsoleFormatter(bool colour) : colour_(colour) {}

  void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override {
    using namespace std::chrono;
    // floor rounds towards the past, so the remainder is never negative even before 1970: -0.25 s
    // becomes second -1 and 750000 microseconds.
    const auto seconds = floor<std::chrono::seconds>(msg.time);
    const auto micros = duration_cast<microseconds>(msg.time - seconds).count();
    const std::time_t t = system_clock::to_time_t(seconds);
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    // Views into the message, not copies: they are used up before this call returns.
    const std::string_view target(msg.logger_name.data(), msg.logger_name.size());
    const std::string_view text(msg.payload.data(), msg.payload.size());
    // Without colour the escape codes become empty strings, so one format string serves both
    // forms.
    const std::string_view dim = colour_ ? kDim : "";
    const std::string_view reset = colour_ ? kReset : "";
    const std::string_view level = colour_ ? level_colour(msg.level) : "";
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 print as 2026-03. The microseconds
    // are padded to six digits: 1234 prints as .001234. Each coloured stretch ends in a reset,
    // which leaves the message itself in the terminal's normal colour.
    fmt::format_to(std::back_inserter(dest),
                   "{}{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:06}Z{} {}{}{} {}{}:{} {}\n", dim,
                   utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                   utc.tm_sec, micros, reset, level, level_text(msg.level), reset, dim, target,
                   reset, text);
  }

  // spdlog clones the formatter to give each sink its own, so the copy has to carry the colour
  // choice along.
  [[nodiscard]] std::unique_ptr<spdlog::formatter> clone() const override {
    return std::make_unique<ConsoleFormatter>(colour_);
  }

 private:
  bool colour_;
};

}  // namespace

std::unique_ptr<spdlog::formatter> console_formatter(bool colour) {
  return std::make_unique<ConsoleFormatter>(colour);
}

}  // namespace tarvane::support
