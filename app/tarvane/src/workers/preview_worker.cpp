// The preview worker's loop and its command dispatch.

#include "workers/preview_worker.hpp"

#include <utility>

#include "workers/autosave.hpp"
#include "workers/gone_transitions.hpp"
#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

namespace {

// Joins the lambdas given to std::visit into one callable whose overloads are their call
// operators. A lambda naming a command type wins over a generic one for that type, so the order in
// which they are listed does not matter.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// The kinds a drag sends in quick succession: serve() folds a queued run of one of them into a
// single picture instead of rendering each.
bool is_live_preview(const PreviewCommand& c) {
  return std::holds_alternative<cmd::PreviewShapeSize>(c) || std::holds_alternative<cmd::Override>(c) ||
         std::holds_alternative<cmd::PreviewGenerator>(c);
}

// Each live preview carries its own tick, and the worker moves its current tick there. The 0 is
// for the other kinds, which serve() never passes in.
std::int64_t live_tick(const PreviewCommand& c) {
  if (const auto* s = std::get_if<cmd::PreviewShapeSize>(&c)) return s->tick;
  if (const auto* o = std::get_if<cmd::Override>(&c)) return o->tick;
  if (const auto* g = std::get_if<cmd::PreviewGenerator>(&c)) return g->tick;
  return 0;
}

// A command that names items of a project other than the live one: ids
// restart in every project, so it would act on the wrong items. Logged.
bool asked_elsewhere(const PreviewCommand& c, const WorkerContext& ctx) {
  const AskedIn asked = asked_in(c);
  // An unstamped command passes unchecked. With session 3 live, a command stamped 3 passes, while
  // one stamped 2 is dropped.
  if (!asked || *asked == ctx.session) return false;
  wlog()->info("command ignored: asked in another project kind={} asked_in={} session={}",
               c.index(), *asked, ctx.session);
  return true;
}

// Sets a live preview in the engine; no undo step, no projection.
void apply_live(engine::Engine& engine, const WorkerContext& ctx, const PreviewCommand& c) {
  // serve() calls this without going through dispatch_command, so the project check has to be made
  // here too. No picture is rendered: the caller does that once, after the last preview of the
  // batch.
  if (asked_elsewhere(c, ctx)) return;
  if (const auto* o = std::get_if<cmd::Override>(&c)) {
    handle_transform_override(engine, *o);
  } else if (const auto* s = std::get_if<cmd::PreviewShapeSize>(&c)) {
    // When no resized shape comes back, the engine's override is left as it was.
    if (auto shape = resized_shape(engine, s->clip, s->width, s->height)) {
      handle_generator_override(engine, s->clip, *shape);
    }
  } else if (const auto* g = std::get_if<cmd::PreviewGenerator>(&c)) {
    handle_generator_override(engine, g->clip, g->generator);
  }
}

// A command is waiting in the channel (not merely: the channel is closed).
bool command_waiting(const support::Receiver<PreviewCommand>& rx) { return rx.ready() && !rx.disconnected(); }

// Warms at most the four ticks after `current`, giving up as soon as a command is waiting, since
// this runs on the thread that serves commands. The end of the timeline is exclusive: with current
// 10 and a duration of 13, ticks 11 and 12 are warmed and 13 stops the loop.
void prefetch(engine::Engine& engine, WorkerContext& ctx, const support::Receiver<PreviewCommand>& rx,
              std::int64_t current) {
  const std::int64_t duration = engine.project().timeline.duration().value;
  for (std::int64_t i = 1; i <= 4; ++i) {
    const std::int64_t t = current + i;
    if (t >= duration || command_waiting(rx)) return;
    const models::RationalTime time{t, ctx.tl_rate};
    ctx.frames.prefetch(engine, time);
  }
}

}  // namespace

// Delivers at most one picture for `tick`. A multicam grid, when there is one, takes the place of
// the ordinary frame; a failed render is logged and delivers nothing, and the worker carries on.
void render_and_deliver(engine::Engine& engine, WorkerContext& ctx, std::int64_t tick) {
  if (auto grid = multicam_grid_frame(engine, ctx, tick)) {
    deliver_frame(ctx.sink, std::move(*grid));
    return;
  }
  const models::RationalTime time{tick, ctx.tl_rate};
  auto frame = ctx.frames.render(engine, time);
  if (!frame) {
    wlog()->error("preview frame failed: {} tick={}", frame.error().message(), tick);
    return;
  }
  deliver_frame(ctx.sink, std::move(*frame));
}

// Runs one command to its end on the worker's thread, then brings the worker's tick and rate in
// line with the timeline. It does not render for every kind: some branches below do so themselves,
// and for the others the picture is left to serve().
void dispatch_command(WorkerContext& ctx, engine::Engine& engine, WorkerState& state, PreviewCommand command) {
  if (asked_elsewhere(command, ctx)) return;

  auto& e = engine;
  // The edits that place clips on the lanes part two clips joined by a
  // transition as a side effect, which takes the transition away: the user
  // is told, as after a retime. A transition removed by name, or with its
  // clip, is not (gone_transitions.hpp).
  const auto parting = [&](const std::function<void()>& edit) {
    telling_transitions_gone(e, ctx.sink, edit);
  };
  // Frame and Override are empty here because serve() handles them before dispatching. The generic
  // lambda at the end takes every kind without a branch of its own, so a kind newly added to the
  // variant compiles without one and ends up in handle_clip_property.
  std::visit(
      Overloaded{
          [](const cmd::Frame&) {},
          [](const cmd::Override&) {},
          [&](const cmd::ImportMedia& c) { handle_import_media(e, c, ctx); },
          [&](const cmd::DropMedia& c) { parting([&] { handle_drop_media(e, c, ctx); }); },
          [&](const cmd::DropGenerated& c) {
            parting([&] { handle_drop_generated(e, c, ctx); });
          },
          [&](const cmd::MoveClip& c) {
            parting([&] { handle_move_clip(e, c, state.linkage, state.magnet, ctx); });
          },
          [&](const cmd::MoveClipGroup& c) {
            parting([&] { handle_move_clip_group(e, c, state.linkage, state.magnet, ctx); });
          },
          [&](const cmd::TrimClip& c) {
            parting([&] { handle_trim_clip(e, c, state.linkage, state.magnet, ctx); });
          },
          [&](const cmd::CutEdit& c) {
            parting([&] { handle_cut_edit(e, c, state.linkage, state.magnet, ctx); });
          },
          [&](const cmd::DeleteClips& c) {
            handle_delete_clips(e, c, state.linkage, state.magnet, ctx);
          },
          [&](const cmd::SetGenerator& c) { handle_set_generator(e, c.clip, c.generator, ctx); },
          [&](const cmd::ResizeShape& c) {
            // The committed counterpart of PreviewShapeSize: the same size computation, but the
            // shape goes through the handler that SetGenerator uses instead of into an override.
            if (auto shape = resized_shape(e, c.clip, c.width, c.height))
              handle_set_generator(e, c.clip, *shape, ctx);
          },
          [&](const cmd::PreviewShapeSize& c) {
            // Reached when this kind is drained behind a Frame or behind a live preview of another
            // kind; as the opener of a batch it goes through apply_live instead. It renders at the
            // command's own tick and leaves state.current_tick alone.
            auto shape = resized_shape(e, c.clip, c.width, c.height);
            if (!shape) return;
            handle_generator_override(e, c.clip, *shape);
            render_and_deliver(e, ctx, c.tick);
          },
          [&](const cmd::SetClipSpeed& c) {
            handle_set_clip_speed(e, c, state.linkage, state.magnet, ctx);
          },
          [&](const cmd::SetClipPitch& c) { handle_set_clip_pitch(e, c, state.linkage, ctx); },
          [&](const cmd::SetDenoise& c) { handle_set_denoise(e, c, state.linkage, ctx); },
          [&](const cmd::SetSpeedCurve& c) {
            handle_set_speed_curve(e, c, state.linkage, state.magnet, ctx);
          },
          [&](const cmd::SetSpeedCurvePoint& c) {
            handle_set_speed_curve_point(e, c, state.linkage, state.magnet, ctx);
          },
          [&](const cmd::FitFill& c) {
            handle_fit_fill(e, c, ctx);
            render_and_deliver(e, ctx, c.tick);
          },
          [&](const cmd::Refresh& c) {
            // Drops only the transform override; one set for a generator stays, unlike in
            // ClearOverride below.
            e.transform_override.reset();
            render_and_deliver(e, ctx, c.tick);
          },
          [&](const cmd::PreviewGenerator& c) {
            handle_generator_override(e, c.clip, c.generator);
            render_and_deliver(e, ctx, c.tick);
          },
          [&](const cmd::ClearOverride& c) {
            // Sent when any live edit ends, the transform section's included:
            // both overrides go, so an uncommitted drag never stays on screen.
            e.set_preview_override(std::nullopt);
            e.transform_override.reset();
            render_and_deliver(e, ctx, c.tick);
          },
          [&](const cmd::SetTransform& c) {
            // The drag's override goes before the values are committed, so that the picture
            // rendered below comes from the stored transform.
            e.transform_override.reset();
            handle_set_transform(e, c, ctx);
            render_and_deliver(e, ctx, c.tick);
          },
          [&](const cmd::Split& c) { handle_split(e, c, state.linkage, ctx); },
          [&](const cmd::AddMarker& c) { handle_add_marker(e, c, ctx); },
          [&](const cmd::RemoveMarker& c) { handle_remove_marker(e, c, ctx); },
          [&](const cmd::RenameMarker& c) { handle_rename_marker(e, c, ctx); },
          [&](const cmd::Undo& c) {
            // If the step to take back left the project at state 12 and another edit has since
            // moved it to 13, nothing is undone: the newest step would be the wrong one. The
            // sender still gets its answer, false, along with a fresh projection of the unchanged
            // project.
            if (c.only_at_state && *c.only_at_state != e.state()) {
              wlog()->info("undo skipped: the newest step is not the one asked for");
              publish_projection(e, ctx.sink);
              (void)c.undone.send(false);
              return;
            }
            (void)c.undone.send(handle_history_step(e, HistoryStep::Undo, state.magnet, ctx));
          },
          [&](const cmd::Redo&) { handle_history_step(e, HistoryStep::Redo, state.magnet, ctx); },
          [&](const cmd::Copy& c) { handle_copy(e, c, state.linkage, state.clipboard, ctx); },
          [&](const cmd::Paste& c) { parting([&] { handle_paste_command(e, c, state, ctx); }); },
          [&](const cmd::Duplicate& c) {
            parting([&] { handle_duplicate(e, c, state.linkage, state.magnet, ctx); });
          },
          [&](const cmd::Unlink& c) { handle_unlink(e, c, ctx); },
          [&](const cmd::Link& c) { handle_link(e, c, ctx); },
          [&](const cmd::DetachAudio& c) { handle_detach_audio(e, c, ctx); },
          [&](const cmd::SyncBySound& c) { parting([&] { handle_sync_by_sound(e, c, ctx); }); },
          [&](const cmd::MulticamEdit& c) { handle_multicam_edit(e, c, ctx); },
          [&](const cmd::SplitAtShots& c) { handle_split_at_shots(e, c, state.linkage, ctx); },
          [&](const cmd::ShowSource& c) { handle_show_source(e, c, ctx.sink); },
          [&](const cmd::PlaceSource& c) {
            parting([&] { handle_place_source(e, c, state.magnet, ctx); });
          },
          [&](const cmd::ToggleMainTrackMagnet& c) {
            handle_toggle_magnet(e, c.enabled, state.magnet, ctx);
          },
          [&](const cmd::ToggleLinkage& c) {
            // Read by the commands dispatched after this one; as commands run in arrival order, an
            // edit queued before the toggle still ran with the old value.
            state.linkage = c.enabled;
            wlog()->info("linkage toggled enabled={}", c.enabled);
          },
          [&](const cmd::SetTrackFlag& c) { handle_set_track_flag(e, c, ctx); },
          [&](const cmd::SetCanvas& c) { handle_set_canvas(e, c, ctx); },
          [&](const cmd::Export& c) {
            if (ctx.hooks.start_export) {
              ctx.hooks.start_export(e, c, ctx);
            } else {
              wlog()->error("export ignored: no export handler installed");
            }
          },
          [&](const cmd::CancelExport&) {
            wlog()->info("export cancel requested");
            // Only raises the shared flag; nothing here waits for the export to end.
            ctx.export_flags.cancel_requested->store(true);
          },
          [&](const cmd::Save& c) { handle_save(e, c, state.autosave, ctx); },
          [&](const cmd::Open& c) { (void)handle_open(e, c, ctx); },
          [&](const cmd::RelinkMedia& c) { handle_relink_media(e, c, ctx); },
          [&](const cmd::RelinkFromFolder& c) { handle_relink_from_folder(e, c, ctx); },
          [&](const cmd::DeleteMedia& c) { handle_delete_media(e, c, ctx); },
          [&](const cmd::NewSession&) { handle_new_session(e, ctx); },
          [&](const cmd::Autosave& c) { autosave_and_report(e, state.autosave, ctx.sink, c.kept); },
          [&](const cmd::CloseSession&) { handle_close_session(e, ctx); },
          [&](const cmd::RestoreAutosave& c) {
            (void)handle_restore_autosave(e, c, state.autosave, ctx);
          },
          [&](const cmd::CheckMediaFiles&) {
            // Both checks must run on every pass. The first result is stored, and the second call
            // stands on the left of the ||, so a file found again cannot short-circuit the look
            // for changed ones. One picture covers both.
            const bool back = handle_check_missing_media(e, ctx);
            if (handle_check_changed_media(e, ctx) || back)
              render_and_deliver(e, ctx, state.current_tick);
          },
          [&](const cmd::StartAnalysis& c) { handle_start_analysis(e, c, ctx); },
          [&](const cmd::StoreAnalysis& c) { handle_store_analysis(e, c, ctx); },
          [&](const cmd::RemovePauses& c) { handle_remove_pauses(e, c, state.linkage, ctx); },
          [&](const cmd::RemoveRanges& c) { handle_remove_ranges(e, c, state.linkage, ctx); },
          [&](const cmd::CaptionsFromSpeech& c) { handle_captions_from_speech(e, c, ctx); },
          [&](const cmd::RemoveClipSpans& c) {
            handle_remove_clip_spans(e, c, state.linkage, ctx);
          },
          [&](const cmd::AgentSnapshot& c) {
            (void)c.reply.send(ai::agent::ProjectCopy{e.project(), e.state(), state.magnet});
          },
          [&](const cmd::ApplyAgentPlan& c) {
            // Starts as a refusal, so the asker gets a reply even when no handler is installed or
            // the command came without a plan.
            AgentPlanOutcome outcome = std::unexpected(std::string("the editor cannot apply plans"));
            if (ctx.hooks.apply_agent_plan && c.plan)
              outcome = ctx.hooks.apply_agent_plan(e, *c.plan, state.magnet, ctx);
            (void)c.reply.send(std::move(outcome));
          },
          [&](const auto&) { handle_clip_property(e, command, ctx); },
      },
      command);
  // A command may move the timeline to another rate (its first video, the
  // canvas dialog, their undo): the ticks the worker counts in follow.
  const models::Rational now = engine.project().timeline.frame_rate;
  // An invalid rate is ignored and the old one kept. The tick is rescaled before ctx.tl_rate is
  // overwritten, since the old rate is needed for it: tick 60 at 30 frames a second is two seconds
  // in, which is tick 120 at 60.
  if (now != ctx.tl_rate && now.is_valid()) {
    state.current_tick = models::rescale_ticks(state.current_tick, ctx.tl_rate, now);
    ctx.tl_rate = now;
  }
}

// Takes one command as the opener, then treats it in one of three ways: a Frame or a live preview
// also drains what is already queued and ends in one picture, while another command is dispatched
// alone. Edits met while draining are still executed in order; only superseded ticks and previews
// are skipped.
void serve(engine::Engine& engine, const support::Receiver<PreviewCommand>& commands, WorkerContext& ctx,
           WorkerState& state) {
  // The ticks after the picture just delivered are warmed (see prefetch).
  bool warm_ahead = false;
  // What waited for the picture of the command just served (the recent
  // projects of one opened, the warming ahead), done before the next command
  // is awaited.
  const auto after_picture = [&] {
    // The exchange empties the field before publishing, so each path is published once.
    if (auto path = std::exchange(ctx.recent_after_picture, std::nullopt))
      publish_recents(ctx.sink, *path);
    if (std::exchange(warm_ahead, false)) prefetch(engine, ctx, commands, state.current_tick);
  };
  // The follow-up work sits in the loop's step expression, so it also runs on the `continue` of
  // the two batching branches. A `break` skips it.
  for (;; after_picture()) {
    // Blocks while the channel is empty. Nothing comes back once the channel has ended, which is
    // the loop's only way out.
    auto opener = commands.recv();
    if (!opener) break;
    PreviewCommand first = std::move(*opener);
    if (const auto* frame = std::get_if<cmd::Frame>(&first)) {
      state.current_tick = frame->tick;
      bool playing = frame->playing;
      // Only the last tick of a queued run is shown: with Frames 10, 11 and 12 waiting, 10 and 11
      // are passed over and 12 is rendered.
      while (auto next = commands.try_recv()) {
        if (const auto* f = std::get_if<cmd::Frame>(&*next)) {
          state.current_tick = f->tick;
          playing = f->playing;
        } else if (const auto* o = std::get_if<cmd::Override>(&*next)) {
          apply_live(engine, ctx, *next);
          state.current_tick = o->tick;
          // A drag's override in the batch turns it into an edit's picture, so it no longer counts
          // as a playback step unless a later playing Frame follows.
          playing = false;
        } else {
          // Runs at its place among the queued ticks. Its effect shows in the one picture after
          // the loop, so renders_after is not asked here.
          dispatch_command(ctx, engine, state, std::move(*next));
        }
      }
      // Playback whose ticks came faster than their pictures (some were
      // passed over unshown) is behind: nothing ahead is warmed, which would
      // only hold back the next tick's picture.
      const bool behind = playing && state.played_tick && state.current_tick > *state.played_tick + 1;
      // Raised around this one render only, so that pictures rendered for other commands are not
      // taken for playback.
      engine.playback_step = playing;
      render_and_deliver(engine, ctx, state.current_tick);
      engine.playback_step = false;
      // After tick 10 was played, 11 is on time, while 13 means that two ticks were passed over
      // and the worker is behind. A seek clears the value, so the first tick of the next playback
      // is compared with nothing.
      state.played_tick = playing ? std::optional(state.current_tick) : std::nullopt;
      warm_ahead = !behind;
      continue;
    }
    if (is_live_preview(first)) {
      const std::size_t live_kind = first.index();
      // The newest preview of this kind, not yet given to the engine. Later ones replace it: of
      // three queued sizes only the last is computed and applied.
      std::optional<PreviewCommand> pending = std::move(first);
      state.current_tick = live_tick(*pending);
      while (auto next = commands.try_recv()) {
        if (const auto* f = std::get_if<cmd::Frame>(&*next)) {
          // Moves the tick to render but keeps the pending preview, which is still applied before
          // the picture.
          state.current_tick = f->tick;
        } else if (next->index() == live_kind) {
          state.current_tick = live_tick(*next);
          pending = std::move(*next);
        } else if (const auto* o = std::get_if<cmd::Override>(&*next)) {
          // An Override reaching this branch belongs to a batch of another kind, so it is applied
          // at once and does not displace the pending preview.
          apply_live(engine, ctx, *next);
          state.current_tick = o->tick;
        } else {
          // The pending preview must reach the engine before the command that followed it. Applied
          // after a ClearOverride, for example, it would put back the override just removed. Once
          // flushed it is emptied, so the step after the loop does not apply it again.
          if (pending) {
            apply_live(engine, ctx, *pending);
            pending.reset();
          }
          dispatch_command(ctx, engine, state, std::move(*next));
        }
      }
      if (pending) apply_live(engine, ctx, *pending);
      render_and_deliver(engine, ctx, state.current_tick);
      continue;
    }
    // Asked before the dispatch, which moves the command away.
    const bool render = renders_after(first);
    // A project just opened has every decoder cold: Space right after it
    // would find the first ticks' pictures undecoded, and a heavy clip (4K
    // on busy cores) fell a second behind before it caught up.
    const bool opened = std::holds_alternative<cmd::Open>(first) ||
                        std::holds_alternative<cmd::RestoreAutosave>(first);
    dispatch_command(ctx, engine, state, std::move(first));
    // Uses state.current_tick as dispatch_command left it, already rescaled if the command changed
    // the timeline's rate.
    if (render) render_and_deliver(engine, ctx, state.current_tick);
    warm_ahead = render && opened;
  }
}

// Builds the engine, reports readiness once, then serves until the command channel ends. An error
// is returned only for a failure before serving starts: no engine, or nobody left to receive the
// ready message.
std::expected<void, std::string> run(engine::EngineConfig config, support::Receiver<PreviewCommand> commands,
                                     support::Sender<PreviewReady> ready, WorkerContext ctx) {
  auto made = engine::Engine::new_(std::move(config));
  if (!made) return std::unexpected(made.error().message);
  // `made` owns the engine, so this reference holds until run() returns, after serve() is done.
  engine::Engine& engine = **made;
  const PreviewReady reply{engine.project().timeline.duration().value, engine.project().timeline.frame_rate};
  wlog()->debug("preview worker ready (empty project) duration_ticks={} tl_rate={}/{}", reply.duration_ticks,
                reply.tl_rate.num, reply.tl_rate.den);
  if (!ready.send(reply)) return std::unexpected(std::string("sending on a disconnected channel"));
  ready.reset();
  // Has to be set before serve(), which builds its render times from this rate and compares the
  // timeline's rate against it after each dispatch.
  ctx.tl_rate = reply.tl_rate;
  publish_projection(engine, ctx.sink);
  WorkerState state;
  serve(engine, commands, ctx, state);
  return {};
}

// Takes its arguments by value and moves them on, so run() owns the channel ends and the context
// for as long as it works. An ordinary end is silent; only a failed start is logged.
void thread_main(engine::EngineConfig config, support::Receiver<PreviewCommand> commands,
                 support::Sender<PreviewReady> ready, WorkerContext ctx) {
  if (auto r = run(std::move(config), std::move(commands), std::move(ready), std::move(ctx)); !r) {
    wlog()->error("preview worker exited: {}", r.error());
  }
}

}  // namespace tarvane::workers
