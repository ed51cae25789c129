/*
 * Declares an overload set that turns a wire edit into an engine action, with the edit's type
 * choosing the function. Each overload takes the project by const reference and returns either an
 * action or an error text, so the edit itself is carried out elsewhere. A new edit type needs its
 * own overload here and a definition in the source file named above its group.
 */
#pragma once
// One lowering per edit tool; validate_edit picks the one of the edit's alternative.

#include "tarvane/ai/validate/rejection_text.hpp"
#include "tarvane/ai/validate/validate_edit.hpp"
#include "tarvane/ai/wire/wire_edit.hpp"
#include "tarvane/engine/action.hpp"
#include "tarvane/models/project.hpp"
#include "tarvane/support/try.hpp"

namespace tarvane::ai::validate::lower {

using Result = Checked<engine::Action>;
using models::Project;

// Tracks, clip placement and timing (lower_timeline.cpp).
Result edit(const wire::AddTrack& e, const Project& p);
Result edit(const wire::AddClip& e, const Project& p);
Result edit(const wire::AddGenerated& e, const Project& p);
Result edit(const wire::SetGenerator& e, const Project& p);
Result edit(const wire::SplitClip& e, const Project& p);
Result edit(const wire::TrimClip& e, const Project& p);
Result edit(const wire::MoveClip& e, const Project& p);
Result edit(const wire::RemoveClip& e, const Project& p);
Result edit(const wire::RemoveTrack& e, const Project& p);
Result edit(const wire::SetTrackEnabled& e, const Project& p);
Result edit(const wire::SetTrackMuted& e, const Project& p);
Result edit(const wire::SetTrackLocked& e, const Project& p);
Result edit(const wire::RippleDelete& e, const Project& p);
Result edit(const wire::ShiftClips& e, const Project& p);
Result edit(const wire::ShiftForward& e, const Project& p);
Result edit(const wire::RippleInsert& e, const Project& p);
Result edit(const wire::LinkClips& e, const Project& p);
Result edit(const wire::RollEdit& e, const Project& p);
Result edit(const wire::SlipClip& e, const Project& p);
Result edit(const wire::SlideClip& e, const Project& p);

// Clip look, effects and transitions (lower_look.cpp).
Result edit(const wire::SetClipTransform& e, const Project& p);
// Edges left out keep the clip's present crop, and flips left out keep their present state.
Result edit(const wire::SetClipCrop& e, const Project& p);
Result edit(const wire::AddEffect& e, const Project& p);
// The index counts from 0 along the clip's effect chain, so it can mean another effect once an
// earlier one is removed.
Result edit(const wire::RemoveEffect& e, const Project& p);
Result edit(const wire::SetEffectParam& e, const Project& p);
// Needs another clip on the same track that starts on the very tick where this one ends.
Result edit(const wire::AddTransition& e, const Project& p);
Result edit(const wire::RemoveTransition& e, const Project& p);
Result edit(const wire::SetTransition& e, const Project& p);
// The time is in seconds on the timeline and has to fall inside the clip.
Result edit(const wire::SetParamKeyframe& e, const Project& p);
Result edit(const wire::RemoveParamKeyframe& e, const Project& p);
Result edit(const wire::SetParamConstant& e, const Project& p);

// Speed, sound, markers and canvas (lower_sound.cpp). A retime follows the
// magnet as the window's does.
Result edit(const wire::SetClipSpeed& e, const Project& p, const EditSettings& settings);
// Takes the settings for the same reason as SetClipSpeed: both change the clip's timing, so a
// caller must have them at hand for either.
Result edit(const wire::SetSpeedCurve& e, const Project& p, const EditSettings& settings);
Result edit(const wire::SetClipPitch& e, const Project& p);
Result edit(const wire::SetClipAudio& e, const Project& p);
Result edit(const wire::SetDenoise& e, const Project& p);
Result edit(const wire::Duck& e, const Project& p);
Result edit(const wire::DetectBeats& e, const Project& p);
Result edit(const wire::DetachAudio& e, const Project& p);
Result edit(const wire::SyncBySound& e, const Project& p);
Result edit(const wire::InsertClip& e, const Project& p);
Result edit(const wire::OverwriteClip& e, const Project& p);
Result edit(const wire::AddMarker& e, const Project& p);
Result edit(const wire::RemoveMarker& e, const Project& p);
Result edit(const wire::SetMarker& e, const Project& p);
Result edit(const wire::SetCanvas& e, const Project& p);

// Cuts by time, captions and pauses, from what the footage says (lower_speech.cpp).
Result edit(const wire::RemoveRanges& e, const Project& p);
Result edit(const wire::AddCaptions& e, const Project& p);
Result edit(const wire::RemovePauses& e, const Project& p);

}  // namespace tarvane::ai::validate::lower
