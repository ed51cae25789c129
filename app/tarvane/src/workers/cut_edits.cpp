// Roll, slip and slide from the timeline's tools: the edit of the pressed
// clip and, while linkage is on, the same edit of its linked clips at the
// same edit point, as one undo step.

#include <algorithm>
#include <optional>
#include <vector>

#include "tarvane/models/cut_edits.hpp"
#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/two_up.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using models::ClipId;
using models::RationalTime;

namespace {

// One edge at the cut: a roll of two touching clips, or the trim of one
// clip's edge where no clip touches it on the other side.
struct CutPart {
  std::optional<ClipId> left;
  std::optional<ClipId> right;
};

bool has_part(const std::vector<CutPart>& parts, ClipId clip) {
  return std::any_of(parts.begin(), parts.end(),
                     [&](const CutPart& p) { return p.left == clip || p.right == clip; });
}

// The cut between `left` and `right` and, with `linked`, every linked clip
// of either that has an edge at the same time: each with the clip that
// touches it across the cut, where there is one.
std::vector<CutPart> cut_parts(const engine::Engine& engine, ClipId left, ClipId right, bool linked) {
  std::vector<CutPart> parts{{left, right}};
  if (!linked) return parts;
  const models::Project& p = engine.project();
  const std::int64_t cut = p.clip(right)->timeline.start.value;
  for (ClipId member : link_group(engine, left)) {
    const models::Clip* c = p.clip(member);
    if (c == nullptr || has_part(parts, member) || c->timeline.end_value() != cut) continue;
    parts.push_back({member, models::touching_clip_after(p, member)});
  }
  for (ClipId member : link_group(engine, right)) {
    const models::Clip* c = p.clip(member);
    if (c == nullptr || has_part(parts, member) || c->timeline.start.value != cut) continue;
    const std::optional<ClipId> before = models::touching_clip_before(p, member);
    if (before && has_part(parts, *before)) continue;
    parts.push_back({before, member});
  }
  return parts;
}

// Whether every clip linked to `clip` is among `edited`: the words heard
// under a picture move with it only when its sound moves too, as a move
// alone leaves them with that sound.
bool with_its_sound(const engine::Engine& engine, ClipId clip, const std::vector<ClipId>& edited) {
  return std::ranges::all_of(link_group(engine, clip), [&](ClipId member) {
    return std::ranges::find(edited, member) != edited.end();
  });
}

// The clip pressed goes first, so that when the file of one clip of its
// group has nothing more to show, the refusal names the pressed one if it
// is one of them.
std::vector<ClipId> pressed_first(std::vector<ClipId> group, ClipId pressed) {
  std::ranges::stable_partition(group, [&](ClipId member) { return member == pressed; });
  return group;
}

engine::Action part_action(const engine::Engine& engine, const CutPart& part, RationalTime at,
                           bool magnet, const std::vector<ClipId>& edited) {
  const models::Project& p = engine.project();
  const models::Rational rate = at.rate;
  if (part.left && part.right) {
    const bool text_follows = magnet && with_its_sound(engine, *part.left, edited) &&
                              with_its_sound(engine, *part.right, edited);
    return engine::act::RollEdit{*part.left, *part.right, at, text_follows};
  }
  if (part.left) {
    const models::TimeRange was = p.clip(*part.left)->timeline;
    return engine::act::TrimClip{*part.left, {was.start, {at.value - was.start.value, rate}}};
  }
  const models::TimeRange was = p.clip(*part.right)->timeline;
  return engine::act::TrimClip{*part.right, {at, {was.end_value() - at.value, rate}}};
}

std::string_view asked_words(cmd::CutEditKind kind) {
  switch (kind) {
    case cmd::CutEditKind::Roll: return "roll the edit";
    case cmd::CutEditKind::Slip: return "slip the clip";
    case cmd::CutEditKind::Slide: return "slide the clip";
  }
  return "edit the clip";
}

}  // namespace

// The pictures on the two sides of the edit point, as the edit would make
// them: the frames before and at the cut (roll), the clip's first and last
// (slip), the neighbours' frames next to the clip's new place (slide).
static void preview_cut_edit(engine::Engine& engine, const cmd::CutEdit& c, std::vector<engine::Action> actions,
                      const models::Clip& pressed, WorkerContext& ctx) {
  const models::Rational rate = engine.project().timeline.frame_rate;
  const std::int64_t length = pressed.timeline.duration.value;
  std::int64_t first = 0;
  std::int64_t second = 0;
  switch (c.kind) {
    case cmd::CutEditKind::Roll:
      first = std::max<std::int64_t>(c.tick - 1, 0);
      second = c.tick;
      break;
    case cmd::CutEditKind::Slip:
      first = pressed.timeline.start.value;
      second = pressed.timeline.start.value + std::max<std::int64_t>(length - 1, 0);
      break;
    case cmd::CutEditKind::Slide:
      first = std::max<std::int64_t>(c.tick - 1, 0);
      second = std::max<std::int64_t>(c.tick, 0) + length;
      break;
  }
  engine::PreviewFrame shown;
  auto tried = engine.with_trial(std::move(actions), [&] {
    auto left = ctx.frames.render(engine, RationalTime{first, rate});
    auto right = ctx.frames.render(engine, RationalTime{second, rate});
    if (left && right) shown = two_up(*left, *right);
  });
  // A drag past what a file has keeps showing the last pictures it could.
  if (!tried || shown.width == 0) return;
  deliver_frame(ctx.sink, std::move(shown));
}

void handle_cut_edit(engine::Engine& engine, const cmd::CutEdit& c, bool linkage, bool magnet,
                     WorkerContext& ctx) {
  const auto parsed = parse_id(c.clip);
  if (!parsed) {
    wlog()->error("cut edit ignored: unparsable clip id clip={}", c.clip);
    return;
  }
  const ClipId clip{*parsed};
  const models::Project& p = engine.project();
  const models::Clip* pressed = p.clip(clip);
  if (pressed == nullptr) {
    wlog()->error("cut edit ignored: clip not on the timeline clip_id={}", clip.value);
    return;
  }
  const models::Rational rate = p.timeline.frame_rate;
  const bool linked = linkage && !c.alone;
  std::vector<engine::Action> actions;
  switch (c.kind) {
    case cmd::CutEditKind::Roll: {
      const auto other = parse_id(c.other);
      if (!other || p.clip(ClipId{*other}) == nullptr) {
        wlog()->error("roll ignored: no clip after the cut clip_id={} other={}", clip.value, c.other);
        return;
      }
      const RationalTime at{std::max<std::int64_t>(c.tick, 0), rate};
      const std::vector<CutPart> parts = cut_parts(engine, clip, ClipId{*other}, linked);
      std::vector<ClipId> edited;
      for (const CutPart& part : parts) {
        for (const auto& side : {part.left, part.right}) {
          if (side) edited.push_back(*side);
        }
      }
      for (const CutPart& part : parts)
        actions.push_back(part_action(engine, part, at, magnet, edited));
      break;
    }
    case cmd::CutEditKind::Slip: {
      const std::vector<ClipId> targets =
          pressed_first(linked ? link_group(engine, clip) : std::vector{clip}, clip);
      const bool text_follows = magnet && with_its_sound(engine, clip, targets);
      for (ClipId target : targets) {
        actions.push_back(engine::act::SlipClip{target, RationalTime{c.tick, rate}, text_follows});
      }
      break;
    }
    case cmd::CutEditKind::Slide: {
      const std::int64_t delta = std::max<std::int64_t>(c.tick, 0) - pressed->timeline.start.value;
      const std::vector<ClipId> targets =
          pressed_first(linked ? link_group(engine, clip) : std::vector{clip}, clip);
      const bool text_follows = magnet && with_its_sound(engine, clip, targets);
      for (ClipId target : targets) {
        const models::Clip* t = p.clip(target);
        if (t == nullptr) continue;
        actions.push_back(engine::act::SlideClip{
            target, RationalTime{t->timeline.start.value + delta, rate}, text_follows});
      }
      break;
    }
  }
  if (c.preview) {
    preview_cut_edit(engine, c, std::move(actions), *pressed, ctx);
    return;
  }
  engine.begin_history_group();
  for (engine::Action& action : actions) {
    if (auto r = apply_action(engine, std::move(action)); !r) {
      wlog()->error("{} failed: {} clip_id={} tick={}", asked_words(c.kind), r.error(), clip.value, c.tick);
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, asked_words(c.kind), r.error());
      return;
    }
  }
  engine.end_history_group();
  wlog()->info("cut edit done: {} clip_id={} tick={} edits={} linkage={}", asked_words(c.kind), clip.value, c.tick,
               actions.size(), linked);
  publish_projection(engine, ctx.sink);
}

}  // namespace tarvane::workers
