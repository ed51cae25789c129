// The text over the magnetic main lane follows what a ripple trim, delete
// or insert of the lane takes out or adds: captions and titles stay over the
// words and the pictures they were placed on.
//
//   V1 (main)  |A ....[tail]|B .....|      ripple trim of A's tail
//   T1         |"one" |"two" |"three"|
//   after      |A ....|B .....|
//              |"one" |"three"|            "two" lay over what went out

#include <algorithm>

#include "handlers.hpp"
#include "undo_steps.hpp"

namespace tarvane::engine::action {

namespace {

// Whether `clip` of `track` follows the main lane: text on a track that is
// not locked, in no link group (a linked clip moves with its partners).
bool follows_lane(const models::Track& track, const models::Clip& clip) {
  return track.kind == models::TrackKind::Text && !track.locked && !clip.link;
}

}  // namespace

std::vector<ClipId> following_text(const models::Timeline& timeline, std::int64_t from) {
  std::vector<ClipId> out;
  for (const auto& [track_id, track] : timeline.tracks) {
    if (track.kind != models::TrackKind::Text || track.locked) continue;
    for (const auto& [id, clip] : track.clips) {
      if (follows_lane(track, clip) && clip.timeline.start.value >= from) out.push_back(id);
    }
  }
  return out;
}

EngineResult<StepPtr> cut_following_text(EditContext& ctx, std::int64_t from, std::int64_t to) {
  struct Cut {
    ClipId clip;
    std::optional<TimeRange> kept;  // none: the whole clip goes
  };
  const models::Rational rate = ctx.project.timeline.frame_rate;
  const std::int64_t length = to - from;
  std::vector<Cut> cuts;
  for (const auto& [track_id, track] : ctx.project.timeline.tracks) {
    if (track.kind != models::TrackKind::Text || track.locked) continue;
    for (const auto& [id, clip] : track.clips) {
      const std::int64_t start = clip.timeline.start.value;
      const std::int64_t end = clip.timeline.end_value();
      if (!follows_lane(track, clip) || end <= from || start >= to) continue;
      const auto kept = [rate](std::int64_t s, std::int64_t d) {
        return std::optional<TimeRange>{TimeRange{{s, rate}, {d, rate}}};
      };
      if (start < from && end > to) {
        cuts.push_back({id, kept(start, end - start - length)});  // shown on across the join
      } else if (start < from) {
        cuts.push_back({id, kept(start, from - start)});
      } else if (end > to) {
        cuts.push_back({id, kept(to, end - to)});  // then moved back with what follows
      } else {
        cuts.push_back({id, std::nullopt});
      }
    }
  }
  std::vector<StepPtr> steps;
  for (const Cut& cut : cuts) {
    EngineResult<StepPtr> step =
        cut.kept
            ? edit_clip_state(ctx, cut.clip,
                              [&](models::Project& p) { return p.trim_clip(cut.clip, *cut.kept); })
            : remove_added_clip(ctx, cut.clip);
    if (!step) {
      for (auto it = steps.rbegin(); it != steps.rend(); ++it) (void)revert(std::move(*it), ctx);
      return std::unexpected(step.error());
    }
    steps.push_back(std::move(*step));
  }
  if (steps.empty()) return StepPtr{};
  return std::make_unique<CompoundStep>(std::move(steps));
}

}  // namespace tarvane::engine::action
