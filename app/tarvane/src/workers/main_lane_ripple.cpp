// The ripples of the magnetic main lane and the linked clips they move. A
// ripple moves the linked partners of every clip of the lane it moves,
// whatever Link says, so every later picture keeps its sound beside it; Link
// says only whether the clips the user edits take their own partners along.

#include <fmt/format.h>

#include <algorithm>
#include <set>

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
  return apply_action(engine, engine::act::ShiftClips{track, RationalTime{from, rate}, RationalTime{delta, rate}, true,
                                                      std::move(staying)});
}

std::expected<void, std::string> later_partners_unlocked(const models::Project& project, TrackId lane,
                                                         std::int64_t from, const std::vector<ClipId>& staying) {
  const models::Track* lane_track = project.timeline.track(lane);
  if (lane_track == nullptr || project.timeline.main_lane() != lane) return {};
  std::set<std::uint64_t> groups;
  for (const models::Clip* c : lane_track->clips_sorted()) {
    if (c->link && c->timeline.start.value >= from) groups.insert(*c->link);
  }
  for (const TrackId id : project.timeline.order) {
    const models::Track* track = project.timeline.track(id);
    if (id == lane || track == nullptr || !track->locked) continue;
    for (const auto& [clip_id, clip] : track->clips) {
      if (!clip.link || !groups.contains(*clip.link) || std::ranges::find(staying, clip_id) != staying.end()) continue;
      return std::unexpected(fmt::format("a linked {} is on track TrackId#{}, which is locked; unlock it",
                                         track->kind == models::TrackKind::Audio ? "sound" : "clip", id.value));
    }
  }
  return {};
}

}  // namespace tarvane::workers
