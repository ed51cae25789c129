// The timeline's selection rules and the frame where its content ends.

#include "logic/timeline_logic.hpp"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "logic/clip_span.hpp"
#include "logic/saturating.hpp"

namespace tarvane::shell {
namespace {

// A list of ids in insertion order without repeats.
class UniqueIds {
 public:
  void add(const std::string& id) {
    if (seen_.insert(id).second) list_.push_back(id);
  }
  std::vector<std::string> take() { return std::move(list_); }

 private:
  std::vector<std::string> list_;
  std::unordered_set<std::string> seen_;
};

// The clip and its linked partners sorted by row then start when linkage is
// on and the clip is linked; otherwise the id alone. What a press selects
// (`selecting`) leaves out the partners on locked tracks: a clip of a locked
// track is never selected, so no edit of the selection reaches it (a partner
// an edit would change makes that edit refuse instead).
std::vector<std::string> group_of(const TimelineIndex& index, std::string_view clip_id,
                                  bool linkage, bool selecting = false) {
  const ClipSpan* self = linkage ? index.first(clip_id) : nullptr;
  if (!self || self->link.empty()) return {std::string(clip_id)};
  std::vector<ClipSpan> members;
  for (const std::uint32_t i : index.linked(self->link)) {
    const ClipSpan& member = index.span(i);
    if (!selecting || !member.locked || member.clip_id == clip_id) members.push_back(member);
  }
  sort_by_row_then_start(members);
  std::vector<std::string> ids;
  ids.reserve(members.size());
  for (const auto& m : members) ids.push_back(m.clip_id);
  return ids;
}

// The span of the listed ids that comes first by row, then start (the
// earliest span of those).
const ClipSpan* topmost(const TimelineIndex& index, std::span<const std::string> ids) {
  const ClipSpan* best = nullptr;
  std::uint32_t best_span = 0;
  for (const std::string_view id : id_set(ids)) {
    for (const std::uint32_t i : index.spans_of(id)) {
      const ClipSpan& s = index.span(i);
      if (!best || s.track_index < best->track_index ||
          (s.track_index == best->track_index &&
           (s.start < best->start || (s.start == best->start && i < best_span)))) {
        best = &s;
        best_span = i;
      }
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
std::optional<std::int64_t> clip_end(const ui::ClipInfo& clip, std::int32_t num, std::int32_t den) {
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

// A group counts from two clips: unlinking leaves each clip a group of its own.
// Asked on every projection, without an index: a look at the rows up to the
// last selected clip for their groups (a timeline holds each clip once), and
// only when one has a group, a look for a second member of it.
bool selection_has_link(const ui::TimelineView& timeline, std::span<const std::string> selection) {
  const IdSet selected = id_set(selection);
  if (selected.empty()) return false;
  std::unordered_set<std::string_view> groups;
  const auto find_groups = [&] {
    std::size_t found = 0;
    for (const auto& track : timeline.tracks) {
      for (const auto& clip : track.clips) {
        if (!selected.contains(clip.id)) continue;
        if (!clip.link.empty()) groups.insert(clip.link);
        if (++found == selected.size()) return;
      }
    }
  };
  find_groups();
  if (groups.empty()) return false;
  std::unordered_map<std::string_view, int> members;
  for (const auto& track : timeline.tracks) {
    for (const auto& clip : track.clips) {
      if (groups.contains(clip.link) && ++members[clip.link] >= 2) return true;
    }
  }
  return false;
}

bool sound_selected_with_picture(const TimelineIndex& index, std::span<const std::string> selection,
                                 std::string_view clip_id) {
  const ClipSpan* self = index.first(clip_id);
  if (self == nullptr || self->kind != ui::kTrackKindAudio || self->link.empty()) return false;
  if (!contains_text(selection, clip_id)) return false;
  for (const std::uint32_t i : index.linked(self->link)) {
    const ClipSpan& member = index.span(i);
    if (member.kind != ui::kTrackKindAudio && contains_text(selection, member.clip_id)) return true;
  }
  return false;
}

std::vector<std::string> link_group(const ui::TimelineView& timeline, std::string_view clip_id,
                                    bool linkage) {
  return link_group(TimelineIndex(timeline), clip_id, linkage);
}

std::vector<std::string> link_group(const TimelineIndex& index, std::string_view clip_id,
                                    bool linkage) {
  return group_of(index, clip_id, linkage);
}

// Asked on every projection: one pass over the rows, no index, which ends
// once every selected id is found (a timeline holds each clip once), so a
// selection near the start of a long timeline costs a look at a few rows.
ui::ClipSelection prune_selection(const ui::TimelineView& timeline,
                                  std::span<const std::string> selection,
                                  std::string_view preferred_clip_id) {
  const IdSet selected = id_set(selection);
  // Of each selected id: its first clip, and its clip first by row, then
  // start (the earlier in the timeline's order on a tie).
  struct Place {
    std::int32_t row;
    std::int32_t start;
    std::size_t order;
    const ui::ClipInfo* clip;
    bool before(const Place& other) const {
      return std::tie(row, start, order) < std::tie(other.row, other.start, other.order);
    }
  };
  std::unordered_map<std::string_view, std::pair<Place, Place>> found;
  const std::size_t rows = std::min<std::size_t>(timeline.tracks.size(), kI32Max);
  std::size_t order = 0;
  for (std::size_t r = 0; r < rows && found.size() < selected.size(); ++r) {
    // A locked track's clips leave the selection, so that no edit of the
    // selection made before the lock (Delete, Cut, Duplicate) reaches them.
    if (timeline.tracks[r].locked) continue;
    for (const auto& clip : timeline.tracks[r].clips) {
      ++order;
      if (!selected.contains(clip.id)) continue;
      const Place here{static_cast<std::int32_t>(r), clip.start, order, &clip};
      const auto [it, first] = found.try_emplace(clip.id, here, here);
      if (!first && here.before(it->second.second)) it->second.second = here;
      if (found.size() == selected.size()) break;
    }
  }
  UniqueIds kept;
  for (const auto& id : selection) {
    if (found.contains(id)) kept.add(id);
  }
  ui::ClipSelection result;
  result.clips = kept.take();
  std::optional<Place> primary;
  if (contains_text(result.clips, preferred_clip_id)) {
    primary = found.at(preferred_clip_id).first;
  } else {
    for (const std::string& id : result.clips) {
      const Place& top = found.at(id).second;
      if (!primary || top.before(*primary)) primary = top;
    }
  }
  if (primary) {
    result.clip = primary->clip->id;
    result.track = timeline.tracks[static_cast<std::size_t>(primary->row)].id;
  }
  return result;
}

ui::ClipSelection marquee_selection(const ui::TimelineView& timeline, std::int32_t from_frame,
                                    std::int32_t to_frame, float top_row, float bottom_row,
                                    bool linkage) {
  return marquee_selection(TimelineIndex(timeline), from_frame, to_frame, top_row, bottom_row,
                           linkage);
}

ui::ClipSelection marquee_selection(const TimelineIndex& index, std::int32_t from_frame,
                                    std::int32_t to_frame, float top_row, float bottom_row,
                                    bool linkage) {
  std::vector<ClipSpan> hits;
  const std::size_t rows = index.timeline().tracks.size();
  for (std::size_t r = 0; r < rows && r < static_cast<std::size_t>(kI32Max); ++r) {
    const double row = static_cast<double>(r);
    if (!(double{top_row} < row + 1.0 && double{bottom_row} > row)) continue;
    index.for_each_near(r, from_frame, to_frame, [&](std::uint32_t i) {
      const ClipSpan& s = index.span(i);
      if (s.locked) return;
      if (s.start < to_frame && from_frame < s.end()) hits.push_back(s);
    });
  }
  sort_by_row_then_start(hits);
  ui::ClipSelection result;
  if (hits.empty()) return result;
  result.clip = hits.front().clip_id;
  result.track = hits.front().track_id;
  UniqueIds selected;
  for (const auto& hit : hits) {
    for (const auto& id : group_of(index, hit.clip_id, linkage, true)) selected.add(id);
  }
  result.clips = selected.take();
  return result;
}

ui::ClipSelection press_selection(const ui::TimelineView& timeline, std::string_view track_id,
                                  std::string_view clip_id, bool linkage) {
  return press_selection(TimelineIndex(timeline), track_id, clip_id, linkage);
}

ui::ClipSelection press_selection(const TimelineIndex& index, std::string_view track_id,
                                  std::string_view clip_id, bool linkage) {
  return ui::ClipSelection{.clip = std::string(clip_id),
                           .track = std::string(track_id),
                           .clips = group_of(index, clip_id, linkage, true)};
}

ui::ClipSelection modifier_selection(const ui::TimelineView& timeline,
                                     std::span<const std::string> selection,
                                     std::string_view track_id, std::string_view clip_id,
                                     bool linkage) {
  return modifier_selection(TimelineIndex(timeline), selection, track_id, clip_id, linkage);
}

ui::ClipSelection modifier_selection(const TimelineIndex& index,
                                     std::span<const std::string> selection,
                                     std::string_view track_id, std::string_view clip_id,
                                     bool linkage) {
  const std::vector<std::string> group = group_of(index, clip_id, linkage, true);
  ui::ClipSelection result;
  for (const auto& id : selection) {
    if (!contains_text(group, id)) result.clips.push_back(id);
  }
  if (contains_text(selection, clip_id)) {
    if (const ClipSpan* primary = topmost(index, result.clips)) {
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

std::int64_t track_end_frame(const ui::TrackRow& track, std::int32_t fps_num,
                             std::int32_t fps_den) {
  std::int64_t end = 0;
  for (const auto& clip : track.clips) {
    if (const auto e = clip_end(clip, fps_num, fps_den)) end = std::max(end, *e);
  }
  return end;
}

std::int32_t timeline_end_frame(const ui::TimelineView& timeline) {
  std::int64_t end = 0;
  for (const auto& track : timeline.tracks)
    end = std::max(end, track_end_frame(track, timeline.fps_num, timeline.fps_den));
  return saturate_i32(end);
}

}  // namespace tarvane::shell
