// The ViewerMath handlers: the player's pan and zoom and layer picking and editing.

#include "shell/viewer_geometry_handlers.hpp"

#include "logic/viewer_math.hpp"
#include "shell/callback_conversions.hpp"

namespace tarvane::shell {
namespace {

namespace rec = globals::records;
using callback::str;

// Connects the viewer's QML callbacks to plain geometry functions. The pan and zoom handlers pass
// their numbers straight through. The handlers for picking, the overlay and layer edits first get
// plain rows for the record from the shared TimelineRows, and most of them pack the viewport
// numbers into one ViewGeometry through view(), whose braces rely on the member order of that
// struct. The handlers keep nothing between calls except their share of TimelineRows, and they
// return what the geometry function gives.
ViewGeometry view(float w, float h, float zoom, float pan_x, float pan_y) {
  return {w, h, zoom, pan_x, pan_y};
}

}  // namespace

// Each handler that needs rows copies the shared pointer, so TimelineRows lives at least as long
// as those handlers do.
void install_viewer_geometry_handlers(globals::Globals& g,
                                      const std::shared_ptr<TimelineRows>& rows) {
  auto& vm = *g.viewer_math;
  vm.on_clamp_pan([](float cw, float ch, float vw, float vh, float zoom, float px, float py) {
    return clamp_pan(cw, ch, vw, vh, zoom, px, py);
  });
  vm.on_pan_by([](float cw, float ch, float vw, float vh, float zoom, float px, float py, float dx,
                  float dy) { return pan_by(cw, ch, vw, vh, zoom, px, py, dx, dy); });
  // All ten arguments are floats, so two swapped ones would still compile; keep the order equal in
  // the lambda and the call. The old zoom comes before the pan, the new zoom last.
  vm.on_zoom_at([](float cw, float ch, float vw, float vh, float old_zoom, float px, float py,
                   float ax, float ay, float new_zoom) {
    return zoom_at(cw, ch, vw, vh, old_zoom, px, py, ax, ay, new_zoom);
  });
  vm.on_pick_clip([rows](const rec::TimelineView& t, int frame, float x, float y, float vw,
                         float vh, float zoom, float px, float py) {
    // The shared pointer returned by rows() is a temporary that lives to the end of this full
    // expression, so the timeline stays valid during the call. A result must not refer into it
    // afterwards. The same holds for the handlers below.
    return pick_clip(*rows->rows(t), frame, x, y, view(vw, vh, zoom, px, py));
  });
  vm.on_point_in_clip([rows](const rec::TimelineView& t, const QString& clip, int frame, float x,
                             float y, float vw, float vh, float zoom, float px, float py) {
    return point_in_clip(*rows->rows(t), str(clip), frame, x, y, view(vw, vh, zoom, px, py));
  });
  vm.on_selection_overlay([rows](const rec::TimelineView& t, const QString& clip, int frame,
                                 float vw, float vh, float zoom, float px, float py, bool live,
                                 const rec::TransformEdit& live_edit) {
    // No selected clip, no box: the timeline is not copied out for nothing
    // (a long one on every projection).
    if (clip.isEmpty()) return ui::SelectionOverlay{};
    // Reached only with a non-empty clip id. live_edit is handed on whether or not live is set, so
    // choosing between them is left to selection_overlay.
    return selection_overlay(*rows->rows(t), str(clip), frame, view(vw, vh, zoom, px, py), live,
                             live_edit);
  });
  vm.on_nudge_layer(
      [rows](const rec::TimelineView& t, const QString& clip, int frame, float dx, float dy) {
        // No viewport, zoom or pan goes in here, unlike the pointer-driven edits below, so dx and
        // dy are passed on unconverted.
        return nudge_layer(*rows->rows(t), str(clip), frame, dx, dy);
      });
  vm.on_place_move([rows](const rec::TimelineView& t, const QString& clip, int frame, float sx,
                          float sy, float x, float y, float vw, float vh, float zoom, float px,
                          float py, float snap_px) {
    // The two float pairs sx, sy and x, y sit side by side with the same types; swapping them
    // would compile unnoticed.
    return place_move(*rows->rows(t), str(clip), frame, sx, sy, x, y, view(vw, vh, zoom, px, py),
                      snap_px);
  });
  vm.on_place_scale([rows](const rec::TimelineView& t, const QString& clip, int frame, float sx,
                           float sy, float x, float y, float vw, float vh, float zoom, float px,
                           float py) {
    return place_scale(*rows->rows(t), str(clip), frame, sx, sy, x, y, view(vw, vh, zoom, px, py));
  });
  vm.on_place_rotate([rows](const rec::TimelineView& t, const QString& clip, int frame, float sx,
                            float sy, float x, float y, float vw, float vh, float zoom, float px,
                            float py, float snap_deg) {
    // The snap value stays outside the ViewGeometry as a last argument, as in on_place_move; the
    // scale and anchor handlers take none.
    return place_rotate(*rows->rows(t), str(clip), frame, sx, sy, x, y, view(vw, vh, zoom, px, py),
                        snap_deg);
  });
  vm.on_place_anchor([rows](const rec::TimelineView& t, const QString& clip, int frame, float sx,
                            float sy, float x, float y, float vw, float vh, float zoom, float px,
                            float py) {
    return place_anchor(*rows->rows(t), str(clip), frame, sx, sy, x, y, view(vw, vh, zoom, px, py));
  });
}

}  // namespace tarvane::shell
