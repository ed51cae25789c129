/*
 * Turns an action into a change of the project and, for edits, the step that undoes it. `dispatch`
 * visits the action with `Dispatcher`, whose overloads call a handler or a project method and
 * shape its result with `edited`. Wrappers around the handler widen the undo: `structural` for
 * transitions an edit breaks, `placing_footage` for a format the timeline takes on,
 * `transition_edit` for transitions changed directly. They all work on the one `EditContext`
 * passed in. Saving, opening, loading and relinking return no step. Opening reads, checks and
 * registers a project before it replaces the one in the context.
 */
#include "dispatch.hpp"

#include <filesystem>
#include <string>
#include <utility>

#include "handlers.hpp"
#include "media_import.hpp"
#include "tarvane/engine/footage_format.hpp"
#include "tarvane/engine/history.hpp"
#include "tarvane/models/media_analysis.hpp"
#include "tarvane/models/multicam.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project_check.hpp"
#include "tarvane/models/shift_from.hpp"
#include "tarvane/support/temporary_files.hpp"
#include "tarvane/support/utf8.hpp"
#include "undo_steps.hpp"

namespace tarvane::engine {
namespace {

using models::ModelError;
namespace a = action;

// Hidden temporaries that a killed save left next to the project would stay
// for ever: opening or saving a project clears those of its folder.
void remove_stale_temporaries_beside(const std::filesystem::path& project) {
  (void)support::remove_stale_temporaries(project.has_parent_path() ? project.parent_path()
                                                                    : std::filesystem::path("."));
}

// For handlers that return only a step: the caller already knows what changed, so it passes the
// finished `Change`. On an error that change is dropped and the handler's error goes on as it is.
EngineResult<Applied> edited(EngineResult<StepPtr> step, Change change) {
  if (!step) return std::unexpected(step.error());
  return Applied{Outcome{Outcome::Edited{change}}, std::move(*step)};
}

// For handlers whose id is known only once they have run, such as that of a clip just created. The
// caller passes the function that makes the change (`&Change::created`), not a `Change`, and that
// picks this overload; it is called with the id the handler returned, and only on success.
template <class Id>
EngineResult<Applied> edited(EngineResult<a::Handled<Id>> handled, Change (*change)(Id)) {
  if (!handled) return std::unexpected(handled.error());
  return Applied{Outcome{Outcome::Edited{change(handled->id)}}, std::move(handled->step)};
}

// The common path of edits that touch one clip's own settings: `edit` calls the project method,
// `edit_clip_state` supplies the undo step, and the change names the clip. An edit that can also
// part neighbouring clips needs `structural` around this, as the plain trim has.
EngineResult<Applied> clip_state(EditContext& ctx, models::ClipId clip, const a::ClipEdit& edit) {
  return edited(a::edit_clip_state(ctx, clip, edit), Change::updated(clip));
}

// Runs a placement edit; when it leaves transitions whose clips no longer
// abut, drops them and makes their restoration part of the undo step.
template <class F>
EngineResult<Applied> structural(EditContext& ctx, F&& run) {
  // Taken before `run`, since afterwards the old transitions may no longer be there to copy. A
  // project without transitions skips the copy, and with it the pruning below.
  std::optional<models::TransitionsSnapshot> snapshot;
  if (ctx.project.first_track_with_transitions()) snapshot = ctx.project.transitions_snapshot();
  EngineResult<Applied> applied = run();
  // A failed edit goes back with its error before anything is pruned, so a refused move or trim
  // costs no transition.
  if (!applied || !snapshot) return applied;
  // This call does the dropping as well as the test. When it drops nothing, the handler's own step
  // already undoes the edit in full and is returned unwrapped.
  if (!ctx.project.prune_transitions()) return applied;
  // The steps stand in the order the changes were made: the edit, then the loss of its
  // transitions. Joined into one compound, they go back with a single undo, so the user never sees
  // the clips restored without their transitions.
  std::vector<StepPtr> steps;
  steps.push_back(std::move(applied->step));
  steps.push_back(std::make_unique<a::TransitionsStep>(std::move(*snapshot)));
  applied->step = std::make_unique<CompoundStep>(std::move(steps));
  return applied;
}

// Places a clip of `media`; when it is the timeline's first video, the
// timeline takes on its format first (footage_format_due), `at` moves to the
// new rate, and one step undoes both.
template <class F>
EngineResult<Applied> placing_footage(EditContext& ctx, models::TrackId track, models::MediaId media,
                                      models::RationalTime& at, F&& place) {
  // With no format due, the placement runs alone and keeps its own step; the timeline is copied
  // only in the rarer case below.
  const auto format = footage_format_due(ctx.project, track, media);
  if (!format) return place();
  models::Timeline before = ctx.project.timeline;
  // This must come before `place`: it rewrites `at` in the action itself, and the callers' lambdas
  // capture that action by reference, so `place` reads the converted time. A lambda holding a copy
  // of the time would place the clip at the old rate.
  if (auto ok = apply_footage_format(ctx.project, *format, at); !ok) return std::unexpected(ok.error());
  EngineResult<Applied> applied = place();
  if (!applied) {
    // The format was already applied when the placement failed, so the whole timeline is put back;
    // otherwise a refused clip would leave the project at a new format.
    ctx.project.timeline = std::move(before);
    return applied;
  }
  // Replaces the placement's own step instead of joining it: the saved timeline predates both the
  // format and the clip, so restoring it undoes both. Only the timeline comes back this way, so it
  // fits a `place` that changes nothing else in the project.
  applied->step = std::make_unique<a::TimelineStep>(std::move(before));
  return applied;
}

// For edits of the transitions themselves. The snapshot is taken before `edit` runs and covers the
// project's transitions, so adding, removing and retiming one share the same kind of undo step. On
// an error the snapshot is simply dropped, and nothing is put back from it.
template <class F>
EngineResult<Applied> transition_edit(EditContext& ctx, models::ClipId clip, F&& edit) {
  models::TransitionsSnapshot snapshot = ctx.project.transitions_snapshot();
  if (auto ok = lift(edit()); !ok) return std::unexpected(ok.error());
  return Applied{Outcome{Outcome::Edited{Change::updated(clip)}},
                 std::make_unique<a::TransitionsStep>(std::move(snapshot))};
}

// `canonical` resolves symbolic links and relative parts, and fails for a path that does not
// exist, so a missing file is reported here as an I/O error. The `error_code` form keeps that
// failure from being thrown.
EngineResult<std::filesystem::path> canonical_path(const std::filesystem::path& path) {
  std::error_code ec;
  auto result = std::filesystem::canonical(path, ec);
  if (ec) return std::unexpected(EngineError::io(ec, ec.message()));
  return result;
}

// The visitor: `std::visit` compiles only if each alternative of the action has an overload it can
// call, so a new action type needs one here. Overloads take their action by non-const reference
// because some move strings or clips out of it, and `placing_footage` rewrites its time. An action
// is therefore used up once visited.
struct Dispatcher {
  EditContext& ctx;

  EngineResult<Applied> operator()(act::AddTrack& x) {
    return edited(a::add_track(ctx, x.kind, std::move(x.name), x.index), &Change::created_track);
  }
  // `x.start` is both the time handed to `placing_footage` and the one the lambda reads, so a
  // change of frame rate reaches `add_clip`.
  EngineResult<Applied> operator()(act::AddClip& x) {
    return placing_footage(ctx, x.track, x.media, x.start,
                           [&] { return edited(a::add_clip(ctx, x.track, x.media, x.source, x.start), &Change::created); });
  }
  EngineResult<Applied> operator()(act::AddGenerated& x) {
    return edited(a::add_generated(ctx, x.track, std::move(x.generator), x.range), &Change::created);
  }
  EngineResult<Applied> operator()(act::SetGenerator& x) {
    return clip_state(ctx, x.clip, [&](models::Project& p) { return p.set_generator(x.clip, x.generator); });
  }
  EngineResult<Applied> operator()(act::SetClipTransform& x) {
    return clip_state(ctx, x.clip, [&](models::Project& p) { return p.set_clip_transform(x.clip, x.transform, x.at); });
  }
  EngineResult<Applied> operator()(act::SetParamKeyframe& x) {
    return clip_state(ctx, x.clip, [&](models::Project& p) {
      return p.set_param_keyframe(x.clip, x.param, x.at, x.value, x.easing);
    });
  }
  EngineResult<Applied> operator()(act::RemoveParamKeyframe& x) {
    return clip_state(ctx, x.clip, [&](models::Project& p) { return p.remove_param_keyframe(x.clip, x.param, x.at); });
  }
  EngineResult<Applied> operator()(act::SetParamConstant& x) {
    return clip_state(ctx, x.clip, [&](models::Project& p) { return p.set_param_constant(x.clip, x.param, x.value); });
  }
  // A clip retimed with the later clips staying can part from the clip
  // after it, and the transition between them goes. With its links, each
  // clip of its group is retimed by `edit`, and with the later clips
  // following, its clips on the main lane ripple the lane (retime_linked).
  template <class Edit>
  EngineResult<Applied> retimed(models::ClipId clip, models::LaterClips later, bool with_links,
                                Edit edit) {
    // `edit` gets the id and the `keep` of this call, not the outer `clip` and `later`:
    // `retime_linked` calls this once per clip it retimes and may choose another `keep` for each.
    const auto retime = [&](models::ClipId id, models::LaterClips keep) {
      return a::retime_clip(ctx, id, keep, [&](models::Project& p) { return edit(p, id, keep); });
    };
    return structural(ctx, [&] {
      if (!with_links) return edited(retime(clip, later), Change::updated(clip));
      return edited(a::retime_linked(ctx, clip, later, retime), Change::updated(clip));
    });
  }
  EngineResult<Applied> operator()(act::SetClipSpeed& x) {
    return retimed(x.clip, x.later, x.with_links,
                   [&](models::Project& p, models::ClipId id, models::LaterClips later) {
                     // Uses the lambda's own `id` and `later`. Reading `x.clip` or `x.later` here
                     // would retime the same clip again for each linked one.
                     return p.set_clip_speed(id, x.speed, x.reversed, later);
                   });
  }
  EngineResult<Applied> operator()(act::SetSpeedCurve& x) {
    return retimed(x.clip, x.later, x.with_links,
                   [&](models::Project& p, models::ClipId id, models::LaterClips later) {
                     return p.set_speed_curve(id, x.curve, later, x.span);
                   });
  }
  EngineResult<Applied> operator()(act::SetClipPitch& x) {
    return clip_state(ctx, x.clip, [&](models::Project& p) { return p.set_clip_pitch(x.clip, x.preserve_pitch); });
  }
  EngineResult<Applied> operator()(act::SetClipCrop& x) {
    return clip_state(ctx, x.clip,
                      [&](models::Project& p) { return p.set_clip_crop(x.clip, x.crop, x.flip_h, x.flip_v); });
  }
  EngineResult<Applied> operator()(act::SetClipAudio& x) {
    return clip_state(ctx, x.clip, [&](models::Project& p) {
      return p.set_clip_audio(x.clip, x.volume, x.fade_in, x.fade_out);
    });
  }
  EngineResult<Applied> operator()(act::SetDenoise& x) {
    // The project's result carries a value a clip edit has no use for, so the lambda passes on
    // only success or the error. The effect and beat edits below do the same.
    return clip_state(ctx, x.clip, [&](models::Project& p) -> std::expected<void, ModelError> {
      auto r = p.set_clip_denoise(x.clip, x.denoise);
      if (!r) return std::unexpected(r.error());
      return {};
    });
  }
  EngineResult<Applied> operator()(act::AddEffect& x) {
    return clip_state(ctx, x.clip, [&](models::Project& p) -> std::expected<void, ModelError> {
      auto r = p.add_effect(x.clip, x.effect);
      if (!r) return std::unexpected(r.error());
      return {};
    });
  }
  EngineResult<Applied> operator()(act::RemoveEffect& x) {
    return clip_state(ctx, x.clip, [&](models::Project& p) { return p.remove_effect(x.clip, x.index); });
  }
  EngineResult<Applied> operator()(act::SetEffectParam& x) {
    return clip_state(ctx, x.clip, [&](models::Project& p) -> std::expected<void, ModelError> {
      // Checked before the cast, which would wrap: 4294967296 would become 0 and silently set the
      // effect's first parameter instead of being refused.
      if (x.param > std::numeric_limits<std::uint32_t>::max()) {
        return std::unexpected(ModelError::invalid_parameter("effect parameter index out of range"));
      }
      return p.set_effect_param(x.clip, x.index, static_cast<std::uint32_t>(x.param), x.value);
    });
  }
  EngineResult<Applied> operator()(act::AddTransition& x) {
    return transition_edit(ctx, x.clip, [&] { return ctx.project.add_transition(x.clip, x.transition); });
  }
  EngineResult<Applied> operator()(act::RemoveTransition& x) {
    return transition_edit(ctx, x.clip, [&] { return ctx.project.remove_transition(x.clip); });
  }
  EngineResult<Applied> operator()(act::SetTransition& x) {
    return transition_edit(ctx, x.clip, [&] { return ctx.project.set_transition(x.clip, x.duration); });
  }
  EngineResult<Applied> operator()(act::SplitClip& x) {
    return structural(ctx, [&] {
      return edited(
          x.with_links ? a::split_linked(ctx, x.clip, x.at) : a::split_clip(ctx, x.clip, x.at),
          &Change::created);
    });
  }
  EngineResult<Applied> operator()(act::TrimClip& x) {
    // When later clips follow, the handler trims, closes or opens the gap and takes the partners
    // into account. Otherwise only this clip's range changes, and `x.partners` is not read.
    if (x.later == models::LaterClips::Follow) {
      return structural(ctx, [&] { return edited(a::edit::ripple_trim(ctx, x.clip, x.range, x.partners), Change::updated(x.clip)); });
    }
    return structural(ctx, [&] {
      return clip_state(ctx, x.clip, [&](models::Project& p) { return p.trim_clip(x.clip, x.range); });
    });
  }
  EngineResult<Applied> operator()(act::MoveClip& x) {
    return structural(ctx, [&] { return edited(a::move_clip(ctx, x.clip, x.to_track, x.start), &Change::updated); });
  }
  EngineResult<Applied> operator()(act::RollEdit& x) {
    // Two clips meet at the edit point, but the change reported names the left one alone.
    return structural(ctx, [&] {
      return edited(a::roll_edit(ctx, x.left, x.right, x.at, x.text_follows), Change::updated(x.left));
    });
  }
  EngineResult<Applied> operator()(act::SlipClip& x) {
    return edited(x.with_links ? a::slip_linked(ctx, x.clip, x.offset, x.text_follows)
                               : a::slip_clip(ctx, x.clip, x.offset, x.text_follows),
                  Change::updated(x.clip));
  }
  EngineResult<Applied> operator()(act::SlideClip& x) {
    return structural(ctx, [&] {
      return edited(x.with_links ? a::slide_linked(ctx, x.clip, x.start, x.text_follows)
                                 : a::slide_clip(ctx, x.clip, x.start, x.text_follows),
                    Change::updated(x.clip));
    });
  }
  EngineResult<Applied> operator()(act::RemoveClip& x) {
    return structural(ctx, [&] { return edited(a::remove_added_clip(ctx, x.clip), Change::removed(x.clip)); });
  }
  EngineResult<Applied> operator()(act::RemoveTrack& x) {
    return structural(ctx, [&] { return edited(a::remove_track(ctx, x.track), Change::removed_track(x.track)); });
  }
  EngineResult<Applied> operator()(act::SetTrackEnabled& x) { return flag(x.track, a::TrackFlag::Enabled, x.enabled); }
  EngineResult<Applied> operator()(act::SetTrackMuted& x) { return flag(x.track, a::TrackFlag::Muted, x.muted); }
  EngineResult<Applied> operator()(act::SetTrackLocked& x) { return flag(x.track, a::TrackFlag::Locked, x.locked); }
  EngineResult<Applied> operator()(act::SetTrackDuckSource& x) {
    return flag(x.track, a::TrackFlag::DuckSource, x.duck_source);
  }
  EngineResult<Applied> operator()(act::RippleDelete& x) {
    return structural(ctx, [&] {
      return edited(a::ripple_delete_with_partners(ctx, x.clip, x.with_links), &Change::removed);
    });
  }
  EngineResult<Applied> operator()(act::ShiftClips& x) {
    return structural(ctx, [&] {
      return edited(
          a::shift_clips_with_partners(ctx, x.track, x.from, x.delta, x.staying, x.text_follows),
          Change::shifted_track(x.track));
    });
  }
  EngineResult<Applied> operator()(act::ShiftForward& x) {
    // The first clip to move is looked up before the shift, while `x.from` still describes where
    // the clips stand. With none to move, the change carries a default id.
    const std::vector<models::ClipId> moving = models::clips_from(ctx.project, x.from);
    const models::ClipId first = moving.empty() ? models::ClipId{} : moving.front();
    return structural(ctx, [&] { return edited(a::shift_clips_from(ctx, x.from, x.delta), Change::updated(first)); });
  }
  EngineResult<Applied> operator()(act::RippleInsert& x) {
    // `structural` runs inside, so its snapshot is taken after any change of format. When a format
    // was due, the timeline step then takes the place of the step `structural` built.
    return placing_footage(ctx, x.track, x.media, x.at, [&] {
      return structural(ctx, [&] {
        return edited(a::edit::ripple_insert(ctx, x.track, x.media, x.source, x.at), &Change::created);
      });
    });
  }
  EngineResult<Applied> operator()(act::PlaceSource& x) {
    return placing_footage(ctx, x.track, x.media, x.at, [&] {
      return structural(ctx, [&] { return edited(a::edit::place_source(ctx, x), &Change::created); });
    });
  }
  EngineResult<Applied> operator()(act::LinkClips& x) {
    // Refused here because `front()` below needs at least one clip.
    if (x.clips.empty()) return std::unexpected(EngineError::model(ModelError::invalid_time_range()));
    return edited(a::link_clips(ctx, x.clips), Change::updated(x.clips.front()));
  }
  EngineResult<Applied> operator()(act::AddClipCopy& x) {
    return edited(a::add_clip_copy(ctx, x.track, std::move(x.clip), x.start), &Change::created);
  }
  EngineResult<Applied> operator()(act::DetachAudio& x) {
    return edited(a::detach_audio(ctx, x.clip), &Change::created);
  }
  EngineResult<Applied> operator()(act::Duck& x) {
    // An empty list gives a default id, so `front()` is never called on it; whether the action is
    // refused is left to the handler.
    const models::ClipId first = x.music.empty() ? models::ClipId{} : x.music.front();
    return edited(a::edit::duck(ctx, x), Change::updated(first));
  }
  EngineResult<Applied> operator()(act::DetectBeats& x) {
    return edited(a::edit::detect_beats(ctx, x.clip), Change::updated(x.clip));
  }
  EngineResult<Applied> operator()(act::SyncBySound& x) {
    const models::ClipId first = x.clips.empty() ? models::ClipId{} : x.clips.front();
    return structural(ctx, [&] { return edited(a::edit::sync_by_sound(ctx, x.clips, x.offsets), Change::updated(first)); });
  }
  EngineResult<Applied> operator()(act::CutSpans& x) {
    const models::ClipId first = x.cuts.empty() ? models::ClipId{} : x.cuts.front().clip;
    return edited(a::edit::cut_spans(ctx, x), Change::updated(first));
  }
  EngineResult<Applied> operator()(act::AddCaptions& x) {
    // The handler works out its own `Change`, so neither form of `edited` fits and the result is
    // put together here.
    auto made = a::edit::add_captions(ctx, x);
    if (!made) return std::unexpected(made.error());
    return Applied{Outcome{Outcome::Edited{made->change}}, std::move(made->step)};
  }
  EngineResult<Applied> operator()(act::MakeMulticam& x) {
    return structural(ctx, [&] {
      return edited(a::multicam_edit(ctx, [&](models::Project& p) { return models::make_multicam(p, x.clips); }),
                    &Change::created);
    });
  }
  EngineResult<Applied> operator()(act::CutToAngle& x) {
    return structural(ctx, [&] {
      return edited(a::multicam_edit(ctx, [&](models::Project& p) {
                      return models::cut_to_angle(p, x.clip, x.at, x.angle);
                    }),
                    &Change::created);
    });
  }
  EngineResult<Applied> operator()(act::SetAudioAngle& x) {
    return edited(a::multicam_edit(ctx,
                                   [&](models::Project& p) -> std::expected<models::ClipId, ModelError> {
                                     // The model function returns no id, while `multicam_edit`
                                     // passes on the one its callback returns; the lambda
                                     // therefore answers with the clip it was given.
                                     if (auto ok = models::set_audio_angle(p, x.clip, x.angle); !ok) {
                                       return std::unexpected(ok.error());
                                     }
                                     return x.clip;
                                   }),
                  &Change::updated);
  }
  EngineResult<Applied> operator()(act::FlattenMulticam& x) {
    return edited(a::multicam_edit(ctx,
                                   [&](models::Project& p) -> std::expected<models::ClipId, ModelError> {
                                     if (auto ok = models::flatten_multicam(p, x.clip); !ok) {
                                       return std::unexpected(ok.error());
                                     }
                                     return x.clip;
                                   }),
                  &Change::updated);
  }
  EngineResult<Applied> operator()(act::ClearBeats& x) {
    return clip_state(ctx, x.clip, [&](models::Project& p) -> std::expected<void, ModelError> {
      auto r = p.set_clip_beats(x.clip, {});
      if (!r) return std::unexpected(r.error());
      return {};
    });
  }
  EngineResult<Applied> operator()(act::AddMarker& x) {
    return edited(a::add_marker(ctx, x.at, std::move(x.name), x.color), &Change::created_marker);
  }
  EngineResult<Applied> operator()(act::RemoveMarker& x) {
    return edited(a::remove_marker(ctx, x.marker), Change::removed_marker(x.marker));
  }
  EngineResult<Applied> operator()(act::SetMarker& x) {
    return edited(a::set_marker(ctx, x.marker, x.at, std::move(x.name), x.color), Change::updated_marker(x.marker));
  }
  EngineResult<Applied> operator()(act::SetCanvas& x) {
    return edited(a::set_canvas(ctx, x.canvas, x.frame_rate), Change::updated_canvas());
  }
  // Project commands are a variant of their own inside the action. The same visitor is applied
  // again, so they land in the overloads below with the same context.
  EngineResult<Applied> operator()(act::Project& x) { return std::visit(*this, x.command); }

  // ---- project commands ----
  EngineResult<Applied> operator()(act::Import& x) {
    auto handled = a::project::import(ctx, x.path);
    if (!handled) return std::unexpected(handled.error());
    return Applied{Outcome{Outcome::Imported{handled->id}}, std::move(handled->step)};
  }
  EngineResult<Applied> operator()(act::RemoveMedia& x) {
    auto step = a::project::remove_media(ctx, x.media);
    if (!step) return std::unexpected(step.error());
    return Applied{Outcome{Outcome::RemovedMedia{x.media}}, std::move(*step)};
  }
  EngineResult<Applied> operator()(act::Save& x) {
    // The new name is set before writing, so that the file holds it, and the old one is kept
    // aside: a failed write puts it back and leaves `current_path` alone.
    std::string name = std::exchange(ctx.project.name, a::project_name_of(x.path));
    if (auto ok = models::persist::write_project(ctx.project, x.path); !ok) {
      ctx.project.name = std::move(name);
      return std::unexpected(EngineError::io(ok.error().code, ok.error().message));
    }
    ctx.current_path = x.path;
    remove_stale_temporaries_beside(x.path);
    return Applied{Outcome{Outcome::Saved{}}, nullptr};
  }
  EngineResult<Applied> operator()(act::Open& x) {
    if (auto ok = a::open_project_file(ctx, x.path, true); !ok) return std::unexpected(ok.error());
    return Applied{Outcome{Outcome::Opened{}}, nullptr};
  }
  EngineResult<Applied> operator()(act::Load& x) {
    // Filled with the file's text while the project is read, then shared with the outcome. Unlike
    // `Open`, this passes `strict` as false when the media are registered.
    auto text = std::make_shared<std::string>();
    if (auto ok = a::open_project_file(ctx, x.path, false, text.get()); !ok)
      return std::unexpected(ok.error());
    return Applied{Outcome{Outcome::Loaded{std::move(text)}}, nullptr};
  }
  EngineResult<Applied> operator()(act::Relink& x) {
    models::MediaSource* media = ctx.project.media_mut(x.media);
    if (media == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_media(x.media)));
    auto path = canonical_path(x.path);
    if (!path) return std::unexpected(path.error());
    auto probed = import_media(*path, ctx.frame_cache);
    if (!probed) return std::unexpected(probed.error());
    // Nothing of the media is changed until both the path and the probe have succeeded, so a
    // failed relink leaves it as it was. The analysis check below comes after these lines because
    // it has to judge the media by its new file.
    media->path = *path;
    media->width = probed->width;
    media->height = probed->height;
    media->frame_rate = probed->frame_rate;
    media->duration = probed->duration;
    media->has_audio = probed->has_audio;
    media->is_image = probed->is_image;
    // The words and shots of a file moved here are kept; another file's are not its.
    if (models::has_analysis_of_another_file(*media)) media->analysis = models::AnalysisRef();
    return Applied{Outcome{Outcome::Relinked{x.media}}, nullptr};
  }
  EngineResult<Applied> operator()(act::Export&) {
    // This overload lets the visit compile; an export that gets here is answered with an error and
    // changes nothing.
    return std::unexpected(EngineError::export_("export is handled by Engine::apply, not dispatch"));
  }

 private:
  EngineResult<Applied> flag(models::TrackId track, a::TrackFlag f, bool value) {
    return edited(a::set_track_flag(ctx, track, f, value), Change::updated_track(track));
  }
};

}  // namespace

// Takes the action by value, so the overloads can move from it without touching the caller's copy,
// and visits it as an lvalue, which their non-const references need.
EngineResult<Applied> dispatch(Action action, EditContext& ctx) {
  return std::visit(Dispatcher{ctx}, action);
}

namespace action {

// Works on no context, so a caller can read a project without replacing the open one. The values
// are checked after parsing, and a project that fails is never returned; stale analysis is dropped
// only from one that passed.
EngineResult<models::Project> read_project_file(const std::filesystem::path& path,
                                                std::string* text) {
  auto project = lift(models::persist::read_project(path, text));
  if (!project) return std::unexpected(project.error());
  if (auto ok = lift(models::check_project_values(*project)); !ok) return std::unexpected(ok.error());
  // What was learnt from a file that has changed since is no longer its.
  (void)models::drop_stale_analysis(project->media_pool);
  return project;
}

// The last extension alone is removed: `trip.final.ext` gives `trip.final`, and a name without an
// extension stays whole.
std::string project_name_of(const std::filesystem::path& file) {
  return support::path_text(file.stem());
}

EngineResult<void> open_project_file(EditContext& ctx, const std::filesystem::path& path,
                                     bool strict, std::string* text) {
  auto project = read_project_file(path, text);
  if (!project) return std::unexpected(project.error());
  // The file's name wins over the name stored inside it, so a project file renamed on disk opens
  // under its new name.
  project->name = project_name_of(path);
  if (auto ok = register_project_media(ctx.frame_cache, *project, strict); !ok) return ok;
  // The steps that can fail are behind us: until here the open project, its path and its history
  // are untouched, so a failed open leaves the user where they were. The history is cleared along
  // with the swap because its steps belong to the project just replaced.
  ctx.project = std::move(*project);
  ctx.current_path = path;
  ctx.history.clear();
  remove_stale_temporaries_beside(path);
  return {};
}

}  // namespace action

}  // namespace tarvane::engine
