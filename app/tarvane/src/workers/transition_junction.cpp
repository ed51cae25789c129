/*
 * Finds the cut a transition belongs to by deriving the cuts of a track from its sorted clips,
 * then choosing among them by the playhead. A selected clip limits the choice to its own two ends;
 * without one, the tracks are searched for an exact hit before the nearest cut of the main lane is
 * taken. Nothing is stored or changed, and failures come back as text.
 */
#include "workers/transition_junction.hpp"

#include <vector>

namespace tarvane::workers {

using models::ClipId;
using models::Timeline;
using models::Track;
using models::TrackId;

namespace {

struct Cut {
  ClipId left;
  std::int64_t at = 0;
};

// The cuts of a track, in time order.
std::vector<Cut> cuts_of(const Track& track) {
  std::vector<Cut> cuts;
  const auto clips = track.clips_sorted();
  for (std::size_t i = 1; i < clips.size(); ++i) {
    // Only an exact meeting counts: clips at 0–10, 10–25 and 30–40 give one cut, at 10.
    if (clips[i]->timeline.start.value == clips[i - 1]->timeline.end_value())
      cuts.push_back({clips[i - 1]->id, clips[i]->timeline.start.value});
  }
  return cuts;
}

// Subtracting as unsigned keeps ticks of opposite sign and great size from overflowing a signed
// result.
std::uint64_t distance(std::int64_t a, std::int64_t b) {
  return a < b ? static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a)
               : static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b);
}

// The cut nearest `playhead`; the later one of two equally near.
std::optional<Cut> nearest(const std::vector<Cut>& cuts, std::int64_t playhead) {
  std::optional<Cut> best;
  for (const Cut& cut : cuts) {
    // Cuts arrive in time order, so <= lets the later one win a tie: with cuts at 10 and 20 and
    // the playhead at 15, 20 replaces 10.
    if (!best || distance(cut.at, playhead) <= distance(best->at, playhead)) best = cut;
  }
  return best;
}

std::expected<ClipId, std::string> junction_of_clip(const Timeline& timeline, ClipId selected,
                                                    std::int64_t playhead) {
  const auto track_id = timeline.track_of_clip(selected);
  const Track* track = track_id ? timeline.track(*track_id) : nullptr;
  const models::Clip* clip = track != nullptr ? track->clip(selected) : nullptr;
  if (clip == nullptr) return std::unexpected("the selected clip is no longer on the timeline");
  if (track->kind == models::TrackKind::Audio)
    return std::unexpected("the selected clip is a sound, and a transition joins two pictures");
  std::vector<Cut> own;
  for (const Cut& cut : cuts_of(*track)) {
    // The first test finds the cut at the clip's end, the second the one at its start.
    if (cut.left == selected || cut.at == clip->timeline.start.value) own.push_back(cut);
  }
  if (const auto cut = nearest(own, playhead)) return cut->left;
  return std::unexpected("the selected clip meets no other clip on its track");
}

std::expected<ClipId, std::string> junction_at_playhead(const Timeline& timeline, std::int64_t playhead) {
  const std::optional<TrackId> lane = timeline.main_lane();
  std::vector<TrackId> tracks;
  if (lane) tracks.push_back(*lane);
  for (auto it = timeline.order.rbegin(); it != timeline.order.rend(); ++it) {
    // Without a main lane this holds for every track, so none is left out.
    if (*it != lane) tracks.push_back(*it);
  }
  for (const TrackId id : tracks) {
    const Track* track = timeline.track(id);
    if (track == nullptr || track->kind == models::TrackKind::Audio) continue;
    for (const Cut& cut : cuts_of(*track)) {
      if (cut.at == playhead) return cut.left;
    }
  }
  // Off a cut, only the main lane is considered, however near another track's cut lies.
  const Track* main = lane ? timeline.track(*lane) : nullptr;
  if (main != nullptr) {
    if (const auto cut = nearest(cuts_of(*main), playhead)) return cut->left;
  }
  return std::unexpected("no two clips meet on the main lane");
}

}  // namespace

std::expected<ClipId, std::string> transition_junction(const Timeline& timeline, std::optional<ClipId> selected,
                                                       std::int64_t playhead) {
  if (selected) return junction_of_clip(timeline, *selected, playhead);
  return junction_at_playhead(timeline, playhead);
}

}  // namespace tarvane::workers
