// The ripples of the magnetic main lane and the linked clips they move. A
// ripple moves the linked partners of every clip of the lane it moves,
// whatever Link says, so every later picture keeps its sound beside it; Link
// says only whether the clips the user edits take their own partners along.

#include <fmt/format.h>

#include <algorithm>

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

std::expected<void, std::string> later_partners_unlocked(const models::Project& project, TrackId lane,
                                                         std::int64_t from, const std::vector<ClipId>& staying) {
  std::vector<ClipId> partners = models::ripple_partners(project.timeline, lane, from);
  std::erase_if(partners, [&](ClipId id) { return std::ranges::find(staying, id) != staying.end(); });
  const auto locked = models::locked_partner(project.timeline, partners);
  if (!locked) return {};
  return std::unexpected(
      models::locked_partner_words(project.timeline, *locked, fmt::format("TrackId#{}", locked->track.value)));
}

}  // namespace tarvane::workers
