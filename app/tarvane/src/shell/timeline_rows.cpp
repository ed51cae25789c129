// The plain timeline behind a timeline record from QML.

#include "shell/timeline_rows.hpp"

#include <algorithm>
#include <vector>

#include "logic/saturating.hpp"
#include "logic/timeline_logic.hpp"

namespace tarvane::shell {

// Turns a timeline record from QML into plain rows, and keeps an index and an end frame for the
// editor's timeline. Both indexed and end_frame start from rows() and compare pointers: the same
// pointer as last time returns the kept result. A new editor timeline is worked out with help from
// the previous result, reusing rows whose stamps match. A timeline expanded from some other record
// is computed for that call and leaves both kept results untouched.
std::shared_ptr<const ui::TimelineView> TimelineRows::rows(
    const globals::records::TimelineView& record) const {
  if (editor_ != nullptr) {
    const auto& models = editor_->project_models();
    if (models.holds(record)) return models.timeline();
  }
  return std::make_shared<const ui::TimelineView>(globals::records::expanded(record));
}

namespace {

// Whether the clip rows of `track`, stamped `now`, are those stamped
// `before` (a row without a stamp is never the same).
bool same_clip_rows(const ui::TrackRow& track, const ui::ClipRowStamps& now,
                    const ui::ClipRowStamps& before) {
  // The size test rejects stamps that don't cover the track's clips one for one. Stamps {0, 7}
  // don't match even an equal {0, 7}, because of the zero, while a track without clips matches
  // when both stamp lists are empty.
  return now.size() == track.clips.size() && now == before &&
         std::ranges::none_of(now, [](std::uint64_t stamp) { return stamp == 0; });
}

// Which rows of `now` are those of `before`: the same track (id, kind,
// colour, lock) at the same row, with the same clip rows.
std::vector<bool> unchanged_rows(const ui::TimelineView& now, const ui::ClipRowStamps* now_stamps,
                                 const ui::TimelineView& before,
                                 const std::vector<ui::ClipRowStamps>& before_stamps) {
  std::vector<bool> same(now.tracks.size(), false);
  // Rows are compared by position, not looked up by id. When tracks A, B become X, A, B, the
  // result is false for all three: X meets A, A meets B, and the last has no earlier row.
  for (std::size_t r = 0; r < now.tracks.size() && r < before.tracks.size(); ++r) {
    const ui::TrackRow& a = now.tracks[r];
    const ui::TrackRow& b = before.tracks[r];
    // A row without earlier stamps gets an empty list, which can match only a track that has no
    // clips.
    const ui::ClipRowStamps& sb = r < before_stamps.size() ? before_stamps[r] : ui::ClipRowStamps{};
    same[r] = a.id == b.id && a.kind == b.kind && a.color == b.color && a.locked == b.locked &&
              same_clip_rows(a, now_stamps[r], sb);
  }
  return same;
}

}  // namespace

// The index initialiser reads timeline and stamps, so both must stay declared before index in the
// struct. unchanged_rows reads one stamp list per track without a bounds check, hence the size
// test here; if either side lacks stamps, or there are too few, an empty vector is passed instead.
IndexedTimeline::IndexedTimeline(std::shared_ptr<const ui::TimelineView> rows, Stamps row_stamps,
                                 const IndexedTimeline* earlier)
    : timeline(std::move(rows)),
      stamps(std::move(row_stamps)),
      index(earlier != nullptr ? TimelineIndex(*timeline, earlier->index,
                                               stamps != nullptr && earlier->stamps != nullptr &&
                                                       stamps->size() >= timeline->tracks.size()
                                                   ? unchanged_rows(*timeline, stamps->data(),
                                                                    *earlier->timeline, *earlier->stamps)
                                                   : std::vector<bool>{})
                               : TimelineIndex(*timeline)) {}

std::shared_ptr<const IndexedTimeline> TimelineRows::indexed(
    const globals::records::TimelineView& record) {
  std::shared_ptr<const ui::TimelineView> timeline = rows(record);
  // Comparing addresses is enough because last_ owns its timeline, so that address cannot be
  // reused while it is held.
  if (last_ != nullptr && last_->timeline == timeline) return last_;
  if (editor_ == nullptr || timeline != editor_->project_models().timeline())
    return std::make_shared<const IndexedTimeline>(std::move(timeline));
  // The old index is read through last_.get() while the new one is built; the assignment releases
  // it only afterwards.
  last_ = std::make_shared<const IndexedTimeline>(std::move(timeline),
                                                  editor_->project_models().row_stamps(), last_.get());
  return last_;
}

}  // namespace tarvane::shell

namespace tarvane::shell {

std::int32_t TimelineRows::end_frame(const globals::records::TimelineView& record) {
  std::shared_ptr<const ui::TimelineView> timeline = rows(record);
  // The weak pointer doesn't keep the old timeline alive; once that has gone, lock() gives null
  // and the end is worked out again.
  if (ends_.timeline.lock() == timeline) return ends_.end;
  if (editor_ == nullptr || timeline != editor_->project_models().timeline())
    return timeline_end_frame(*timeline);
  // A row whose clip rows are those of the same row before ends where it did.
  IndexedTimeline::Stamps stamps = editor_->project_models().row_stamps();
  // Row ends are computed from the frame rate, so a changed rate rules out every kept end even
  // where the stamps match.
  const bool same_rate = timeline->fps_num == ends_.fps_num && timeline->fps_den == ends_.fps_den;
  std::vector<std::int64_t> row_ends(timeline->tracks.size());
  std::int64_t end = 0;
  for (std::size_t r = 0; r < row_ends.size(); ++r) {
    const ui::TrackRow& track = timeline->tracks[r];
    const bool same = same_rate && stamps != nullptr && ends_.stamps != nullptr &&
                      r < stamps->size() && r < ends_.stamps->size() && r < ends_.rows.size() &&
                      same_clip_rows(track, (*stamps)[r], (*ends_.stamps)[r]);
    // With kept ends 120 and 300 and only the second row edited to end at 250, the first row
    // reuses 120 and the result is 250.
    row_ends[r] = same ? ends_.rows[r] : track_end_frame(track, timeline->fps_num, timeline->fps_den);
    end = std::max(end, row_ends[r]);
  }
  // Row ends are kept in 64 bits for the next comparison; only the overall end is narrowed. A
  // timeline without tracks ends at 0.
  ends_ = {timeline, std::move(stamps), timeline->fps_num, timeline->fps_den, std::move(row_ends),
           saturate_i32(end)};
  return ends_.end;
}

}  // namespace tarvane::shell
