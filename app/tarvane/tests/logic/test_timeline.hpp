#pragma once
// Small builders for the timeline records the helpers read.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "records/project_records.hpp"

namespace tarvane::shell::testing {

inline ui::ClipInfo clip(std::string id, int start, int duration, std::string link = {}) {
  ui::ClipInfo c;
  c.id = std::move(id);
  c.link = std::move(link);
  c.start = start;
  c.duration = duration;
  c.start_num = c.duration_num = 30;
  c.start_den = c.duration_den = 1;
  c.anchor_x = c.anchor_y = 0.5f;
  c.scale = 1.0f;
  c.opacity = 1.0f;
  c.volume = 1.0f;
  return c;
}

inline ui::TrackRow track(std::string id, int kind, std::vector<ui::ClipInfo> clips,
                          bool locked = false) {
  ui::TrackRow t;
  t.id = std::move(id);
  t.kind = kind;
  t.clips = std::move(clips);
  t.locked = locked;
  t.enabled = true;
  t.color = models::Rgba{static_cast<std::uint8_t>(kind * 10), 0, 0, 255};
  return t;
}

// Without a row marked as the main lane, the lowest video row is marked, as
// the projection of a timeline whose video tracks were all made above it.
inline ui::TimelineView timeline(std::vector<ui::TrackRow> tracks) {
  if (std::ranges::none_of(tracks, [](const ui::TrackRow& t) { return t.main_lane; })) {
    const auto video = std::ranges::find_if(tracks.rbegin(), tracks.rend(),
                                            [](const ui::TrackRow& t) { return t.kind == ui::kTrackKindVideo; });
    if (video != tracks.rend()) video->main_lane = true;
  }
  ui::TimelineView v;
  v.fps_num = 30;
  v.fps_den = 1;
  v.tracks = std::move(tracks);
  v.canvas_width = 1920.0f;
  v.canvas_height = 1080.0f;
  return v;
}

}  // namespace tarvane::shell::testing
