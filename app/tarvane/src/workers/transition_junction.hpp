#pragma once
// Where a transition picked in the library goes: a junction, the cut between
// two touching clips of one track, named by its left clip.
//
//   selected clip:  [ L ][ S ][ R ]     the cut of S nearer the playhead
//                        ^    ^         (L|S or S|R; an equal distance
//                                        takes S|R)
//   no selection:   a cut under the playhead (on the main lane first, then
//                   from the top track down), else the cut of the main lane
//                   nearest the playhead
//
// Only pictures take a transition: a cut between sounds is passed over, and
// a selected sound is refused.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "tarvane/models/timeline.hpp"

namespace tarvane::workers {

// The left clip of the junction, or in the window's words why there is none.
[[nodiscard]] std::expected<models::ClipId, std::string> transition_junction(
    const models::Timeline& timeline, std::optional<models::ClipId> selected, std::int64_t playhead);

}  // namespace tarvane::workers
