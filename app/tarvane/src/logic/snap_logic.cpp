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

// The row where a new track of `kind` asked for at `lane` will stand. The
// track order keeps every audio track below all the others, so a new audio
// track cannot stand above the first audio row, nor another kind below it.
std::int32_t new_track_lane(const ui::TimelineView& timeline, std::int32_t kind,
                            std::int32_t lane) {
  const auto others = static_cast<std::int32_t>(std::min<std::ptrdiff_t>(
      std::ranges::count_if(timeline.tracks,
                            [](const ui::TrackRow& t) { return t.kind != ui::kTrackKindAudio; }),
      kI32Max));
  return kind == ui::kTrackKindAudio ? std::max(lane, others) : std::min(lane, others);
}

// The first Video track made starts the main lane: with the magnet on it
// lands at 0, so the main lane never opens with a gap. Once there is a main
// lane, a new Video track is an ordinary one, above it or below it.
bool starts_main_lane(const TimelineIndex& index, std::int32_t kind, bool magnet) {
  return magnet && kind == ui::kTrackKindVideo && !index.main_row();
}

// The start nearest to `wanted` (never below 0) where `length` frames fit
// between the clips of `row` other than `ignore`: a clip pushed into a
// neighbour stops against it, and passes it only once the nearer free place
// lies beyond it. Of two places equally near, the earlier.
std::int32_t nearest_free_start(const TimelineIndex& index, std::size_t row, std::int32_t wanted,
                                std::int32_t length, std::optional<std::string_view> ignore) {
  std::vector<std::pair<std::int32_t, std::int32_t>> clips;
  clips.reserve(index.timeline().tracks[row].clips.size());
  for (const auto& clip : index.timeline().tracks[row].clips) {
    if (ignore && clip.id == *ignore) continue;
    clips.emplace_back(clip.start, sat_add(clip.start, clip.duration));
  }
  std::ranges::sort(clips);
  wanted = std::max(wanted, 0);
  std::optional<std::int32_t> best;
  const auto offer = [&](std::int32_t from, std::int32_t to) {
    if (std::int64_t{to} - from < length) return;
    const std::int32_t at = std::clamp(wanted, from, sat_sub(to, length));
    if (!best || std::abs(std::int64_t{at} - wanted) < std::abs(std::int64_t{*best} - wanted)) best = at;
  };
  std::int32_t free_from = 0;
  for (const auto& [start, end] : clips) {
    if (start > free_from) offer(free_from, start);
    free_from = std::max(free_from, end);
  }
  offer(free_from, kI32Max);
  return best.value_or(free_from);
}

}  // namespace

ui::SnapResult snap_frame(const ui::TimelineView& timeline, std::string_view track_id,
                          std::string_view clip_id, std::int32_t start, std::int32_t length,
                          std::int32_t threshold, std::int32_t playhead) {
  if (threshold < 1) return ui::SnapResult{.frame = start, .start = start, .snapped = false};
  return snap_frame(TimelineIndex(timeline), track_id, clip_id, start, length, threshold, playhead);
}

ui::SnapResult snap_frame(const TimelineIndex& index, std::string_view track_id,
                          std::string_view clip_id, std::int32_t start, std::int32_t length,
                          std::int32_t threshold, std::int32_t playhead) {
  // The dragged clip: the clips of that id on the track of that id.
  std::vector<std::uint32_t> own;
  for (const std::uint32_t span : index.spans_of(clip_id))
    if (index.span(span).track_id == track_id) own.push_back(span);
  return index.snap(own, start, length, threshold, playhead);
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

bool range_is_free(const TimelineIndex& index, std::size_t row, std::int32_t start,
                   std::int32_t length, std::optional<std::string_view> ignore) {
  const std::int32_t end = sat_add(start, length);
  bool free = true;
  index.for_each_near(row, start, end, [&](std::uint32_t i) {
    const ClipSpan& clip = index.span(i);
    if (!free || (ignore && clip.clip_id == *ignore)) return;
    if (clip.start < end && start < clip.end()) free = false;
  });
  return free;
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

MagnetSlot magnet_slot(const TimelineIndex& index, std::size_t row,
                       std::optional<std::string_view> moving, std::int32_t proposed) {
  const ui::TrackRow& track = index.timeline().tracks[row];
  const std::uint32_t first = index.row_begin(row);
  const std::uint32_t count = index.row_begin(row + 1) - first;
  // The moved clip, when it is on this track; the quick way needs it once at most.
  std::optional<std::uint32_t> moved;
  if (moving) {
    for (const std::uint32_t span : index.spans_of(*moving)) {
      if (span < first || span >= first + count) continue;
      if (moved) return magnet_slot(track, moving, proposed);
      moved = span - first;
    }
  }
  if (!index.in_order(row)) return magnet_slot(track, moving, proposed);
  const auto& clips = track.clips;
  const std::uint32_t others = count - (moved ? 1 : 0);
  if (others == 0) {
    const std::int32_t s0 = moved ? clips[*moved].start : 0;
    return MagnetSlot{.insert_at = moved ? s0 : 0, .start = 0, .unchanged = moved.has_value()};
  }
  // The clips in order, without the moved one: starts and ends both rise.
  const auto at = [&](std::uint32_t i) -> const ui::ClipInfo& {
    return clips[moved && i >= *moved ? i + 1 : i];
  };
  const auto end_of = [&](std::uint32_t i) { return sat_add(at(i).start, at(i).duration); };
  const auto first_index = [&](const auto& after) {
    std::uint32_t lo = 0;
    std::uint32_t hi = others;
    while (lo < hi) {
      const std::uint32_t mid = lo + (hi - lo) / 2;
      if (after(mid)) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    return lo;
  };
  // The first clip whose middle lies after the proposed start (middles rise too).
  const std::uint32_t u = first_index([&](std::uint32_t i) {
    const std::int64_t start = at(i).start;
    return start + (std::int64_t{end_of(i)} - start) / 2 > proposed;
  });
  const std::int32_t s0 = moved ? clips[*moved].start : 0;
  const std::int32_t d0 = moved ? clips[*moved].duration : 0;
  const auto shifted = [&](std::int32_t pair_start, std::int32_t value) {
    return moved && pair_start > s0 ? sat_sub(value, d0) : value;
  };
  // The largest end is the last clip's; the largest shifted end that of the
  // last clip starting at or before s0 or the last clip's, shifted.
  const std::int32_t max_end = end_of(others - 1);
  const std::uint32_t after_s0 = first_index([&](std::uint32_t i) { return at(i).start > s0; });
  std::int32_t max_shifted_end = kI32Min;
  if (after_s0 > 0) max_shifted_end = end_of(after_s0 - 1);
  if (after_s0 < others)
    max_shifted_end = std::max(max_shifted_end, shifted(at(others - 1).start, max_end));
  MagnetSlot slot;
  slot.start = u < others ? shifted(at(u).start, at(u).start) : max_shifted_end;
  const std::uint32_t before_s0 = first_index([&](std::uint32_t i) { return at(i).start >= s0; });
  if (moved && u == before_s0) {
    slot.insert_at = s0;
    slot.unchanged = true;
  } else {
    slot.insert_at = u < others ? at(u).start : max_end;
    slot.unchanged = false;
  }
  return slot;
}

ui::DragPlacement snap_position(const ui::TimelineView& timeline, std::string_view track_id,
                                std::string_view clip_id, std::int32_t delta,
                                std::int32_t target_track, std::int32_t playhead,
                                std::int32_t threshold, bool magnet) {
  return snap_position(TimelineIndex(timeline), track_id, clip_id, delta, target_track, playhead,
                       threshold, magnet);
}

ui::DragPlacement snap_position(const TimelineIndex& index, std::string_view track_id,
                                std::string_view clip_id, std::int32_t delta,
                                std::int32_t target_track, std::int32_t playhead,
                                std::int32_t threshold, bool magnet) {
  const ui::TimelineView& timeline = index.timeline();
  // The first row of that track id that holds the clip.
  std::optional<std::size_t> own_row;
  const ui::ClipInfo* clip = nullptr;
  for (const std::uint32_t span : index.spans_of(clip_id)) {
    const ClipSpan& s = index.span(span);
    if (s.track_id != track_id) continue;
    const auto row = static_cast<std::size_t>(s.track_index);
    if (own_row && *own_row <= row) continue;
    own_row = row;
    clip = &timeline.tracks[row].clips[span - index.row_begin(row)];
  }
  if (!clip) return ui::DragPlacement{};

  const ui::TrackRow& own_track = timeline.tracks[*own_row];
  const std::int32_t s = clip->start;
  const std::int32_t d = clip->duration;
  const std::int32_t kind = own_track.kind;
  const std::int32_t proposed = std::max(0, sat_add(s, delta));
  const auto main_row = index.main_row();

  if (magnet && kind == ui::kTrackKindVideo && main_row && target_track == *main_row &&
      !timeline.tracks[static_cast<std::size_t>(*main_row)].locked) {
    const ui::TrackRow& main_track = timeline.tracks[static_cast<std::size_t>(*main_row)];
    const bool own_is_main = *own_row == static_cast<std::size_t>(*main_row);
    const auto slot = magnet_slot(index, static_cast<std::size_t>(*main_row),
                                  own_is_main ? std::optional(clip_id) : std::nullopt, proposed);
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
      snap_frame(index, own_track.id, clip_id, proposed, d, threshold, playhead);
  const std::int32_t snapped_start = std::max(0, snap.start);

  // A row that takes the clip keeps it: where it would overlap a neighbour
  // it stops against it, and no track is made.
  if (const ui::TrackRow* target = track_at(timeline, target_track);
      target && target->kind == kind && !target->locked) {
    const auto target_row = static_cast<std::size_t>(target_track);
    const bool same_row = target_row == *own_row;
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
    if (range_is_free(index, target_row, snapped_start, d, ignore)) return placed;
    placed.start = range_is_free(index, target_row, proposed, d, ignore)
                       ? proposed
                       : nearest_free_start(index, target_row, proposed, d, ignore);
    placed.snap_frame = 0;
    placed.snapped = false;
    placed.unchanged = same_row && placed.start == s;
    return placed;
  }

  const auto rows =
      static_cast<std::int32_t>(std::min<std::size_t>(timeline.tracks.size(), kI32Max));
  const std::int32_t new_row = new_track_lane(timeline, kind, std::clamp(target_track, 0, rows));
  const bool at_zero = starts_main_lane(index, kind, magnet);
  return ui::DragPlacement{
      .track_id = {},
      .insert_at = 0,
      .duration = d,
      .start = at_zero ? 0 : snapped_start,
      .snap_frame = at_zero ? 0 : snap.frame,
      .track_index = new_row,
      .snapped = !at_zero && snap.snapped,
      .ripple = false,
      .new_track = true,
      .unchanged = false,
      .valid = true};
}

ui::DropPlacement snap_drop_position(const ui::TimelineView& timeline, std::int32_t kind,
                                     std::int32_t length, std::int32_t start,
                                     std::int32_t target_track, std::int32_t playhead,
                                     std::int32_t threshold, bool magnet) {
  return snap_drop_position(TimelineIndex(timeline), kind, length, start, target_track, playhead,
                            threshold, magnet);
}

ui::DropPlacement snap_drop_position(const TimelineIndex& index, std::int32_t kind,
                                     std::int32_t length, std::int32_t start,
                                     std::int32_t target_track, std::int32_t playhead,
                                     std::int32_t threshold, bool magnet) {
  const ui::TimelineView& timeline = index.timeline();
  const ui::TrackRow* target = track_at(timeline, target_track);
  const bool usable = target && target->kind == kind && !target->locked;
  const auto main_row = index.main_row();

  if (kind == ui::kTrackKindVideo && magnet && main_row && target_track == *main_row && usable) {
    const auto slot = magnet_slot(index, static_cast<std::size_t>(target_track), std::nullopt,
                                  std::max(0, start));
    return ui::DropPlacement{.track_id = target->id,
                             .insert_at = slot.insert_at,
                             .start = slot.start,
                             .snap_frame = 0,
                             .track_index = target_track,
                             .snapped = false,
                             .ripple = true};
  }

  const ui::SnapResult snap = snap_frame(index, {}, {}, start, length, threshold, playhead);
  bool snapped = snap.start >= 0 && snap.snapped;
  std::int32_t landing = std::max(0, snap.start);
  if (usable) {
    // The drop lands at the first free place from there, by the rule the drop
    // itself follows; a snap the item cannot stay on is not shown. Clips
    // that end before the landing cannot be in its way.
    const auto row = static_cast<std::size_t>(target_track);
    std::vector<models::TickSpan> spans;
    const auto from = index.first_ending_after(row, landing);
    const std::size_t first = from ? *from - index.row_begin(row) : 0;
    spans.reserve(target->clips.size() - first);
    for (std::size_t i = first; i < target->clips.size(); ++i) {
      const auto& clip = target->clips[i];
      spans.push_back({clip.start, std::int64_t{clip.start} + clip.duration});
    }
    if (!from) std::ranges::sort(spans, {}, &models::TickSpan::start);
    const std::int64_t free = models::first_free_start(spans, landing, std::max(length, 1));
    if (free != landing) snapped = false;
    landing = static_cast<std::int32_t>(std::min<std::int64_t>(free, kI32Max));
  }
  // Without a track that takes the item, the drop makes one: the row is
  // where that track will stand (a drop over the ruler makes it at the top).
  const auto rows =
      static_cast<std::int32_t>(std::min<std::size_t>(timeline.tracks.size(), kI32Max));
  const std::int32_t row =
      usable ? target_track : new_track_lane(timeline, kind, std::clamp(target_track, 0, rows));
  if (!usable && starts_main_lane(index, kind, magnet)) {
    landing = 0;
    snapped = false;
  }
  return ui::DropPlacement{
      .track_id = usable ? target->id : std::string{},
      .insert_at = 0,
      .start = landing,
      .snap_frame = snapped ? snap.frame : 0,
      .track_index = row,
      .snapped = snapped,
      .ripple = false};
}

std::vector<ui::ClipGhost> clip_spans(const ui::TimelineView& timeline,
                                      std::span<const std::string> selection) {
  return clip_spans(TimelineIndex(timeline), selection);
}

std::vector<ui::ClipGhost> clip_spans(const TimelineIndex& index,
                                      std::span<const std::string> selection) {
  std::vector<std::uint32_t> chosen;
  for (const std::string& id : selection) {
    const auto spans = index.spans_of(id);
    chosen.insert(chosen.end(), spans.begin(), spans.end());
  }
  std::ranges::sort(chosen);
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  std::vector<ClipSpan> spans;
  spans.reserve(chosen.size());
  for (const std::uint32_t i : chosen) spans.push_back(index.span(i));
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
