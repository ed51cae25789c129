// The engine's configurations.

#include "tarvane/cache/cache_paths.hpp"
#include "tarvane/engine/engine.hpp"

namespace tarvane::engine {

// Builds a configuration that caches in the sandbox directory, up to 16 MiB, and leaves
// index_ahead off.
EngineConfig EngineConfig::sandbox() {
  EngineConfig config;
  config.cache_dir = cache::sandbox_cache_dir();
  config.cache_max_bytes = 16'777'216;
  config.index_ahead = false;
  return config;
}

}  // namespace tarvane::engine
