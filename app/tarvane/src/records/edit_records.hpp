#pragma once
// Results of the timeline's pure helpers: selections, drag, drop and trim
// placements, snapping and ruler ticks.

#include "records/record_fields.hpp"

namespace tarvane::ui {

// A whole selection: the primary clip, its track and every selected id.
#define TV_RECORD_ClipSelection(F, A) \
  F(Text, clip)                       \
  F(Text, track)                      \
  F(Texts, clips)
struct ClipSelection {
  TV_PLAIN_RECORD(ClipSelection)
};

// Outline of a selected or moving clip.
#define TV_RECORD_ClipGhost(F, A) \
  F(Color, color)                 \
  F(Int, duration)                \
  F(Int, track_index)             \
  F(Int, start)
struct ClipGhost {
  TV_PLAIN_RECORD(ClipGhost)
};

// One clip move of a group drag; EditorState.move_clip_group takes a list.
#define TV_RECORD_ClipMove(F, A) \
  F(Text, clip_id)               \
  F(Text, track_id)              \
  F(Int, start)
struct ClipMove {
  TV_PLAIN_RECORD(ClipMove)
};

#define TV_RECORD_SnapResult(F, A) \
  F(Int, frame) /* where the snap guide line goes */ \
  F(Int, start) /* resulting start of the range */  \
  F(Bool, snapped)
struct SnapResult {
  TV_PLAIN_RECORD(SnapResult)
};

#define TV_RECORD_DragPlacement(F, A) \
  F(Text, track_id)                   \
  F(Int, insert_at)                   \
  F(Int, duration)                    \
  F(Int, start)                       \
  F(Int, snap_frame)                  \
  F(Int, track_index)                 \
  F(Bool, snapped)                    \
  F(Bool, ripple)                     \
  F(Bool, new_track)                  \
  F(Bool, unchanged, true)            \
  F(Bool, valid)
struct DragPlacement {
  TV_PLAIN_RECORD(DragPlacement)
};

#define TV_RECORD_DropPlacement(F, A) \
  F(Text, track_id)                   \
  F(Int, insert_at)                   \
  F(Int, start)                       \
  F(Int, snap_frame)                  \
  F(Int, track_index)                 \
  F(Bool, snapped)                    \
  F(Bool, ripple)
struct DropPlacement {
  TV_PLAIN_RECORD(DropPlacement)
};

#define TV_RECORD_TrimPlacement(F, A) \
  F(List(ClipGhost), ghosts)          \
  F(Int, duration)                    \
  F(Int, start)                       \
  F(Int, snap_frame)                  \
  F(Bool, snapped)                    \
  F(Bool, unchanged, true)            \
  F(Bool, valid)
struct TrimPlacement {
  TV_PLAIN_RECORD(TrimPlacement)
};

#define TV_RECORD_GroupPlacement(F, A) \
  F(List(ClipGhost), ghosts)           \
  F(List(ClipMove), moves)             \
  F(Int, delta)                        \
  F(Int, track_delta)                  \
  F(Int, snap_frame)                   \
  F(Bool, snapped)                     \
  F(Bool, unchanged, true)             \
  F(Bool, kept_lanes) /* another lane asked, pictures and sounds together */ \
  F(Bool, valid)
struct GroupPlacement {
  TV_PLAIN_RECORD(GroupPlacement)
};

#define TV_RECORD_RulerTick(F, A) \
  F(Text, label) /* empty for a minor tick */ \
  F(Float, x)                     \
  F(Bool, major)
struct RulerTick {
  TV_PLAIN_RECORD(RulerTick)
};

}  // namespace tarvane::ui
