#pragma once
// The project as every view of the editor sees it (EditorState.project). The
// long lists (media, tracks, each track's clips) are list models owned by
// EditorState and updated row by row, so delegates survive a new projection;
// a record holds the model's address. Short lists (markers, transitions) are
// plain lists of records.

#include "globals/records/clip_records.hpp"

namespace tarvane::globals::records {

struct MarkerRow {
  Q_GADGET
  QML_VALUE_TYPE(markerRow)
  TV_FIELD(QString, id)
  TV_FIELD(QString, name)
  TV_FIELD(QColor, color)
  TV_FIELD(int, tick)
 public:
  friend bool operator==(const MarkerRow&, const MarkerRow&) = default;
};

struct TransitionRow {
  Q_GADGET
  QML_VALUE_TYPE(transitionRow)
  TV_FIELD(QString, name)
  TV_FIELD(QString, clip)  // the left clip's id
  TV_FIELD(QString, transition_id)
  TV_FIELD(int, cut_tick)
  TV_FIELD(int, duration)
 public:
  friend bool operator==(const TransitionRow&, const TransitionRow&) = default;
};

// Track kinds as numbers: 0 video, 1 audio, 2 text, 3 sticker, 4 effect,
// 5 filter, 6 adjustment.
struct TrackRow {
  Q_GADGET
  QML_VALUE_TYPE(trackRow)
  TV_FIELD(QAbstractItemModel*, clips)  // clipInfo rows, ascending start
  TV_FIELD(QVariantList, transitions)   // transitionRow
  TV_FIELD(QString, id)
  TV_FIELD(QString, name)
  TV_FIELD(QColor, color)
  TV_FIELD(int, kind)
  TV_FIELD(bool, enabled)
  TV_FIELD(bool, muted)
  TV_FIELD(bool, locked)
  TV_FIELD(bool, duck_source)
 public:
  friend bool operator==(const TrackRow&, const TrackRow&) = default;
};

struct TimelineView {
  Q_GADGET
  QML_VALUE_TYPE(timelineView)
  TV_FIELD(QString, id)
  TV_FIELD(QString, name)
  // The frame rate; both are 0 before the first projection.
  TV_FIELD(int, fps_den)
  TV_FIELD(int, fps_num)
  TV_FIELD(QVariantList, markers)       // markerRow
  TV_FIELD(QAbstractItemModel*, tracks)  // trackRow rows, top row first
  TV_FIELD(int, aspect)
  TV_FIELD_INIT(QColor, background, QColor(Qt::black))
  TV_FIELD(float, canvas_height)
  TV_FIELD(float, canvas_width)
  TV_FIELD(bool, drop_frame)
 public:
  friend bool operator==(const TimelineView&, const TimelineView&) = default;
};

struct MediaRow {
  Q_GADGET
  QML_VALUE_TYPE(mediaRow)
  TV_FIELD(QString, duration_text)
  TV_FIELD(QString, id)
  TV_FIELD(QString, name)
  TV_FIELD(QString, path)
  // The thumbnail's image URL; the thumbnail delivery sets it, a projection
  // keeps the one a row of the same media already has.
  TV_FIELD(QString, thumbnail)
  TV_FIELD(int, duration_frames)
  TV_FIELD(int, height)
  TV_FIELD(int, width)
  TV_FIELD(int, uses)
  TV_FIELD(bool, has_audio)
  TV_FIELD(bool, is_audio)
  TV_FIELD(bool, is_image)
  TV_FIELD(bool, missing)
 public:
  friend bool operator==(const MediaRow&, const MediaRow&) = default;
};

struct ProjectProjection {
  Q_GADGET
  QML_VALUE_TYPE(projectProjection)
  TV_FIELD(QAbstractItemModel*, media)        // mediaRow rows, ascending id
  TV_FIELD(QAbstractItemModel*, audio_media)  // the audio rows of `media`
  TV_FIELD(QString, id)
  TV_FIELD(QString, name)
  TV_FIELD(tarvane::globals::records::TimelineView, timeline)
 public:
  friend bool operator==(const ProjectProjection&, const ProjectProjection&) = default;
};

}  // namespace tarvane::globals::records
