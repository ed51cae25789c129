#pragma once
// Turning media files into pool entries, and registering a project's media
// with the disk frame cache.

#include <filesystem>
#include <memory>
#include <string>

#include "tarvane/engine/engine_error.hpp"
#include "tarvane/models/media_source.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::cache {
class FrameCache;
}

namespace tarvane::engine {

// Probes the file and, for a video (a picture that is not a still image),
// registers it with the frame cache at its preview size. Returns a new
// MediaSource with a fresh id; the caller inserts it into the pool. The cache
// may be null (no registration).
[[nodiscard]] EngineResult<models::MediaSource> import_media(const std::filesystem::path& path,
                                                             const std::shared_ptr<cache::FrameCache>& cache);

// Registers every non-image media item of the project with the cache. A file
// that no longer exists fails the walk with MediaNotFound in strict mode and
// is skipped otherwise.
[[nodiscard]] EngineResult<void> register_project_media(const std::shared_ptr<cache::FrameCache>& cache,
                                                        const models::Project& project, bool strict);

}  // namespace tarvane::engine
