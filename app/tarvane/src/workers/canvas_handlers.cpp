// Markers, track flags, canvas, fit and fill, undo and redo, and the magnet's
// packing of the main lane.

#include <algorithm>

#include "tarvane/engine/canvas.hpp"
#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using models::RationalTime;
using models::TrackId;

void handle_add_marker(engine::Engine& engine, const cmd::AddMarker& c, WorkerContext& ctx) {
  // Only the lower-case names select a colour.
  std::optional<models::MarkerColor> color;
  for (auto k : {models::MarkerColor::Teal, models::MarkerColor::Blue, models::MarkerColor::Purple,
                 models::MarkerColor::Pink, models::MarkerColor::Red, models::MarkerColor::Orange,
                 models::MarkerColor::Yellow, models::MarkerColor::Green}) {
    if (c.color == models::to_string(k)) color = k;
  }
  const std::int64_t at = std::max<std::int64_t>(c.at_tick, 0);
  auto out = engine.apply(engine::act::AddMarker{RationalTime{at, ctx.tl_rate}, c.name, color});
  if (!out) {
    wlog()->error("add marker failed: {} at_tick={}", out.error().message(), c.at_tick);
    return;
  }
  const engine::Change* change = out->change();
  if (change == nullptr || change->kind != engine::Change::Kind::CreatedMarker) {
    wlog()->error("unexpected add-marker outcome: {} at_tick={}", engine::debug_text(*out), c.at_tick);
    return;
  }
  wlog()->info("added timeline marker id={} at_tick={}", change->id, c.at_tick);
  publish_projection(engine, ctx.sink);
}

void handle_remove_marker(engine::Engine& engine, const cmd::RemoveMarker& c, WorkerContext& ctx) {
  const auto id = parse_id(c.marker);
  if (!id) {
    wlog()->error("remove-marker ignored: unparsable marker id marker={}", c.marker);
    return;
  }
  if (auto out = engine.apply(engine::act::RemoveMarker{models::MarkerId{*id}}); !out) {
    wlog()->error("remove marker failed: {} marker_id={}", out.error().message(), *id);
    return;
  }
  wlog()->info("removed timeline marker marker_id={}", *id);
  publish_projection(engine, ctx.sink);
}

void handle_set_track_flag(engine::Engine& engine, const cmd::SetTrackFlag& c, WorkerContext& ctx) {
  const auto id = parse_id(c.track);
  if (!id) {
    wlog()->error("set-track-flag ignored: unparsable track id track={}", c.track);
    return;
  }
  const TrackId track{*id};
  engine::Action action = engine::act::SetTrackEnabled{track, c.value};
  switch (c.flag) {
    case cmd::TrackFlag::Enabled: break;
    case cmd::TrackFlag::Muted: action = engine::act::SetTrackMuted{track, c.value}; break;
    case cmd::TrackFlag::Locked: action = engine::act::SetTrackLocked{track, c.value}; break;
    case cmd::TrackFlag::DuckSource: action = engine::act::SetTrackDuckSource{track, c.value}; break;
  }
  auto out = engine.apply(std::move(action));
  if (!out) {
    wlog()->error("set track flag failed: {} track_id={}", out.error().message(), track.value);
    return;
  }
  if (out->change() == nullptr || out->change()->kind != engine::Change::Kind::UpdatedTrack) {
    wlog()->error("unexpected set-track-flag outcome: {} track_id={}", engine::debug_text(*out), track.value);
    return;
  }
  wlog()->info("set track flag track_id={} value={}", track.value, c.value);
  publish_projection(engine, ctx.sink);
}

void handle_set_canvas(engine::Engine& engine, const cmd::SetCanvas& c, WorkerContext& ctx) {
  models::CanvasAspect aspect = models::CanvasAspect::Auto;
  if (c.aspect >= 0 && c.aspect <= 5) aspect = static_cast<models::CanvasAspect>(c.aspect);
  if (auto out = engine.apply(engine::act::SetCanvas{{aspect, c.background}}); !out) {
    wlog()->error("set canvas failed: {}", out.error().message());
    return;
  }
  wlog()->info("set canvas settings aspect={} background=[{}, {}, {}]", models::to_string(aspect), c.background[0],
               c.background[1], c.background[2]);
  publish_projection(engine, ctx.sink);
}

void handle_fit_fill(engine::Engine& engine, const cmd::FitFill& c, WorkerContext& ctx) {
  const auto id = parse_id(c.clip);
  if (!id) {
    wlog()->error("fit/fill ignored: unparsable clip id clip={}", c.clip);
    return;
  }
  const models::Project& p = engine.project();
  const models::Clip* clip = p.clip(models::ClipId{*id});
  const engine::Size canvas = engine::canvas_size(p);
  float content_w = 0.0f;
  float content_h = 0.0f;
  bool known = clip != nullptr;
  if (known) {
    if (const auto* m = clip->content.media()) {
      const models::MediaSource* media = p.media(m->media);
      known = media != nullptr;
      if (known) {
        content_w = static_cast<float>(media->width);
        content_h = static_cast<float>(media->height);
      }
    } else {
      content_w = static_cast<float>(canvas.width);
      content_h = static_cast<float>(canvas.height);
    }
  }
  const float visible_w = known ? content_w * clip->crop.w : 0.0f;
  const float visible_h = known ? content_h * clip->crop.h : 0.0f;
  if (!known || !(visible_w > 0.0f) || !(visible_h > 0.0f) || canvas.width == 0 || canvas.height == 0) {
    wlog()->error("fit/fill ignored: unknown clip or degenerate content clip_id={}", *id);
    return;
  }
  float scale = 1.0f;
  if (c.mode == cmd::FitMode::Fill) {
    const float sx = static_cast<float>(canvas.width) / visible_w;
    const float sy = static_cast<float>(canvas.height) / visible_h;
    scale = std::max(sx, sy) / std::min(sx, sy);
  }
  const double local = clip->local_offset(static_cast<double>(c.tick));
  models::ClipTransform t = clip->transform.sample(local);
  t.position = {0.0f, 0.0f};
  t.scale = scale;
  handle_set_transform(engine, c.clip, c.tick, t, ctx);
}

void handle_history_step(engine::Engine& engine, HistoryStep step, WorkerContext& ctx) {
  const bool redo = step == HistoryStep::Redo;
  const bool stepped = redo ? engine.redo() : engine.undo();
  wlog()->info("history step redo={} stepped={}", redo, stepped);
  publish_projection(engine, ctx.sink);
}

void pack_main_lane(engine::Engine& engine, WorkerContext& ctx) {
  const auto lane = main_lane(engine.project());
  if (!lane) return;
  const models::Rational rate = engine.project().timeline.frame_rate;
  std::vector<std::pair<std::int64_t, std::int64_t>> clips;
  for (const models::Clip* c : engine.project().timeline.track(*lane)->clips_sorted()) {
    clips.emplace_back(c->timeline.start.value, c->timeline.duration.value);
  }
  engine.begin_history_group();
  std::int64_t cursor = 0;
  std::int64_t shift = 0;
  for (const auto& [start, duration] : clips) {
    const std::int64_t s = start - shift;
    if (cursor < s) {
      if (auto r = apply_action(engine, engine::act::ShiftClips{*lane, RationalTime{s, rate},
                                                                RationalTime{cursor - s, rate}});
          !r) {
        wlog()->error("magnet pack failed: {} track={}", r.error(), lane->value);
        engine.rollback_history_group();
        publish_projection(engine, ctx.sink);
        return;
      }
      shift = start - cursor;
    }
    cursor += duration;
  }
  engine.end_history_group();
  publish_projection(engine, ctx.sink);
}

}  // namespace tarvane::workers
