#pragma once
// The list models behind EditorState.project: the media and audio-media
// lists, the track rows and one clip model per track. A projection updates
// them row by row (RecordListModel::assign diffs by id and never resets), so
// the delegates of rows that survive, a clip under drag among them, are kept.
// A clip model belongs to its track's id for as long as the track exists;
// models of tracks that went away are emptied and kept for reuse, so QML
// never holds a freed model.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "globals/record_list_model.hpp"
#include "globals/records/project_records.hpp"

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
  [[nodiscard]] ProjectProjection apply(ui::ProjectProjection projection);

  [[nodiscard]] RecordListModel* media() const { return media_.get(); }
  [[nodiscard]] RecordListModel* audio_media() const { return audio_media_.get(); }
  [[nodiscard]] RecordListModel* tracks() const { return tracks_.get(); }
  // The clip model of the track with `track_id`; null for no current track.
  [[nodiscard]] RecordListModel* clips(const std::string& track_id) const;

 private:
  std::unique_ptr<RecordListModel> media_;
  std::unique_ptr<RecordListModel> audio_media_;
  std::unique_ptr<RecordListModel> tracks_;
  std::map<std::string, std::unique_ptr<RecordListModel>> clips_;  // by track id
  std::vector<std::unique_ptr<RecordListModel>> spare_clips_;
};

}  // namespace tarvane::globals::records
