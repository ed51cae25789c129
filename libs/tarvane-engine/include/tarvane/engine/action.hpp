#pragma once
// One edit command for Engine::apply: a plain value carrying every argument,
// already in the model's units. Timeline times are at the timeline rate;
// source ranges at the media's own rate.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tarvane/models/canvas_settings.hpp"
#include "tarvane/models/caption_groups.hpp"
#include "tarvane/models/clip.hpp"
#include "tarvane/models/clip_param.hpp"
#include "tarvane/models/clip_source_times.hpp"
#include "tarvane/models/clip_transform.hpp"
#include "tarvane/models/easing.hpp"
#include "tarvane/models/generator.hpp"
#include "tarvane/models/ids.hpp"
#include "tarvane/models/later_clips.hpp"
#include "tarvane/models/marker.hpp"
#include "tarvane/models/param.hpp"
#include "tarvane/models/rational.hpp"
#include "tarvane/models/time_range.hpp"
#include "tarvane/models/track_kind.hpp"

namespace tarvane::engine {

namespace act {
using models::ClipId;
using models::MarkerId;
using models::MediaId;
using models::RationalTime;
using models::TimeRange;
using models::TrackId;

struct AddTrack { models::TrackKind kind; std::string name; std::optional<std::size_t> index; };
struct AddClip { TrackId track; MediaId media; TimeRange source; RationalTime start; };
struct AddGenerated { TrackId track; models::Generator generator; TimeRange range; };
struct SetGenerator { ClipId clip; models::Generator generator; };
struct SetClipTransform { ClipId clip; models::ClipTransform transform; std::optional<RationalTime> at; };
struct SetParamKeyframe { ClipId clip; models::ClipParam param; RationalTime at; models::ParamValue value; models::Easing easing; };
struct RemoveParamKeyframe { ClipId clip; models::ClipParam param; RationalTime at; };
struct SetParamConstant { ClipId clip; models::ClipParam param; models::ParamValue value; };
// A retime changes the clip's length; `later` says whether the clips after
// it on its track stay (a retime that would run into one is refused) or move
// by the change in length (the magnetic main lane).
// With `with_links`, the clips linked to the clip (its detached sound) are
// retimed alike; with `later` following, the group's clips on the main lane
// move the clips after them and the others keep theirs where they are (the
// magnet asks it of a retime reaching the main lane: lane_retime.hpp).
struct SetClipSpeed {
  ClipId clip;
  models::Rational speed;
  bool reversed = false;
  models::LaterClips later = models::LaterClips::Stay;
  bool with_links = false;
};
struct SetSpeedCurve {
  ClipId clip;
  std::optional<models::Param> curve;
  models::LaterClips later = models::LaterClips::Stay;
  std::int64_t span = models::kThousandths;  // the curve's key tick at the clip's end
  bool with_links = false;
};
struct SetClipPitch { ClipId clip; bool preserve_pitch = true; };
struct SetClipCrop { ClipId clip; models::CropRect crop; bool flip_h = false; bool flip_v = false; };
struct SetClipAudio { ClipId clip; std::optional<float> volume; RationalTime fade_in; RationalTime fade_out; };
struct SetDenoise { ClipId clip; bool denoise = false; };
struct AddEffect { ClipId clip; std::string effect; };
struct RemoveEffect { ClipId clip; std::size_t index = 0; };
struct SetEffectParam { ClipId clip; std::size_t index = 0; std::size_t param = 0; float value = 0.0f; };
struct AddTransition { ClipId clip; std::string transition; };
struct RemoveTransition { ClipId clip; };
struct SetTransition { ClipId clip; std::int64_t duration = 0; };
// With `with_links`, the clips linked to the clip split with it and the parts
// after the cut stay linked (action::split_linked), as a split with the links
// on does.
struct SplitClip { ClipId clip; RationalTime at; bool with_links = false; };
// The clip shows the part of its source that `range` gives it. With
// LaterClips::Follow (a ripple trim on the magnetic main lane) it keeps its
// start and the clips after it on its track move by the change in its
// length, transitions at its edges staying where the clips still meet; with
// `partners` too, a moved start edge takes the clip's own linked clips on
// other tracks along with what it still shows (a picture's head trimmed
// alone, its sound leading it in step: a J-cut).
struct TrimClip {
  ClipId clip;
  TimeRange range;
  models::LaterClips later = models::LaterClips::Stay;
  bool partners = false;
};
struct MoveClip { ClipId clip; TrackId to_track; RationalTime start; };
// The edits of an edit point that leave the lane's length as it is
// (models/cut_edits.hpp): the cut between two touching clips moves to `at`;
// a clip's pictures move by `offset` under its fixed place; a clip moves to
// `start` while the clips touching it trim to keep touching.
// With `text_follows`, an edit of the main lane keeps the text over the
// lane on the words and pictures it was placed on. With `with_links`, the
// clips linked to the clip slip, or slide by as much, with it (its detached
// sound stays in step), as the same edit with the links on does.
struct RollEdit { ClipId left; ClipId right; RationalTime at; bool text_follows = false; };
struct SlipClip { ClipId clip; RationalTime offset; bool text_follows = false; bool with_links = false; };
struct SlideClip { ClipId clip; RationalTime start; bool text_follows = false; bool with_links = false; };
struct RemoveClip { ClipId clip; };
struct RemoveTrack { TrackId track; };
struct SetTrackEnabled { TrackId track; bool enabled = true; };
struct SetTrackMuted { TrackId track; bool muted = false; };
struct SetTrackLocked { TrackId track; bool locked = false; };
struct SetTrackDuckSource { TrackId track; bool duck_source = false; };
// With `with_links`, the clips linked to `clip` (its detached sound, or the
// picture of a sound) go too, as deleting it with the links on does
// (models::linked_deletion), so no later sound brought back along the main
// lane runs into a sound whose picture has gone.
struct RippleDelete { ClipId clip; bool with_links = false; };
// The clips of `track` from `from` on move by `delta`; on the main lane the
// clips linked to them on other tracks move with them, but for those in
// `staying` (the partners a clip moved alone leaves behind), so every later
// picture keeps its sound beside it (models/ripple_partners.hpp). With
// `text_follows`, as for room made on the main lane for a pasted or a
// duplicated clip, the text over the lane from `from` on moves too.
struct ShiftClips {
  TrackId track;
  RationalTime from;
  RationalTime delta;
  std::vector<ClipId> staying;
  bool text_follows = false;
};
// Every clip of every track that starts at or after `from`, with the clips
// linked to them, moves by `delta` (models/shift_from.hpp).
struct ShiftForward { RationalTime from; RationalTime delta; };
// On the main lane the clips linked to those it pushes move with them, as
// for ShiftClips.
struct RippleInsert { TrackId track; MediaId media; TimeRange source; RationalTime at; };
// A marked range of a media item placed at `at` on `track`. Insert cuts the
// clips there at `at` and pushes what follows along, on the track and on
// every track that holds a clip linked to one pushed, so linked clips stay in
// step:
//     before  V1 |A 0..60      |B 60..90|     A1 |a 0..60      |
//     insert N (20 ticks) at 30
//     after   V1 |A 0..30|N 30..50|A 50..80|B 80..110|
//             A1 |a 0..30|        |a 50..80|
// Overwrite lays it over what is there: the clips under [at, at + length) on
// the track, and the clips linked to them, lose that part.
enum class PlaceMode : std::uint8_t { Insert, Overwrite };
struct PlaceSource { TrackId track; MediaId media; TimeRange source; RationalTime at; PlaceMode mode = PlaceMode::Insert; };
struct LinkClips { std::vector<ClipId> clips; };
// Takes a video clip's sound out onto an audio clip of the same file, range
// and timing, linked to the picture, which no longer plays it. The sound
// goes to the nearest audio track below that is free over the clip's range,
// or to a new audio track under all others.
struct DetachAudio { ClipId clip; };
// Places a copy of `clip` at `start` on `track`: everything the user set on
// it (transform and keys, crop, flips, effects, speed and ramp, volume and
// fades, noise reduction, content with its text and style) with a new id
// and no link.
struct AddClipCopy { TrackId track; models::Clip clip; RationalTime start; };
struct Duck {
  std::vector<ClipId> voice;
  std::vector<ClipId> music;
  float threshold = 0.025f;
  float amount = 0.66f;
  float attack = 0.08f;
  float release = 0.32f;
};
struct DetectBeats { ClipId clip; };
// Lines the clips up by their sound: the first stays, and each other one
// moves, with every clip linked to it, so that its sound meets the first
// one's to the sample (found by Engine::apply from the files, unless
// `offsets` holds what take_offsets found: sound_sync.hpp): to a whole frame
// on the timeline, and the rest by where its source starts. A
// clip that would then start before the timeline's start starts there with
// its head trimmed by as much. Media clips with sound at their own speed only.
struct SyncBySound { std::vector<ClipId> clips; std::vector<double> offsets = {}; };
struct ClearBeats { ClipId clip; };
// Multicam clips (models/multicam.hpp); angles count from 0. The clips become
// one multicam clip on the main lane; the piece under `at` cuts there to
// `angle`; the whole clip plays `angle`'s sound; it becomes plain clips.
struct MakeMulticam { std::vector<ClipId> clips; };
struct CutToAngle { ClipId clip; RationalTime at; std::uint32_t angle = 0; };
struct SetAudioAngle { ClipId clip; std::uint32_t angle = 0; };
struct FlattenMulticam { ClipId clip; };
// Cuts by time: spans of timeline ticks taken out of clips and the gaps
// closed, as one step, the latest span first, so the spans before keep their
// place. With `linkage` each span goes out of every track that is not locked
// and all that follows moves back; without it, out of its clip alone, which
// is ripple-deleted there (cut_spans.hpp). A caption that says only words
// the spans take out goes whole.
struct ClipSpans { ClipId clip; std::vector<models::TickSpan> spans; };
struct CutSpans { std::vector<ClipSpans> cuts; bool linkage = true; };
// Caption text clips in the captions' style for the canvas
// (models::caption_style), on the first text track with room for them or a
// new one, as one step.
struct AddCaptions { std::vector<models::Caption> captions; };
struct AddMarker { RationalTime at; std::string name; std::optional<models::MarkerColor> color; };
struct RemoveMarker { MarkerId marker; };
struct SetMarker { MarkerId marker; RationalTime at; std::string name; models::MarkerColor color = models::MarkerColor::Teal; };
// With a frame rate, the whole timeline moves to it (models::change_frame_rate)
// in the same step.
struct SetCanvas { models::CanvasSettings canvas; std::optional<models::Rational> frame_rate; };

// Project-level commands.
struct Import { std::string path; };
struct RemoveMedia { MediaId media; };
struct Save { std::filesystem::path path; };
// Refuses a project whose media file is missing.
struct Open { std::filesystem::path path; };
// Keeps media whose files are missing.
struct Load { std::filesystem::path path; };
struct Relink { MediaId media; std::filesystem::path path; };
struct Export { std::filesystem::path path; };
}  // namespace act

using ProjectCommand = std::variant<act::Import, act::RemoveMedia, act::Save, act::Open, act::Load, act::Relink,
                                    act::Export>;

namespace act {
struct Project { ProjectCommand command; };
}  // namespace act

// 55 variants, in this order.
using Action = std::variant<
    act::AddTrack, act::AddClip, act::AddGenerated, act::SetGenerator, act::SetClipTransform, act::SetParamKeyframe,
    act::RemoveParamKeyframe, act::SetParamConstant, act::SetClipSpeed, act::SetSpeedCurve, act::SetClipPitch,
    act::SetClipCrop, act::SetClipAudio, act::SetDenoise, act::AddEffect, act::RemoveEffect, act::SetEffectParam,
    act::AddTransition, act::RemoveTransition, act::SetTransition, act::SplitClip, act::TrimClip, act::MoveClip,
    act::RemoveClip, act::RemoveTrack, act::SetTrackEnabled, act::SetTrackMuted, act::SetTrackLocked,
    act::SetTrackDuckSource, act::RippleDelete, act::ShiftClips, act::RippleInsert, act::LinkClips, act::Duck,
    act::DetectBeats, act::ClearBeats, act::AddMarker, act::RemoveMarker, act::SetMarker, act::SetCanvas,
    act::Project, act::DetachAudio, act::AddClipCopy, act::SyncBySound, act::PlaceSource, act::RollEdit,
    act::SlipClip, act::SlideClip, act::MakeMulticam, act::CutToAngle, act::SetAudioAngle, act::FlattenMulticam,
    act::ShiftForward, act::CutSpans, act::AddCaptions>;

static_assert(std::variant_size_v<Action> == 55);
static_assert(std::variant_size_v<ProjectCommand> == 7);

}  // namespace tarvane::engine
