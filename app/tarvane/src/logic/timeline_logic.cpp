#include "logic/timeline_logic.hpp"

#include <algorithm>

#include "logic/clip_span.hpp"
#include "logic/saturating.hpp"

namespace tarvane::shell {
namespace {

void append_unique(std::vector<std::string>& list, const std::string& id) {
  if (!contains_text(list, id)) list.push_back(id);
}

std::vector<std::string> link_group_of(const std::vector<ClipSpan>& spans, std::string_view clip_id,
                                       bool linkage) {
  if (linkage) {
    const auto self =
        std::ranges::find_if(spans, [&](const ClipSpan& s) { return s.clip_id == clip_id; });
    if (self != spans.end() && !self->link.empty()) {
      std::vector<ClipSpan> members;
      for (const auto& s : spans) {
        if (s.link == self->link) members.push_back(s);
      }
      sort_by_row_then_start(members);
      std::vector<std::string> ids;
      ids.reserve(members.size());
      for (const auto& m : members) ids.push_back(m.clip_id);
      return ids;
    }
  }
  return {std::string(clip_id)};
}

// The span of the listed ids that comes first by row, then start.
const ClipSpan* topmost(const std::vector<ClipSpan>& spans, std::span<const std::string> ids) {
  const ClipSpan* best = nullptr;
  for (const auto& s : spans) {
    if (!contains_text(ids, s.clip_id)) continue;
    if (!best || s.track_index < best->track_index ||
        (s.track_index == best->track_index && s.start < best->start)) {
      best = &s;
    }
  }
  return best;
}

using i128 = __int128;

i128 ceil_div(i128 n, i128 d) {
  if (d < 0) {
    n = -n;
    d = -d;
  }
  i128 q = n / d;
  if (n % d != 0 && n > 0) ++q;
  return q;
}

// End of one clip in frames of num/den; none when a rate component is zero.
std::optional<std::int64_t> clip_end(const ClipInfo& clip, std::int32_t num, std::int32_t den) {
  if (clip.start_num == num && clip.start_den == den && clip.duration_num == num &&
      clip.duration_den == den) {
    return std::int64_t{clip.start} + clip.duration;
  }
  if (num == 0 || den == 0 || clip.start_num == 0 || clip.start_den == 0 ||
      clip.duration_num == 0 || clip.duration_den == 0) {
    return std::nullopt;
  }
  // num/den * (sv*sd/sn + dv*dd/dn) over one denominator; each factor is at
  // most 2^31 in magnitude, so the numerator stays below 2^126.
  const i128 seconds_num = i128{clip.start} * clip.start_den * clip.duration_num +
                           i128{clip.duration} * clip.duration_den * clip.start_num;
  const i128 n = i128{num} * seconds_num;
  const i128 d = i128{den} * clip.start_num * clip.duration_num;
  const i128 q = ceil_div(n, d);
  return static_cast<std::int64_t>(std::clamp<i128>(q, kI64Min, kI64Max));
}

}  // namespace

bool contains_id(std::span<const std::string> ids, std::string_view id) {
  return contains_text(ids, id);
}

bool selection_has_link(const TimelineView& timeline, std::span<const std::string> selection) {
  for (const auto& track : timeline.tracks) {
    for (const auto& clip : track.clips) {
      if (!clip.link.empty() && contains_text(selection, clip.id)) return true;
    }
  }
  return false;
}

std::vector<std::string> link_group(const TimelineView& timeline, std::string_view clip_id,
                                    bool linkage) {
  return link_group_of(build_spans(timeline), clip_id, linkage);
}

ClipSelection prune_selection(const TimelineView& timeline, std::span<const std::string> selection,
                              std::string_view preferred_clip_id) {
  const std::vector<ClipSpan> spans = build_spans(timeline);
  ClipSelection result;
  for (const auto& id : selection) {
    const bool exists =
        std::ranges::any_of(spans, [&](const ClipSpan& s) { return s.clip_id == id; });
    if (exists) append_unique(result.clips, id);
  }
  const ClipSpan* primary = nullptr;
  if (contains_text(result.clips, preferred_clip_id)) {
    primary = &*std::ranges::find_if(
        spans, [&](const ClipSpan& s) { return s.clip_id == preferred_clip_id; });
  } else {
    primary = topmost(spans, result.clips);
  }
  if (primary) {
    result.clip = primary->clip_id;
    result.track = primary->track_id;
  }
  return result;
}

ClipSelection marquee_selection(const TimelineView& timeline, std::int32_t from_frame,
                                std::int32_t to_frame, float top_row, float bottom_row,
                                bool linkage) {
  const std::vector<ClipSpan> spans = build_spans(timeline);
  std::vector<ClipSpan> hits;
  for (const auto& s : spans) {
    if (s.locked) continue;
    const double row = s.track_index;
    const bool rows_overlap = double{top_row} < row + 1.0 && double{bottom_row} > row;
    const bool frames_overlap = s.start < to_frame && from_frame < s.end();
    if (rows_overlap && frames_overlap) hits.push_back(s);
  }
  sort_by_row_then_start(hits);
  ClipSelection result;
  if (hits.empty()) return result;
  result.clip = hits.front().clip_id;
  result.track = hits.front().track_id;
  for (const auto& hit : hits) {
    for (const auto& id : link_group_of(spans, hit.clip_id, linkage))
      append_unique(result.clips, id);
  }
  return result;
}

ClipSelection press_selection(const TimelineView& timeline, std::string_view track_id,
                              std::string_view clip_id, bool linkage) {
  return ClipSelection{.clip = std::string(clip_id),
                       .track = std::string(track_id),
                       .clips = link_group(timeline, clip_id, linkage)};
}

ClipSelection modifier_selection(const TimelineView& timeline,
                                 std::span<const std::string> selection, std::string_view track_id,
                                 std::string_view clip_id, bool linkage) {
  const std::vector<ClipSpan> spans = build_spans(timeline);
  const std::vector<std::string> group = link_group_of(spans, clip_id, linkage);
  ClipSelection result;
  for (const auto& id : selection) {
    if (!contains_text(group, id)) result.clips.push_back(id);
  }
  if (contains_text(selection, clip_id)) {
    if (const ClipSpan* primary = topmost(spans, result.clips)) {
      result.clip = primary->clip_id;
      result.track = primary->track_id;
    }
    return result;
  }
  for (const auto& id : group) result.clips.push_back(id);
  result.clip = std::string(clip_id);
  result.track = std::string(track_id);
  return result;
}

std::int32_t timeline_end_frame(const TimelineView& timeline) {
  std::int64_t end = 0;
  for (const auto& track : timeline.tracks) {
    for (const auto& clip : track.clips) {
      if (const auto e = clip_end(clip, timeline.fps_num, timeline.fps_den))
        end = std::max(end, *e);
    }
  }
  return saturate_i32(end);
}

}  // namespace tarvane::shell
