// The ripples of the magnetic main lane and the linked clips they move. A
// ripple moves the linked partners of every clip of the lane it moves,
// whatever Link says, so every later picture keeps its sound beside it; Link
// says only whether the clips the user edits take their own partners along.

#include <fmt/format.h>

#include <algorithm>

#include "tarvane/models/free_place.hpp"
#include "tarvane/models/ripple_partners.hpp"
#include "workers/handlers.hpp"

namespace tarvane::workers {

using models::ClipId;
using models::RationalTime;
using models::TrackId;

std::vector<ClipId> left_behind(const engine::Engine& engine, const std::vector<ClipId>& edited, bool linkage) {
  std::vector<ClipId> out;
  if (linkage) return out;
  for (const ClipId clip : edited) {
    for (const ClipId partner : link_group(engine, clip)) {
      if (std::ranges::find(edited, partner) == edited.end() && std::ranges::find(out, partner) == out.end()) {
        out.push_back(partner);
      }
    }
  }
  return out;
}

std::expected<void, std::string> ripple_track(engine::Engine& engine, TrackId track, std::int64_t from,
                                              std::int64_t delta, std::vector<ClipId> staying) {
  const models::Rational rate = engine.project().timeline.frame_rate;
  return apply_action(
      engine, engine::act::ShiftClips{track, RationalTime{from, rate}, RationalTime{delta, rate}, std::move(staying)});
}

std::expected<void, std::string> ripple_lane_with_text(engine::Engine& engine, TrackId lane,
                                                       std::int64_t from, std::int64_t delta,
                                                       std::vector<ClipId> staying) {
  const models::Rational rate = engine.project().timeline.frame_rate;
  return apply_action(
      engine, engine::act::ShiftClips{lane, RationalTime{from, rate}, RationalTime{delta, rate},
                                      std::move(staying), true});
}

std::expected<void, std::string> later_partners_unlocked(const models::Project& project, TrackId lane,
                                                         std::int64_t from, const std::vector<ClipId>& staying) {
  std::vector<ClipId> partners = models::ripple_partners(project.timeline, lane, from);
  std::erase_if(partners, [&](ClipId id) { return std::ranges::find(staying, id) != staying.end(); });
  const auto locked = models::locked_partner(project.timeline, partners);
  if (!locked) return {};
  return std::unexpected(
      models::locked_partner_words(project.timeline, *locked, fmt::format("TrackId#{}", locked->track.value)));
}

std::expected<TrackId, std::string> landing_track(engine::Engine& engine, TrackId own_id, const models::TimeRange& span,
                                                 std::optional<ClipId> skip) {
  const models::Project& p = engine.project();
  const models::Track* own = p.timeline.track(own_id);
  if (own == nullptr) return std::unexpected(std::string("the linked clip's track is gone"));
  // Rows from the top: the stack's order runs from the bottom.
  const std::vector<TrackId>& order = p.timeline.order;
  const std::size_t rows = order.size();
  const auto at_row = [&](std::size_t row) { return order[rows - 1 - row]; };
  std::size_t own_row = rows;
  for (std::size_t row = 0; row < rows; ++row) {
    if (at_row(row) == own_id) own_row = row;
  }
  const auto can_take = [&](std::size_t row) {
    const models::Track* t = p.timeline.track(at_row(row));
    if (t == nullptr || t->kind != own->kind || t->locked) return false;
    const auto busy = t->overlaps(span, skip);
    return busy && !*busy;
  };
  if (const auto row = models::landing_track(rows, own_row, can_take)) return at_row(*row);
  // Text goes on top, where it is drawn over the pictures.
  return create_track(engine, own->kind,
                      own->kind == models::TrackKind::Text ? 0 : static_cast<std::int64_t>(rows));
}

}  // namespace tarvane::workers
