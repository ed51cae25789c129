/*
 * Turns a file into a MediaSource and makes videos known to the disk frame cache. import_media
 * probes the file, refuses one without a length, registers a video and then fills in the entry;
 * register_project_media does the registration alone for media a project already holds. Both go
 * through register_source, which loads the cache manifest by file fingerprint and preview size.
 * Errors from the probe and the cache are turned into EngineError on the way.
 */
#include "media_import.hpp"

#include <algorithm>
#include <system_error>

#include "tarvane/cache/frame_cache.hpp"
#include "tarvane/cache/source_fingerprint.hpp"
#include "tarvane/engine/canvas.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/probe/probe.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::engine {
namespace {

// A null cache counts as success. io_for_registration picks the error kind for a failed manifest
// load: cache during an import, io during the project walk. A failed fingerprint is an io error in
// both.
EngineResult<void> register_source(const std::shared_ptr<cache::FrameCache>& cache, const std::filesystem::path& path,
                                   std::uint32_t width, std::uint32_t height, bool io_for_registration) {
  if (!cache) return {};
  auto fingerprint = cache::SourceFingerprint::of(path);
  if (!fingerprint) {
    return std::unexpected(
        EngineError::io(std::error_code(fingerprint.error().error_number(), std::generic_category()),
                        fingerprint.error().message()));
  }
  const Size size = preview_size({width, height});
  auto key = cache->load_manifest(*fingerprint, cache::FrameSpec{size.width, size.height, "yuv420p"});
  if (!key) {
    if (io_for_registration) {
      return std::unexpected(EngineError::io(std::error_code(key.error().error_number(), std::generic_category()),
                                             key.error().message()));
    }
    return std::unexpected(EngineError::cache(key.error().message()));
  }
  return {};
}

}  // namespace

EngineResult<models::MediaSource> import_media(const std::filesystem::path& path,
                                               const std::shared_ptr<cache::FrameCache>& cache) {
  auto info = probe::probe(path);
  if (!info) return std::unexpected(EngineError::probe(info.error().message()));
  // A video or a sound without a length (a container that records none; one
  // that holds no pictures or no sound the probe refuses) would give clips
  // that cannot be placed: it never enters the pool.
  if (!info->is_image && info->duration <= 0) {
    // A width of 0 means there is no picture, so the words speak of a sound.
    return std::unexpected(EngineError::import(info->width != 0 ? "video has zero duration"
                                                                : "sound has zero duration"));
  }
  if (info->width != 0 && !info->is_image) {
    if (auto ok = register_source(cache, path, info->width, info->height, false); !ok) {
      return std::unexpected(ok.error());
    }
  }
  models::MediaSource media;
  // The id is taken after the last check, so a refused file uses none up.
  media.id = models::next_media_id();
  media.path = path;
  media.width = info->width;
  media.height = info->height;
  if (info->is_image) {
    // A still has no length of its own and gets 5000 ticks at 1000 per second, five seconds.
    media.frame_rate = {1000, 1};
    media.duration = {5000, {1000, 1}};
    media.has_audio = false;
    media.is_image = true;
  } else {
    media.frame_rate = {info->frame_rate.num, info->frame_rate.den};
    // Counted at the file's own rate: 250 at 25/1 is ten seconds.
    media.duration = {std::max<std::int64_t>(info->duration, 0), media.frame_rate};
    media.has_audio = info->has_audio;
    media.is_image = false;
  }
  support::logger("tarvane_engine::import")
      ->debug("imported media path=\"{}\" width={} height={} duration_ticks={} has_audio={} is_image={} codec={}",
              path.string(), info->width, info->height, info->duration, info->has_audio, info->is_image,
              info->codec);
  return media;
}

EngineResult<void> register_project_media(const std::shared_ptr<cache::FrameCache>& cache,
                                          const models::Project& project, bool strict) {
  for (const auto& [id, media] : project.media_iter()) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(media.path, ec);
    // A file whose state cannot be read counts as missing.
    if (!exists || ec) {
      if (strict) return std::unexpected(EngineError::media_not_found(media.path.string()));
      continue;
    }
    // Still images and audio-only files have no frames to cache.
    if (media.is_image || media.width == 0 || media.height == 0) continue;
    // strict covers missing files alone; a failed registration ends the walk in either mode.
    if (auto ok = register_source(cache, media.path, media.width, media.height, true); !ok) return ok;
  }
  return {};
}

}  // namespace tarvane::engine
