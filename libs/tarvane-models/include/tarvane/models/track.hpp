#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tarvane/models/clip.hpp"
#include "tarvane/models/ids.hpp"
#include "tarvane/models/shared_map.hpp"
#include "tarvane/models/track_kind.hpp"
#include "tarvane/models/transition.hpp"

namespace tarvane::models {

struct Track {
  TrackId id;
  TrackKind kind = TrackKind::Video;
  std::string name;
  bool enabled = true;
  bool muted = false;
  bool locked = false;       // not consulted by the model
  bool duck_source = false;  // voice source for the ducking edit
  // Shared with the track's copies, clip by clip, until one of them changes.
  SharedItemsMap<ClipId, Clip> clips;
  std::vector<Transition> transitions;

  // A new track with a fresh id from the track counter.
  [[nodiscard]] static Track new_(TrackKind kind, std::string name);

  [[nodiscard]] const Clip* clip(ClipId id) const;
  [[nodiscard]] Clip* clip_mut(ClipId id);
  // Sorted by timeline start value, ties by ClipId.
  [[nodiscard]] std::vector<const Clip*> clips_sorted() const;
  // Largest start + duration; 0 without clips.
  [[nodiscard]] std::int64_t end() const;
  // The clip whose range holds t (nullptr when none); RateMismatch {expected:
  // t.rate, got: the clip's start rate} for the first clip of another rate.
  [[nodiscard]] std::expected<const Clip*, ModelError> clip_at(const RationalTime& t) const;
  // Whether any clip other than `skip` overlaps `range`; RateMismatch
  // {expected: range.start.rate, got: clip rate} for a clip of another rate.
  [[nodiscard]] std::expected<bool, ModelError> overlaps(const TimeRange& range,
                                                         std::optional<ClipId> skip = std::nullopt) const;
  // Both clips on this track and right.start == left.start + left.duration.
  [[nodiscard]] bool abuts(ClipId left, ClipId right) const;
  // Drops transitions whose clips no longer abut; true when any was dropped.
  bool prune_transitions();
  // The transition whose left clip is `left`, or nullptr.
  [[nodiscard]] const Transition* transition_after(ClipId left) const;
  // The transition after `from` becomes the one after `to`, as when `to`
  // took over the end of `from` (the right part of a split).
  void hand_transition(ClipId from, ClipId to);

  // Whether the track kind accepts the content.
  [[nodiscard]] bool can_hold(const ClipSource& content) const;

  friend bool operator==(const Track&, const Track&) = default;
};

// The kind rule: which content a track of `kind` may hold.
[[nodiscard]] bool kind_accepts(TrackKind kind, const ClipSource& content);

}  // namespace tarvane::models
