#pragma once
// The one message type of the preview worker's command channel. Every edit,
// file command, preview request and assistant request that touches the live
// project travels as one PreviewCommand, executed by the worker in arrival
// order.
//
// Conventions shared by every payload:
//   - clip, track, media and marker ids are the user interface's decimal id
//     texts; the worker parses them and refuses a bad one with a log line
//     (an empty track text means "no track": a new track is wanted);
//   - times are ticks of the timeline rate (one tick is one frame); negative
//     starts are clamped by the handlers, not by the senders;
//   - sizes, transform values, volumes and crop fractions are floats.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tarvane/ai/agent/project_copy.hpp"
#include "tarvane/models/clip_param.hpp"
#include "tarvane/models/clip_transform.hpp"
#include "tarvane/models/easing.hpp"
#include "tarvane/models/generator.hpp"
#include "tarvane/models/param.hpp"
#include "tarvane/models/project.hpp"
#include "tarvane/support/channel.hpp"
#include "workers/copy_kept.hpp"

namespace tarvane::workers {

namespace autosave {
class SlotClaim;
}  // namespace autosave

// The assistant's plan (ordered steps, each an edit plus what it created in
// the sandbox). Defined by the assistant bridge; the worker only carries it to
// the installed plan handler.
struct AgentPlan;

// A plan applied: the engine's edit revision and state number right after
// it, and the id the live project gave what each step created
// (0 for a step that created nothing), which differs from the sandbox's
// forecast when something else drew an id between the preview and the Apply.
struct AppliedAgentPlan {
  std::uint64_t revision = 0;
  std::uint64_t state = 0;
  std::vector<std::uint64_t> created;
};
// An applied plan, or why it was refused.
using AgentPlanOutcome = std::expected<AppliedAgentPlan, std::string>;

// The project a command that names its items (clips, media, tracks,
// markers), its file or its export was asked in: the worker's number of that
// project (WorkerContext::session, which the user interface mirrors in
// EditorState.session_generation). The worker refuses such a command once
// another project has taken that one's place, since ids restart in every
// project. Absent: not checked (the worker's own tests).
using AskedIn = std::optional<std::uint64_t>;

namespace cmd {

// How a dropped or moved clip lands on its track: over what is there, or
// pushing what is there later.
enum class EditMode : std::uint8_t { Overwrite, Insert };
// How a clip is scaled to the canvas: whole inside it, or covering it.
enum class FitMode : std::uint8_t { Fit, Fill };
// What deleting a media item does to the clips made from it.
enum class MediaClips : std::uint8_t { Keep, Remove };

// `playing`: a step of playback, not a seek.
struct Frame { std::int64_t tick = 0; bool playing = false; };
struct ImportMedia { std::string path; };
struct DropMedia { std::string media; std::string track; std::int64_t start_tick = 0; std::int64_t row = 0; EditMode mode = EditMode::Overwrite; AskedIn asked_in; };
struct DropGenerated { models::Generator generator; std::string track; std::int64_t start_tick = 0; std::int64_t duration_ticks = 0; std::int64_t row = 0; AskedIn asked_in; };
struct MoveClip { std::string clip; std::string track; std::int64_t row = 0; std::int64_t start_tick = 0; EditMode mode = EditMode::Overwrite; AskedIn asked_in; };
struct GroupMove { std::string clip; std::string track; std::int64_t start_tick = 0; };
struct MoveClipGroup { std::vector<GroupMove> moves; AskedIn asked_in; };
// `alone`: this clip only, its linked clips left as they are, whatever the
// linkage flag says (the modifier-drag of one side's edge).
struct TrimClip { std::string clip; std::int64_t start_tick = 0; std::int64_t duration_ticks = 0; AskedIn asked_in; bool alone = false; };
// The timeline's edit-point tools. Roll: the cut between `clip` and `other`
// (which starts where `clip` ends) moves to `tick`. Slip: the pictures of
// `clip` move by `tick` under its fixed place. Slide: `clip` moves to start
// at `tick` while the clips touching it trim. `alone`: as for TrimClip.
// `preview`: nothing changes; the player shows the pictures on the two
// sides of the edit point as the edit would make them (two_up.hpp).
enum class CutEditKind : std::uint8_t { Roll, Slip, Slide };
struct CutEdit { CutEditKind kind = CutEditKind::Roll; std::string clip; std::string other; std::int64_t tick = 0; bool alone = false; AskedIn asked_in; bool preview = false; };
// `ripple`: every clip closes its gap on its own track, magnet or not.
struct DeleteClips { std::vector<std::string> clips; AskedIn asked_in; bool ripple = false; };
struct SetGenerator { std::string clip; models::Generator generator; AskedIn asked_in; };
struct ResizeShape { std::string clip; float width = 0.0f; float height = 0.0f; AskedIn asked_in; };
struct PreviewShapeSize { std::string clip; std::int64_t tick = 0; float width = 0.0f; float height = 0.0f; AskedIn asked_in; };
struct SetClipSpeed { std::string clip; std::int32_t num = 1; std::int32_t den = 1; bool reversed = false; AskedIn asked_in; };
struct SetClipPitch { std::string clip; bool preserve = true; AskedIn asked_in; };
struct SetDenoise { std::string clip; bool denoise = false; AskedIn asked_in; };
// `span`: the key tick of `points` at the clip's end.
struct SetSpeedCurve { std::string clip; std::optional<models::Param> points; AskedIn asked_in; std::int64_t span = models::kThousandths; };
struct SetSpeedCurvePoint { std::string clip; std::int64_t index = 0; float value = 1.0f; AskedIn asked_in; };
struct SetClipAudio { std::string clip; std::optional<float> volume; float fade_in_s = 0.0f; float fade_out_s = 0.0f; AskedIn asked_in; };
struct DuckUnderVoice { std::string music; AskedIn asked_in; };
struct DetectBeats { std::string clip; AskedIn asked_in; };
struct ClearBeats { std::string clip; AskedIn asked_in; };
// `also` (crop, effects, transform): the other selected clips, given the same
// look in the same undo step; their sound clips are left alone.
struct SetClipCrop { std::string clip; models::CropRect crop; bool flip_h = false; bool flip_v = false; AskedIn asked_in; std::vector<std::string> also; };
struct AddEffect { std::string clip; std::string effect_id; AskedIn asked_in; std::vector<std::string> also; };
struct RemoveEffect { std::string clip; std::int32_t index = 0; AskedIn asked_in; };
// Among `also`, each clip's own effect of the same kind takes the value: the
// one at `index` when it is of that kind, else the first of it.
struct SetEffectParam { std::string clip; std::string param; std::int32_t index = 0; float value = 0.0f; AskedIn asked_in; std::vector<std::string> also; };
// `clip`: the selected clip, empty for none; the transition goes to the
// junction nearest the playhead `tick` (transition_junction.hpp).
struct AddTransition { std::string clip; std::string transition_id; std::int64_t tick = 0; AskedIn asked_in; };
struct RemoveTransition { std::string clip; AskedIn asked_in; };
struct SetTransitionDuration { std::string clip; std::int64_t duration = 0; AskedIn asked_in; };
// `frame_rate` indexes engine::kTimelineRates (outside it: the rate stays);
// a size of 0 x 0 keeps the canvas's own.
struct SetCanvas {
  std::int32_t aspect = 0;
  std::array<std::uint8_t, 3> background{0, 0, 0};
  std::int32_t frame_rate = -1;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
// `also`: the other selected clips, fitted in the same undo step.
struct FitFill {
  std::string clip;
  std::int64_t tick = 0;
  FitMode mode = FitMode::Fit;
  AskedIn asked_in;
  std::vector<std::string> also;
};
struct Override { std::string clip; std::int64_t tick = 0; models::ClipTransform transform; AskedIn asked_in; };
struct Refresh { std::int64_t tick = 0; };
struct PreviewGenerator { std::string clip; models::Generator generator; std::int64_t tick = 0; AskedIn asked_in; };
struct ClearOverride { std::int64_t tick = 0; };
// With `also`, the values that differ from the clip's own at `tick` are
// given to each of those clips at the same tick, its other values kept.
struct SetTransform { std::string clip; std::int64_t tick = 0; models::ClipTransform transform; AskedIn asked_in; std::vector<std::string> also; };
struct SetParamKeyframe { std::string clip; models::ClipParam param; std::int64_t tick = 0; models::ParamValue value; models::Easing easing; AskedIn asked_in; };
struct RemoveParamKeyframe { std::string clip; std::int64_t tick = 0; models::ClipParam param; AskedIn asked_in; };
struct RetimeKeyframes { std::string clip; std::int64_t from_tick = 0; std::int64_t to_tick = 0; AskedIn asked_in; };
struct RemoveKeyframes { std::string clip; std::int64_t tick = 0; AskedIn asked_in; };
struct Split { std::string clip; std::int64_t at_tick = 0; AskedIn asked_in; };
struct AddMarker { std::string name; std::string color; std::int64_t at_tick = 0; };
struct RemoveMarker { std::string marker; AskedIn asked_in; };
// Keeps the marker's place and colour.
struct RenameMarker { std::string marker; std::string name; AskedIn asked_in; };
// `only_at_state`: undo only while the project is at that state number
// (Engine::state), that is while the step that made it is the newest one;
// `undone` hears whether a step was undone.
struct Undo { std::optional<std::uint64_t> only_at_state; support::Sender<bool> undone; };
struct Redo {};
struct Copy { std::vector<std::string> clips; AskedIn asked_in; };
// `document` is the system clipboard's copy of clips (kClipsMimeType), from
// this editor or another; without one the worker pastes its own last copy.
struct Paste { std::int64_t tick = 0; std::optional<std::string> document; };
struct Duplicate { std::vector<std::string> clips; AskedIn asked_in; };
struct Unlink { std::vector<std::string> clips; AskedIn asked_in; };
struct Link { std::vector<std::string> clips; AskedIn asked_in; };
// Every video clip of the list that still plays its own sound gets it
// detached onto an audio clip, as one undo step.
struct DetachAudio { std::vector<std::string> clips; AskedIn asked_in; };
// The clips of the list (and those linked to them) lined up by their sound
// against one of them, as one undo step; a notice says by how much each moved.
struct SyncBySound { std::vector<std::string> clips; AskedIn asked_in; };
// Multicam clips (models/multicam.hpp), each one undo step: the clips of
// `clips` become one; the first clip's piece at `tick` cuts there to
// `angle` (from 0); its whole clip plays `angle`'s sound; it becomes plain
// clips.
enum class MulticamEditKind : std::uint8_t { Make, CutToAngle, AudioAngle, Flatten };
struct MulticamEdit {
  MulticamEditKind kind = MulticamEditKind::Make;
  std::vector<std::string> clips;
  std::int64_t tick = 0;
  std::uint32_t angle = 0;
  AskedIn asked_in;
};
// Every clip of the list is split at each shot change of its footage inside
// it, as one undo step.
struct SplitAtShots { std::vector<std::string> clips; AskedIn asked_in; };
// The player shows the media item alone as a source from now on (its
// frames then come for the ticks of Frame), or the timeline again when
// `media` is empty.
struct ShowSource { std::string media; };
// The source range [in_tick, out_tick) of a media item (ticks of the
// timeline rate from its first frame) inserted or laid over `track` at
// `at_tick` as one undo step. A track that cannot hold the item gives way to
// the main lane (a picture) or the first audio track (a sound alone), made
// when there is none. With the magnet on, the main lane takes it no later
// than its end.
struct PlaceSource {
  std::string media;
  std::string track;
  std::int64_t in_tick = 0;
  std::int64_t out_tick = 0;
  std::int64_t at_tick = 0;
  EditMode mode = EditMode::Insert;
  AskedIn asked_in;
};
struct ToggleMainTrackMagnet { bool enabled = true; };
struct ToggleLinkage { bool enabled = true; };
enum class TrackFlag : std::uint8_t { Enabled, Muted, Locked, DuckSource };
struct SetTrackFlag { std::string track; bool value = false; TrackFlag flag = TrackFlag::Enabled; AskedIn asked_in; };
// An export writes the project it was asked in, never the one that took its
// place before the command arrived.
// `captions`: the caption clips are also written beside the video, as SubRip
// text of the same name ending in .srt, once the video is saved.
struct Export { std::filesystem::path path; std::optional<std::uint32_t> short_side; std::optional<std::uint32_t> fps; std::uint8_t crf = 23; AskedIn asked_in; bool captions = false; };
struct CancelExport {};
// Asked in a project (its own path, or the one chosen for it) and refused in
// any other: a switch still queued never has the next project written over
// the file of the one before.
// A Save over a project file that changed on disk since this editor read or
// wrote it is refused (post::SaveChangedOnDisk) unless `over_changed_file`.
struct Save {
  std::optional<std::filesystem::path> path;
  AskedIn asked_in;
  bool over_changed_file = false;
};
struct Open { std::filesystem::path path; };
struct RelinkMedia { std::string media; std::filesystem::path path; AskedIn asked_in; };
struct RelinkFromFolder { std::filesystem::path folder; AskedIn asked_in; };
struct DeleteMedia { std::string media; MediaClips clips = MediaClips::Keep; AskedIn asked_in; };
struct NewSession {};
// `kept`: kAtStop as the editor is stopped from outside; the next start then
// offers the work as kept, not as a crash's.
struct Autosave {
  autosave::CopyKept kept = autosave::CopyKept::kWhileRunning;
};
// `claim`: the slot's claim that the recovery scan took, for the worker to
// keep (it takes one itself when none comes). Over a project with unsaved
// changes the restore is held (post::RestoreFinished says so) unless the
// user chose to drop them (`over_unsaved_work`).
struct RestoreAutosave {
  std::filesystem::path autosave;
  std::optional<std::filesystem::path> source;
  std::shared_ptr<autosave::SlotClaim> claim;
  bool over_unsaved_work = false;
};
// The reply receives a copy of the live project and its state's number; a
// gone receiver is ignored.
struct AgentSnapshot { support::Sender<ai::agent::ProjectCopy> reply; };
struct ApplyAgentPlan { support::Sender<AgentPlanOutcome> reply; std::shared_ptr<const AgentPlan> plan; };
// The user closed the project for the start screen: an empty project takes
// its place, its file's lock goes, and no new session is announced (the
// start screen stays). An Autosave sent after it deletes the slot of the
// project closed, as the user dropped its changes.
struct CloseSession {};
// Looks again at the pool's files: the user interface sends it now and then,
// so that a file put back where the project expects it is shown as there,
// and a file replaced on disk is read again and followed.
struct CheckMediaFiles {};
// Ripple-cuts the pauses of `clips` (their linked sound along) as one undo
// step: quiet runs of the sound longer than `min_pause_s`, less `margin_s`
// kept on each side.
struct RemovePauses { std::vector<std::string> clips; double min_pause_s = 0.6; double margin_s = 0.1; AskedIn asked_in; };
// Ripple-cuts the spans `ranges` (timeline seconds, start and end) of
// `clip`, its linked sound along, as one undo step.
struct RemoveRanges { std::string clip; std::vector<std::pair<double, double>> ranges; AskedIn asked_in; };
// Caption text clips from the words `clips` say (every clip when empty), as
// one undo step.
struct CaptionsFromSpeech { std::vector<std::string> clips; AskedIn asked_in; };
// Ripple-cuts the ticks [start_tick, end_tick) of each clip named (their
// linked sound along), all as one undo step: the transcript panel's cut of
// the words selected, which may lie in several clips. The pieces left of
// the clips `reselect` (a selected clip's take) are selected after it.
struct ClipSpan { std::string clip; std::int64_t start_tick = 0; std::int64_t end_tick = 0; };
struct RemoveClipSpans {
  std::vector<ClipSpan> spans;
  AskedIn asked_in;
  std::vector<std::string> reselect;
};
// Reads media item `media` into an analysis job of `kind` ("transcribe") and
// queues it on the analysis thread (analysis_jobs/job_kind.hpp).
struct StartAnalysis { std::string media; std::string kind; AskedIn asked_in; };
// A finished analysis job's result: `apply` gives the media item's new
// analysis from the one it has. Stored only while the item still names
// `path` and the file still has `fingerprint`. A job on `clips` (lined up
// by their sound) instead moves them by what it found, as SyncBySound does.
struct StoreAnalysis {
  models::MediaId media;
  std::filesystem::path path;
  models::FileFingerprint fingerprint;
  std::function<models::AnalysisRef(const models::AnalysisRef&, models::FileFingerprint)> apply;
  AskedIn asked_in;
  bool unsaved = true;  // false: a project without unsaved changes keeps none
  std::vector<std::string> clips;
  std::vector<double> sound_offsets;
};

}  // namespace cmd

// The 79 kinds; the index of a kind in the variant is its number.
using PreviewCommand = std::variant<
    cmd::Frame, cmd::ImportMedia, cmd::DropMedia, cmd::DropGenerated, cmd::MoveClip, cmd::MoveClipGroup,
    cmd::TrimClip, cmd::DeleteClips, cmd::SetGenerator, cmd::ResizeShape, cmd::PreviewShapeSize, cmd::SetClipSpeed,
    cmd::SetClipPitch, cmd::SetDenoise, cmd::SetSpeedCurve, cmd::SetSpeedCurvePoint, cmd::SetClipAudio,
    cmd::DuckUnderVoice, cmd::DetectBeats, cmd::ClearBeats, cmd::SetClipCrop, cmd::AddEffect, cmd::RemoveEffect,
    cmd::SetEffectParam, cmd::AddTransition, cmd::RemoveTransition, cmd::SetTransitionDuration, cmd::SetCanvas,
    cmd::FitFill, cmd::Override, cmd::Refresh, cmd::PreviewGenerator, cmd::ClearOverride, cmd::SetTransform,
    cmd::SetParamKeyframe, cmd::RemoveParamKeyframe, cmd::RetimeKeyframes, cmd::RemoveKeyframes, cmd::Split,
    cmd::AddMarker, cmd::RemoveMarker, cmd::RenameMarker, cmd::Undo, cmd::Redo, cmd::Copy, cmd::Paste, cmd::Duplicate, cmd::Unlink,
    cmd::ToggleMainTrackMagnet, cmd::ToggleLinkage, cmd::SetTrackFlag, cmd::Export, cmd::CancelExport, cmd::Save,
    cmd::Open, cmd::RelinkMedia, cmd::RelinkFromFolder, cmd::DeleteMedia, cmd::NewSession, cmd::Autosave,
    cmd::RestoreAutosave, cmd::AgentSnapshot, cmd::ApplyAgentPlan, cmd::CloseSession, cmd::CheckMediaFiles,
    cmd::Link, cmd::DetachAudio, cmd::SyncBySound, cmd::SplitAtShots, cmd::ShowSource, cmd::PlaceSource,
    cmd::CutEdit, cmd::StartAnalysis, cmd::StoreAnalysis, cmd::RemovePauses, cmd::RemoveRanges,
    cmd::CaptionsFromSpeech, cmd::MulticamEdit, cmd::RemoveClipSpans>;

static_assert(std::variant_size_v<PreviewCommand> == 79);

// Whether the run loop renders the current tick after dispatching a command
// of this kind on its own (DeleteMedia only when it removes clips): every
// committed edit that can change the picture, whichever control sent it.
[[nodiscard]] bool renders_after(const PreviewCommand& command);

// The project a command of a kind that names project items was asked in;
// nothing for the other kinds and for a command not stamped.
[[nodiscard]] AskedIn asked_in(const PreviewCommand& command);
// Stamps a command of a kind that names project items with the project it
// is asked in, unless it already carries one. Other kinds stay as they are.
void ask_in(PreviewCommand& command, std::uint64_t session);

// Sender-side builders that apply the user interface's conventions.
// Any aspect index outside 0..5 means auto.
[[nodiscard]] cmd::SetCanvas make_set_canvas(std::int32_t aspect, std::array<std::uint8_t, 3> background);
// height and fps of 0 or less are absent; crf clamped to 0..51.
[[nodiscard]] cmd::Export make_export(std::filesystem::path path, std::int32_t height, std::int32_t fps,
                                      std::int32_t crf);
// The flag of a track header toggle's name: "enabled", "muted", "locked",
// "duck-source", compared exactly; nothing for any other name.
[[nodiscard]] std::optional<cmd::TrackFlag> track_flag_from_name(std::string_view name);

}  // namespace tarvane::workers
