#pragma once
// The worker's clip clipboard: copies of clips that Paste places again,
// with everything the user set on them.

#include <cstdint>
#include <optional>
#include <vector>

#include "tarvane/models/clip.hpp"
#include "tarvane/models/ids.hpp"
#include "tarvane/models/track_kind.hpp"

namespace tarvane::workers {

struct ClipboardEntry {
  models::Clip clip;  // as copied; its link groups the copies pasted together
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
