// The clips an edit added to the timeline, for the selection.

#include "workers/added_clips.hpp"

namespace tarvane::workers {

// Notes the clip ids on the timeline before an edit, then lists the clips whose ids are not in
// that set afterwards, so the set has to be taken before the edit runs.
std::set<models::ClipId> timeline_clip_ids(const models::Project& p) {
  std::set<models::ClipId> out;
  for (const models::TrackId track_id : p.timeline.order) {
    if (const models::Track* track = p.timeline.track(track_id)) {
      for (const models::Clip* clip : track->clips_sorted()) out.insert(clip->id);
    }
  }
  return out;
}

post::SelectPieces clips_added_since(const models::Project& p,
                                     const std::set<models::ClipId>& before) {
  post::SelectPieces out;
  for (const models::TrackId track_id : p.timeline.order) {
    const models::Track* track = p.timeline.track(track_id);
    if (track == nullptr) continue;
    for (const models::Clip* clip : track->clips_sorted()) {
      if (before.contains(clip->id)) continue;
      out.clips.push_back(clip->id);
      // Both lists grow together: entry i of each describes one clip. With 1 and 2 in `before` and
      // clip 5 new on track 7, clips gets 5 and tracks gets 7.
      out.tracks.push_back(track_id);
    }
  }
  return out;
}

}  // namespace tarvane::workers
