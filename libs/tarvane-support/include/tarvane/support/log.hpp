#pragma once
// One spdlog logger per module path ("tarvane_engine::export"), all writing to
// standard output through one shared sink, one line per event:
//
//   2026-03-04T05:06:07.123456Z  INFO tarvane_ui: starting Tarvane version="0.1.0"
//
// (UTC time with microseconds, the level right-aligned to five capitals, the
// target and a colon, the message). The level comes from SPDLOG_LEVEL (default
// and fallback info); a non-empty NO_COLOR turns the ANSI colours off.

#include <spdlog/formatter.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvane::support {

// The logger of a module path, created on first use.
std::shared_ptr<spdlog::logger> logger(std::string_view module_path);

// Applies SPDLOG_LEVEL to every logger (existing and future). Called once at start-up.
void init_logging();

// The console's line form, in ANSI colours when `colour` is true.
[[nodiscard]] std::unique_ptr<spdlog::formatter> console_formatter(bool colour);

// One logged event, as a test sees it.
struct LogRecord {
  std::string target;
  spdlog::level::level_enum level;
  std::string message;
};

// Records every event logged while it lives (all levels, whatever the filter).
// Tests use it to check log lines.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogRecord> records() const;
  // True when some event's message contains `text` (and its target equals `target` when given).
  bool contains(std::string_view text, std::string_view target = {}) const;
  void clear();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tarvane::support
