// Snapping: where a dragged, dropped or trimmed clip lands on the timeline.

#include "logic/snap_logic.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "logic/clip_span.hpp"
#include "logic/saturating.hpp"
#include "tarvane/models/free_place.hpp"

namespace tarvane::shell {
namespace {

// Keeps the best snap while candidates are offered in order.
class SnapPicker {
 public:
  SnapPicker(std::int32_t start, std::int32_t length, std::int32_t threshold)
      : start_(start), end_(sat_add(start, length)), length_(length), threshold_(threshold) {}

  void offer(std::int32_t candidate) {
    try_one(candidate, std::int64_t{candidate} - start_, candidate);
    try_one(candidate, std::int64_t{candidate} - end_, sat_sub(candidate, length_));
  }

  ui::SnapResult result() const {
    if (!best_) return ui::SnapResult{.frame = start_, .start = start_, .snapped = false};
    return *best_;
  }

 private:
  void try_one(std::int32_t candidate, std::int64_t signed_distance, std::int32_t new_start) {
    const std::int64_t distance = signed_distance < 0 ? -signed_distance : signed_distance;
    if (distance > threshold_) return;
    if (best_ && distance >= best_distance_) return;
    best_distance_ = distance;
    best_ = ui::SnapResult{.frame = candidate, .start = new_start, .snapped = true};
  }

  std::int32_t start_;
  std::int32_t end_;
  std::int32_t length_;
  std::int32_t threshold_;
  std::optional<ui::SnapResult> best_;
  std::int64_t best_distance_ = 0;
};

const ui::ClipInfo* find_clip_on(const ui::TrackRow& track, std::string_view clip_id) {
  for (const auto& clip : track.clips) {
    if (clip.id == clip_id) return &clip;
  }
  return nullptr;
}

// The row where a new track of `kind` asked for at `lane` will stand. The
// track order keeps every audio track below all the others, so a new audio
// track cannot stand above the first audio row, nor another kind below it.
std::int32_t new_track_lane(const ui::TimelineView& timeline, std::int32_t kind, std::int32_t lane) {
  const auto others = static_cast<std::int32_t>(std::min<std::ptrdiff_t>(
      std::ranges::count_if(timeline.tracks,
                            [](const ui::TrackRow& t) { return t.kind != ui::kTrackKindAudio; }),
      kI32Max));
  return kind == ui::kTrackKindAudio ? std::max(lane, others) : std::min(lane, others);
}

}  // namespace

ui::SnapResult snap_frame(const ui::TimelineView& timeline, std::string_view track_id,
                          std::string_view clip_id, std::int32_t start, std::int32_t length,
                          std::int32_t threshold, std::int32_t playhead) {
  if (threshold < 1) return ui::SnapResult{.frame = start, .start = start, .snapped = false};
  SnapPicker picker(start, length, threshold);
  picker.offer(0);
  picker.offer(playhead);
  for (const auto& track : timeline.tracks) {
    const bool own_track = track.id == track_id;
    for (const auto& clip : track.clips) {
      if (own_track && clip.id == clip_id) continue;
      picker.offer(clip.start);
      picker.offer(sat_add(clip.start, clip.duration));
      for (const auto beat : clip.beats) picker.offer(beat);
    }
  }
  return picker.result();
}

bool range_is_free(const ui::TrackRow& track, std::int32_t start, std::int32_t length,
                   std::optional<std::string_view> ignore) {
  const std::int32_t end = sat_add(start, length);
  for (const auto& clip : track.clips) {
    if (ignore && clip.id == *ignore) continue;
    if (clip.start < end && start < sat_add(clip.start, clip.duration)) return false;
  }
  return true;
}

MagnetSlot magnet_slot(const ui::TrackRow& main_track, std::optional<std::string_view> moving,
                       std::int32_t proposed) {
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
  pairs.reserve(main_track.clips.size());
  bool moved_here = false;
  std::int32_t s0 = 0;
  std::int32_t d0 = 0;
  for (const auto& clip : main_track.clips) {
    if (moving && clip.id == *moving) {
      if (!moved_here) {
        moved_here = true;
        s0 = clip.start;
        d0 = clip.duration;
      }
      continue;
    }
    pairs.emplace_back(clip.start, sat_add(clip.start, clip.duration));
  }
  std::ranges::sort(pairs);

  if (pairs.empty()) {
    return MagnetSlot{.insert_at = moved_here ? s0 : 0, .start = 0, .unchanged = moved_here};
  }

  const auto u = static_cast<std::size_t>(
      std::ranges::find_if(pairs,
                           [&](const auto& p) {
                             const std::int64_t mid =
                                 p.first + (std::int64_t{p.second} - p.first) / 2;
                             return mid > proposed;
                           }) -
      pairs.begin());

  // The track once the moved clip has left: clips after its old place close the gap.
  const auto shifted = [&](std::int32_t pair_start, std::int32_t value) {
    return moved_here && pair_start > s0 ? sat_sub(value, d0) : value;
  };

  std::int32_t max_end = kI32Min;
  std::int32_t max_shifted_end = kI32Min;
  for (const auto& [s, e] : pairs) {
    max_end = std::max(max_end, e);
    max_shifted_end = std::max(max_shifted_end, shifted(s, e));
  }

  MagnetSlot slot;
  slot.start = u < pairs.size() ? shifted(pairs[u].first, pairs[u].first) : max_shifted_end;
  const auto before_s0 = static_cast<std::size_t>(
      std::ranges::count_if(pairs, [&](const auto& p) { return p.first < s0; }));
  if (moved_here && u == before_s0) {
    slot.insert_at = s0;
    slot.unchanged = true;
  } else {
    slot.insert_at = u < pairs.size() ? pairs[u].first : max_end;
    slot.unchanged = false;
  }
  return slot;
}

ui::DragPlacement snap_position(const ui::TimelineView& timeline, std::string_view track_id,
                                std::string_view clip_id, std::int32_t delta,
                                std::int32_t target_track, std::int32_t playhead,
                                std::int32_t threshold, bool magnet) {
  std::optional<std::size_t> own_row;
  const ui::ClipInfo* clip = nullptr;
  for (std::size_t row = 0; row < timeline.tracks.size(); ++row) {
    if (timeline.tracks[row].id != track_id) continue;
    clip = find_clip_on(timeline.tracks[row], clip_id);
    if (clip) {
      own_row = row;
      break;
    }
  }
  if (!clip) return ui::DragPlacement{};

  const ui::TrackRow& own_track = timeline.tracks[*own_row];
  const std::int32_t s = clip->start;
  const std::int32_t d = clip->duration;
  const std::int32_t kind = own_track.kind;
  const std::int32_t proposed = std::max(0, sat_add(s, delta));
  const auto main_row = main_track_row(timeline);

  if (magnet && kind == ui::kTrackKindVideo && main_row && target_track == *main_row &&
      !timeline.tracks[static_cast<std::size_t>(*main_row)].locked) {
    const ui::TrackRow& main_track = timeline.tracks[static_cast<std::size_t>(*main_row)];
    const bool own_is_main = *own_row == static_cast<std::size_t>(*main_row);
    const auto slot =
        magnet_slot(main_track, own_is_main ? std::optional(clip_id) : std::nullopt, proposed);
    return ui::DragPlacement{.track_id = main_track.id,
                             .insert_at = slot.insert_at,
                             .duration = d,
                             .start = slot.start,
                             .snap_frame = 0,
                             .track_index = target_track,
                             .snapped = false,
                             .ripple = true,
                             .new_track = false,
                             .unchanged = slot.unchanged,
                             .valid = true};
  }

  const ui::SnapResult snap =
      snap_frame(timeline, own_track.id, clip_id, proposed, d, threshold, playhead);
  const std::int32_t snapped_start = std::max(0, snap.start);

  if (const ui::TrackRow* target = track_at(timeline, target_track);
      target && target->kind == kind && !target->locked) {
    const bool same_row = static_cast<std::size_t>(target_track) == *own_row;
    const auto ignore = same_row ? std::optional(clip_id) : std::nullopt;
    ui::DragPlacement placed{.track_id = target->id,
                             .insert_at = 0,
                             .duration = d,
                             .start = snapped_start,
                             .snap_frame = snap.frame,
                             .track_index = target_track,
                             .snapped = snap.snapped,
                             .ripple = false,
                             .new_track = false,
                             .unchanged = same_row && snapped_start == s,
                             .valid = true};
    if (range_is_free(*target, snapped_start, d, ignore)) return placed;
    if (snapped_start != proposed && snap.snapped && range_is_free(*target, proposed, d, ignore)) {
      placed.start = proposed;
      placed.snap_frame = 0;
      placed.snapped = false;
      placed.unchanged = same_row && proposed == s;
      return placed;
    }
  }

  const auto rows =
      static_cast<std::int32_t>(std::min<std::size_t>(timeline.tracks.size(), kI32Max));
  return ui::DragPlacement{.track_id = {},
                           .insert_at = 0,
                           .duration = d,
                           .start = snapped_start,
                           .snap_frame = snap.frame,
                           .track_index = new_track_lane(timeline, kind, std::clamp(target_track, 0, rows)),
                           .snapped = snap.snapped,
                           .ripple = false,
                           .new_track = true,
                           .unchanged = false,
                           .valid = true};
}

ui::DropPlacement snap_drop_position(const ui::TimelineView& timeline, std::int32_t kind,
                                     std::int32_t length, std::int32_t start,
                                     std::int32_t target_track, std::int32_t playhead,
                                     std::int32_t threshold, bool magnet) {
  const ui::TrackRow* target = track_at(timeline, target_track);
  const bool usable = target && target->kind == kind && !target->locked;
  const auto main_row = main_track_row(timeline);

  if (kind == ui::kTrackKindVideo && magnet && main_row && target_track == *main_row && usable) {
    const auto slot = magnet_slot(*target, std::nullopt, std::max(0, start));
    return ui::DropPlacement{.track_id = target->id,
                             .insert_at = slot.insert_at,
                             .start = slot.start,
                             .snap_frame = 0,
                             .track_index = target_track,
                             .snapped = false,
                             .ripple = true};
  }

  const ui::SnapResult snap = snap_frame(timeline, {}, {}, start, length, threshold, playhead);
  bool snapped = snap.start >= 0 && snap.snapped;
  std::int32_t landing = std::max(0, snap.start);
  if (usable) {
    // The drop lands at the first free place from there, by the rule the drop
    // itself follows; a snap the item cannot stay on is not shown.
    std::vector<models::TickSpan> spans;
    spans.reserve(target->clips.size());
    for (const auto& clip : target->clips) spans.push_back({clip.start, std::int64_t{clip.start} + clip.duration});
    std::ranges::sort(spans, {}, &models::TickSpan::start);
    const std::int64_t free = models::first_free_start(spans, landing, std::max(length, 1));
    if (free != landing) snapped = false;
    landing = static_cast<std::int32_t>(std::min<std::int64_t>(free, kI32Max));
  }
  // Without a track that takes the item, the drop makes one: the row is
  // where that track will stand (a drop over the ruler makes it at the top).
  const auto rows =
      static_cast<std::int32_t>(std::min<std::size_t>(timeline.tracks.size(), kI32Max));
  return ui::DropPlacement{.track_id = usable ? target->id : std::string{},
                           .insert_at = 0,
                           .start = landing,
                           .snap_frame = snapped ? snap.frame : 0,
                           .track_index = usable ? target_track
                                                 : new_track_lane(timeline, kind, std::clamp(target_track, 0, rows)),
                           .snapped = snapped,
                           .ripple = false};
}

std::vector<ui::ClipGhost> clip_spans(const ui::TimelineView& timeline,
                                      std::span<const std::string> selection) {
  std::vector<ClipSpan> spans = build_spans(timeline);
  const IdSet selected = id_set(selection);
  std::erase_if(spans, [&](const ClipSpan& s) { return !selected.contains(s.clip_id); });
  sort_by_row_then_start(spans);
  std::vector<ui::ClipGhost> ghosts;
  ghosts.reserve(spans.size());
  for (const auto& s : spans) {
    ghosts.push_back(ui::ClipGhost{
        .color = s.color, .duration = s.duration, .track_index = s.track_index, .start = s.start});
  }
  return ghosts;
}

}  // namespace tarvane::shell
