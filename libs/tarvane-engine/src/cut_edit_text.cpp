// The text over the magnetic main lane through a roll, a slip or a slide of
// its clips: nothing moves in length, but frames of a neighbour go out and
// the slipped or slid clip's pictures move, so each caption stays over the
// words it says.
//
//   V1 (main)  |A ......|X .....|B .......|     X slid 10 right
//   T1         |"a"  |"x1" |"x2"|"b1"|"b2"|
//   after      |A ..........|X .....|B ...|
//              |"a"  |      |"x1" |"x2"|"b2"|   "b1" said B's frames that went out
//
// Text said over the frames that went out goes with them: at a clip's head a
// caption that goes on past them keeps its rest, at its tail (the clip's last
// words) it goes, and one held on into them from before ends at the clip's
// new end. Text that starts over the slid clip moves with it; over a slipped
// one it moves with its pictures inside the clip, and what they take past
// the clip's ends goes. Where a moved caption meets one that stays, the
// earlier ends where the later begins.

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "handlers.hpp"
#include "tarvane/models/ripple_partners.hpp"
#include "undo_steps.hpp"

namespace tarvane::engine::action {

namespace {

using models::ModelError;

struct Span {
  std::int64_t start = 0;
  std::int64_t end = 0;
};

// What becomes of the text over the frames that went out: none, it goes.
std::optional<std::optional<Span>> after_lost(const CutEditText::Lost& lost, Span text) {
  if (text.start >= lost.from && text.start < lost.to) {
    if (lost.head && text.end > lost.to) return std::optional{Span{lost.to, text.end}};
    return std::optional<Span>{};
  }
  if (!lost.head && text.start < lost.from && text.end > lost.from && text.end <= lost.to) {
    return std::optional{Span{text.start, lost.from}};
  }
  return std::nullopt;  // untouched
}

}  // namespace

EngineResult<StepPtr> cut_edit_text(EditContext& ctx, const CutEditText& edit) {
  const models::Rational rate = ctx.project.timeline.frame_rate;
  struct Moved {
    TrackId track;
    ClipId clip;
  };
  std::vector<Moved> moved;
  std::map<ClipId, std::optional<Span>> changed;  // of the text that stays; none: it goes
  models::for_each_lane_text(ctx.project.timeline, [&](TrackId track, const models::Clip& clip) {
    const Span span{clip.timeline.start.value, clip.timeline.end_value()};
    if (edit.delta != 0 && span.start >= edit.moved_from && span.start < edit.moved_to) {
      moved.push_back({track, clip.id});
    } else if (edit.lost) {
      if (const auto after = after_lost(*edit.lost, span)) changed[clip.id] = *after;
    }
  });
  if (moved.empty() && changed.empty()) return StepPtr{};

  std::vector<StepPtr> steps;
  const auto fail = [&](EngineError error) -> EngineResult<StepPtr> {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) (void)revert(std::move(*it), ctx);
    return std::unexpected(std::move(error));
  };
  const auto trim = [&](ClipId id, Span to) -> EngineResult<void> {
    auto step = edit_clip_state(ctx, id, [&](models::Project& p) {
      return p.trim_clip(id, TimeRange{{to.start, rate}, {to.end - to.start, rate}});
    });
    if (!step) return std::unexpected(step.error());
    steps.push_back(std::move(*step));
    return {};
  };
  // The moving text comes off its tracks first, out of the way of the rest.
  std::vector<models::Clip> taken;
  for (const Moved& m : moved) {
    taken.push_back(*ctx.project.clip(m.clip));
    auto off = remove_added_clip(ctx, m.clip);
    if (!off) return fail(off.error());
    steps.push_back(std::move(*off));
  }
  for (const auto& [id, to] : changed) {
    if (!to) {
      auto off = remove_added_clip(ctx, id);
      if (!off) return fail(off.error());
      steps.push_back(std::move(*off));
    } else if (auto ok = trim(id, *to); !ok) {
      return fail(ok.error());
    }
  }
  for (std::size_t i = 0; i < moved.size(); ++i) {
    models::Clip clip = std::move(taken[i]);
    std::int64_t start = clip.timeline.start.value + edit.delta;
    std::int64_t end = clip.timeline.end_value() + edit.delta;
    // Slipped past the clip's end or before its start, the words are not
    // shown any more; slipped across its start, what is left of them is.
    if (edit.inside && (start >= edit.moved_to || end <= edit.moved_from)) continue;
    if (edit.inside) start = std::max(start, edit.moved_from);
    const models::Track* track = ctx.project.timeline.track(moved[i].track);
    if (track == nullptr) return fail(EngineError::model(ModelError::unknown_clip(clip.id)));
    std::vector<std::pair<ClipId, Span>> met;
    for (const auto& [id, other] : track->clips) {
      const Span o{other.timeline.start.value, other.timeline.end_value()};
      if (o.start < end && o.end > start) met.push_back({id, o});
    }
    for (const auto& [id, o] : met) {
      if (o.start < start) {
        if (auto ok = trim(id, {o.start, start}); !ok) return fail(ok.error());
      } else if (o.start > start) {
        end = std::min(end, o.start);
      } else {
        return fail(EngineError::model(ModelError::overlap(moved[i].track)));
      }
    }
    clip.timeline = TimeRange{{start, rate}, {end - start, rate}};
    clip.fit_fades();
    const ClipId id = clip.id;
    if (auto back = lift(ctx.project.timeline.place_clip(moved[i].track, std::move(clip))); !back) {
      return fail(back.error());
    }
    steps.push_back(std::make_unique<RemoveClipStep>(id));
  }
  return std::make_unique<CompoundStep>(std::move(steps));
}

}  // namespace tarvane::engine::action
