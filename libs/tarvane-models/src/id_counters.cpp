#include "tarvane/models/id_counters.hpp"

#include <atomic>
#include <limits>

#include "tarvane/models/project.hpp"

namespace tarvane::models {

namespace {
std::atomic<std::uint64_t> g_clip{1};
std::atomic<std::uint64_t> g_link{1};
std::atomic<std::uint64_t> g_media{1};
std::atomic<std::uint64_t> g_track{1};
std::atomic<std::uint64_t> g_marker{1};
std::atomic<std::uint64_t> g_project{1};

// Moves the counter to at least largest + 1 (never down).
void raise_past(std::atomic<std::uint64_t>& counter, std::uint64_t largest) {
  const std::uint64_t want = largest == std::numeric_limits<std::uint64_t>::max() ? largest : largest + 1;
  std::uint64_t cur = counter.load();
  while (cur < want && !counter.compare_exchange_weak(cur, want)) {
  }
}
}  // namespace

ClipId next_clip_id() { return ClipId{g_clip.fetch_add(1)}; }
std::uint64_t next_link_group() { return g_link.fetch_add(1); }
MediaId next_media_id() { return MediaId{g_media.fetch_add(1)}; }
TrackId next_track_id() { return TrackId{g_track.fetch_add(1)}; }
MarkerId next_marker_id() { return MarkerId{g_marker.fetch_add(1)}; }
std::uint64_t next_project_id() { return g_project.fetch_add(1); }

void raise_id_counters(const Project& project) {
  std::uint64_t clip = 0, link = 0, media = 0, track = 0, marker = 0;
  for (const auto& [id, m] : project.media_pool) media = std::max({media, id.value, m.id.value});
  const Timeline& tl = project.timeline;
  for (const auto& [cid, tid] : tl.clip_index) {
    clip = std::max(clip, cid.value);
    track = std::max(track, tid.value);
  }
  for (TrackId tid : tl.order) track = std::max(track, tid.value);
  for (const auto& [tid, t] : tl.tracks) {
    track = std::max({track, tid.value, t.id.value});
    for (const auto& [cid, c] : t.clips) {
      clip = std::max({clip, cid.value, c.id.value});
      if (c.link) link = std::max(link, *c.link);
      if (const auto* m = c.content.media()) media = std::max(media, m->media.value);
    }
  }
  for (const Marker& m : tl.markers) marker = std::max(marker, m.id.value);
  raise_past(g_clip, clip);
  raise_past(g_link, link);
  raise_past(g_media, media);
  raise_past(g_track, track);
  raise_past(g_marker, marker);
  raise_past(g_project, project.id);
}

}  // namespace tarvane::models
