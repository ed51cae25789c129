// The plain timeline behind a timeline record from QML.

#include "shell/timeline_rows.hpp"

#include <algorithm>
#include <vector>

#include "logic/timeline_logic.hpp"

namespace tarvane::shell {

std::shared_ptr<const ui::TimelineView> TimelineRows::rows(
    const globals::records::TimelineView& record) const {
  if (editor_ != nullptr) {
    const auto& models = editor_->project_models();
    if (models.holds(record)) return models.timeline();
  }
  return std::make_shared<const ui::TimelineView>(globals::records::expanded(record));
}

namespace {

// Which rows of `now` are those of `before`: the same track (id, kind,
// colour, lock) at the same row, with clip rows of the same stamps (a row
// without a stamp is never the same).
std::vector<bool> unchanged_rows(const ui::TimelineView& now, const ui::ClipRowStamps* now_stamps,
                                 const ui::TimelineView& before,
                                 const std::vector<ui::ClipRowStamps>& before_stamps) {
  std::vector<bool> same(now.tracks.size(), false);
  for (std::size_t r = 0; r < now.tracks.size() && r < before.tracks.size(); ++r) {
    const ui::TrackRow& a = now.tracks[r];
    const ui::TrackRow& b = before.tracks[r];
    const ui::ClipRowStamps& sa = now_stamps[r];
    const ui::ClipRowStamps& sb = r < before_stamps.size() ? before_stamps[r] : ui::ClipRowStamps{};
    same[r] = a.id == b.id && a.kind == b.kind && a.color == b.color && a.locked == b.locked &&
              sa.size() == a.clips.size() && sa == sb &&
              std::ranges::none_of(sa, [](std::uint64_t stamp) { return stamp == 0; });
  }
  return same;
}

}  // namespace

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
  if (last_ != nullptr && last_->timeline == timeline) return last_;
  if (editor_ == nullptr || timeline != editor_->project_models().timeline())
    return std::make_shared<const IndexedTimeline>(std::move(timeline));
  last_ = std::make_shared<const IndexedTimeline>(std::move(timeline),
                                                  editor_->project_models().row_stamps(), last_.get());
  return last_;
}

}  // namespace tarvane::shell

namespace tarvane::shell {

std::int32_t TimelineRows::end_frame(const globals::records::TimelineView& record) {
  std::shared_ptr<const ui::TimelineView> timeline = rows(record);
  if (ended_.lock() == timeline) return end_frame_;
  const std::int32_t end = timeline_end_frame(*timeline);
  if (editor_ != nullptr && timeline == editor_->project_models().timeline()) {
    ended_ = timeline;
    end_frame_ = end;
  }
  return end;
}

}  // namespace tarvane::shell
