#pragma once
// What an edit did to the transitions it did not name: the ones that went
// (a retime or a trim that parts two clips, a clip removed) and the ones it
// handed to another clip (a split gives the transition after a clip to its
// part after the cut). The assistant and the window both tell of them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvane/models/project.hpp"
#include "tarvane/models/transition.hpp"

namespace tarvane::models {

struct TransitionFate {
  Transition was;
  // The same transition between other clips; absent when it went.
  std::optional<Transition> now;
  // It went because its two clips, both still there, no longer meet.
  bool parted = false;
  friend bool operator==(const TransitionFate&, const TransitionFate&) = default;
};

// The transitions of `before` (a snapshot taken before an edit) that `after`
// no longer has as they were, in snapshot order.
[[nodiscard]] std::vector<TransitionFate> transition_fates(const TransitionsSnapshot& before,
                                                           const Project& after);

// The kind of transition in words: "crossfade", "dip to black".
[[nodiscard]] std::string transition_kind_words(std::string_view transition_id);

}  // namespace tarvane::models
