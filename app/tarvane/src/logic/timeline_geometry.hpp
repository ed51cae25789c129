#pragma once
// The timeline panel's view arithmetic: the logarithmic zoom scale, pixels
// turned into frames and lanes, the scroll clamp, the edge auto-scroll speed
// and the wheel's choice between zooming and scrolling. Every input may come
// straight from a pointer or a layout (NaN, infinities, zero scales), so every
// result is defined for every input.
//
// Geometry shared by the panel, its rows and its layers: a frame f lies at
// content x = f × scale; lanes are 60 high with 8 between them and the
// content starts with a free 60-high band, so lane i spans content y
// 68 × (i + 1) to 68 × (i + 1) + 60 and row −1 is the band above lane 0.

#include <cstdint>

namespace tarvane::shell {

inline constexpr double kLanePitch = 68.0;
// The zoom's range in pixels per frame. The widest shows a day of 60 fps in
// 340 pixels, so Fit shows the whole of any timeline a person edits; the
// slider's positions run from −100 at the widest to 100 at the closest.
inline constexpr float kMinZoomPosition = -100.0f;
inline constexpr float kMinZoom = 0.0000625f;  // 0.05 / 800
inline constexpr float kMaxZoom = 40.0f;

// The zoom slider's position −100 … 100 of a scale in pixels per frame:
// 100 × ln(scale / 0.05) / ln 800, not clamped.
[[nodiscard]] float zoom_position(double scale);
// The scale of a slider position: 0.05 × 800^(position / 100), so −100
// gives 0.0000625, 0 gives 0.05 and 100 gives 40. Not clamped.
[[nodiscard]] float zoom_scale(double position);
// One "+" (step 8) or "−" (step −8) from `position`: the stepped position is
// kept within −100 … 100 (a NaN position steps to 100) and turned into a
// scale.
[[nodiscard]] float zoom_step_scale(double position, double step);
// The scale that Fit sets: the timeline from frame 0 to its end plus 5 %
// fills the viewport, within kMinZoom … 40; 3 for an empty timeline or a
// viewport without width.
[[nodiscard]] float fit_scale(double viewport_width, std::int32_t end_frame);

// Pixels turned into whole frames at `scale`: rounded to the nearest frame,
// halves away from zero (12.5 px at 5 px per frame is 3 frames, −12.5 is −3).
[[nodiscard]] std::int32_t frames_for(double pixels, double scale);
// The frame under a content x, never negative.
[[nodiscard]] std::int32_t frame_at(double content_x, double scale);
// The snapping distance: ten pixels in whole frames, at least one, while
// snapping is on; 0 while it is off.
[[nodiscard]] std::int32_t snap_threshold(bool snapping, double scale);
// The lane under a content y: ⌊y / 68⌋ − 1 (−1 above the first lane).
[[nodiscard]] std::int32_t lane_at(double content_y);
// Where a clip pressed on `lane`, `grab_y` pixels below the top of its row,
// and dragged `dy` pixels goes: `lane` while the pointer is still in that
// row, so a sideways drag never changes the track; else the lane under the
// clip's vertical middle, ⌊((lane + 1) × 68 + dy + 30) / 68⌋ − 1.
[[nodiscard]] std::int32_t move_target_lane(std::int32_t lane, double dy, double grab_y);
// What an anchored zoom leaves: the new scale and the new horizontal offset.
struct ZoomView {
  float scale = 0.0f;
  float scroll_x = 0.0f;
};
// Zooms to `requested` (limited to kMinZoom … 40, NaN giving 40) keeping the
// frame `anchor` at its x on screen, unless that would need a positive
// offset: then frame 0 goes to the left edge.
[[nodiscard]] ZoomView zoom_around(float old_scale, double scroll_x, double requested,
                                   double anchor);
// The frame a zoom from the toolbar keeps in place: the playhead while it is
// in view (0 ≤ its x ≤ the viewport's width), else the frame in the middle.
[[nodiscard]] double zoom_anchor_frame(std::int32_t playhead, float scale, double scroll_x,
                                       double viewport_width);

// The content height of `tracks` lanes below the free band: (n + 1) × 60 + n × 8.
[[nodiscard]] double content_height(std::int32_t tracks);
// The content width: the timeline's end plus five seconds, at `scale`. A
// frame rate that is not positive adds no margin.
[[nodiscard]] double content_width(std::int32_t end_frame, std::int32_t fps_num,
                                   std::int32_t fps_den, double scale);

// A scroll offset kept within [minimum, 0]; NaN gives 0.
[[nodiscard]] double clamp_scroll(double offset, double minimum);
// The offset nearest to `offset` that shows the content span [start,
// start + length) in a viewport `viewport` long, or as much of it from its
// start as fits; kept within [minimum, 0].
[[nodiscard]] double reveal_scroll(double start, double length, double offset, double viewport,
                                   double minimum);

// The edge auto-scroll speed along one axis, in pixels per tick: up to 16
// towards the start while the pointer is within 32 of the viewport's start
// edge (or beyond it), up to −16 near its end edge, 0 in between. The speed
// grows linearly across the 32-pixel zone; a NaN pointer gives 0.
[[nodiscard]] double auto_scroll_speed(double pointer, double viewport_start,
                                       double viewport_length);

// The length a transition's handle drag proposes: the length at the press
// plus twice the pointer's travel in frames (the box stays centred on the
// junction, so its right edge moves half as far as it grows), at least 1.
[[nodiscard]] std::int32_t transition_drag_length(std::int32_t start_length, double dx,
                                                  double scale);

// What one wheel event does on the lanes.
struct WheelStep {
  enum class Kind { Zoom, ScrollX, ScrollY };
  Kind kind = Kind::ScrollY;
  float scale = 0.0f;    // Zoom: the requested scale
  double anchor = 0.0;   // Zoom: the fractional frame under the pointer
  double scroll = 0.0;   // ScrollX / ScrollY: the new, clamped offset
};

struct WheelInput {
  double pointer_x = 0.0;  // in the lanes area
  double dx = 0.0;
  double dy = 0.0;
  bool zoom_modifier = false;   // Control or Meta
  bool shift = false;
  float scale = 0.0f;
  double scroll_x = 0.0;
  double scroll_y = 0.0;
  double min_scroll_x = 0.0;
  double min_scroll_y = 0.0;
};

// Control or Meta zooms around the frame under the pointer (0.15 zoom
// positions per pixel of vertical delta); Shift scrolls horizontally by the
// vertical delta; otherwise the larger delta decides the axis, a tie
// scrolling vertically.
[[nodiscard]] WheelStep wheel_step(const WheelInput& in);

}  // namespace tarvane::shell
