#pragma once
// The action handlers. Each looks up what it needs, calls one validating
// model operation and returns, on success, the id it created or changed with
// the step that undoes the edit. A refusal changes nothing and records nothing.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tarvane/engine/action.hpp"
#include "tarvane/engine/undo_step.hpp"
#include "tarvane/models/generator.hpp"
#include "tarvane/models/marker.hpp"
#include "tarvane/models/later_clips.hpp"
#include "tarvane/models/time_range.hpp"
#include "tarvane/models/track_kind.hpp"

namespace tarvane::engine::action {

template <class Id>
struct Handled {
  Id id;
  StepPtr step;  // null only for an import that found the file in the pool
};

using models::ClipId;
using models::MarkerId;
using models::MediaId;
using models::RationalTime;
using models::TimeRange;
using models::TrackId;

[[nodiscard]] EngineResult<Handled<TrackId>> add_track(EditContext& ctx, models::TrackKind kind, std::string name,
                                                       std::optional<std::size_t> index);
// The handler of RemoveTrack and the revert of a RemoveTrackStep.
[[nodiscard]] EngineResult<StepPtr> remove_track(EditContext& ctx, TrackId track);

[[nodiscard]] EngineResult<Handled<ClipId>> add_clip(EditContext& ctx, TrackId track, MediaId media,
                                                     TimeRange source, RationalTime start);
// A copy of `clip` with a new id and no link, at `start` on `track`.
[[nodiscard]] EngineResult<Handled<ClipId>> add_clip_copy(EditContext& ctx, TrackId track, models::Clip clip,
                                                         RationalTime start);
[[nodiscard]] EngineResult<Handled<ClipId>> add_generated(EditContext& ctx, TrackId track,
                                                          models::Generator generator, TimeRange range);
// The handler of RemoveClip and the revert of a RemoveClipStep.
[[nodiscard]] EngineResult<StepPtr> remove_added_clip(EditContext& ctx, ClipId clip);

// With `right_id`, the right part takes that id (a redone split).
[[nodiscard]] EngineResult<Handled<ClipId>> split_clip(EditContext& ctx, ClipId clip, RationalTime at,
                                                       std::optional<ClipId> right_id = std::nullopt);
// The split of `clip` with the clips linked to it: those the cut crosses
// split too, and the parts after it are linked to each other and to the
// clips of the group wholly after it (a picture whose sound, leading it, is
// cut before it begins); one step, whose id is `clip`'s part after the cut.
[[nodiscard]] EngineResult<Handled<ClipId>> split_linked(EditContext& ctx, ClipId clip,
                                                         RationalTime at);
[[nodiscard]] EngineResult<Handled<ClipId>> move_clip(EditContext& ctx, ClipId clip, TrackId to_track,
                                                      RationalTime start);

// Copies the clip, runs `edit` on the project and returns the copy as a
// ClipStateStep; UnknownClip when the clip does not exist.
using ClipEdit = std::function<std::expected<void, models::ModelError>(models::Project&)>;
[[nodiscard]] EngineResult<StepPtr> edit_clip_state(EditContext& ctx, ClipId clip, const ClipEdit& edit);
// edit_clip_state for a change of the clip's timing. With LaterClips::Follow
// the step also moves the clips after it back, in the order that never makes
// two clips overlap, with their partners, and on the main lane the text over
// it and after it (retime_following_text).
[[nodiscard]] EngineResult<StepPtr> retime_clip(EditContext& ctx, ClipId clip, models::LaterClips later,
                                                const ClipEdit& edit);

[[nodiscard]] EngineResult<StepPtr> link_clips(EditContext& ctx, const std::vector<ClipId>& clips);
// Runs `edit` on each clip of `clip`'s link group (`clip` alone without a
// link), `clip` first, as one step; the first refusal puts back what the
// others did.
[[nodiscard]] EngineResult<StepPtr> each_linked(
    EditContext& ctx, ClipId clip, const std::function<EngineResult<StepPtr>(ClipId)>& edit);
// Runs `edit` on each of `clips` in their order, as one step; the first
// refusal puts back what the others did and names its clip
// (EngineError::refused_clip).
[[nodiscard]] EngineResult<StepPtr> each_in_order(
    EditContext& ctx, const std::vector<ClipId>& clips,
    const std::function<EngineResult<StepPtr>(ClipId)>& edit);
// Retimes each clip of `clip`'s link group with `retime`, as one step. With
// LaterClips::Follow the group's clips on the main lane ripple it (the
// clips after each and their partners move by its change in length) and the
// others keep the clips after them where they are, as the speed change with
// the magnet on; without a clip on the main lane, or with LaterClips::Stay,
// every clip keeps the clips after it where they are. Refused, it says why
// the first order tried is.
[[nodiscard]] EngineResult<StepPtr> retime_linked(
    EditContext& ctx, ClipId clip, models::LaterClips later,
    const std::function<EngineResult<StepPtr>(ClipId, models::LaterClips)>& retime);
// Returns the new audio clip.
[[nodiscard]] EngineResult<Handled<ClipId>> detach_audio(EditContext& ctx, ClipId clip);

[[nodiscard]] EngineResult<Handled<MarkerId>> add_marker(EditContext& ctx, RationalTime at, std::string name,
                                                         std::optional<models::MarkerColor> color);
[[nodiscard]] EngineResult<StepPtr> remove_marker(EditContext& ctx, MarkerId marker);
[[nodiscard]] EngineResult<StepPtr> set_marker(EditContext& ctx, MarkerId marker, RationalTime at, std::string name,
                                               models::MarkerColor color);

// With a rate other than the timeline's, the whole timeline moves to it.
[[nodiscard]] EngineResult<StepPtr> set_canvas(EditContext& ctx, models::CanvasSettings canvas,
                                               std::optional<models::Rational> rate);

enum class TrackFlag : std::uint8_t { Enabled, Muted, Locked, DuckSource };
[[nodiscard]] EngineResult<StepPtr> set_track_flag(EditContext& ctx, TrackId track, TrackFlag flag, bool value);

// Roll, slip and slide (models/cut_edits.hpp); the step puts back every clip
// the edit changed. With `text_follows` an edit of the main lane keeps the
// text over the lane on what it says (cut_edit_text).
[[nodiscard]] EngineResult<StepPtr> roll_edit(EditContext& ctx, ClipId left, ClipId right,
                                              RationalTime at, bool text_follows = false);
[[nodiscard]] EngineResult<StepPtr> slip_clip(EditContext& ctx, ClipId clip, RationalTime offset,
                                              bool text_follows = false);
[[nodiscard]] EngineResult<StepPtr> slide_clip(EditContext& ctx, ClipId clip, RationalTime start,
                                               bool text_follows = false);
// The slip and the slide of `clip` with every clip linked to it: each slips
// by `offset`, or moves by as much as `clip` moves to `start`; one step.
[[nodiscard]] EngineResult<StepPtr> slip_linked(EditContext& ctx, ClipId clip, RationalTime offset,
                                                bool text_follows);
[[nodiscard]] EngineResult<StepPtr> slide_linked(EditContext& ctx, ClipId clip, RationalTime start,
                                                 bool text_follows);
// The text over the main lane through a roll, a slip or a slide of its
// clips (cut_edit_text.cpp): `lost` the frames of a neighbour that went out
// (at its head, or at its tail), [moved_from, moved_to) where the clip whose
// pictures move was and `delta` how far they moved; with `inside` (a slip)
// they moved inside the clip's fixed place. No step when no text changes.
struct CutEditText {
  struct Lost {
    std::int64_t from = 0;
    std::int64_t to = 0;
    bool head = false;
  };
  std::optional<Lost> lost;
  std::int64_t moved_from = 0;
  std::int64_t moved_to = 0;
  std::int64_t delta = 0;
  bool inside = false;
};
[[nodiscard]] EngineResult<StepPtr> cut_edit_text(EditContext& ctx, const CutEditText& edit);
// Every clip from `from` on, on all tracks, with the clips linked to them,
// moves by `delta` (models/shift_from.hpp).
[[nodiscard]] EngineResult<StepPtr> shift_clips_from(EditContext& ctx, RationalTime from, RationalTime delta);

// Runs a multicam edit of models/multicam.hpp, which changes the project
// all or nothing; the step puts the whole timeline back.
using MulticamEdit = std::function<std::expected<ClipId, models::ModelError>(models::Project&)>;
[[nodiscard]] EngineResult<Handled<ClipId>> multicam_edit(EditContext& ctx, const MulticamEdit& edit);

// Ripple edits.
[[nodiscard]] EngineResult<StepPtr> shift_clips(EditContext& ctx, TrackId track, RationalTime from,
                                                RationalTime delta);
[[nodiscard]] EngineResult<Handled<ClipId>> ripple_delete(EditContext& ctx, ClipId clip);

// A ripple of the main lane moves the linked partners of every clip it
// moves, so that each picture keeps its sound beside it:
//
//   V1 (main)  |A ...|B ....|C ...|       ripple delete of A
//   A1         |a ...|b ....|c ...|
//   after      |B ....|C ...|
//              |a ...|b ....|c ...|  ->  b and c move with B and C (a, A's
//                                        own sound, is the caller's)
//
// The partners, on other tracks, of the clips of `track` that start at or
// after `from`, when `track` is the main lane; the clips that go with `own`
// (the clip the edit is about) are left out, so a J- or L-cut made on it
// stays, and those of another picture of its link group still follow theirs
// (models::ripple_partners).
struct Partners {
  std::vector<ClipId> clips;
};
[[nodiscard]] Partners partners_after(const EditContext& ctx, TrackId track, std::int64_t from,
                                      std::optional<ClipId> own);
// Refuses, in words, partners of which one sits on a locked track: a locked
// track's clips never move.
[[nodiscard]] EngineResult<void> refuse_locked_partners(const EditContext& ctx, const Partners& partners);
// Moves `partners` by `delta` all at once; none moves before tick 0 or into
// a clip that stays (Overlap with its track, nothing moved), nor off a locked
// track (refuse_locked_partners). The step moves them back; none for an
// empty list.
[[nodiscard]] EngineResult<StepPtr> move_partners(EditContext& ctx, const Partners& partners, std::int64_t delta);
// The text over the main lane follows its ripple trims, deletes and inserts
// (text_follow.cpp): the clips of the text tracks that are not locked, in
// no link group, that start at or after `from`.
[[nodiscard]] std::vector<ClipId> following_text(const models::Timeline& timeline,
                                                 std::int64_t from);
// [from, to) out of that text: a clip inside it removed, one across an end
// trimmed to what lies outside it (one across both shortened by its length).
// What follows is the caller's to move back. No step when nothing is cut.
[[nodiscard]] EngineResult<StepPtr> cut_following_text(EditContext& ctx, std::int64_t from,
                                                       std::int64_t to);
// A retime of the lane's clip from `before` to `after`: the text over it
// goes where the clip now shows the same pictures (its keys with it), the
// text after it moves by the change in length. No step when nothing moves.
[[nodiscard]] EngineResult<StepPtr> retime_following_text(EditContext& ctx,
                                                          const models::Clip& before,
                                                          const models::Clip& after);
// RippleDelete: the ripple delete with the partners of the clips it moves;
// with `with_links` its link group goes as models::linked_deletion says.
[[nodiscard]] EngineResult<Handled<ClipId>> ripple_delete_with_partners(EditContext& ctx,
                                                                        ClipId clip,
                                                                        bool with_links);
// ShiftClips: the shift with the partners of the clips it moves, and with
// `text_follows` on the main lane the text from `from` on (following_text),
// but for those in `staying`.
[[nodiscard]] EngineResult<StepPtr> shift_clips_with_partners(EditContext& ctx, TrackId track,
                                                              RationalTime from, RationalTime delta,
                                                              const std::vector<ClipId>& staying,
                                                              bool text_follows = false);

namespace edit {
// TrimClip with LaterClips::Follow; `own` moves the clip's own partners
// with a moved start edge.
[[nodiscard]] EngineResult<StepPtr> ripple_trim(EditContext& ctx, ClipId clip, TimeRange range, bool own = false);
// On the main lane the clips linked to those it pushes move with them.
[[nodiscard]] EngineResult<Handled<ClipId>> ripple_insert(EditContext& ctx, TrackId track, MediaId media,
                                                          TimeRange source, RationalTime at);
// PlaceSource; the step puts the whole timeline back.
[[nodiscard]] EngineResult<Handled<ClipId>> place_source(EditContext& ctx, const act::PlaceSource& place);
}  // namespace edit

// Timeline length of a source duration at the timeline rate, rounded half
// away from zero and at least 1 tick (0 when a rate is invalid, before the
// minimum is applied).
[[nodiscard]] std::int64_t converted_length(const RationalTime& source_duration, models::Rational timeline_rate);

namespace project {
[[nodiscard]] EngineResult<Handled<MediaId>> import(EditContext& ctx, const std::string& path);
// The handler of RemoveMedia and the revert of a RemoveMediaStep.
[[nodiscard]] EngineResult<StepPtr> remove_media(EditContext& ctx, MediaId media);
}  // namespace project

}  // namespace tarvane::engine::action
