#pragma once
// The list models behind EditorState.project: the media and audio-media
// lists, the track rows and one clip model per track row. A projection
// updates them row by row (RecordListModel::assign: changed rows get
// dataChanged, only the tail grows or shrinks, nothing is reset), so the
// delegates of rows that survive, a clip under drag among them, are kept.
// A clip model belongs to a track row by its index; models of rows that went
// away are emptied and kept for reuse, so QML never holds a freed model.

#include <memory>
#include <vector>

#include <QList>

#include "globals/record_list_model.hpp"
#include "globals/records/project_records.hpp"

namespace tarvane::globals::records {

// One projection's rows, before they go into the models.
struct ProjectRows {
  QList<MediaRow> media;  // the audio list is the rows whose is_audio is set
  QString id;
  QString name;
  TimelineView timeline;      // `tracks` is filled in by the models
  QList<TrackRow> tracks;     // `clips` is filled in by the models
  QList<QList<ClipInfo>> clips;  // per track row, same order as `tracks`
};

class ProjectModels {
 public:
  ProjectModels();
  ProjectModels(const ProjectModels&) = delete;
  ProjectModels& operator=(const ProjectModels&) = delete;
  ~ProjectModels();

  // The empty projection (empty models, zero numbers, black background).
  [[nodiscard]] ProjectProjection empty() const;
  // Writes `rows` into the models and returns the record that refers to them.
  [[nodiscard]] ProjectProjection apply(ProjectRows rows);

  [[nodiscard]] RecordListModel* media() const { return media_.get(); }
  [[nodiscard]] RecordListModel* audio_media() const { return audio_media_.get(); }
  [[nodiscard]] RecordListModel* tracks() const { return tracks_.get(); }
  // The clip model of track row `row`; null outside the current rows.
  [[nodiscard]] RecordListModel* clips(int row) const;

 private:
  std::unique_ptr<RecordListModel> media_;
  std::unique_ptr<RecordListModel> audio_media_;
  std::unique_ptr<RecordListModel> tracks_;
  std::vector<std::unique_ptr<RecordListModel>> clips_;  // may outnumber the rows
};

}  // namespace tarvane::globals::records
