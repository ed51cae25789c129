#pragma once
// Where the caches live. Both folders are private to the user (mode 0700);
// FrameCache::open checks that when it opens them.

#include <filesystem>

namespace tarvane::cache {

// "cache" in the program's own folder (support::app_folder).
[[nodiscard]] std::filesystem::path default_cache_dir();

// The assistant's sandbox cache: "tarvane-agent-sandbox-<uid>" in the temporary
// folder. One folder per user, so that a fixed name in the shared temporary folder
// cannot be taken over by another user before we create it.
[[nodiscard]] std::filesystem::path sandbox_cache_dir();

}  // namespace tarvane::cache
