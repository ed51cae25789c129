#pragma once
// What the dispatcher, the action handlers and undo steps work on: references
// into the engine that owns them.

#include <filesystem>
#include <memory>
#include <optional>

#include "tarvane/models/project.hpp"

namespace tarvane::cache {
class FrameCache;
}

namespace tarvane::engine {

class History;

struct EditContext {
  models::Project& project;
  // May be null for an engine without a disk cache (tests of pure edits).
  const std::shared_ptr<cache::FrameCache>& frame_cache;
  std::optional<std::filesystem::path>& current_path;
  History& history;
};

}  // namespace tarvane::engine
