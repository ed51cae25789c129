// The text over the magnetic main lane follows what a ripple trim, delete
// or insert of the lane takes out or adds: captions and titles stay over the
// words and the pictures they were placed on.
//
//   V1 (main)  |A ....[tail]|B .....|      ripple trim of A's tail
//   T1         |"one" |"two" |"three"|
//   after      |A ....|B .....|
//              |"one" |"three"|            "two" lay over what went out
//
// A retime of a lane clip carries the text over it to where the clip now
// shows the same pictures, and the text after it on by its change in length.

#include <algorithm>
#include <cmath>
#include <tuple>

#include "handlers.hpp"
#include "tarvane/models/retime.hpp"
#include "tarvane/models/ripple_partners.hpp"
#include "undo_steps.hpp"

namespace tarvane::engine::action {

std::vector<ClipId> following_text(const models::Timeline& timeline, std::int64_t from) {
  std::vector<ClipId> out;
  models::for_each_lane_text(timeline, [&](TrackId, const models::Clip& clip) {
    if (clip.timeline.start.value >= from) out.push_back(clip.id);
  });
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
  models::for_each_lane_text(ctx.project.timeline, [&](TrackId, const models::Clip& clip) {
    const ClipId id = clip.id;
    const std::int64_t start = clip.timeline.start.value;
    const std::int64_t end = clip.timeline.end_value();
    if (end <= from || start >= to) return;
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
  });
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

EngineResult<StepPtr> retime_following_text(EditContext& ctx, const models::Clip& before,
                                            const models::Clip& after) {
  const models::Rational rate = ctx.project.timeline.frame_rate;
  const std::int64_t start = before.timeline.start.value;
  const std::int64_t old_end = before.timeline.end_value();
  const std::int64_t old_length = std::max<std::int64_t>(before.timeline.duration.value, 1);
  const std::int64_t new_length = after.timeline.duration.value;
  const std::int64_t change = new_length - before.timeline.duration.value;
  // A change of direction has no picture order to keep: the text keeps its
  // place in the clip's length instead.
  const bool same_direction = before.reversed == after.reversed;
  // Where a boundary between two ticks of the lane lies after the retime.
  const auto moved = [&](std::int64_t t) -> std::int64_t {
    if (t <= start) return t;
    if (t >= old_end) return t + change;
    const double x = static_cast<double>(t - start) / static_cast<double>(old_length);
    const double y = same_direction ? models::position_of_same_picture(after, before, x) : x;
    return start + std::clamp<std::int64_t>(std::llround(y * static_cast<double>(new_length)), 0,
                                            new_length);
  };
  struct Placed {
    TrackId track;
    std::int64_t start;
    std::int64_t end;
    ClipId clip;
  };
  std::vector<Placed> placed;
  models::for_each_lane_text(ctx.project.timeline, [&](TrackId track, const models::Clip& clip) {
    const std::int64_t s = clip.timeline.start.value;
    const std::int64_t e = clip.timeline.end_value();
    if (e <= start) return;
    const std::int64_t to = moved(s);
    const std::int64_t end = std::max(moved(e), to + 1);
    if (to != s || end != e) placed.push_back({track, to, end, clip.id});
  });
  if (placed.empty()) return StepPtr{};
  // A caption a strong speed-up leaves shorter than a tick keeps one, and
  // the next caption on its track starts after it.
  std::ranges::sort(placed, [](const Placed& a, const Placed& b) {
    return std::tie(a.track, a.start, a.clip) < std::tie(b.track, b.start, b.clip);
  });
  for (std::size_t i = 1; i < placed.size(); ++i) {
    Placed& p = placed[i];
    if (p.track != placed[i - 1].track || p.start >= placed[i - 1].end) continue;
    p.start = placed[i - 1].end;
    p.end = std::max(p.end, p.start + 1);
  }
  // All of them come off their tracks before any goes back, so that none
  // meets another on the way.
  std::vector<StepPtr> steps;
  const auto undo = [&] {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) (void)revert(std::move(*it), ctx);
  };
  std::vector<models::Clip> taken;
  for (const Placed& p : placed) {
    const models::Clip was = *ctx.project.clip(p.clip);
    auto off = remove_added_clip(ctx, p.clip);
    if (!off) {
      undo();
      return std::unexpected(off.error());
    }
    steps.push_back(std::move(*off));
    models::Clip clip = was;
    clip.timeline = TimeRange{{p.start, rate}, {p.end - p.start, rate}};
    // An animated title's keys stay over the pictures they were set on.
    models::map_keys(
        clip, [&](std::int64_t key) { return moved(was.timeline.start.value + key) - p.start; });
    clip.fit_fades();
    taken.push_back(std::move(clip));
  }
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const ClipId id = taken[i].id;
    if (auto back = lift(ctx.project.timeline.place_clip(placed[i].track, std::move(taken[i])));
        !back) {
      undo();
      return std::unexpected(back.error());
    }
    steps.push_back(std::make_unique<RemoveClipStep>(id));
  }
  return std::make_unique<CompoundStep>(std::move(steps));
}

}  // namespace tarvane::engine::action
