#pragma once
// Where captions go on the timeline: the text track they take and their
// clips in whole ticks, so that the window's command, the assistant's tool
// and an imported SubRip file place them alike.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tarvane/models/caption_groups.hpp"
#include "tarvane/models/timeline.hpp"

namespace tarvane::models {

struct CaptionClip {
  std::string text;
  std::int64_t start = 0;     // timeline ticks
  std::int64_t duration = 0;  // >= 1
  friend bool operator==(const CaptionClip&, const CaptionClip&) = default;
};

struct CaptionPlacement {
  // The lowest text track on which every caption lies free of other clips;
  // none: a new text track on top of the others.
  std::optional<TrackId> track;
  std::vector<CaptionClip> clips;  // in order, none overlapping the next
};

// `captions` (in order) in ticks of the timeline's rate, each at least one
// tick long and none starting before the one before ends.
[[nodiscard]] CaptionPlacement place_captions(const Timeline& timeline, std::span<const Caption> captions);

// The text clips of the timeline's text tracks as captions, in timeline
// seconds, by start (the upper track first at the same start). A hidden
// track's clips count too: hiding the captions is how a movie goes out
// without them in its picture and with them beside it.
[[nodiscard]] std::vector<Caption> timeline_captions(const Timeline& timeline);

}  // namespace tarvane::models
