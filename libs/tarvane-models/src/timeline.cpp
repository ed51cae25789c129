/*
 * Holds tracks, clips and markers and keeps the lookups between them in step. `tracks` owns the
 * tracks by id, `order` lists their ids with the audio tracks first, and `clip_index` leads from a
 * clip to its track, which is how clips are found. Inserting or removing a track reads the main
 * lane before the change and sets it again afterwards, so that the role does not slip to another
 * track. add_marker keeps the markers sorted by tick, then id.
 */
#include "tarvane/models/timeline.hpp"

#include <algorithm>
#include <string>
#include <string_view>

namespace tarvane::models {

Timeline Timeline::new_(Rational frame_rate) {
  Timeline t;
  t.frame_rate = frame_rate;
  return t;
}

const Track* Timeline::track(TrackId id) const {
  auto it = tracks.find(id);
  return it == tracks.end() ? nullptr : &it->second;
}

Track* Timeline::track_mut(TrackId id) {
  auto it = tracks.find(id);
  return it == tracks.end() ? nullptr : &it->second;
}

std::optional<TrackId> Timeline::track_of_clip(ClipId id) const {
  auto it = clip_index.find(id);
  if (it == clip_index.end()) return std::nullopt;
  return it->second;
}

const Clip* Timeline::clip(ClipId id) const {
  auto t = track_of_clip(id);
  if (!t) return nullptr;
  const Track* tr = track(*t);
  return tr == nullptr ? nullptr : tr->clip(id);
}

Clip* Timeline::clip_mut(ClipId id) {
  auto t = track_of_clip(id);
  if (!t) return nullptr;
  Track* tr = track_mut(*t);
  return tr == nullptr ? nullptr : tr->clip_mut(id);
}

const Marker* Timeline::marker(MarkerId id) const {
  auto i = marker_index(id);
  return i ? &markers[*i] : nullptr;
}

// Searched from the front, since the markers are sorted by tick and not by id.
std::optional<std::size_t> Timeline::marker_index(MarkerId id) const {
  for (std::size_t i = 0; i < markers.size(); ++i) {
    if (markers[i].id == id) return i;
  }
  return std::nullopt;
}

// The end of the last clip on any track, or 0 when there is none. Track::end gives bare tick
// values, which are taken here as counted at `frame_rate`.
RationalTime Timeline::duration() const {
  std::int64_t end = 0;
  for (const auto& [id, t] : tracks) end = std::max(end, t.end());
  return RationalTime{end, frame_rate};
}

// A clip on an audio track is active, one on a track of any other kind but video is not. A video
// clip gives up its sound when its audio is detached, or while a clip with the same link lies on
// an audio track.
bool Timeline::clip_audio_active(ClipId id) const {
  auto tid = track_of_clip(id);
  if (!tid) return false;
  const Track* t = track(*tid);
  if (t == nullptr) return false;
  if (t->kind == TrackKind::Audio) return true;
  if (t->kind != TrackKind::Video) return false;
  const Clip* c = t->clip(id);
  if (c != nullptr && c->audio_detached) return false;
  // An unset link has to leave here: two unset links would compare equal in the loop, and any
  // unlinked audio clip would silence this one.
  if (c == nullptr || !c->link) return true;
  for (TrackId other : order) {
    const Track* o = track(other);
    if (o == nullptr || o->kind != TrackKind::Audio) continue;
    for (const auto& [cid, oc] : o->clips) {
      if (oc.link == c->link) return false;
    }
  }
  return true;
}

namespace {
std::string_view kind_prefix(TrackKind kind) {
  switch (kind) {
    case TrackKind::Video: return "V";
    case TrackKind::Audio: return "A";
    case TrackKind::Text: return "T";
    case TrackKind::Sticker: return "ST";
    case TrackKind::Effect: return "FX";
    case TrackKind::Filter: return "F";
    case TrackKind::Adjustment: return "ADJ";
  }
  return "V";
}
}  // namespace

std::string Timeline::new_track_name(TrackKind kind) const {
  std::size_t same = 0;
  for (TrackId id : order) {
    const Track* t = track(id);
    if (t != nullptr && t->kind == kind) ++same;
  }
  // A track removed from among them leaves its number free and one above the
  // count taken ("A2" alone once A1 went): the next number no track has.
  const auto taken = [&](const std::string& name) {
    return std::any_of(tracks.begin(), tracks.end(),
                       [&](const auto& entry) { return entry.second.name == name; });
  };
  // With one audio track, named "A2", the count is 1 and the search starts at "A2", which is
  // taken, so the result is "A3". Names of tracks of every kind are compared, so a text track
  // called "V2" blocks that name for video too.
  for (std::size_t n = same + 1;; ++n) {
    std::string name = std::string(kind_prefix(kind)) + std::to_string(n);
    if (!taken(name)) return name;
  }
}

// The stored choice counts only while it names an existing video track; otherwise the first video
// track in `order` is the main lane.
std::optional<TrackId> Timeline::main_lane() const {
  if (main_track) {
    const Track* t = track(*main_track);
    if (t != nullptr && t->kind == TrackKind::Video) return main_track;
  }
  for (TrackId id : order) {
    const Track* t = track(id);
    if (t != nullptr && t->kind == TrackKind::Video) return id;
  }
  return std::nullopt;
}

// The stored choice is cleared first, so that main_lane() gives the default to compare with. Only
// a lane that differs from it is stored: with the order A1, V1, V2, asking for V1 leaves
// `main_track` unset and asking for V2 stores it. A lane that is not a video track is dropped.
void Timeline::set_main_lane(std::optional<TrackId> lane) {
  main_track.reset();
  if (!lane || main_lane() == lane) return;
  const Track* t = track(*lane);
  if (t != nullptr && t->kind == TrackKind::Video) main_track = lane;
}

TrackId Timeline::add_track(Track track) {
  return insert_track_at(std::move(track), order.size());
}

TrackId Timeline::insert_track_at(Track track, std::size_t position) {
  const TrackId id = track.id;
  // Read before `order` changes. With no stored choice, a video track inserted ahead of the
  // present main lane would otherwise become the first one and take over its role.
  std::optional<TrackId> lane = main_lane();
  if (!lane && track.kind == TrackKind::Video) lane = id;
  position = std::min(position, order.size());
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(position), id);
  tracks.insert_or_assign(id, std::move(track));
  // May move the track from the position asked for: a video track inserted at 0 before two audio
  // tracks ends up at 2.
  normalize_order();
  set_main_lane(lane);
  return id;
}

std::expected<TrackId, ModelError> Timeline::insert_track(Track track, std::size_t position) {
  // Both id checks come before any change, so a refused track leaves the timeline as it was.
  if (tracks.contains(track.id)) return std::unexpected(ModelError::invalid_time_range());
  for (const auto& [cid, c] : track.clips) {
    if (clip_index.contains(cid)) return std::unexpected(ModelError::invalid_time_range());
  }
  const TrackId id = track.id;
  std::optional<TrackId> lane = main_lane();
  if (!lane && track.kind == TrackKind::Video) lane = id;
  // Collected now because `track` is moved into the map before the index is filled.
  std::vector<ClipId> ids;
  ids.reserve(track.clips.size());
  for (const auto& [cid, c] : track.clips) ids.push_back(cid);
  position = std::min(position, order.size());
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(position), id);
  tracks.emplace(id, std::move(track));
  normalize_order();
  for (ClipId cid : ids) clip_index.insert_or_assign(cid, id);
  set_main_lane(lane);
  return id;
}

std::optional<Track> Timeline::remove_track(TrackId id) {
  auto it = tracks.find(id);
  if (it == tracks.end()) return std::nullopt;
  std::optional<TrackId> lane = main_lane();
  // A removed main lane is not set again; the first video track left takes its place.
  if (lane == id) lane.reset();
  Track t = std::move(it->second);
  tracks.erase(it);
  std::erase(order, id);
  // Without this, track_of_clip would go on naming the removed track.
  for (const auto& [cid, c] : t.clips) clip_index.erase(cid);
  set_main_lane(lane);
  return t;
}

// Audio tracks go to the front and both groups keep their own order: V1, A1, T1, A2 becomes A1,
// A2, V1, T1.
void Timeline::normalize_order() {
  std::stable_partition(order.begin(), order.end(), [&](TrackId id) {
    const Track* t = track(id);
    return t != nullptr && t->kind == TrackKind::Audio;
  });
}

std::expected<MarkerId, ModelError> Timeline::add_marker(Marker marker) {
  if (marker.tick.value < 0 || !marker.tick.rate.is_valid()) return std::unexpected(ModelError::invalid_time_range());
  if (marker_index(marker.id)) return std::unexpected(ModelError::invalid_time_range());
  // Without a valid frame rate there is nothing to rescale to, so the marker goes to tick 0.
  if (!frame_rate.is_valid()) {
    marker.tick = RationalTime{0, frame_rate};
  } else {
    marker.tick = marker.tick.rescale(frame_rate);
  }
  const MarkerId id = marker.id;
  // Compared after rescaling, in the timeline's own ticks. Markers on one tick go by id: id 3 is
  // put between ids 2 and 5.
  auto pos = std::upper_bound(markers.begin(), markers.end(), marker, [](const Marker& m, const Marker& e) {
    return std::pair(m.tick.value, m.id.value) < std::pair(e.tick.value, e.id.value);
  });
  markers.insert(pos, std::move(marker));
  return id;
}

std::expected<void, ModelError> Timeline::set_marker(MarkerId id, RationalTime tick, std::string name,
                                                     MarkerColor color) {
  auto index = marker_index(id);
  if (!index) return std::unexpected(ModelError::unknown_marker(id));
  // The old marker has to come out first, because add_marker refuses an id that is still in the
  // list. Adding it anew also sorts it in at its new tick.
  Marker kept = std::move(markers[*index]);
  markers.erase(markers.begin() + static_cast<std::ptrdiff_t>(*index));
  auto added = add_marker(Marker{id, tick, std::move(name), color});
  if (!added) {
    // Back to exactly its old place, even when a file gave it a tick that
    // add_marker would refuse.
    markers.insert(markers.begin() + static_cast<std::ptrdiff_t>(*index), std::move(kept));
    return std::unexpected(added.error());
  }
  return {};
}

std::optional<Marker> Timeline::remove_marker(MarkerId id) {
  auto index = marker_index(id);
  if (!index) return std::nullopt;
  Marker m = std::move(markers[*index]);
  markers.erase(markers.begin() + static_cast<std::ptrdiff_t>(*index));
  return m;
}

std::expected<ClipId, ModelError> Timeline::place_clip(TrackId track_id, Clip clip) {
  Track* t = track_mut(track_id);
  if (t == nullptr) return std::unexpected(ModelError::unknown_track(track_id));
  if (!t->can_hold(clip.content)) return std::unexpected(ModelError::track_cannot_hold(track_id, t->kind));
  // Fails when the clip's rate differs from that of a clip on the track. No clip is skipped in
  // this test, so a clip has to be taken off before it is placed again over its old range.
  auto overlap = t->overlaps(clip.timeline);
  if (!overlap) return std::unexpected(overlap.error());
  if (*overlap) return std::unexpected(ModelError::overlap(track_id));
  const ClipId id = clip.id;
  t->clips.insert_or_assign(id, std::move(clip));
  clip_index.insert_or_assign(id, track_id);
  return id;
}

std::optional<Clip> Timeline::take_clip(ClipId id) {
  auto it = clip_index.find(id);
  if (it == clip_index.end()) return std::nullopt;
  // Copied before the erase, which makes `it` invalid.
  const TrackId tid = it->second;
  clip_index.erase(id);
  Track* t = track_mut(tid);
  if (t == nullptr) return std::nullopt;
  return t->clips.take(id);
}

}  // namespace tarvane::models
