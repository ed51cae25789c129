#pragma once
// The worker's clip clipboard: copies of clips that Paste places again.
// Only content and timing are copied; pasted clips start with the settings
// of a new clip.

#include <cstdint>
#include <optional>
#include <vector>

#include "tarvane/models/clip_source.hpp"
#include "tarvane/models/ids.hpp"
#include "tarvane/models/track_kind.hpp"

namespace tarvane::workers {

struct ClipboardEntry {
  std::optional<std::uint64_t> link;
  models::ClipSource content;
  models::TrackId track;
  std::int64_t duration = 0;
  std::int64_t offset = 0;  // start - base_tick
  models::TrackKind track_kind = models::TrackKind::Video;
};

// Never empty; entries sorted by start (equal starts keep selection order).
struct Clipboard {
  std::int64_t base_tick = 0;
  std::vector<ClipboardEntry> entries;
};

struct Placement {
  const ClipboardEntry* entry = nullptr;
  models::TrackId track;
  std::int64_t start = 0;
};

}  // namespace tarvane::workers
