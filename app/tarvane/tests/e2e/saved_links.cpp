/*
 * Reads a saved project back from disk and folds its linked clips into one map by link group, the
 * public functions differing only in the number they take from each clip.
 */
#include "saved_links.hpp"

#include <gtest/gtest.h>

#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::e2e {

namespace {

using LinkedPairs = std::map<std::uint64_t, std::pair<std::int64_t, std::int64_t>>;

// Each link group's `of` its picture and of its sound in the saved project.
template <class Of>
LinkedPairs linked_as_saved(const std::filesystem::path& file, Of of) {
  LinkedPairs out;
  const auto saved = models::persist::read_project(file);
  EXPECT_TRUE(saved) << (saved ? "" : saved.error().message());
  // The failed expectation does not stop the test, so the caller goes on with an empty map.
  if (!saved) return out;
  for (const auto& [track_id, track] : saved->timeline.tracks) {
    for (const auto& [id, clip] : track.clips) {
      if (!clip.link) continue;
      // A new group starts at {0, 0}: a missing half reads as 0, and a later clip of the same kind
      // overwrites an earlier one.
      auto& pair = out[*clip.link];
      (track.kind == models::TrackKind::Video ? pair.first : pair.second) = of(clip);
    }
  }
  return out;
}

}  // namespace

LinkedPairs linked_starts_as_saved(const std::filesystem::path& file) {
  return linked_as_saved(file, [](const models::Clip& clip) { return clip.timeline.start.value; });
}

LinkedPairs linked_ends_as_saved(const std::filesystem::path& file) {
  return linked_as_saved(file, [](const models::Clip& clip) { return clip.timeline.end_value(); });
}

LinkedPairs linked_sources_as_saved(const std::filesystem::path& file) {
  return linked_as_saved(file, [](const models::Clip& clip) -> std::int64_t {
    const auto* media = clip.content.media();
    if (media == nullptr) return -1;
    const models::RationalTime& in = media->source.start;
    // Multiplied before dividing, to keep the fraction of a second: 12 ticks at 25/1 give 12000 /
    // 25 = 480.
    return in.value * 1000 * in.rate.den / in.rate.num;
  });
}

}  // namespace tarvane::e2e
