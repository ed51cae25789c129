// What became of a snapshot's transitions after an edit.

#include "tarvane/models/transition_fates.hpp"

#include <algorithm>

namespace tarvane::models {

std::vector<TransitionFate> transition_fates(const TransitionsSnapshot& before,
                                             const Project& after) {
  std::vector<TransitionFate> out;
  for (const auto& [track_id, transitions] : before) {
    const Track* track = after.timeline.track(track_id);
    const std::vector<Transition> none;
    const std::vector<Transition>& now = track != nullptr ? track->transitions : none;
    for (const Transition& was : transitions) {
      if (std::ranges::any_of(
              now, [&](const Transition& t) { return t.left == was.left && t.right == was.right; }))
        continue;
      // A split hands the transition after a clip to the part after the cut,
      // which goes into the same clip.
      const auto handed = std::ranges::find_if(
          now, [&](const Transition& t) { return t.left == was.left || t.right == was.right; });
      if (handed != now.end()) {
        out.push_back({was, *handed, false});
        continue;
      }
      const bool both_stay = after.clip(was.left) != nullptr && after.clip(was.right) != nullptr;
      const bool meet = track != nullptr && track->abuts(was.left, was.right);
      out.push_back({was, std::nullopt, both_stay && !meet});
    }
  }
  return out;
}

std::string transition_kind_words(std::string_view transition_id) {
  std::string words(transition_id);
  std::ranges::replace(words, '_', ' ');
  return words;
}

}  // namespace tarvane::models
