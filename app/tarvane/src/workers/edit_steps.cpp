// Steps shared by the timeline edit handlers.

#include <algorithm>
#include <limits>

#include "tarvane/models/free_place.hpp"
#include "workers/handlers.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using models::ClipId;
using models::RationalTime;
using models::TrackId;
using models::TrackKind;

std::optional<TrackId> main_lane(const models::Project& project) { return project.timeline.main_lane(); }

// Keeps only success or the error's text. An edit whose new id is needed goes through `added_clip`
// or `create_track` instead, which read the change.
std::expected<void, std::string> apply_action(engine::Engine& engine, engine::Action action) {
  auto out = engine.apply(std::move(action));
  if (!out) return std::unexpected(out.error().message());
  return {};
}

std::string kind_name(TrackKind kind) { return std::string(models::to_string(kind)); }

std::expected<TrackId, std::string> create_track(engine::Engine& engine, TrackKind kind, std::int64_t row) {
  const auto& tl = engine.project().timeline;
  const auto n = static_cast<std::int64_t>(tl.order.size());
  // Saturating n - row: rows count from the top, stack indexes from the bottom.
  std::int64_t index = 0;
  // A negative row means above the top, index `n`. Handling it apart also keeps `n - row` from
  // overflowing for a very low row.
  if (row < 0) {
    index = n;
  } else {
    // With three tracks, row 0 gives index 3 (on top), row 1 gives 2 and row 3 gives 0 (at the
    // bottom); row 9 gives -6, which is clamped to 0.
    index = std::clamp<std::int64_t>(n - row, 0, n);
  }
  auto out = engine.apply(engine::act::AddTrack{kind, tl.new_track_name(kind), static_cast<std::size_t>(index)});
  if (!out) return std::unexpected(out.error().message());
  const engine::Change* change = out->change();
  // The engine's change is not undone here. The drop handlers call this inside a history group and
  // roll it back on an error.
  if (change == nullptr || change->kind != engine::Change::Kind::CreatedTrack) {
    return std::unexpected(fmt::format("unexpected add-track outcome: {}", engine::debug_text(*out)));
  }
  return TrackId{change->id};
}

// Does nothing for a track that is gone or still has clips. A failed removal is only logged, so
// the caller's edit stands with the empty track left in place.
void remove_track_if_empty(engine::Engine& engine, TrackId track) {
  const models::Track* t = engine.project().timeline.track(track);
  if (t == nullptr || !t->clips.empty()) return;
  if (auto r = apply_action(engine, engine::act::RemoveTrack{track}); !r) {
    wlog()->error("failed to remove emptied track: {} track={}", r.error(), track.value);
  }
}

namespace {

// The clips of link group `group`, track by track, that start at or after
// tick `from`.
std::vector<ClipId> group_from(const models::Project& p, std::uint64_t group, std::int64_t from) {
  std::vector<ClipId> out;
  for (TrackId id : p.timeline.order) {
    const models::Track* t = p.timeline.track(id);
    if (t == nullptr) continue;
    for (const models::Clip* other : t->clips_sorted()) {
      // The start alone decides: with `from` at 100, a clip over 80 to 120 is left out and one
      // starting at 100 is taken. A clip without a link never equals a group number.
      if (other->link == group && other->timeline.start.value >= from) out.push_back(other->id);
    }
  }
  return out;
}

}  // namespace

std::vector<ClipId> link_group(const engine::Engine& engine, ClipId clip) {
  const models::Clip* c = engine.project().clip(clip);
  // An unlinked or unknown clip is a group of one, so callers can loop over the result without a
  // special case. For an unknown id they still have to look the clip up, as the id is handed back
  // unchecked.
  if (c == nullptr || !c->link) return {clip};
  // The lowest possible tick lets every start through, so the whole group is listed, the clip
  // asked about included.
  return group_from(engine.project(), *c->link, std::numeric_limits<std::int64_t>::min());
}

std::vector<ClipId> later_side_of_cut(const engine::Engine& engine, std::uint64_t group,
                                      std::int64_t at, std::vector<ClipId> tails) {
  // The tails keep their place at the front. Nothing filters duplicates: an id in `tails` that the
  // group search also finds appears twice.
  const std::vector<ClipId> later = group_from(engine.project(), group, at);
  tails.insert(tails.end(), later.begin(), later.end());
  return tails;
}

namespace {

// Applies an action that adds one clip and gives the new clip's id.
std::expected<ClipId, std::string> added_clip(engine::Engine& engine, engine::Action action) {
  auto out = engine.apply(std::move(action));
  if (!out) return std::unexpected(out.error().message());
  const engine::Change* change = out->change();
  // Success without a created clip is reported as an error, but what the engine did stays done;
  // undoing it is up to the caller's history group.
  if (change == nullptr || change->kind != engine::Change::Kind::Created) {
    return std::unexpected(fmt::format("unexpected add outcome: {}", engine::debug_text(*out)));
  }
  return ClipId{change->id};
}

}  // namespace

std::expected<ClipId, std::string> add_clip_with_content(engine::Engine& engine, TrackId track,
                                                         const models::ClipSource& content, std::int64_t duration,
                                                         std::int64_t start) {
  const models::Rational rate = engine.project().timeline.frame_rate;
  engine::Action action;
  // For media the length comes from the source range and `duration` is ignored. Otherwise the
  // content is taken to be generated and dereferenced without a test, and `duration`, raised to at
  // least 1, sets the length.
  if (const auto* m = content.media()) {
    action = engine::act::AddClip{track, m->media, m->source, RationalTime{start, rate}};
  } else {
    action = engine::act::AddGenerated{
        track, *content.generated(),
        models::TimeRange{RationalTime{start, rate}, RationalTime{std::max<std::int64_t>(duration, 1), rate}}};
  }
  return added_clip(engine, std::move(action));
}

std::expected<ClipId, std::string> add_clip_copy(engine::Engine& engine, TrackId track, const models::Clip& clip,
                                                 std::int64_t start) {
  const models::Rational rate = engine.project().timeline.frame_rate;
  // The whole clip is handed over, with only the track and the start given anew.
  return added_clip(engine, engine::act::AddClipCopy{track, clip, RationalTime{start, rate}});
}

// `wanted` and `length` must be in timeline ticks, as the spans are, which is why a media drop
// converts its length first. Each span runs up to the tick where a touching clip would start.
std::int64_t first_fit(const models::Track& track, std::int64_t wanted, std::int64_t length) {
  std::vector<models::TickSpan> spans;
  for (const models::Clip* c : track.clips_sorted()) {
    spans.push_back({c->timeline.start.value, c->timeline.end_value()});
  }
  return models::first_free_start(spans, wanted, length);
}

}  // namespace tarvane::workers
