#pragma once
// The preview worker's command handlers and the steps they share. Each runs
// on the worker thread, logs its outcome under tarvane_ui::preview_worker,
// and never stops the worker: refusals and failures are log lines, and an
// edit the user asked for that cannot be made is also said in the window
// (refusals.hpp), as is a session error.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarvane/engine/engine.hpp"
#include "tarvane/models/caption_groups.hpp"
#include "workers/clipboard.hpp"
#include "workers/preview_command.hpp"
#include "workers/worker_context.hpp"

namespace tarvane::workers {

// ---- shared steps ----
// A decimal unsigned 64-bit number with one optional leading '+'.
[[nodiscard]] std::optional<std::uint64_t> parse_id(std::string_view text);
// The timeline's main lane (models::Timeline::main_lane).
[[nodiscard]] std::optional<models::TrackId> main_lane(const models::Project& project);
// Whether `track` is a locked track of `project`.
[[nodiscard]] bool track_locked(const models::Project& project, models::TrackId track);
// The ids of `clips` but those of clips on locked tracks, in their order (an
// unreadable or unknown id stays, for the edit to say so): a locked track's
// clips are never changed. Refused, in words naming a clip and its track,
// when every clip named is on a locked track.
[[nodiscard]] std::expected<std::vector<std::string>, std::string> unlocked_clips(
    const models::Project& project, const std::vector<std::string>& clips);
// Why an edit of `clip` made with Link on is refused: a clip linked to it
// lies on a locked track, which the edit would change too, or part from it.
// None when no partner does but those of `along` (edited with it, which
// answer for themselves).
[[nodiscard]] std::optional<std::string> locked_partner(const engine::Engine& engine,
                                                        models::ClipId clip,
                                                        std::span<const models::ClipId> along = {});
// `clips` and, after them, the clips linked to one of them that lie on locked
// tracks, which the window's selection never holds: a copy made with Link on
// takes them along, as it takes the other partners the selection holds.
[[nodiscard]] std::vector<std::string> with_locked_partners(const engine::Engine& engine,
                                                            const std::vector<std::string>& clips);
// Applies one action; the engine error's text on failure.
[[nodiscard]] std::expected<void, std::string> apply_action(engine::Engine& engine, engine::Action action);
// A track of `kind` at UI row `row` (0 is the top), named by its kind prefix.
[[nodiscard]] std::expected<models::TrackId, std::string> create_track(engine::Engine& engine, models::TrackKind kind,
                                                                       std::int64_t row);
void remove_track_if_empty(engine::Engine& engine, models::TrackId track);
[[nodiscard]] std::vector<models::ClipId> link_group(const engine::Engine& engine, models::ClipId clip);
// After a cut at `at` of clips of link group `group`, what it leaves on its
// later side to be linked again among themselves: the parts after the cut
// (`tails`) and every clip of the group that starts at or after `at` (the
// picture of a sound that leads it, cut before the picture begins).
[[nodiscard]] std::vector<models::ClipId> later_side_of_cut(const engine::Engine& engine,
                                                            std::uint64_t group, std::int64_t at,
                                                            std::vector<models::ClipId> tails);
[[nodiscard]] std::expected<models::ClipId, std::string> add_clip_with_content(engine::Engine& engine,
                                                                               models::TrackId track,
                                                                               const models::ClipSource& content,
                                                                               std::int64_t duration,
                                                                               std::int64_t start);
// A copy of `clip` keeping all it holds (engine::act::AddClipCopy) at `start`.
[[nodiscard]] std::expected<models::ClipId, std::string> add_clip_copy(engine::Engine& engine, models::TrackId track,
                                                                       const models::Clip& clip, std::int64_t start);
// The first start at or after `wanted` where `length` ticks touch no clip.
[[nodiscard]] std::int64_t first_fit(const models::Track& track, std::int64_t wanted, std::int64_t length);
// "Video", "Audio", ...
[[nodiscard]] std::string kind_name(models::TrackKind kind);

// ---- ripples of the main lane (main_lane_ripple.cpp) ----
// A ripple of the main lane moves the linked partners of every clip of the
// lane it moves, whatever Link says, so every later picture keeps its sound
// beside it. Link says only whether the clips the user edits (pasted,
// duplicated, moved, dropped, trimmed) take their own partners along.
//
// The clips linked to `edited` that stay where they are while those move:
// none with Link on (`linkage`), where the edit takes them along; with Link
// off every clip linked to one of them and not among them.
[[nodiscard]] std::vector<models::ClipId> left_behind(const engine::Engine& engine,
                                                      const std::vector<models::ClipId>& edited, bool linkage);
// The clips of `track` from tick `from` on move by `delta` ticks; on the main
// lane the clips linked to them move with them, but for `staying`.
[[nodiscard]] std::expected<void, std::string> ripple_track(engine::Engine& engine, models::TrackId track,
                                                            std::int64_t from, std::int64_t delta,
                                                            std::vector<models::ClipId> staying = {});
// ripple_track of the main lane `lane` that takes the text over the lane
// from `from` on along, but for `staying`: the room made for a clip put
// there, or closed where one was taken out.
[[nodiscard]] std::expected<void, std::string> ripple_lane_with_text(
    engine::Engine& engine, models::TrackId lane, std::int64_t from, std::int64_t delta,
    std::vector<models::ClipId> staying = {});
// Refuses, in words, a ripple of the main lane `lane` from tick `from` on
// when a clip linked to one it moves, and not in `staying`, is on a locked
// track: a locked track's clips never move.
[[nodiscard]] std::expected<void, std::string> later_partners_unlocked(const models::Project& project,
                                                                       models::TrackId lane, std::int64_t from,
                                                                       const std::vector<models::ClipId>& staying);

// The track a linked clip lands on at `span` beside a ripple, by the rule
// the drag's preview shows (models::landing_track): its own track `own` when
// that is free there and unlocked, else the first free unlocked track of its
// kind from the top, else a new one below every track (text above every
// track, where it is drawn over the pictures).
[[nodiscard]] std::expected<models::TrackId, std::string> landing_track(
    engine::Engine& engine, models::TrackId own, const models::TimeRange& span,
    std::optional<models::ClipId> skip = {});

// ---- clip move, group move, trim ----
// A ripple of the main lane (the magnet's gap closed behind a clip moved off
// it, an insert-move) moves the linked partners of the clips it moves with
// them; with `linkage` the moved clip takes its own along, and one of them
// on a locked track refuses the move, in words (locked_partner).
void handle_move_clip(engine::Engine& engine, const cmd::MoveClip& c, bool linkage, bool magnet, WorkerContext& ctx);
// With `magnet`, a group that leaves or lands on a packed main lane packs it
// again (close_lane_gaps), the text over the lane with it: the text that
// starts over a lane clip of the group goes with that clip, and the group's
// clips off the lane stay beside its lane clips. With Link off (`linkage`
// false) the moved clips' own partners outside the group stay where they
// are, and so does their text; with Link on a partner of a moved clip on a
// locked track refuses the move, in words. A lane with gaps (a project made
// with the magnet off) keeps them.
void handle_move_clip_group(engine::Engine& engine, const cmd::MoveClipGroup& c, bool linkage, bool magnet,
                            WorkerContext& ctx);
void handle_trim_clip(engine::Engine& engine, const cmd::TrimClip& c, bool linkage, bool magnet, WorkerContext& ctx);
// Roll, slip or slide of the clip and, with linkage and not `alone`, of its
// linked clips at the same edit point, as one undo step.
void handle_cut_edit(engine::Engine& engine, const cmd::CutEdit& c, bool linkage, bool magnet,
                     WorkerContext& ctx);

// ---- drops ----
// An insert on the main lane moves the linked partners of the clips it
// pushes.
void handle_drop_media(engine::Engine& engine, const cmd::DropMedia& c, WorkerContext& ctx);
void handle_drop_generated(engine::Engine& engine, const cmd::DropGenerated& c, WorkerContext& ctx);
// A media item's length in ticks of `timeline`, at least 1.
[[nodiscard]] std::int64_t media_length_in(const models::MediaSource& media, models::Rational timeline);

// ---- split, delete, duplicate, unlink ----
void handle_split(engine::Engine& engine, const cmd::Split& c, bool linkage, WorkerContext& ctx);
// The clips of locked tracks named are left where they are (refused, in
// words, when there are no others); with `linkage` a clip named whose
// partner lies on a locked track refuses the delete, in words.
void handle_delete_clips(engine::Engine& engine, const cmd::DeleteClips& c, bool linkage,
                         bool magnet, WorkerContext& ctx);
// On the magnetic main lane a single copy, or a picture of the lane with the
// clips linked to it, goes right after its clip and the clips after it move
// right, their linked partners with them. With `linkage` the clips linked to
// those named that lie on locked tracks are copied too, as a copy takes
// them, their copies on new tracks of their kinds.
void handle_duplicate(engine::Engine& engine, const cmd::Duplicate& c, bool linkage, bool magnet,
                      WorkerContext& ctx);
void handle_unlink(engine::Engine& engine, const cmd::Unlink& c, WorkerContext& ctx);
void handle_link(engine::Engine& engine, const cmd::Link& c, WorkerContext& ctx);
void handle_detach_audio(engine::Engine& engine, const cmd::DetachAudio& c, WorkerContext& ctx);
void handle_split_at_shots(engine::Engine& engine, const cmd::SplitAtShots& c, bool linkage, WorkerContext& ctx);

// ---- clipboard ----
// The clips as the worker's last copy and, through the user interface, on
// the system clipboard; with `linkage` their partners on locked tracks too.
void handle_copy(engine::Engine& engine, const cmd::Copy& c, bool linkage,
                 std::optional<std::string>& clipboard, WorkerContext& ctx);
// Pastes the command's document, else the worker's last copy; the copies
// become the selection.
void handle_paste_command(engine::Engine& engine, const cmd::Paste& c, WorkerState& state, WorkerContext& ctx);
[[nodiscard]] std::optional<Clipboard> collect_clipboard(const engine::Engine& engine,
                                                         const std::vector<std::string>& clips);
// On the magnetic main lane a single copy, or one picture with the clips
// linked to it, is inserted and the clips from there on move right by its
// length, their linked partners with them.
// Files the clips show that this project's pool lacks are added to it, and
// the timeline takes on `format` first when one is given (`tick` moves to
// its rate; the clipboard's times are at it already), in the same undo step.
void handle_paste(engine::Engine& engine, Clipboard clipboard, std::int64_t tick, bool magnet,
                  const std::optional<engine::FootageFormat>& format, WorkerContext& ctx);
// A new track for the copies of each of `entries` whose copied track has
// none in `targets` yet (copied track to pasting track), as tracks added one
// by one go: sound below every track, the rest on top, in the order of
// their places, so each is named as its place says (A2 below A1).
[[nodiscard]] std::expected<void, std::string> new_tracks_for(
    engine::Engine& engine, std::vector<const ClipboardEntry*> entries,
    std::map<models::TrackId, models::TrackId>& targets);
// The entry of `board` that goes to the main lane `lane` (by `targets`,
// copied track to pasting track) when it is the only one and every other
// entry is linked to it: a picture with its sound.
[[nodiscard]] std::optional<std::size_t> lane_entry_with_partners(
    const Clipboard& board, const std::map<models::TrackId, models::TrackId>& targets,
    models::TrackId lane);
// The lane's copy `picture` of `board` inserted at `point` of the magnetic
// main lane: the lane ripples from there by its length (the later clips'
// linked partners with it), and each copy linked to it lands where it stood
// against it, on its pasting track when free there (landing_track), the
// copies linked to one another. The picture's copy.
[[nodiscard]] std::expected<models::ClipId, std::string> insert_on_main_lane(
    engine::Engine& engine, models::TrackId lane, std::int64_t point, const Clipboard& board,
    std::size_t picture, const std::map<models::TrackId, models::TrackId>& targets);
// Where a single copy goes on the magnetic main lane: the playhead when it
// stands before the lane's first clip, else the clip start or the lane's end
// nearest to it (the earlier one of two as near).
[[nodiscard]] std::int64_t magnetic_paste_point(const models::Track& lane, std::int64_t playhead);
[[nodiscard]] std::expected<void, std::string> place_clipboard_block(engine::Engine& engine,
                                                                     const std::vector<Placement>& placements);

// ---- markers, track flags, canvas, fit and fill, history ----
void handle_add_marker(engine::Engine& engine, const cmd::AddMarker& c, WorkerContext& ctx);
void handle_remove_marker(engine::Engine& engine, const cmd::RemoveMarker& c, WorkerContext& ctx);
void handle_rename_marker(engine::Engine& engine, const cmd::RenameMarker& c, WorkerContext& ctx);
void handle_set_track_flag(engine::Engine& engine, const cmd::SetTrackFlag& c, WorkerContext& ctx);
void handle_set_canvas(engine::Engine& engine, const cmd::SetCanvas& c, WorkerContext& ctx);
void handle_fit_fill(engine::Engine& engine, const cmd::FitFill& c, WorkerContext& ctx);
enum class HistoryStep : std::uint8_t { Undo, Redo };
// Undo or redo; true when a step was taken.
bool handle_history_step(engine::Engine& engine, HistoryStep step, WorkerContext& ctx);
// True when some clip of the main lane starts after the end of the clips
// before it (or after 0): packing would move it.
[[nodiscard]] bool main_lane_has_gap(const models::Project& project);
// Closes the gaps of the main lane; the linked partners of the clips it
// moves go with them, and with `text_follows` the text over the lane after
// each gap too, but for `staying`. A sound on a locked track that would move
// refuses it, in words, before anything moves; a locked lane stays as it is.
[[nodiscard]] std::expected<void, std::string> close_lane_gaps(
    engine::Engine& engine, const std::vector<models::ClipId>& staying, bool text_follows);
// close_lane_gaps for the magnet switched on, the text left where it is.
// Joins an open history group and closes it; a refusal rolls the whole group
// back and names the edit as `asked`.
void pack_main_lane(engine::Engine& engine, const std::vector<models::ClipId>& staying, WorkerContext& ctx,
                    std::string_view asked = "close the gaps of the main track");
// Switches the magnet (`magnet` is the worker's flag). Switched on over an
// unlocked main lane with gaps, the switch and the packing are one undo
// step, whose undo switches the magnet off again; a locked lane keeps them.
void handle_toggle_magnet(engine::Engine& engine, bool enabled, bool& magnet, WorkerContext& ctx);
// Undo or redo, and the magnet's state to the user interface when the step
// switched it.
bool handle_history_step(engine::Engine& engine, HistoryStep step, bool& magnet, WorkerContext& ctx);

// ---- transform, generators, live overrides ----
void handle_set_transform(engine::Engine& engine, std::string_view clip, std::int64_t tick,
                          const models::ClipTransform& transform, WorkerContext& ctx);
// The command: with other selected clips, what it changed of the clip's
// values at its tick is set on each of them too (their sound clips left
// alone), as one undo step.
void handle_set_transform(engine::Engine& engine, const cmd::SetTransform& c, WorkerContext& ctx);
void handle_set_generator(engine::Engine& engine, std::string_view clip, const models::Generator& generator,
                          WorkerContext& ctx);
void handle_generator_override(engine::Engine& engine, std::string_view clip, const models::Generator& generator);
void handle_transform_override(engine::Engine& engine, const cmd::Override& c);
// The clip's shape generator at the new size (each side at least 1); none
// for a clip that is not a shape or cannot be found.
[[nodiscard]] std::optional<models::Generator> resized_shape(const engine::Engine& engine, std::string_view clip,
                                                             float width, float height);

// ---- project and media pool ----
// A successful save also deletes the autosave slot of the work it wrote (the
// untitled session's after a first Save As), so a crash after it offers
// nothing that is already in the file.
void handle_save(engine::Engine& engine, const cmd::Save& c, AutosaveState& autosave, WorkerContext& ctx);
// The file of the project now open at `path`: as `read` says it was read
// (or as it is now, without), and locked for this editor (with nothing, the
// project has no file).
void hold_project_file(WorkerContext& ctx, const std::optional<std::filesystem::path>& path,
                       std::optional<ProjectFileStamp> read = std::nullopt);
// Why a project file could not be opened or restored, as the window says it
// (the parser's detail is in the log).
[[nodiscard]] std::string open_failure_reason(const engine::EngineError& error);
// These three return true when the project was replaced.
bool handle_open(engine::Engine& engine, const cmd::Open& c, WorkerContext& ctx);
void handle_new_session(engine::Engine& engine, WorkerContext& ctx);
void handle_import_media(engine::Engine& engine, const cmd::ImportMedia& c, WorkerContext& ctx);
void handle_relink_media(engine::Engine& engine, const cmd::RelinkMedia& c, WorkerContext& ctx);
void handle_relink_from_folder(engine::Engine& engine, const cmd::RelinkFromFolder& c, WorkerContext& ctx);
void handle_delete_media(engine::Engine& engine, const cmd::DeleteMedia& c, WorkerContext& ctx);
// The user closed the project for the start screen (cmd::CloseSession).
void handle_close_session(engine::Engine& engine, WorkerContext& ctx);
// Thumbnail request and strip registration of one pool item.
void announce_media(const WorkerContext& ctx, const models::MediaSource& media);
// The same for an item whose file was just read whole (an import, a relink):
// a file held missing (missing_files.hpp) is missing no longer.
void announce_read_media(const WorkerContext& ctx, const models::MediaSource& media);
// The same for every item of a project just opened or restored. A file that
// cannot be found gets no thumbnail request, but it is registered with the
// strip worker all the same: its id then stands for that file there, not for
// a file of the project opened before with the same id.
void announce_project_media(const WorkerContext& ctx, const models::Project& project);
// Says once, in the error dialog under `title` (the project opened or
// restored), which of its files are there but cannot be read
// (unreadable_media_notice).
void say_unreadable_media(const UiSink& sink, const models::Project& project, const char* title);

// Looks for the pool's files again: a file held missing that has stayed the
// same since the last check and opens as media is back. The same file is
// announced; another one under its name (another length, another size) is
// taken as a relink to it is, with the relink's notice. Then the projection
// (and the picture, by the caller) is made again. A file that is still
// changing or cannot be read stays missing and is looked at again by the
// next check. True when any file came back or went.
bool handle_check_missing_media(engine::Engine& engine, WorkerContext& ctx);
// Looks for the pool's files that were replaced or rewritten on disk since
// they were read (changed_files.hpp): each is read again, what was learnt
// from the old one is dropped, its clips that now reach past its end are cut
// there as one undo step, its tile and strips are made again, and the user
// is told (changed_media_notice). The same of the files that the check of
// the project opened (opened_media_check.hpp) found other than the project
// recorded them. True when any file changed.
bool handle_check_changed_media(engine::Engine& engine, WorkerContext& ctx);
// Starts the check of the files of `project`, just opened or restored as
// the session `ctx.session`, against what it recorded of them.
void check_opened_media(const WorkerContext& ctx, const models::Project& project);

// ---- autosave ----
// Brings the slot up to date: true when it wrote a copy, false when there
// was nothing to write (the slot already held this revision, or nothing
// unsaved remains and this editor's own slot was deleted); the error is why
// it could not be written. A copy kept at a stop says so in its sidecar,
// also when the slot already held this revision.
std::expected<bool, std::string> handle_autosave(
    engine::Engine& engine, AutosaveState& state,
    autosave::CopyKept kept = autosave::CopyKept::kWhileRunning);
// The same, telling the user once when autosaving starts failing and once
// when it works again.
void autosave_and_report(engine::Engine& engine, AutosaveState& state, const UiSink& sink,
                         autosave::CopyKept kept = autosave::CopyKept::kWhileRunning);
bool handle_restore_autosave(engine::Engine& engine, const cmd::RestoreAutosave& c, AutosaveState& state,
                             WorkerContext& ctx);

// ---- clip speed, pitch and speed ramps (each follows the linkage flag) ----
// With the magnet on, a speed or ramp change that reaches the main lane moves
// the clips after each changed clip by its change in length.
void handle_set_clip_speed(engine::Engine& engine, const cmd::SetClipSpeed& c, bool linkage, bool magnet,
                           WorkerContext& ctx);
void handle_set_clip_pitch(engine::Engine& engine, const cmd::SetClipPitch& c, bool linkage, WorkerContext& ctx);
void handle_set_speed_curve(engine::Engine& engine, const cmd::SetSpeedCurve& c, bool linkage, bool magnet,
                            WorkerContext& ctx);
void handle_set_speed_curve_point(engine::Engine& engine, const cmd::SetSpeedCurvePoint& c, bool linkage,
                                  bool magnet, WorkerContext& ctx);

// ---- clip audio ----
void handle_set_denoise(engine::Engine& engine, const cmd::SetDenoise& c, bool linkage, WorkerContext& ctx);
void handle_set_clip_audio(engine::Engine& engine, const cmd::SetClipAudio& c, WorkerContext& ctx);
void handle_duck_under_voice(engine::Engine& engine, const cmd::DuckUnderVoice& c, WorkerContext& ctx);
void handle_detect_beats(engine::Engine& engine, const cmd::DetectBeats& c, WorkerContext& ctx);
// The clip that stays is the one on the main lane, else the one that starts
// first (the upper one of two that start together); a notice names how far
// each other one moved.
void handle_sync_by_sound(engine::Engine& engine, const cmd::SyncBySound& c, WorkerContext& ctx);
// Synchronising by sound runs as an analysis job (analysis_jobs/job_kind.hpp)
// when there is an analysis thread: queued with the sound each link group of
// `clips` is heard by, and shown on the tile of the first clip's item; its
// result moves the clips, one undo step (finish_sync_by_sound).
void queue_sync_by_sound(engine::Engine& engine, const std::vector<models::ClipId>& clips,
                         std::vector<analysis_jobs::SoundStretch> sounds, WorkerContext& ctx);
void finish_sync_by_sound(engine::Engine& engine, const std::vector<std::string>& clips,
                          std::vector<double> offsets, WorkerContext& ctx);
void handle_show_source(engine::Engine& engine, const cmd::ShowSource& c, const UiSink& sink);
// ---- multicam clips (multicam_edits.cpp) ----
void handle_multicam_edit(engine::Engine& engine, const cmd::MulticamEdit& c, WorkerContext& ctx);
// The player's picture of `tick` while a multicam clip lies there on the main
// lane: every angle in a grid, the one shown outlined; none elsewhere.
[[nodiscard]] std::optional<engine::PreviewFrame> multicam_grid_frame(engine::Engine& engine, WorkerContext& ctx,
                                                                      std::int64_t tick);
void handle_place_source(engine::Engine& engine, const cmd::PlaceSource& c, bool magnet, WorkerContext& ctx);
// ---- analysis jobs (analysis_handlers.cpp) ----
void handle_start_analysis(engine::Engine& engine, const cmd::StartAnalysis& c, WorkerContext& ctx);
void handle_store_analysis(engine::Engine& engine, const cmd::StoreAnalysis& c, WorkerContext& ctx);
// Queues the shot scan of a video whose shots are not known for its file as
// it is now (read, imported or found again); of every such video of a
// project just opened or restored.
void queue_shot_scan(const WorkerContext& ctx, const models::MediaSource& media);
void queue_shot_scans(const WorkerContext& ctx, const models::Project& project);
// ---- cuts by time (cut_edits.cpp) ----
void handle_remove_pauses(engine::Engine& engine, const cmd::RemovePauses& c, bool linkage, WorkerContext& ctx);
void handle_remove_ranges(engine::Engine& engine, const cmd::RemoveRanges& c, bool linkage, WorkerContext& ctx);
// ---- captions (captions.cpp) ----
void handle_captions_from_speech(engine::Engine& engine, const cmd::CaptionsFromSpeech& c, WorkerContext& ctx);
// A SubRip file's cues as caption clips, one undo step; a malformed file is
// refused as an import failure that names the line.
void handle_import_captions(engine::Engine& engine, const std::filesystem::path& path, WorkerContext& ctx);
// Puts `captions` on a text track (models::place_captions) as one undo step;
// the engine's text when an edit is refused. How many clips were made.
[[nodiscard]] std::expected<std::size_t, std::string> add_caption_clips(engine::Engine& engine,
                                                                        std::span<const models::Caption> captions);
void handle_remove_clip_spans(engine::Engine& engine, const cmd::RemoveClipSpans& c, bool linkage, WorkerContext& ctx);
void handle_clear_beats(engine::Engine& engine, const cmd::ClearBeats& c, WorkerContext& ctx);
// Seconds to ticks of `rate`, rounded half away from zero; negative and NaN
// give 0, and too large a value saturates.
[[nodiscard]] models::RationalTime fade_ticks(float seconds, models::Rational rate);
// The clips on duck-source audio tracks other than the music clip's own that
// overlap the music clip, tracks top to bottom and clips by start.
[[nodiscard]] std::vector<models::ClipId> voice_clips_under(const models::Project& project, models::ClipId music);

// ---- crop, effects, transitions (one engine action each) ----
void handle_set_clip_crop(engine::Engine& engine, const cmd::SetClipCrop& c, WorkerContext& ctx);
void handle_add_effect(engine::Engine& engine, const cmd::AddEffect& c, WorkerContext& ctx);
void handle_remove_effect(engine::Engine& engine, const cmd::RemoveEffect& c, WorkerContext& ctx);
void handle_set_effect_param(engine::Engine& engine, const cmd::SetEffectParam& c, WorkerContext& ctx);
void handle_add_transition(engine::Engine& engine, const cmd::AddTransition& c, WorkerContext& ctx);
void handle_remove_transition(engine::Engine& engine, const cmd::RemoveTransition& c, WorkerContext& ctx);
void handle_set_transition_duration(engine::Engine& engine, const cmd::SetTransitionDuration& c,
                                    WorkerContext& ctx);

// ---- keyframes ----
// A transform keyframe sitting at one clip-relative tick.
struct TickKeyframe {
  models::ClipParam param;
  models::ParamValue value;
  models::Easing easing;
};
// Position, scale, rotation and opacity keyframes at exactly `tick`, in that order.
[[nodiscard]] std::vector<TickKeyframe> keyframes_at(const models::AnimatedTransform& transform, std::int64_t tick);
// Every other clip-property kind (audio, beats, crop, effects, transitions,
// keyframes): one engine action on one clip.
void handle_clip_property(engine::Engine& engine, const PreviewCommand& command, WorkerContext& ctx);

}  // namespace tarvane::workers
