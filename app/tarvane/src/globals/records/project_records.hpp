#pragma once
// The QML value types of the project projection (records/project_records.hpp).
// Their Model(T) fields are the list models EditorState owns
// (project_models.hpp).

#include "globals/records/clip_records.hpp"
#include "records/project_records.hpp"

namespace tarvane::globals::records {

struct MarkerRow : ui::MarkerRow {
  Q_GADGET
  TV_RECORD_GADGET(MarkerRow)
};

struct TransitionRow : ui::TransitionRow {
  Q_GADGET
  TV_RECORD_GADGET(TransitionRow)
};

struct TrackRow : ui::TrackRow {
  Q_GADGET
  TV_RECORD_GADGET(TrackRow)
};

struct TimelineView : ui::TimelineView {
  Q_GADGET
  QML_VALUE_TYPE(timelineView)
  TV_RECORD_GADGET(TimelineView)
};

struct MediaRow : ui::MediaRow {
  Q_GADGET
  TV_RECORD_GADGET(MediaRow)
};

struct ProjectProjection : ui::ProjectProjection {
  Q_GADGET
  QML_VALUE_TYPE(projectProjection)
  TV_RECORD_GADGET(ProjectProjection)
};

}  // namespace tarvane::globals::records
