#pragma once
// The edit itself: tracks in order, the clip index, markers and canvas.

#include <cstddef>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tarvane/models/canvas_settings.hpp"
#include "tarvane/models/marker.hpp"
#include "tarvane/models/shared_map.hpp"
#include "tarvane/models/track.hpp"

namespace tarvane::models {

// Invariants kept by every operation: the clip index has exactly one entry
// per clip naming its track; `order` names every track once with Audio tracks
// first; clips of a track do not overlap and are at `frame_rate`; markers are
// sorted by (tick, id).
//
// The main lane is the Video track the magnet packs and edits ripple on. It
// is the track the timeline's first Video track was, whatever tracks are
// made later, below it or above it: `main_track` names it whenever it is not
// the lowest Video track (the first in `order`), and is empty otherwise, so
// a timeline of older files, which never name it, has the main lane it had.
struct Timeline {
  Rational frame_rate{24, 1};
  std::map<TrackId, Track> tracks;
  std::vector<TrackId> order;
  std::optional<TrackId> main_track;
  SharedItemsMap<ClipId, TrackId> clip_index;  // shared with copies until changed
  std::vector<Marker> markers;
  CanvasSettings canvas;

  [[nodiscard]] static Timeline new_(Rational frame_rate);

  // ---- lookups (never change anything) ----
  [[nodiscard]] const Track* track(TrackId id) const;
  [[nodiscard]] Track* track_mut(TrackId id);
  [[nodiscard]] std::optional<TrackId> track_of_clip(ClipId id) const;
  [[nodiscard]] std::optional<TrackId> contains_clip(ClipId id) const { return track_of_clip(id); }
  [[nodiscard]] const Clip* clip(ClipId id) const;
  [[nodiscard]] Clip* clip_mut(ClipId id);
  [[nodiscard]] const Marker* marker(MarkerId id) const;
  [[nodiscard]] std::optional<std::size_t> marker_index(MarkerId id) const;
  // Largest Track::end over all tracks, at frame_rate.
  [[nodiscard]] RationalTime duration() const;
  // Whether the clip's own sound plays (Audio track: yes; Video track: unless
  // its sound was detached or a clip of its link group sits on an Audio
  // track; other kinds: no).
  [[nodiscard]] bool clip_audio_active(ClipId id) const;
  // The name a new track of `kind` gets: the kind's letters and one more
  // than the number of tracks of that kind ("A3" beside two audio tracks),
  // or the next number after it that no track's name has ("A3" beside "A2"
  // alone), so that no two tracks are named alike.
  [[nodiscard]] std::string new_track_name(TrackKind kind) const;

  // The main lane: `main_track` while it names a Video track of the
  // timeline, else the first Video track in `order`; none without one.
  [[nodiscard]] std::optional<TrackId> main_lane() const;
  // Makes `lane` the main lane (none: the lowest Video track), keeping
  // `main_track` empty where the lowest Video track is meant.
  void set_main_lane(std::optional<TrackId> lane);

  // ---- tracks ----
  // Adding a track keeps the main lane; the first Video track becomes it.
  // Removing the main lane hands it to the lowest Video track left.
  // Stores the track, appends its id to `order`, normalises the order.
  TrackId add_track(Track track);
  // As add_track, inserting the id at min(position, order length).
  TrackId insert_track_at(Track track, std::size_t position);
  // Puts a removed track back with its clips; InvalidTimeRange when the id is
  // stored or any of its clips is already indexed.
  [[nodiscard]] std::expected<TrackId, ModelError> insert_track(Track track, std::size_t position);
  // Removes the track, its order entries and its clips' index entries.
  std::optional<Track> remove_track(TrackId id);
  // Audio tracks first, then the others, each group in its previous order.
  void normalize_order();

  // ---- markers ----
  // InvalidTimeRange for a negative tick, an invalid rate or a duplicate id;
  // the tick is rescaled to frame_rate and the marker inserted in order.
  [[nodiscard]] std::expected<MarkerId, ModelError> add_marker(Marker marker);
  // UnknownMarker, or add_marker's failure with the old marker kept.
  [[nodiscard]] std::expected<void, ModelError> set_marker(MarkerId id, RationalTime tick, std::string name,
                                                           MarkerColor color);
  std::optional<Marker> remove_marker(MarkerId id);

  // ---- clips ----
  // Stores the clip on the track (UnknownTrack, TrackCannotHold,
  // RateMismatch, Overlap) and indexes it.
  [[nodiscard]] std::expected<ClipId, ModelError> place_clip(TrackId track, Clip clip);
  // Removes the clip's index entry and the clip from its track.
  std::optional<Clip> take_clip(ClipId id);

  friend bool operator==(const Timeline&, const Timeline&) = default;
};

}  // namespace tarvane::models
