// The preview player's geometry: pan and zoom, picking and editing layers on the canvas.

#include "logic/viewer_math.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "logic/keyframe_sampling.hpp"
#include "logic/layer_placement.hpp"
#include "logic/saturating.hpp"

namespace tarvane::shell {
namespace {

constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kRadiansToDegrees = 57.29578f;

// ----- view -----

float view_zoom(float zoom) {
  if (!std::isfinite(zoom)) return 1.0f;
  return std::clamp(zoom, 0.1f, 8.0f);
}

float fit_scale(float content_w, float content_h, float view_w, float view_h) {
  // `!(a > 0)` also catches NaN sizes.
  if (!(content_w > 0.0f) || !(content_h > 0.0f) || !(view_w > 0.0f) || !(view_h > 0.0f)) {
    return 1.0f;
  }
  const float fit = std::fmin(view_w / content_w, view_h / content_h);
  return std::isfinite(fit) && fit > 0.0f ? fit : 1.0f;
}

// Pan limited to +-limit; limit is never negative, and a NaN pan becomes 0.
float clamp_axis(float pan, float content, float fit, float zoom, float view) {
  const float limit = std::fmax(0.0f, (content * fit * zoom - view) / 2.0f);
  if (std::isnan(pan)) return 0.0f;
  return std::clamp(pan, -limit, limit);
}

ui::ViewerTransform limited(float content_w, float content_h, float view_w, float view_h,
                            float zoom, float pan_x, float pan_y) {
  const float fit = fit_scale(content_w, content_h, view_w, view_h);
  return ui::ViewerTransform{.pan_x = clamp_axis(pan_x, content_w, fit, zoom, view_w),
                             .pan_y = clamp_axis(pan_y, content_h, fit, zoom, view_h),
                             .zoom = zoom};
}

// ----- canvas mapping -----

struct CanvasMap {
  float w = 1.0f;  // canvas size in whole pixels
  float h = 1.0f;
  float s = 0.0f;  // view pixels per canvas pixel
  Vec2 origin;     // view position of the canvas's top-left corner

  Vec2 to_canvas(Vec2 p) const { return {(p.x - origin.x) / s, (p.y - origin.y) / s}; }
  Vec2 to_view(Vec2 c) const { return {origin.x + s * c.x, origin.y + s * c.y}; }
  bool usable() const { return s > 0.0f && std::isfinite(s); }
};

CanvasMap canvas_map(const ui::TimelineView& timeline, const ViewGeometry& v) {
  CanvasMap m;
  m.w = canvas_side(timeline.canvas_width);
  m.h = canvas_side(timeline.canvas_height);
  const float fit =
      v.view_w > 0.0f && v.view_h > 0.0f ? std::min(v.view_w / m.w, v.view_h / m.h) : 1.0f;
  const float z = std::isfinite(v.zoom) ? std::fmax(v.zoom, 0.01f) : 1.0f;
  m.s = fit * z;
  m.origin = {(v.view_w - m.w * m.s) / 2.0f + v.pan_x, (v.view_h - m.h * m.s) / 2.0f + v.pan_y};
  return m;
}

// ----- layers -----

bool track_editable(const ui::TrackRow& track) {
  return track.kind != ui::kTrackKindAudio && track.enabled && !track.locked;
}

bool clip_editable(const ui::ClipInfo& clip) {
  if (!clip.media.empty()) return true;
  return clip.kind == "text" || clip.kind == "rect" || clip.kind == "ellipse" ||
         clip.kind == "solid";
}

bool holds_frame(const ui::ClipInfo& clip, std::int32_t frame) {
  return clip.start <= frame && frame < sat_add(clip.start, clip.duration);
}

struct FoundLayer {
  const ui::TrackRow* track;
  const ui::ClipInfo* clip;
};

// First clip with the id on an editable track (whether or not it qualifies).
std::optional<FoundLayer> first_on_editable_track(const ui::TimelineView& timeline,
                                                  std::string_view clip_id) {
  for (const auto& track : timeline.tracks) {
    if (!track_editable(track)) continue;
    for (const auto& clip : track.clips) {
      if (clip.id == clip_id) return FoundLayer{&track, &clip};
    }
  }
  return std::nullopt;
}

// The layer an edit works on: the first editable clip with the id on an
// editable track; the frame need not lie inside it.
const ui::ClipInfo* canvas_layer(const ui::TimelineView& timeline, std::string_view clip_id) {
  for (const auto& track : timeline.tracks) {
    if (!track_editable(track)) continue;
    for (const auto& clip : track.clips) {
      if (clip.id == clip_id && clip_editable(clip)) return &clip;
    }
  }
  return nullptr;
}

ui::TransformEdit edit_from(const ClipTransform& t) {
  return ui::TransformEdit{.anchor_x = t.anchor_x,
                           .anchor_y = t.anchor_y,
                           .guide_x = 0.0f,
                           .guide_y = 0.0f,
                           .opacity = t.opacity,
                           .position_x = t.position_x,
                           .position_y = t.position_y,
                           .rotation = t.rotation,
                           .scale = t.scale,
                           .changed = false,
                           .snap_h = false,
                           .snap_v = false,
                           .valid = true};
}

// Everything an on-canvas drag needs about its layer.
struct DragContext {
  CanvasMap map;
  ClipTransform transform;
  LayerPlacement placement;
  Vec2 anchor;  // anchor point on the canvas
};

std::optional<DragContext> drag_context(const ui::TimelineView& timeline, std::string_view clip_id,
                                        std::int32_t frame, const ViewGeometry& view) {
  const CanvasMap map = canvas_map(timeline, view);
  if (!map.usable()) return std::nullopt;
  const ui::ClipInfo* clip = canvas_layer(timeline, clip_id);
  if (!clip) return std::nullopt;
  const ClipTransform t = clip_transform_at(*clip, frame);
  const LayerPlacement p = clip_layer_placement(*clip, t, map.w, map.h);
  return DragContext{map, t, p, layer_anchor_point(p, t.anchor_x, t.anchor_y)};
}

float hypotenuse(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// An angle brought into (-180, 180], halves of the turn rounding away from zero.
float normalise_degrees(float a) {
  a -= std::round(a / 360.0f) * 360.0f;
  return a == -180.0f ? 180.0f : a;
}

}  // namespace

ui::ViewerTransform clamp_pan(float content_w, float content_h, float view_w, float view_h,
                              float zoom, float pan_x, float pan_y) {
  return limited(content_w, content_h, view_w, view_h, view_zoom(zoom), pan_x, pan_y);
}

ui::ViewerTransform pan_by(float content_w, float content_h, float view_w, float view_h, float zoom,
                           float pan_x, float pan_y, float dx, float dy) {
  return limited(content_w, content_h, view_w, view_h, view_zoom(zoom), pan_x + dx, pan_y + dy);
}

ui::ViewerTransform zoom_at(float content_w, float content_h, float view_w, float view_h,
                            float old_zoom, float pan_x, float pan_y, float at_x, float at_y,
                            float new_zoom) {
  const float z = view_zoom(new_zoom);
  float ratio = old_zoom > 0.0f ? z / old_zoom : 1.0f;
  if (!std::isfinite(ratio)) ratio = 1.0f;
  const float ax = at_x - view_w / 2.0f;
  const float ay = at_y - view_h / 2.0f;
  return limited(content_w, content_h, view_w, view_h, z, ax - (ax - pan_x) * ratio,
                 ay - (ay - pan_y) * ratio);
}

ui::ClipSelection pick_clip(const ui::TimelineView& timeline, std::int32_t frame, float x, float y,
                            const ViewGeometry& view) {
  const CanvasMap map = canvas_map(timeline, view);
  if (!map.usable()) return {};
  const Vec2 q = map.to_canvas({x, y});
  if (!(q.x >= 0.0f && q.x <= map.w && q.y >= 0.0f && q.y <= map.h)) return {};
  for (const auto& track : timeline.tracks) {
    if (!track_editable(track)) continue;
    for (const auto& clip : track.clips) {
      if (!clip_editable(clip) || !holds_frame(clip, frame)) continue;
      const LayerPlacement p =
          clip_box_placement(clip, clip_transform_at(clip, frame), map.w, map.h);
      if (layer_contains(p, q)) {
        return ui::ClipSelection{.clip = clip.id, .track = track.id, .clips = {clip.id}};
      }
    }
  }
  return {};
}

bool point_in_clip(const ui::TimelineView& timeline, std::string_view clip_id, std::int32_t frame,
                   float x, float y, const ViewGeometry& view) {
  if (clip_id.empty()) return false;
  const CanvasMap map = canvas_map(timeline, view);
  if (!map.usable()) return false;
  const auto found = first_on_editable_track(timeline, clip_id);
  if (!found || !clip_editable(*found->clip) || !holds_frame(*found->clip, frame)) return false;
  const ui::ClipInfo& clip = *found->clip;
  const LayerPlacement p = clip_box_placement(clip, clip_transform_at(clip, frame), map.w, map.h);
  return layer_contains(p, map.to_canvas({x, y}));
}

ui::SelectionOverlay selection_overlay(const ui::TimelineView& timeline, std::string_view clip_id,
                                       std::int32_t frame, const ViewGeometry& view, bool live,
                                       const ui::TransformEdit& live_edit) {
  const auto found = first_on_editable_track(timeline, clip_id);
  if (!found || !clip_editable(*found->clip) || !holds_frame(*found->clip, frame)) return {};
  const ui::ClipInfo& clip = *found->clip;
  const CanvasMap map = canvas_map(timeline, view);
  ClipTransform t = clip_transform_at(clip, frame);
  if (live) {
    t.anchor_x = live_edit.anchor_x;
    t.anchor_y = live_edit.anchor_y;
    t.position_x = live_edit.position_x;
    t.position_y = live_edit.position_y;
    t.rotation = live_edit.rotation;
    t.scale = live_edit.scale;
  }
  // The box outlines what the layer draws; the anchor point is the layer's own.
  const LayerPlacement p = clip_box_placement(clip, t, map.w, map.h);
  const float hw = p.width / 2.0f;
  const float hh = p.height / 2.0f;
  const std::array<Vec2, 4> offsets{Vec2{-hw, -hh}, Vec2{hw, -hh}, Vec2{hw, hh}, Vec2{-hw, hh}};
  std::array<Vec2, 4> corners;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Vec2 r = rotate(offsets[i], p.angle);
    corners[i] = map.to_view({p.centre_x + r.x, p.centre_y + r.y});
  }
  const Vec2 anchor =
      map.to_view(layer_anchor_point(clip_layer_placement(clip, t, map.w, map.h), t.anchor_x, t.anchor_y));
  // The rotation handle sits 26 view pixels out from the middle of the bottom
  // edge, along the edge's normal.
  const Vec2 mid{(corners[2].x + corners[3].x) / 2.0f, (corners[2].y + corners[3].y) / 2.0f};
  const float edge = std::fmax(hypotenuse(corners[2], corners[3]), kEpsilon);
  const Vec2 normal{-(corners[2].y - corners[3].y) / edge, (corners[2].x - corners[3].x) / edge};
  return ui::SelectionOverlay{.anchor_x = anchor.x,
                              .anchor_y = anchor.y,
                              .handle_x = mid.x + 26.0f * normal.x,
                              .handle_y = mid.y + 26.0f * normal.y,
                              .x0 = corners[0].x,
                              .x1 = corners[1].x,
                              .x2 = corners[2].x,
                              .x3 = corners[3].x,
                              .y0 = corners[0].y,
                              .y1 = corners[1].y,
                              .y2 = corners[2].y,
                              .y3 = corners[3].y,
                              .valid = true};
}

ui::TransformEdit nudge_layer(const ui::TimelineView& timeline, std::string_view clip_id,
                              std::int32_t frame, float dx, float dy) {
  const ui::ClipInfo* clip = canvas_layer(timeline, clip_id);
  // A clip the player does not show at the frame (one left selected by a
  // trim elsewhere) is no layer to nudge: the arrow keys step the playhead.
  if (!clip || !holds_frame(*clip, frame)) return {};
  const float w = canvas_side(timeline.canvas_width);
  const float h = canvas_side(timeline.canvas_height);
  ui::TransformEdit edit = edit_from(clip_transform_at(*clip, frame));
  edit.position_x += dx / w;
  edit.position_y += dy / h;
  edit.changed = dx != 0.0f || dy != 0.0f;
  return edit;
}

ui::TransformEdit place_move(const ui::TimelineView& timeline, std::string_view clip_id,
                             std::int32_t frame, float start_x, float start_y, float x, float y,
                             const ViewGeometry& view, float snap_px) {
  const auto ctx = drag_context(timeline, clip_id, frame, view);
  if (!ctx) return {};
  const CanvasMap& m = ctx->map;
  const Vec2 centre{m.w / 2.0f, m.h / 2.0f};
  Vec2 moved{ctx->anchor.x + (x - start_x) / m.s, ctx->anchor.y + (y - start_y) / m.s};
  ui::TransformEdit edit = edit_from(ctx->transform);
  const float snap = snap_px / m.s;
  if (std::fabs(moved.x - centre.x) <= snap) {
    moved.x = centre.x;
    edit.snap_v = true;
  }
  if (std::fabs(moved.y - centre.y) <= snap) {
    moved.y = centre.y;
    edit.snap_h = true;
  }
  edit.position_x = (moved.x - centre.x) / m.w;
  edit.position_y = (moved.y - centre.y) / m.h;
  const Vec2 guide = m.to_view(centre);
  edit.guide_x = guide.x;
  edit.guide_y = guide.y;
  edit.changed =
      edit.position_x != ctx->transform.position_x || edit.position_y != ctx->transform.position_y;
  return edit;
}

ui::TransformEdit place_scale(const ui::TimelineView& timeline, std::string_view clip_id,
                              std::int32_t frame, float start_x, float start_y, float x, float y,
                              const ViewGeometry& view) {
  const auto ctx = drag_context(timeline, clip_id, frame, view);
  if (!ctx) return {};
  const Vec2 pivot = ctx->map.to_view(ctx->anchor);
  const float d0 = hypotenuse({start_x, start_y}, pivot);
  const float d1 = hypotenuse({x, y}, pivot);
  // `!(d0 > eps)` also refuses a NaN distance.
  if (!(d0 > kEpsilon)) return {};
  ui::TransformEdit edit = edit_from(ctx->transform);
  edit.scale = std::fmax(ctx->transform.scale * d1 / d0, 0.05f);
  edit.changed = edit.scale != ctx->transform.scale;
  return edit;
}

ui::TransformEdit place_rotate(const ui::TimelineView& timeline, std::string_view clip_id,
                               std::int32_t frame, float start_x, float start_y, float x, float y,
                               const ViewGeometry& view, float snap_deg) {
  const auto ctx = drag_context(timeline, clip_id, frame, view);
  if (!ctx) return {};
  const Vec2 pivot = ctx->map.to_view(ctx->anchor);
  const float a0 = std::atan2(start_y - pivot.y, start_x - pivot.x) * kRadiansToDegrees;
  const float a1 = std::atan2(y - pivot.y, x - pivot.x) * kRadiansToDegrees;
  const float angle = normalise_degrees(ctx->transform.rotation + (a1 - a0));
  const float nearest = normalise_degrees(std::round(angle / 90.0f) * 90.0f);
  const float dist = std::fabs(normalise_degrees(angle - nearest));
  ui::TransformEdit edit = edit_from(ctx->transform);
  edit.rotation = dist <= snap_deg ? nearest : angle;
  edit.changed = edit.rotation != ctx->transform.rotation;
  return edit;
}

ui::TransformEdit place_anchor(const ui::TimelineView& timeline, std::string_view clip_id,
                               std::int32_t frame, float start_x, float start_y, float x, float y,
                               const ViewGeometry& view) {
  const auto ctx = drag_context(timeline, clip_id, frame, view);
  if (!ctx) return {};
  const LayerPlacement& p = ctx->placement;
  // A layer without area has no point to express in its own fractions.
  if (!(p.width > 0.0f) || !(p.height > 0.0f)) return {};
  const CanvasMap& m = ctx->map;
  // The anchor follows the pointer from where it was grabbed: the handle is
  // taken anywhere within its reach, and a press beside its centre must not
  // make it jump there.
  const Vec2 press = m.to_canvas({start_x, start_y});
  const Vec2 pointer = m.to_canvas({x, y});
  const Vec2 q{m.w / 2.0f + ctx->transform.position_x * m.w + (pointer.x - press.x),
               m.h / 2.0f + ctx->transform.position_y * m.h + (pointer.y - press.y)};
  const Vec2 local = rotate({q.x - p.centre_x, q.y - p.centre_y}, -p.angle);
  ui::TransformEdit edit = edit_from(ctx->transform);
  edit.anchor_x = 0.5f + local.x / p.width;
  edit.anchor_y = 0.5f + local.y / p.height;
  edit.position_x = (q.x - m.w / 2.0f) / m.w;
  edit.position_y = (q.y - m.h / 2.0f) / m.h;
  edit.changed =
      edit.anchor_x != ctx->transform.anchor_x || edit.anchor_y != ctx->transform.anchor_y ||
      edit.position_x != ctx->transform.position_x || edit.position_y != ctx->transform.position_y;
  return edit;
}

}  // namespace tarvane::shell
