#pragma once
// Plain C++ forms of the records that cross the boundary between the user
// interface and the shell's pure helpers. The Qt globals convert their own
// records to and from these; only the fields the helpers read or return are
// here. Positions and lengths are whole frames of the timeline rate.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvane::shell {

// Numeric track kinds as the projection writes them.
inline constexpr int kTrackKindVideo = 0;
inline constexpr int kTrackKindAudio = 1;

struct UiColor {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;
  friend bool operator==(const UiColor&, const UiColor&) = default;
};

// One keyframe of a clip property. `tick` is a timeline frame (clip start plus
// the keyframe's offset). Scalar properties use `value`; position and anchor
// point carry x in `value` and y in `value_y`.
struct KeyframeRow {
  std::int32_t tick = 0;
  // 0 linear, 1 ease in, 2 ease out, 3 ease in-out, 4 bezier; others linear.
  std::int32_t easing = 0;
  float value = 0.0f;
  float value_y = 0.0f;
  std::array<float, 4> bezier{};  // x1, y1, x2, y2 for a bezier easing
};

// One clip as the timeline and the inspectors see it. Like every record here
// it defaults to zeros and empty texts, the user interface's empty record.
struct ClipInfo {
  std::string id;
  std::string link;   // link group id, empty when unlinked
  std::string media;  // media id, empty for generated clips
  std::string kind;   // generated kind: "text", "solid", "rect", "ellipse"; empty otherwise
  std::string name;

  // Timeline range: start and duration in frames at start_num/start_den and
  // duration_num/duration_den frames per second.
  std::int32_t start = 0;
  std::int32_t start_num = 0;
  std::int32_t start_den = 0;
  std::int32_t duration = 0;
  std::int32_t duration_num = 0;
  std::int32_t duration_den = 0;

  std::vector<std::int32_t> beats;  // beat marks as timeline frames
  std::int32_t head_room = 0;       // frames the start may move earlier
  std::int32_t tail_room = 0;       // frames the end may move later

  std::int32_t content_width = 0;  // content size in pixels, 0 when unknown
  std::int32_t content_height = 0;
  float crop_x = 0.0f;  // fractions; a non-positive w or h means no crop
  float crop_y = 0.0f;
  float crop_w = 0.0f;
  float crop_h = 0.0f;

  // Constant transform and volume, used when the matching keyframe list is empty.
  float position_x = 0.0f;
  float position_y = 0.0f;
  float anchor_x = 0.0f;
  float anchor_y = 0.0f;
  float scale = 0.0f;
  float rotation = 0.0f;  // degrees
  float opacity = 0.0f;
  float volume = 0.0f;

  std::vector<KeyframeRow> kf_position;
  std::vector<KeyframeRow> kf_anchor;
  std::vector<KeyframeRow> kf_scale;
  std::vector<KeyframeRow> kf_rotation;
  std::vector<KeyframeRow> kf_opacity;
  std::vector<KeyframeRow> kf_volume;
};

// One track row; the timeline lists them top to bottom.
struct TrackRow {
  std::vector<ClipInfo> clips;  // in model order
  std::string id;
  std::string name;
  UiColor color;
  std::int32_t kind = kTrackKindVideo;  // numeric TrackKind
  bool enabled = false;
  bool muted = false;
  bool locked = false;
  bool duck_source = false;
};

struct TimelineView {
  // Frame rate fps_num/fps_den; both are 0 in the record the user interface
  // holds before the first projection arrives.
  std::int32_t fps_num = 0;
  std::int32_t fps_den = 0;
  std::vector<TrackRow> tracks;
  float canvas_width = 0.0f;
  float canvas_height = 0.0f;
  bool drop_frame = false;
};

// ----- results of the snapping helpers -----

// Outline of a selected or moving clip.
struct ClipGhost {
  UiColor color;
  std::int32_t duration = 0;
  std::int32_t track_index = 0;
  std::int32_t start = 0;
  friend bool operator==(const ClipGhost&, const ClipGhost&) = default;
};

// One clip move of a group drag.
struct ClipMove {
  std::string clip_id;
  std::string track_id;
  std::int32_t start = 0;
  friend bool operator==(const ClipMove&, const ClipMove&) = default;
};

struct SnapResult {
  std::int32_t frame = 0;  // where the snap guide line goes
  std::int32_t start = 0;  // resulting start of the range
  bool snapped = false;
  friend bool operator==(const SnapResult&, const SnapResult&) = default;
};

struct DragPlacement {
  std::string track_id;
  std::int32_t insert_at = 0;
  std::int32_t duration = 0;
  std::int32_t start = 0;
  std::int32_t snap_frame = 0;
  std::int32_t track_index = 0;
  bool snapped = false;
  bool ripple = false;
  bool new_track = false;
  bool unchanged = true;
  bool valid = false;
  friend bool operator==(const DragPlacement&, const DragPlacement&) = default;
};

struct DropPlacement {
  std::string track_id;
  std::int32_t insert_at = 0;
  std::int32_t start = 0;
  std::int32_t snap_frame = 0;
  std::int32_t track_index = 0;
  bool snapped = false;
  bool ripple = false;
  friend bool operator==(const DropPlacement&, const DropPlacement&) = default;
};

struct TrimPlacement {
  std::vector<ClipGhost> ghosts;
  std::int32_t duration = 0;
  std::int32_t start = 0;
  std::int32_t snap_frame = 0;
  bool snapped = false;
  bool unchanged = true;
  bool valid = false;
  friend bool operator==(const TrimPlacement&, const TrimPlacement&) = default;
};

struct GroupPlacement {
  std::vector<ClipGhost> ghosts;
  std::vector<ClipMove> moves;
  std::int32_t delta = 0;
  std::int32_t track_delta = 0;
  std::int32_t snap_frame = 0;
  bool snapped = false;
  bool unchanged = true;
  bool valid = false;
  friend bool operator==(const GroupPlacement&, const GroupPlacement&) = default;
};

// ----- selection -----

// A whole selection: the primary clip, its track and every selected id.
struct ClipSelection {
  std::string clip;
  std::string track;
  std::vector<std::string> clips;
  friend bool operator==(const ClipSelection&, const ClipSelection&) = default;
};

// ----- ruler -----

struct RulerTick {
  std::string label;  // empty for a minor tick
  float x = 0.0f;
  bool major = false;
  friend bool operator==(const RulerTick&, const RulerTick&) = default;
};

// ----- keyframe helpers -----

struct KeyframeStatus {
  std::int32_t easing = 0;
  std::int32_t next = -1;
  std::int32_t prev = -1;
  bool has_keyframes = false;
  bool on_keyframe = false;
  friend bool operator==(const KeyframeStatus&, const KeyframeStatus&) = default;
};

struct SampledAudio {
  float value = 0.0f;
  KeyframeStatus status;
};

struct SampledTransform {
  float anchor_x = 0.0f;
  float anchor_y = 0.0f;
  float opacity = 0.0f;
  float position_x = 0.0f;
  float position_y = 0.0f;
  float rotation = 0.0f;
  float scale = 0.0f;
  // Keyframe state of each property's list at the asked frame.
  KeyframeStatus anchor_status;
  KeyframeStatus opacity_status;
  KeyframeStatus position_status;
  KeyframeStatus rotation_status;
  KeyframeStatus scale_status;
};

// A clip found by its ids, with the kind of the track that holds it.
struct ResolvedClip {
  bool found = false;
  std::int32_t track_kind = 0;
  ClipInfo clip;
};

// ----- viewer geometry -----

struct ViewerTransform {
  float pan_x = 0.0f;
  float pan_y = 0.0f;
  float zoom = 1.0f;
  friend bool operator==(const ViewerTransform&, const ViewerTransform&) = default;
};

// The complete new transform of a layer edited on the canvas. `valid` false
// (and every other field zero) means there was no editable layer.
struct TransformEdit {
  float anchor_x = 0.0f;
  float anchor_y = 0.0f;
  float guide_x = 0.0f;  // view position of the canvas centre (moves only)
  float guide_y = 0.0f;
  float opacity = 0.0f;
  float position_x = 0.0f;
  float position_y = 0.0f;
  float rotation = 0.0f;
  float scale = 0.0f;
  bool changed = false;
  bool snap_h = false;  // the anchor snapped to the horizontal centre line
  bool snap_v = false;  // the anchor snapped to the vertical centre line
  bool valid = false;
  friend bool operator==(const TransformEdit&, const TransformEdit&) = default;
};

// A layer's anchor, rotation handle and corners (0 top-left, 1 top-right,
// 2 bottom-right, 3 bottom-left in the layer's own orientation), in view pixels.
struct SelectionOverlay {
  float anchor_x = 0.0f;
  float anchor_y = 0.0f;
  float handle_x = 0.0f;
  float handle_y = 0.0f;
  float x0 = 0.0f, x1 = 0.0f, x2 = 0.0f, x3 = 0.0f;
  float y0 = 0.0f, y1 = 0.0f, y2 = 0.0f, y3 = 0.0f;
  bool valid = false;
};

}  // namespace tarvane::shell
