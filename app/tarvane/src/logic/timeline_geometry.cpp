// The timeline panel's view arithmetic: zoom, pixels to frames and lanes, scroll, wheel.

#include "logic/timeline_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "logic/saturating.hpp"

namespace tarvane::shell {
namespace {

// Converts between pixels, frames, lanes, zoom positions and scroll offsets with functions that
// keep no state. A content coordinate plus the scroll offset, normally zero or negative, is the
// place on screen, so going from pointer to content subtracts the offset. Zoom steps and the wheel
// work on logarithmic positions and clamp them before zoom_scale, which has no limits of its own.
// A wheel zoom yields a scale and an anchor frame, which zoom_around can combine with the old
// scale and offset.
constexpr double kLn800 = 6.684611727667927;
constexpr double kEdgeZone = 32.0;
constexpr double kMaxAutoScroll = 16.0;

// The slider position limited to −100 … 100, NaN counting as 100 (a min and
// a max that each return the other operand for NaN).
double clamp_position(double position) {
  // std::clamp would return NaN unchanged, so it is caught first.
  if (std::isnan(position)) return 100.0;
  return std::clamp(position, static_cast<double>(kMinZoomPosition), 100.0);
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

float zoom_position(double scale) {
  // A zero scale gives minus infinity, which clamp_position turns into −100 for the wheel.
  return static_cast<float>(100.0 * std::log(scale / 0.05) / kLn800);
}

float zoom_scale(double position) {
  return static_cast<float>(0.05 * std::pow(800.0, position / 100.0));
}

float zoom_step_scale(double position, double step) {
  return zoom_scale(clamp_position(position + step));
}

float fit_scale(double viewport_width, std::int32_t end_frame) {
  // The negated comparison also catches a NaN width.
  if (end_frame < 1 || !(viewport_width > 0.0)) return 3.0f;
  const auto fitted = static_cast<float>(viewport_width / (static_cast<double>(end_frame) * 1.05));
  return std::max(std::min(fitted, kMaxZoom), kMinZoom);
}

std::int32_t frames_for(double pixels, double scale) { return round_to_i32(pixels / scale); }

std::int32_t frame_at(double content_x, double scale) {
  return std::max(frames_for(content_x, scale), 0);
}

std::int32_t snap_threshold(bool snapping, double scale) {
  if (!snapping) return 0;
  // At scale 40 ten pixels are a quarter frame and round to 0; raising that to 1 matters because
  // TimelineIndex::snap treats a threshold below 1 as off.
  return std::max(round_to_i32(10.0 / scale), 1);
}

std::int32_t lane_at(double content_y) {
  // The 8 pixels under a lane count as that lane: y 130 gives ⌊1.91⌋ − 1 = 0.
  return saturate_i32(floor_to_i64(content_y / kLanePitch) - 1);
}

std::int32_t move_target_lane(std::int32_t lane, double dy, double grab_y) {
  const double row_top = (static_cast<double>(lane) + 1.0) * kLanePitch;
  // Lane 0 grabbed at 50 and dragged by 30 puts the pointer at 148, in lane 1, but the clip's
  // middle at 128, still lane 0. A drag of 40 moves the middle to 138 and the clip to lane 1.
  if (lane_at(row_top + grab_y + dy) == lane) return lane;
  return lane_at(row_top + dy + 30.0);
}

ZoomView zoom_around(float old_scale, double scroll_x, double requested, double anchor) {
  const float scale =
      std::isnan(requested) ? kMaxZoom
                            : std::clamp(static_cast<float>(requested), kMinZoom, kMaxZoom);
  // From scale 2 to 4 with anchor 100 and offset −150 the new offset is −350, and the frame stays
  // at x 50.
  const double scroll =
      std::fmin(scroll_x + (static_cast<double>(old_scale) - static_cast<double>(scale)) * anchor,
                0.0);
  return {scale, static_cast<float>(scroll)};
}

double zoom_anchor_frame(std::int32_t playhead, float scale, double scroll_x,
                         double viewport_width) {
  const double x = static_cast<double>(playhead) * scale + scroll_x;
  if (x >= 0.0 && x <= viewport_width) return playhead;
  // Solves frame × scale + offset = half the width: width 800, offset −200 and scale 2 give frame
  // 300.
  return (viewport_width * 0.5 - scroll_x) / static_cast<double>(scale);
}

double content_height(std::int32_t tracks) {
  const double n = std::max(tracks, 0);
  return (n + 1.0) * 60.0 + n * 8.0;
}

double content_width(std::int32_t end_frame, std::int32_t fps_num, std::int32_t fps_den,
                     double scale) {
  const double margin =
      fps_num >= 1 && fps_den >= 1 ? 5.0 * static_cast<double>(fps_num) / fps_den : 0.0;
  return (static_cast<double>(end_frame) + margin) * scale;
}

double clamp_scroll(double offset, double minimum) {
  // fmin and fmax ignore a NaN operand, where std::min and std::max would depend on argument
  // order.
  return std::fmax(minimum, std::fmin(offset, 0.0));
}

double reveal_scroll(double start, double length, double offset, double viewport, double minimum) {
  // A span ending past the view's end comes in at the end; its start first.
  if (start + length + offset > viewport) offset = viewport - (start + length);
  // Runs second so that the start wins for a span too long to fit: start 100, length 500 and
  // viewport 300 give −300 above, then −100 here.
  if (start + offset < 0.0) offset = -start;
  return clamp_scroll(offset, minimum);
}

double auto_scroll_speed(double pointer, double viewport_start, double viewport_length) {
  // Tested first, so the start edge wins where the two zones overlap in a viewport under 64 long.
  // Eight pixels inside the edge gives 16 × 24 / 32 = 12.
  if (viewport_start + kEdgeZone > pointer)
    return kMaxAutoScroll * clamp01((viewport_start + kEdgeZone - pointer) / kEdgeZone);
  const double end_zone = viewport_start + viewport_length - kEdgeZone;
  if (end_zone < pointer) return -kMaxAutoScroll * clamp01((pointer - end_zone) / kEdgeZone);
  return 0.0;
}

std::int32_t transition_drag_length(std::int32_t start_length, double dx, double scale) {
  const double proposed = static_cast<double>(start_length) + std::round(2.0 * dx / scale);
  // Single precision holds whole numbers exactly up to 16,777,216; longer lengths may be rounded
  // here.
  const auto single = static_cast<double>(static_cast<float>(proposed));
  return std::max(saturate_from_double<std::int32_t>(single, kI32Min, kI32Max), 1);
}

WheelStep wheel_step(const WheelInput& in) {
  WheelStep step;
  // Comes before the Shift test, so holding both zooms.
  if (in.zoom_modifier) {
    const double position = zoom_position(in.scale);
    step.kind = WheelStep::Kind::Zoom;
    step.scale = zoom_scale(clamp_position(position + 0.15 * in.dy));
    step.anchor = (in.pointer_x - in.scroll_x) / static_cast<double>(in.scale);
    return step;
  }
  if (in.shift) {
    step.kind = WheelStep::Kind::ScrollX;
    step.scroll = clamp_scroll(in.scroll_x + in.dy, in.min_scroll_x);
    return step;
  }
  if (std::fabs(in.dx) > std::fabs(in.dy)) {
    step.kind = WheelStep::Kind::ScrollX;
    step.scroll = clamp_scroll(in.scroll_x + in.dx, in.min_scroll_x);
    return step;
  }
  step.kind = WheelStep::Kind::ScrollY;
  step.scroll = clamp_scroll(in.scroll_y + in.dy, in.min_scroll_y);
  return step;
}

}  // namespace tarvane::shell
