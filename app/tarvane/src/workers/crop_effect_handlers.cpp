// Crop and flips, effects and their parameters, and transitions: each
// command is one engine action on one clip, so the engine's own undo step is
// the command's; a crop or an effect asked on a selection is one undo step of
// an action on each selected clip that shows a picture (selection_look.hpp).

#include "tarvane/models/effect_catalog.hpp"
#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/selection_look.hpp"
#include "workers/transition_junction.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using models::ClipId;

namespace {

// Parses the clip id (refused: "<command> ignored: unparsable clip id"),
// applies the action and publishes after any successful outcome; a failure
// is logged and the edit refused (`asked`, refusals.hpp).
template <class Make, class Done, class Failed>
void single_action(engine::Engine& engine, std::string_view clip, std::string_view command,
                   std::string_view asked, WorkerContext& ctx, Make make, Done done, Failed failed) {
  // `parse_id` runs here for every caller, so a handler that goes straight to `single_action`
  // passes the raw text on and meets only a parsed `ClipId` in its callbacks. An unparsable id is
  // logged without telling the user through `refuse_edit`.
  const auto id = parse_id(clip);
  if (!id) {
    wlog()->error("{} ignored: unparsable clip id clip={}", command, clip);
    return;
  }
  const ClipId target{*id};
  // `make` only builds the action; the single `engine.apply` does the edit, so no history group is
  // opened around it. On failure the log line is written before the user is told, and nothing is
  // published.
  if (auto out = engine.apply(make(target)); !out) {
    failed(target, out.error().message());
    refuse_edit(engine, ctx.sink, asked, out.error().message());
    return;
  }
  // Runs only once the engine has accepted the action, so a "set" or "added" log line stands for
  // an edit that took place. Publishing comes last so that the projection already holds the
  // change.
  done(target);
  publish_projection(engine, ctx.sink);
}

// The wire carries 32-bit indexes that the user interface treats as
// unsigned; a negative one is simply beyond every list.
std::size_t unsigned_index(std::int32_t index) { return static_cast<std::uint32_t>(index); }

}  // namespace

// The crop and both flips travel in one action with no "unchanged" value, so a command that only
// flips the clip still has to carry the crop to keep.
void handle_set_clip_crop(engine::Engine& engine, const cmd::SetClipCrop& c, WorkerContext& ctx) {
  // `also` holds the other clips of the selection. When it is empty the edit takes the
  // `single_action` path below; otherwise the selection helper gets the pressed clip and the
  // others together, and this handler has nothing left to do, so the result is dropped.
  if (!c.also.empty()) {
    (void)apply_to_selection(engine, c.clip, c.also, "set-clip-crop", "crop the clip", ctx, [&](ClipId id) {
      // The helper takes an optional so that a clip can be passed over. A crop applies to whatever
      // clip is asked about, so this always holds an action; `handle_set_effect_param` is where
      // the empty case is used.
      return std::optional<engine::Action>{engine::act::SetClipCrop{id, c.crop, c.flip_h, c.flip_v}};
    });
    return;
  }
  single_action(
      engine, c.clip, "set-clip-crop", "crop the clip", ctx,
      [&](ClipId id) {
        return engine::act::SetClipCrop{id, c.crop, c.flip_h, c.flip_v};
      },
      [&](ClipId id) {
        wlog()->info("set clip crop clip_id={} x={} y={} w={} h={} flip_h={} flip_v={}", id.value,
                     c.crop.x, c.crop.y, c.crop.w, c.crop.h, c.flip_h, c.flip_v);
      },
      [&](ClipId id, const std::string& error) {
        wlog()->error("set clip crop failed: {} clip_id={}", error, id.value);
      });
}

void handle_add_effect(engine::Engine& engine, const cmd::AddEffect& c, WorkerContext& ctx) {
  if (!c.also.empty()) {
    (void)apply_to_selection(engine, c.clip, c.also, "add-effect", "add the effect", ctx, [&](ClipId id) {
      // The same `effect_id` goes to each clip asked about, with no position, since the action has
      // no field for one.
      return std::optional<engine::Action>{engine::act::AddEffect{id, c.effect_id}};
    });
    return;
  }
  single_action(
      engine, c.clip, "add-effect", "add the effect", ctx,
      [&](ClipId id) {
        return engine::act::AddEffect{id, c.effect_id};
      },
      [&](ClipId id) {
        wlog()->info("added effect clip_id={} effect_id={}", id.value, c.effect_id);
      },
      [&](ClipId id, const std::string& error) {
        wlog()->error("add effect failed: {} clip_id={} effect_id={}", error, id.value,
                      c.effect_id);
      });
}

void handle_remove_effect(engine::Engine& engine, const cmd::RemoveEffect& c, WorkerContext& ctx) {
  // The index goes on to the engine without being compared with the clip's effects here. A wire
  // value of -1 becomes 4294967295, not a huge 64-bit number, because the conversion goes through
  // 32 bits first.
  const std::size_t index = unsigned_index(c.index);
  single_action(
      engine, c.clip, "remove-effect", "remove the effect", ctx,
      [&](ClipId id) {
        return engine::act::RemoveEffect{id, index};
      },
      [&](ClipId id) { wlog()->info("removed effect clip_id={} index={}", id.value, index); },
      [&](ClipId id, const std::string& error) {
        wlog()->error("remove effect failed: {} clip_id={} index={}", error, id.value, index);
      });
}

void handle_set_effect_param(engine::Engine& engine, const cmd::SetEffectParam& c,
                             WorkerContext& ctx) {
  // Converting before the bounds test below matters: -1 turns into 4294967295 and fails `index <
  // clip->effects.size()` like an index past the end, so no separate test for negatives is needed.
  const std::size_t index = unsigned_index(c.index);
  const auto id = parse_id(c.clip);
  if (!id) {
    wlog()->error("set-effect-param ignored: unparsable clip id clip={}", c.clip);
    return;
  }
  // The user interface names the parameter; the engine wants its position in
  // the catalogue entry of the effect at `index`.
  std::optional<std::size_t> param;
  // `clip` points into the engine's project, so it is read to resolve the parameter before any
  // edit is applied.
  const models::Clip* clip = engine.project().clip(ClipId{*id});
  if (clip != nullptr && index < clip->effects.size()) {
    if (const auto* def = models::effect_catalog::find(clip->effects[index].effect_id)) {
      // Stops at the first parameter whose id matches. With parameters "size" and "angle", a
      // command naming "angle" leaves `param` at 1, and that position is what the action carries.
      for (std::size_t i = 0; i < def->params.size() && !param; ++i) {
        if (def->params[i].id == c.param) param = i;
      }
    }
  }
  // One test catches four cases: no such clip, an index past its effects, an effect id the
  // catalogue lacks, and a name the effect doesn't have. Past this point `clip` is not null and
  // `index` is in range, which the selection branch relies on.
  if (!param) {
    wlog()->error("set-effect-param ignored: unknown param clip_id={} index={} param={}", *id,
                  index, c.param);
    return;
  }
  if (!c.also.empty()) {
    // Copied as a string because the callback compares it for other clips, and `clip` points into
    // the project that the edits change. `*param` can be reused for those clips since they are
    // matched on the same effect id, hence the same catalogue entry.
    const std::string kind = clip->effects[index].effect_id;
    (void)apply_to_selection(engine, c.clip, c.also, "set-effect-param", "change the effect", ctx,
                             [&](ClipId cid) -> std::optional<engine::Action> {
                               const models::Clip* other = engine.project().clip(cid);
                               if (other == nullptr) return std::nullopt;
                               const auto& chain = other->effects;
                               // The same position is tried first, so that with two effects of one
                               // kind on each clip, changing the second changes the second
                               // everywhere.
                               std::size_t at = index;
                               if (at >= chain.size() || chain[at].effect_id != kind) {
                                 // Otherwise the first effect of that kind is taken. With `index`
                                 // 2 and `kind` "blur", a clip whose effects are "glow", "blur"
                                 // has nothing at 2, so the search from 0 settles on 1.
                                 at = 0;
                                 while (at < chain.size() && chain[at].effect_id != kind) ++at;
                               }
                               // The search ran off the end: this clip has no effect of that kind,
                               // so it gets no action.
                               if (at >= chain.size()) return std::nullopt;
                               return engine::act::SetEffectParam{cid, at, *param, c.value};
                             });
    return;
  }
  single_action(
      engine, c.clip, "set-effect-param", "change the effect", ctx,
      [&](ClipId cid) {
        return engine::act::SetEffectParam{cid, index, *param, c.value};
      },
      [&](ClipId cid) {
        wlog()->info("set effect param clip_id={} index={} param={} value={}", cid.value, index,
                     c.param, c.value);
      },
      [&](ClipId cid, const std::string& error) {
        wlog()->error("set effect param failed: {} clip_id={} index={} param={} value={}", error,
                      cid.value, index, c.param, c.value);
      });
}

void handle_add_transition(engine::Engine& engine, const cmd::AddTransition& c,
                           WorkerContext& ctx) {
  // Stays empty when the command names no clip, which is a valid request: the junction is then
  // looked for without a selected clip. Only text that is present but unparsable ends the command.
  std::optional<ClipId> selected;
  if (!c.clip.empty()) {
    const auto id = parse_id(c.clip);
    if (!id) {
      wlog()->error("add-transition ignored: unparsable clip id clip={}", c.clip);
      return;
    }
    selected = ClipId{*id};
  }
  // Finds the clip the transition is put on, which need not be the one named in the command. A
  // failure here is told to the user in the junction's own words, before the engine is asked for
  // anything.
  const auto left = transition_junction(engine.project().timeline, selected, c.tick);
  if (!left) {
    wlog()->error("add transition failed: {} clip={} tick={} transition_id={}", left.error(), c.clip, c.tick,
                  c.transition_id);
    refuse_edit(engine, ctx.sink, "add the transition", left.error());
    return;
  }
  // `single_action` takes the id as text, so the one found is printed and parsed back. The
  // temporary string lives until the whole call returns, which keeps the `string_view` on it
  // valid.
  single_action(
      engine, std::to_string(left->value), "add-transition", "add the transition", ctx,
      [&](ClipId id) {
        return engine::act::AddTransition{id, c.transition_id};
      },
      [&](ClipId id) {
        wlog()->info("added transition clip_id={} transition_id={}", id.value, c.transition_id);
      },
      [&](ClipId id, const std::string& error) {
        wlog()->error("add transition failed: {} clip_id={} transition_id={}", error, id.value,
                      c.transition_id);
      });
}

void handle_remove_transition(engine::Engine& engine, const cmd::RemoveTransition& c,
                              WorkerContext& ctx) {
  // No junction is looked up as it is for an add: the clip id in the command goes to the engine as
  // it stands.
  single_action(
      engine, c.clip, "remove-transition", "remove the transition", ctx,
      [&](ClipId id) { return engine::act::RemoveTransition{id}; },
      [&](ClipId id) { wlog()->info("removed transition clip_id={}", id.value); },
      [&](ClipId id, const std::string& error) {
        wlog()->error("remove transition failed: {} clip_id={}", error, id.value);
      });
}

void handle_set_transition_duration(engine::Engine& engine, const cmd::SetTransitionDuration& c,
                                    WorkerContext& ctx) {
  single_action(
      engine, c.clip, "set-transition", "change the transition's length", ctx,
      [&](ClipId id) {
        // The duration is passed on as it came, with no lower limit applied here; whether it is
        // accepted is the engine's answer, reported through the failure callback.
        return engine::act::SetTransition{id, c.duration};
      },
      [&](ClipId id) {
        wlog()->info("set transition duration clip_id={} duration={}", id.value, c.duration);
      },
      [&](ClipId id, const std::string& error) {
        wlog()->error("set transition failed: {} clip_id={} duration={}", error, id.value,
                      c.duration);
      });
}

}  // namespace tarvane::workers
