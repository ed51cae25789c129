/*
 * Writes a Change or an Outcome as one line of text, with ids wrapped in the name of their type,
 * such as Edited(Created(ClipId(7))). The Outcome overload visits the variant and passes the
 * change inside an edit on to the Change overload.
 */
#include "tarvane/engine/outcome.hpp"

#include <fmt/format.h>

namespace tarvane::engine {

std::string debug_text(const Change& change) {
  using K = Change::Kind;
  // A Change has one bare id, and its kind alone tells whether that names a clip, a track or a
  // marker. A new kind must therefore pick the matching lambda in the switch.
  auto clip = [&](const char* name) { return fmt::format("{}(ClipId({}))", name, change.id); };
  auto track = [&](const char* name) { return fmt::format("{}(TrackId({}))", name, change.id); };
  auto marker = [&](const char* name) { return fmt::format("{}(MarkerId({}))", name, change.id); };
  switch (change.kind) {
    case K::Created: return clip("Created");
    case K::CreatedTrack: return track("CreatedTrack");
    case K::Updated: return clip("Updated");
    case K::Removed: return clip("Removed");
    case K::RemovedTrack: return track("RemovedTrack");
    case K::ShiftedTrack: return track("ShiftedTrack");
    case K::UpdatedTrack: return track("UpdatedTrack");
    case K::CreatedMarker: return marker("CreatedMarker");
    case K::UpdatedMarker: return marker("UpdatedMarker");
    case K::RemovedMarker: return marker("RemovedMarker");
    case K::UpdatedCanvas: return "UpdatedCanvas";
  }
  // Reached when kind holds none of the listed values.
  return "UpdatedCanvas";
}

std::string debug_text(const Outcome& outcome) {
  struct Visitor {
    std::string operator()(const Outcome::Imported& o) const {
      // Doubled braces print as single ones in fmt: media 3 gives Imported { media: MediaId(3) }.
      return fmt::format("Imported {{ media: MediaId({}) }}", o.media.value);
    }
    std::string operator()(const Outcome::RemovedMedia& o) const {
      return fmt::format("RemovedMedia {{ media: MediaId({}) }}", o.media.value);
    }
    std::string operator()(const Outcome::Saved&) const { return "Saved"; }
    std::string operator()(const Outcome::Opened&) const { return "Opened"; }
    std::string operator()(const Outcome::Loaded&) const { return "Loaded"; }
    std::string operator()(const Outcome::Relinked& o) const {
      return fmt::format("Relinked {{ media: MediaId({}) }}", o.media.value);
    }
    std::string operator()(const Outcome::Exported& o) const {
      return fmt::format("Exported {{ stats: ExportStats {{ frames: {}, width: {}, height: {} }} }}",
                         o.stats.frames, o.stats.width, o.stats.height);
    }
    std::string operator()(const Outcome::Edited& o) const {
      return fmt::format("Edited({})", debug_text(o.change));
    }
  };
  // std::visit needs an overload for each alternative, so a new kind of outcome does not compile
  // until Visitor handles it.
  return std::visit(Visitor{}, outcome.value);
}

}  // namespace tarvane::engine
