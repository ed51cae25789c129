// Adding and removing timeline markers.

#include <algorithm>

#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using models::RationalTime;

// Adds, removes and renames timeline markers. Each handler checks its command, hands one action to
// the engine and publishes the projection only when the marker was really changed. A refusal by
// the engine is logged and told to the user, while an id that does not parse, an unknown marker to
// rename or a second marker on the same tick is only logged.
void handle_add_marker(engine::Engine& engine, const cmd::AddMarker& c, WorkerContext& ctx) {
  // Only the lower-case names select a colour.
  std::optional<models::MarkerColor> color;
  for (auto k : {models::MarkerColor::Teal, models::MarkerColor::Blue, models::MarkerColor::Purple,
                 models::MarkerColor::Pink, models::MarkerColor::Red, models::MarkerColor::Orange,
                 models::MarkerColor::Yellow, models::MarkerColor::Green}) {
    // A name that matches none of these leaves `color` empty, and the marker is still added,
    // without a colour.
    if (c.color == models::to_string(k)) color = k;
  }
  // A negative tick becomes 0 before the look for a marker already there, so -5 is ignored when
  // tick 0 has one.
  const std::int64_t at = std::max<std::int64_t>(c.at_tick, 0);
  // M pressed again where a marker is marks that frame already: a second
  // flag would hide under the first, and a right press would seem to remove
  // neither.
  const auto& markers = engine.project().timeline.markers;
  if (std::any_of(markers.begin(), markers.end(),
                  [&](const models::Marker& m) { return m.tick.value == at; })) {
    wlog()->info("add-marker ignored: a marker is already at at_tick={}", at);
    return;
  }
  auto out = engine.apply(engine::act::AddMarker{RationalTime{at, ctx.tl_rate}, c.name, color});
  if (!out) {
    wlog()->error("add marker failed: {} at_tick={}", out.error().message(), c.at_tick);
    refuse_edit(engine, ctx.sink, "add the marker", out.error().message());
    return;
  }
  const engine::Change* change = out->change();
  // The new id is read from the change, so the kind is checked before change->id is used as a
  // marker's.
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
  // The marker is not looked up first; if the engine refuses the removal, its message is what the
  // user sees.
  if (auto out = engine.apply(engine::act::RemoveMarker{models::MarkerId{*id}}); !out) {
    wlog()->error("remove marker failed: {} marker_id={}", out.error().message(), *id);
    refuse_edit(engine, ctx.sink, "remove the marker", out.error().message());
    return;
  }
  wlog()->info("removed timeline marker marker_id={}", *id);
  publish_projection(engine, ctx.sink);
}

void handle_rename_marker(engine::Engine& engine, const cmd::RenameMarker& c, WorkerContext& ctx) {
  const auto id = parse_id(c.marker);
  if (!id) {
    wlog()->error("rename-marker ignored: unparsable marker id marker={}", c.marker);
    return;
  }
  // The pointer leads into the project that the edit below changes, so it is read only up to that
  // edit; the log line after it uses the parsed id.
  const models::Marker* marker = engine.project().timeline.marker(models::MarkerId{*id});
  if (marker == nullptr) {
    wlog()->error("rename-marker ignored: no marker marker_id={}", *id);
    return;
  }
  // The same name again ends here, with no action applied and nothing published.
  if (marker->name == c.name) return;
  // SetMarker carries the whole marker, so the present tick and colour are passed along; leaving
  // them out would change more than the name.
  if (auto out = engine.apply(engine::act::SetMarker{marker->id, marker->tick, c.name, marker->color}); !out) {
    wlog()->error("rename marker failed: {} marker_id={}", out.error().message(), *id);
    refuse_edit(engine, ctx.sink, "rename the marker", out.error().message());
    return;
  }
  wlog()->info("renamed timeline marker marker_id={}", *id);
  publish_projection(engine, ctx.sink);
}

}  // namespace tarvane::workers
