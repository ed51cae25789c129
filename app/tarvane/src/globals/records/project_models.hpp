#pragma once
// The list models behind EditorState.project: the media and audio-media
// lists, the track rows and one clip model per track. A projection updates
// them row by row (RecordListModel::assign diffs by id and never resets), so
// the delegates of rows that survive, a clip under drag among them, are kept.
// A clip model belongs to its track's id for as long as the track exists;
// models of tracks that went away are emptied and kept for reuse, so QML
// never holds a freed model.
//
// A projection costs the clips that changed: each track's new clip rows are
// compared, as plain records, with the rows the models hold, and only new
// or changed rows become rows of a model. The plain timeline of the last
// projection, with every row in place, is kept for the helpers that read
// the whole timeline (timeline()), so that they need not copy the rows out
// of the models on every call.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "globals/record_list_model.hpp"
#include "globals/records/project_records.hpp"
#include "records/clip_row_buffers.hpp"
#include "records/clip_row_shift.hpp"

namespace tarvane::globals::records {

class ProjectModels {
 public:
  ProjectModels();
  ProjectModels(const ProjectModels&) = delete;
  ProjectModels& operator=(const ProjectModels&) = delete;
  ~ProjectModels();

  // The empty projection (empty models, zero numbers, black background).
  [[nodiscard]] ProjectProjection empty() const;
  // Writes the rows of `projection` into the models and returns the record
  // that refers to them (its model fields' rows live in the models only).
  // The clip row lists of timeline() go to `row_buffers`, when given, once
  // the last holder of that timeline lets go of it. `row_stamps`, when
  // given, holds the stamps of each track's clip rows: a row whose stamp is
  // the one its clip's row had in the last projection is not compared.
  // `row_moves`, when given with them, tells how each row came from a row
  // of the last projection: a row moved from the one the model holds is
  // moved in place there, not copied again (the rows after a ripple).
  [[nodiscard]] ProjectProjection apply(
      ui::ProjectProjection projection, std::shared_ptr<ui::ClipRowBuffers> row_buffers = nullptr,
      std::vector<ui::ClipRowStamps> row_stamps = {},
      std::vector<std::shared_ptr<const ui::ClipRowMoves>> row_moves = {});

  [[nodiscard]] RecordListModel* media() const { return media_.get(); }
  [[nodiscard]] RecordListModel* audio_media() const { return audio_media_.get(); }
  [[nodiscard]] RecordListModel* tracks() const { return tracks_.get(); }
  // The clip model of the track with `track_id`; null for no current track.
  [[nodiscard]] RecordListModel* clips(const std::string& track_id) const;

  // The timeline of the last projection with the rows of its models filled
  // in (what records::expanded makes of the timeline record apply returned);
  // null before the first projection. A new projection makes a new one.
  [[nodiscard]] const std::shared_ptr<const ui::TimelineView>& timeline() const {
    return timeline_;
  }
  // The stamps of the clip rows of each track of timeline(), in its order
  // (a track's list is empty when its rows had none); null before the
  // first projection.
  [[nodiscard]] const std::shared_ptr<const std::vector<ui::ClipRowStamps>>& row_stamps() const {
    return stamps_;
  }
  // Whether `record` is the timeline record of the last projection (its
  // models and every other field), so that timeline() holds its rows.
  [[nodiscard]] bool holds(const ui::TimelineView& record) const;

 private:
  std::unique_ptr<RecordListModel> media_;
  std::unique_ptr<RecordListModel> audio_media_;
  std::unique_ptr<RecordListModel> tracks_;
  std::map<std::string, std::unique_ptr<RecordListModel>> clips_;  // by track id
  // The stamps of the clip rows of each track of timeline_, in its order.
  std::shared_ptr<const std::vector<ui::ClipRowStamps>> stamps_;
  std::vector<std::unique_ptr<RecordListModel>> spare_clips_;
  std::shared_ptr<const ui::TimelineView> timeline_;
  // The timeline record apply returned: timeline_ without the rows.
  ui::TimelineView timeline_record_;
};

}  // namespace tarvane::globals::records
