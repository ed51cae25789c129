#pragma once
// Geometry of the preview player (the ViewerMath global): zoom and pan of the
// frame view, and picking and editing layers on the canvas. View coordinates
// are pixels of the player's frame area, y down; canvas coordinates pixels of
// the project canvas; a transform uses the model's conventions (position in
// canvas fractions from the centre, anchor in layer fractions, rotation in
// degrees).

#include <cstdint>
#include <string_view>

#include "records/project_records.hpp"
#include "records/edit_records.hpp"
#include "records/viewer_records.hpp"

namespace tarvane::shell {

// The player's view of the canvas, shared by the layer helpers.
struct ViewGeometry {
  float view_w = 0.0f;
  float view_h = 0.0f;
  float zoom = 1.0f;
  float pan_x = 0.0f;
  float pan_y = 0.0f;
};

// Zoom limited to 0.1..8 (1 when not finite); pan limited so that the content
// edge does not enter the view.
[[nodiscard]] ui::ViewerTransform clamp_pan(float content_w, float content_h, float view_w,
                                            float view_h, float zoom, float pan_x, float pan_y);

[[nodiscard]] ui::ViewerTransform pan_by(float content_w, float content_h, float view_w,
                                         float view_h, float zoom, float pan_x, float pan_y,
                                         float dx, float dy);

// Zooms keeping the content point under (at_x, at_y) where it is.
[[nodiscard]] ui::ViewerTransform zoom_at(float content_w, float content_h, float view_w,
                                          float view_h, float old_zoom, float pan_x, float pan_y,
                                          float at_x, float at_y, float new_zoom);

// The topmost editable layer under the view point (x, y) at the frame, as a
// selection of that clip alone; empty when nothing is hit or the point is off
// the canvas.
[[nodiscard]] ui::ClipSelection pick_clip(const ui::TimelineView& timeline, std::int32_t frame,
                                          float x, float y, const ViewGeometry& view);

[[nodiscard]] bool point_in_clip(const ui::TimelineView& timeline, std::string_view clip_id,
                                 std::int32_t frame, float x, float y, const ViewGeometry& view);

// Selection box of the layer; with `live` set, the anchor, position, rotation
// and scale come from `live_edit` (a drag not yet committed).
[[nodiscard]] ui::SelectionOverlay selection_overlay(const ui::TimelineView& timeline,
                                                     std::string_view clip_id, std::int32_t frame,
                                                     const ViewGeometry& view, bool live,
                                                     const ui::TransformEdit& live_edit);

// Moves the layer by (dx, dy) canvas pixels; invalid for a clip that is not
// shown at `frame`.
[[nodiscard]] ui::TransformEdit nudge_layer(const ui::TimelineView& timeline,
                                            std::string_view clip_id, std::int32_t frame, float dx,
                                            float dy);

// Drag from (start_x, start_y) to (x, y) in view pixels. Moving snaps the
// anchor point to the canvas centre lines within `snap_px` view pixels;
// rotating snaps to the nearest multiple of 90 degrees within `snap_deg`.
[[nodiscard]] ui::TransformEdit place_move(const ui::TimelineView& timeline,
                                           std::string_view clip_id, std::int32_t frame,
                                           float start_x, float start_y, float x, float y,
                                           const ViewGeometry& view, float snap_px);
[[nodiscard]] ui::TransformEdit place_scale(const ui::TimelineView& timeline,
                                            std::string_view clip_id, std::int32_t frame,
                                            float start_x, float start_y, float x, float y,
                                            const ViewGeometry& view);
[[nodiscard]] ui::TransformEdit place_rotate(const ui::TimelineView& timeline,
                                             std::string_view clip_id, std::int32_t frame,
                                             float start_x, float start_y, float x, float y,
                                             const ViewGeometry& view, float snap_deg);
// Moves the anchor point by the pointer's travel from the press (start_x,
// start_y) to (x, y), without moving the layer.
[[nodiscard]] ui::TransformEdit place_anchor(const ui::TimelineView& timeline,
                                             std::string_view clip_id, std::int32_t frame,
                                             float start_x, float start_y, float x, float y,
                                             const ViewGeometry& view);

}  // namespace tarvane::shell
