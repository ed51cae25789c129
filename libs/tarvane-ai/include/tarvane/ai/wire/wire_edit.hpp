#pragma once
// The assistant's edit vocabulary: one alternative per edit tool, holding that tool's
// argument record, in the order of the tool catalogue (add_track first, then the tools
// that work from what the footage says, remove_pauses last). There is deliberately no
// alternative for project commands (save, open, import, relink, export): the model can never reach a file operation or name a path.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "tarvane/ai/wire/clip_records.hpp"
#include "tarvane/ai/wire/speech_records.hpp"
#include "tarvane/ai/wire/timeline_records.hpp"

namespace tarvane::ai::wire {

// Sandbox id -> live id, one map per kind of object.
using IdMap = std::unordered_map<std::uint64_t, std::uint64_t>;

using WireEditVariant =
    std::variant<AddTrack, AddClip, AddGenerated, SetGenerator, SetClipTransform, SetClipCrop,
                 AddEffect, RemoveEffect, SetEffectParam, AddTransition, RemoveTransition,
                 SetTransition, SetParamKeyframe, RemoveParamKeyframe, SetParamConstant,
                 SetClipSpeed, SetSpeedCurve, SetClipPitch, SetClipAudio, SetDenoise, Duck,
                 DetectBeats, SplitClip, TrimClip, MoveClip, RemoveClip, RemoveTrack,
                 SetTrackEnabled, SetTrackMuted, SetTrackLocked, RippleDelete, ShiftClips,
                 RippleInsert, LinkClips, AddMarker, RemoveMarker, SetMarker, SetCanvas,
                 DetachAudio, SyncBySound, InsertClip, OverwriteClip, RollEdit, SlipClip, SlideClip,
                 ShiftForward, RemoveRanges, AddCaptions, RemovePauses>;

inline constexpr std::size_t kEditToolCount = std::variant_size_v<WireEditVariant>;

// A variant of the 49 records; std::visit, std::get and std::holds_alternative work on
// it directly.
class WireEdit : public WireEditVariant {
 public:
  using WireEditVariant::WireEditVariant;
  using WireEditVariant::operator=;

  // The name of the tool that produces this alternative ("move_clip").
  [[nodiscard]] std::string_view tool_name() const noexcept;

  // Re-points the edit at the objects a plan's earlier steps created in the live project:
  // every clip, track and marker id field whose value is a key of the map of its own
  // kind is replaced by the mapped value; other ids stay. Media ids, effect indexes and
  // every other field are never touched. Cannot fail.
  //
  //   track ids: add_clip, add_generated, ripple_insert, insert_clip, overwrite_clip,
  //              shift_clips, remove_track and the three set_track_* flags;
  //              move_clip's to_track
  //   clip ids:  the `clip` of every clip tool, move_clip's clip, link_clips' and
  //              sync_by_sound's lists, duck's voice and music lists,
//              add_captions' and remove_pauses' lists
  //   marker ids: remove_marker, set_marker
  void remap_ids(const IdMap& clip_ids, const IdMap& track_ids, const IdMap& marker_ids);

  friend bool operator==(const WireEdit& a, const WireEdit& b) {
    return static_cast<const WireEditVariant&>(a) == static_cast<const WireEditVariant&>(b);
  }
};

}  // namespace tarvane::ai::wire
