#pragma once
// The plain timeline behind a timeline record that QML hands to a pure
// helper. The record of the editor's own project (EditorState.project's
// timeline as the last projection set it) is answered with the rows the
// project's models keep and with their index, built once per projection, so
// a helper asked on every pointer move of a drag copies nothing. Any other
// record (one a test or a record factory made) is expanded from its models
// for the call, as every record was before.

#include <QPointer>
#include <memory>

#include "globals/editor_state.hpp"
#include "globals/records/project_records.hpp"
#include "logic/timeline_index.hpp"

namespace tarvane::shell {

// A timeline with its index, which borrows it, and the stamps of its clip
// rows (null for a timeline not the editor's).
struct IndexedTimeline {
  using Stamps = std::shared_ptr<const std::vector<ui::ClipRowStamps>>;
  explicit IndexedTimeline(std::shared_ptr<const ui::TimelineView> rows)
      : timeline(std::move(rows)), index(*timeline) {}
  // The index of `rows`, whose clip rows have the stamps `row_stamps`, made
  // from `earlier`'s (when given), whose rows it takes where the stamps tell
  // that the clip rows are the same.
  IndexedTimeline(std::shared_ptr<const ui::TimelineView> rows, Stamps row_stamps,
                  const IndexedTimeline* earlier);
  std::shared_ptr<const ui::TimelineView> timeline;
  Stamps stamps;
  TimelineIndex index;
};

class TimelineRows {
 public:
  // `editor` may go before this; then every record is expanded.
  explicit TimelineRows(globals::EditorState* editor) : editor_(editor) {}

  // The timeline of `record` with its rows.
  [[nodiscard]] std::shared_ptr<const ui::TimelineView> rows(
      const globals::records::TimelineView& record) const;
  // The same with its index, built once for the editor's timeline, from
  // the index of the timeline before it where the edit left rows as they
  // were.
  [[nodiscard]] std::shared_ptr<const IndexedTimeline> indexed(
      const globals::records::TimelineView& record);
  // timeline_end_frame of `record`, worked out once for the editor's
  // timeline, from the ends of the rows of the timeline before it where the
  // edit left them as they were.
  [[nodiscard]] std::int32_t end_frame(const globals::records::TimelineView& record);

 private:
  QPointer<globals::EditorState> editor_;
  std::shared_ptr<const IndexedTimeline> last_;  // the index of the editor's last timeline
  // The end of the editor's last timeline asked for, with the ends of its
  // rows and their stamps.
  struct Ends {
    std::weak_ptr<const ui::TimelineView> timeline;
    IndexedTimeline::Stamps stamps;
    std::int32_t fps_num = 0;
    std::int32_t fps_den = 0;
    std::vector<std::int64_t> rows;
    std::int32_t end = 0;
  };
  Ends ends_;
};

}  // namespace tarvane::shell
