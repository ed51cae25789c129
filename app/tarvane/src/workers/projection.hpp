#pragma once
// The project as the user interface shows it: list-model rows built whole
// from a ProjectSnapshot (no incremental updates). Built on the user
// interface thread from the copy the worker posted; plain values only, so
// the Qt globals convert them row by row.

#include <cstdint>
#include <string>
#include <vector>

#include "tarvane/engine/clip_info.hpp"
#include "tarvane/models/canvas_settings.hpp"
#include "workers/ui_post.hpp"

namespace tarvane::workers {

struct MediaRow {
  std::string duration_text;  // "03:07", "1:02:03"; empty for a rate that is not positive
  std::string id;
  std::string name;
  std::string path;
  std::int32_t duration_frames = 0;
  std::int32_t height = 0;
  std::int32_t width = 0;
  std::int32_t uses = 0;
  bool has_audio = false;
  bool is_audio = false;
  bool is_image = false;
  bool missing = false;
  friend bool operator==(const MediaRow&, const MediaRow&) = default;
};

struct MarkerRow {
  std::string id;
  std::string name;
  models::Rgba color{0, 0, 0, 255};
  std::int32_t tick = 0;
  friend bool operator==(const MarkerRow&, const MarkerRow&) = default;
};

struct TransitionRow {
  std::string name;
  std::string clip;
  std::string transition_id;
  std::int32_t cut_tick = 0;
  std::int32_t duration = 0;
  friend bool operator==(const TransitionRow&, const TransitionRow&) = default;
};

struct TrackRow {
  std::vector<engine::ClipInfo> clips;
  std::vector<TransitionRow> transitions;
  std::string id;
  std::string name;
  models::Rgba color{0, 0, 0, 255};
  std::int32_t kind = 0;  // 0 Video .. 6 Adjustment
  bool enabled = true;
  bool muted = false;
  bool locked = false;
  bool duck_source = false;
};

struct TimelineView {
  std::string id;
  std::string name = "Sequence 1";
  std::int32_t fps_den = 1;
  std::int32_t fps_num = 24;
  std::vector<MarkerRow> markers;
  std::vector<TrackRow> tracks;  // top row first: reverse track order
  std::int32_t aspect = 0;
  models::Rgba background{0, 0, 0, 255};
  float canvas_height = 0.0f;
  float canvas_width = 0.0f;
  bool drop_frame = false;
};

struct ProjectProjection {
  std::vector<MediaRow> media;
  std::vector<MediaRow> audio_media;
  std::string id;
  std::string name;
  TimelineView timeline;
};

// What EditorState receives from one projection post, besides the rows.
struct ProjectionState {
  ProjectProjection project;
  std::int32_t missing_media_count = 0;
  bool can_undo = false;
  bool can_redo = false;
  bool project_dirty = false;
  bool has_project_path = false;
  std::string project_title;
  std::string project_path;
};

[[nodiscard]] ProjectionState build_projection(const ProjectSnapshot& snapshot);

// "03:07" below an hour, "1:02:03" from an hour on.
[[nodiscard]] std::string media_duration_text(const models::MediaSource& media);

}  // namespace tarvane::workers
