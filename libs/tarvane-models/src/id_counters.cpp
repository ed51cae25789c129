/*
 * Hands out identifiers by kind from process-wide atomic counters or, while an IdForecast is
 * installed on the calling thread, from that forecast's own counters, leaving the shared ones
 * untouched. Every draw goes through IdDraw::next, which chooses by the thread-local pointer.
 * raise_id_counters scans a project and moves the source in use past what it finds, so later draws
 * do not repeat the project's identifiers.
 */
#include "tarvane/models/id_counters.hpp"

#include <algorithm>
#include <atomic>
#include <limits>

#include "tarvane/models/project.hpp"

namespace tarvane::models {

namespace {

// The six kinds, indexing the process-wide counters and a forecast's.
enum Kind : std::size_t { kClip, kLink, kMedia, kTrack, kMarker, kProject, kKinds };

// Each holds the next identifier to hand out; starting at 1 leaves 0 free to mean none in
// largest_ids.
std::array<std::atomic<std::uint64_t>, kKinds> g_counters{1, 1, 1, 1, 1, 1};

thread_local IdForecast* t_forecast = nullptr;

// The largest identifier of each kind that the project holds (0 for none).
IdForecast::Position largest_ids(const Project& project) {
  IdForecast::Position largest{};
  const auto note = [&](Kind kind, std::uint64_t id) { largest[kind] = std::max(largest[kind], id); };
  for (const auto& [id, m] : project.media_pool) {
    note(kMedia, id.value);
    // Key and stored identifier are both noted, so the larger counts even if they differ.
    note(kMedia, m.id.value);
  }
  const Timeline& tl = project.timeline;
  for (const auto& [cid, tid] : tl.clip_index) {
    note(kClip, cid.value);
    note(kTrack, tid.value);
  }
  for (TrackId tid : tl.order) note(kTrack, tid.value);
  for (const auto& [tid, t] : tl.tracks) {
    note(kTrack, tid.value);
    note(kTrack, t.id.value);
    for (const auto& [cid, c] : t.clips) {
      note(kClip, cid.value);
      note(kClip, c.id.value);
      if (c.link) note(kLink, *c.link);
      if (c.multicam) note(kLink, c.multicam->group);
      // A clip's media counts even when the pool has no entry for it.
      if (const auto* m = c.content.media()) note(kMedia, m->media.value);
    }
  }
  for (const Marker& m : tl.markers) note(kMarker, m.id.value);
  note(kProject, project.id);
  return largest;
}

// Saturates instead of wrapping to 0: 0 gives 1, 7 gives 8, the maximum stays.
std::uint64_t past(std::uint64_t largest) {
  return largest == std::numeric_limits<std::uint64_t>::max() ? largest : largest + 1;
}

// Moves the counter to at least largest + 1 (never down).
void raise_past(std::atomic<std::uint64_t>& counter, std::uint64_t largest) {
  const std::uint64_t want = past(largest);
  std::uint64_t cur = counter.load();
  // A failed exchange reloads cur, so the loop also ends once another thread has raised the
  // counter to want or beyond.
  while (cur < want && !counter.compare_exchange_weak(cur, want)) {
  }
}

}  // namespace

struct IdDraw {
  static std::uint64_t next(Kind kind) {
    if (t_forecast != nullptr) return t_forecast->next_[kind]++;
    return g_counters[kind].fetch_add(1);
  }
};

ClipId next_clip_id() { return ClipId{IdDraw::next(kClip)}; }
std::uint64_t next_link_group() { return IdDraw::next(kLink); }
MediaId next_media_id() { return MediaId{IdDraw::next(kMedia)}; }
TrackId next_track_id() { return TrackId{IdDraw::next(kTrack)}; }
MarkerId next_marker_id() { return MarkerId{IdDraw::next(kMarker)}; }
std::uint64_t next_project_id() { return IdDraw::next(kProject); }

void raise_id_counters(const Project& project) {
  if (t_forecast != nullptr) {
    t_forecast->rewind(t_forecast->position(), project);
    return;
  }
  const IdForecast::Position largest = largest_ids(project);
  for (std::size_t kind = 0; kind < kKinds; ++kind) raise_past(g_counters[kind], largest[kind]);
}

IdForecast::IdForecast() : next_{} {
  for (std::size_t kind = 0; kind < kKinds; ++kind) next_[kind] = g_counters[kind].load();
  // The destructor clears this pointer without restoring an earlier one, so forecasts must not
  // overlap on a thread and must end on the thread that began them.
  t_forecast = this;
}

IdForecast::~IdForecast() { t_forecast = nullptr; }

// Can move counters back, but not onto the project's identifiers: position 5 with largest 6 gives
// 7, with largest 3 gives 5.
void IdForecast::rewind(const Position& position, const Project& project) {
  const Position largest = largest_ids(project);
  for (std::size_t kind = 0; kind < kKinds; ++kind) next_[kind] = std::max(position[kind], past(largest[kind]));
}

}  // namespace tarvane::models
