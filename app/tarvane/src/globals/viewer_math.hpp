#pragma once
// Pure geometry of the player: zoom and pan of the frame view, picking and
// on-canvas placement of layers. View values are the player's frame view size,
// zoom and pan; results are records.
#include "globals/global_base.hpp"
#include "globals/records/edit_records.hpp"
#include "globals/records/project_records.hpp"
#include "globals/records/viewer_records.hpp"

namespace tarvane::globals {

class ViewerMath final : public tarvane::globals::GlobalBase {
  Q_OBJECT
  // 1
  TV_CALLBACK(records::ViewerTransform, clamp_pan,
              (float content_w, float content_h, float view_w, float view_h, float zoom,
               float pan_x, float pan_y),
              (content_w, content_h, view_w, view_h, zoom, pan_x, pan_y))
  TV_CALLBACK(records::ClipSelection, pick_clip,
              (const records::TimelineView& timeline, int frame, float x, float y, float view_w,
               float view_h, float zoom, float pan_x, float pan_y),
              (timeline, frame, x, y, view_w, view_h, zoom, pan_x, pan_y))
  TV_CALLBACK(bool, point_in_clip,
              (const records::TimelineView& timeline, const QString& clip_id, int frame, float x, float y,
               float view_w, float view_h, float zoom, float pan_x, float pan_y),
              (timeline, clip_id, frame, x, y, view_w, view_h, zoom, pan_x, pan_y))
  // 4
  TV_CALLBACK(records::ViewerTransform, pan_by,
              (float content_w, float content_h, float view_w, float view_h, float zoom,
               float pan_x, float pan_y, float dx, float dy),
              (content_w, content_h, view_w, view_h, zoom, pan_x, pan_y, dx, dy))
  TV_CALLBACK(records::SelectionOverlay, selection_overlay,
              (const records::TimelineView& timeline, const QString& clip_id, int frame, float view_w,
               float view_h, float zoom, float pan_x, float pan_y, bool live,
               const records::TransformEdit& live_edit),
              (timeline, clip_id, frame, view_w, view_h, zoom, pan_x, pan_y, live, live_edit))
  TV_CALLBACK(records::TransformEdit, nudge_layer,
              (const records::TimelineView& timeline, const QString& clip_id, int frame, float dx, float dy),
              (timeline, clip_id, frame, dx, dy))
  TV_CALLBACK(records::TransformEdit, place_move,
              (const records::TimelineView& timeline, const QString& clip_id, int frame, float start_x,
               float start_y, float x, float y, float view_w, float view_h, float zoom,
               float pan_x, float pan_y, float snap_px),
              (timeline, clip_id, frame, start_x, start_y, x, y, view_w, view_h, zoom, pan_x,
               pan_y, snap_px))
  TV_CALLBACK(records::TransformEdit, place_scale,
              (const records::TimelineView& timeline, const QString& clip_id, int frame, float start_x,
               float start_y, float x, float y, float view_w, float view_h, float zoom,
               float pan_x, float pan_y),
              (timeline, clip_id, frame, start_x, start_y, x, y, view_w, view_h, zoom, pan_x,
               pan_y))
  TV_CALLBACK(records::TransformEdit, place_rotate,
              (const records::TimelineView& timeline, const QString& clip_id, int frame, float start_x,
               float start_y, float x, float y, float view_w, float view_h, float zoom,
               float pan_x, float pan_y, float snap_deg),
              (timeline, clip_id, frame, start_x, start_y, x, y, view_w, view_h, zoom, pan_x,
               pan_y, snap_deg))
  TV_CALLBACK(records::TransformEdit, place_anchor,
              (const records::TimelineView& timeline, const QString& clip_id, int frame, float start_x,
               float start_y, float x, float y, float view_w, float view_h, float zoom,
               float pan_x, float pan_y),
              (timeline, clip_id, frame, start_x, start_y, x, y, view_w, view_h, zoom, pan_x,
               pan_y))
  // 11
  TV_CALLBACK(records::ViewerTransform, zoom_at,
              (float content_w, float content_h, float view_w, float view_h, float old_zoom,
               float pan_x, float pan_y, float at_x, float at_y, float new_zoom),
              (content_w, content_h, view_w, view_h, old_zoom, pan_x, pan_y, at_x, at_y,
               new_zoom))

 public:
  using GlobalBase::GlobalBase;
};

TV_QML_SINGLETON(ViewerMath)

}  // namespace tarvane::globals
