#include "tarvane/support/log.hpp"

#include <spdlog/cfg/env.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "tarvane/support/process_state.hpp"

namespace tarvane::support {
namespace {

class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<LogRecord> snapshot() {
    std::lock_guard lock(records_mutex_);
    return records_;
  }
  void clear() {
    std::lock_guard lock(records_mutex_);
    records_.clear();
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    std::lock_guard lock(records_mutex_);
    records_.push_back({std::string(msg.logger_name.begin(), msg.logger_name.end()), msg.level,
                        std::string(msg.payload.begin(), msg.payload.end())});
  }
  void flush_() override {}

 private:
  std::mutex records_mutex_;
  std::vector<LogRecord> records_;
};

struct Registry {
  std::mutex mutex;
  std::shared_ptr<spdlog::sinks::dist_sink_mt> sinks = std::make_shared<spdlog::sinks::dist_sink_mt>();
  std::shared_ptr<spdlog::sinks::sink> console;
  int captures = 0;

  Registry() {
    // Colour on a terminal alone: a log sent to a file (a journal, `> log`)
    // is plain text. NO_COLOR set to an empty value still means colour.
    const char* no_color = std::getenv("NO_COLOR");
    const bool colour = (no_color == nullptr || *no_color == '\0') && ::isatty(STDOUT_FILENO) == 1;
    console = std::make_shared<spdlog::sinks::stdout_sink_mt>();
    sinks->add_sink(console);
    // Every new logger hands spdlog's default formatter to its sinks: make
    // the console's form that default.
    spdlog::set_formatter(console_formatter(colour));
  }
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

std::shared_ptr<spdlog::logger> logger(std::string_view module_path) {
  // In a module handed the program's state, the program's copy makes and
  // keeps the loggers: this copy's spdlog has neither its levels nor its sinks.
  if (const LoggerSource source = process_state().logger_source; source != &logger) return source(module_path);
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  std::string name(module_path);
  if (auto existing = spdlog::get(name)) return existing;
  auto created = std::make_shared<spdlog::logger>(name, reg.sinks);
  // While a capture is active every level reaches the sinks; the console sink
  // keeps the configured filter.
  spdlog::initialize_logger(created);
  if (reg.captures > 0) created->set_level(spdlog::level::trace);
  return created;
}

void init_logging() {
  spdlog::set_level(spdlog::level::info);
  spdlog::cfg::load_env_levels();
}

struct LogCapture::Impl {
  std::shared_ptr<CaptureSink> sink = std::make_shared<CaptureSink>();
  spdlog::level::level_enum console_level = spdlog::level::info;
};

LogCapture::LogCapture() : impl_(std::make_unique<Impl>()) {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  if (reg.captures++ == 0) {
    impl_->console_level = spdlog::get_level();
    reg.console->set_level(impl_->console_level);
  }
  reg.sinks->add_sink(impl_->sink);
  spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->set_level(spdlog::level::trace); });
  spdlog::set_level(spdlog::level::trace);
}

LogCapture::~LogCapture() {
  auto& reg = registry();
  std::lock_guard lock(reg.mutex);
  reg.sinks->remove_sink(impl_->sink);
  if (--reg.captures == 0) {
    spdlog::set_level(impl_->console_level);
    spdlog::apply_all([&](const std::shared_ptr<spdlog::logger>& l) { l->set_level(impl_->console_level); });
  }
}

std::vector<LogRecord> LogCapture::records() const { return impl_->sink->snapshot(); }

bool LogCapture::contains(std::string_view text, std::string_view target) const {
  for (const auto& r : records())
    if (r.message.find(text) != std::string::npos && (target.empty() || r.target == target)) return true;
  return false;
}

void LogCapture::clear() { impl_->sink->clear(); }

}  // namespace tarvane::support
