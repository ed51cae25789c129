#pragma once
// The clips an edit added to the timeline (a duplicate's copies, a paste's),
// found against the clips it held before, so that they become the selection.

#include <set>

#include "tarvane/models/ids.hpp"
#include "tarvane/models/project.hpp"
#include "workers/ui_post.hpp"

namespace tarvane::workers {

// Every clip on the timeline, by id.
[[nodiscard]] std::set<models::ClipId> timeline_clip_ids(const models::Project& p);

// The clips of `p` not among `before`, in track and timeline order; none
// after an edit that was refused and taken back.
[[nodiscard]] post::SelectPieces clips_added_since(const models::Project& p,
                                                   const std::set<models::ClipId>& before);

}  // namespace tarvane::workers
