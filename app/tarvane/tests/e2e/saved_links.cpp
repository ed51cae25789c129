#include "saved_links.hpp"

#include <gtest/gtest.h>

#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::e2e {

std::map<std::uint64_t, std::pair<std::int64_t, std::int64_t>> linked_starts_as_saved(
    const std::filesystem::path& file) {
  std::map<std::uint64_t, std::pair<std::int64_t, std::int64_t>> out;
  const auto saved = models::persist::read_project(file);
  EXPECT_TRUE(saved) << (saved ? "" : saved.error().message());
  if (!saved) return out;
  for (const auto& [track_id, track] : saved->timeline.tracks) {
    for (const auto& [id, clip] : track.clips) {
      if (!clip.link) continue;
      auto& pair = out[*clip.link];
      (track.kind == models::TrackKind::Video ? pair.first : pair.second) =
          clip.timeline.start.value;
    }
  }
  return out;
}

}  // namespace tarvane::e2e
