// The plain timeline behind a timeline record from QML.

#include "shell/timeline_rows.hpp"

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

std::shared_ptr<const IndexedTimeline> TimelineRows::indexed(
    const globals::records::TimelineView& record) {
  std::shared_ptr<const ui::TimelineView> timeline = rows(record);
  if (last_ != nullptr && last_->timeline == timeline) return last_;
  auto made = std::make_shared<const IndexedTimeline>(std::move(timeline));
  if (editor_ != nullptr && made->timeline == editor_->project_models().timeline()) last_ = made;
  return made;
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
