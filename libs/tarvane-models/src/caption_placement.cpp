// Captions put in ticks and on a text track.

#include "tarvane/models/caption_placement.hpp"

#include <algorithm>

namespace tarvane::models {

CaptionPlacement place_captions(const Timeline& timeline, std::span<const Caption> captions) {
  CaptionPlacement out;
  const Rational rate = timeline.frame_rate;
  std::int64_t last_end = INT64_MIN;
  for (const Caption& c : captions) {
    // A caption starting before the previous end is pushed to it: after an end of 48, a start of
    // 47 becomes 48.
    const std::int64_t start = std::max(seconds_to_ticks(c.start, rate), last_end);
    // At least one tick long, even when both times convert to the same tick or the push above went
    // past the end.
    const std::int64_t end = std::max(seconds_to_ticks(c.end, rate), start + 1);
    out.clips.push_back({c.text, start, end - start});
    last_end = end;
  }
  for (const TrackId id : timeline.order) {
    const Track* track = timeline.track(id);
    if (track == nullptr || track->kind != TrackKind::Text || track->locked) continue;
    // An overlap test that fails counts as taken. With no clips at all, the first unlocked text
    // track is chosen.
    const bool free = std::none_of(out.clips.begin(), out.clips.end(), [&](const CaptionClip& c) {
      const auto taken = track->overlaps(TimeRange{{c.start, rate}, {c.duration, rate}}, std::nullopt);
      return !taken || *taken;
    });
    if (free) {
      out.track = id;
      break;
    }
  }
  return out;
}

std::vector<Caption> timeline_captions(const Timeline& timeline) {
  std::vector<Caption> out;
  const Rational rate = timeline.frame_rate;
  for (auto id = timeline.order.rbegin(); id != timeline.order.rend(); ++id) {
    const Track* track = timeline.track(*id);
    if (track == nullptr || track->kind != TrackKind::Text) continue;
    for (const Clip* clip : track->clips_sorted()) {
      const Generator* generated = clip->content.generated();
      const auto* text = generated != nullptr ? generated->get_if<Generator::Text>() : nullptr;
      if (text == nullptr) continue;
      out.push_back({text->content, ticks_to_seconds(clip->timeline.start.value, rate),
                     ticks_to_seconds(clip->timeline.end_value(), rate)});
    }
  }
  // Stable, so captions starting together keep the reversed track order of the loop above.
  std::stable_sort(out.begin(), out.end(), [](const Caption& a, const Caption& b) { return a.start < b.start; });
  return out;
}

}  // namespace tarvane::models
