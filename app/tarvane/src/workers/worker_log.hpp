#pragma once
// The preview worker's logger. Lines carry their fields after the message as
// key=value pairs.

#include <memory>

#include <spdlog/spdlog.h>

#include "tarvane/support/log.hpp"

namespace tarvane::workers {

inline const std::shared_ptr<spdlog::logger>& wlog() {
  static const std::shared_ptr<spdlog::logger> log = support::logger("tarvane_ui::preview_worker");
  return log;
}

}  // namespace tarvane::workers
