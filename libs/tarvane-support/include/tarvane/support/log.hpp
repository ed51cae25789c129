#pragma once
// One spdlog logger per module path ("tarvane_engine::export"), all writing to
// standard error through one shared sink. The level comes from SPDLOG_LEVEL
// (default info); NO_COLOR turns colour off.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/spdlog.h>

namespace tarvane::support {

// The logger of a module path, created on first use.
std::shared_ptr<spdlog::logger> logger(std::string_view module_path);

// Applies SPDLOG_LEVEL to every logger (existing and future). Called once at start-up.
void init_logging();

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
