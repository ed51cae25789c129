// The magnet: its switch, and its packing that closes the gaps of the main
// lane; the switch and the packing undo and redo as one step. The packing
// moves the linked partners of every clip it moves by as much, so each
// picture keeps its sound beside it.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using models::RationalTime;

namespace {

// Puts the worker's magnet flag back to `value`; its inverse puts back the
// value it found.
class MagnetFlagStep final : public engine::UndoStep {
 public:
  MagnetFlagStep(bool& flag, bool value) : flag_(flag), value_(value) {}
  [[nodiscard]] std::string_view name() const override { return "MagnetFlagStep"; }

 protected:
  engine::EngineResult<engine::StepPtr> revert_self(engine::EditContext&) override {
    const bool found = flag_;
    flag_ = value_;
    return std::make_unique<MagnetFlagStep>(flag_, found);
  }

 private:
  bool& flag_;
  bool value_;
};

}  // namespace

bool main_lane_has_gap(const models::Project& project) {
  const auto lane = main_lane(project);
  if (!lane) return false;
  std::int64_t cursor = 0;
  for (const models::Clip* c : project.timeline.track(*lane)->clips_sorted()) {
    if (c->timeline.start.value > cursor) return true;
    cursor = std::max(cursor, c->timeline.end_value());
  }
  return false;
}

void handle_toggle_magnet(engine::Engine& engine, bool enabled, bool& magnet, WorkerContext& ctx) {
  const bool before = magnet;
  magnet = enabled;
  wlog()->info("main-track magnet toggled enabled={}", enabled);
  // A locked lane keeps its gaps: a locked track's clips stay where they are.
  const auto lane = main_lane(engine.project());
  if (!enabled || !lane || track_locked(engine.project(), *lane) ||
      !main_lane_has_gap(engine.project()))
    return;
  engine.begin_history_group();
  engine.record_step(std::make_unique<MagnetFlagStep>(magnet, before));
  // Joins the group and closes it; a failed packing rolls the whole group
  // back, the flag's step with it, but the switch the user made stands.
  pack_main_lane(engine, {}, ctx);
  magnet = enabled;
}

std::expected<void, std::string> close_lane_gaps(engine::Engine& engine,
                                                 const std::vector<models::ClipId>& staying,
                                                 bool text_follows) {
  const auto lane = main_lane(engine.project());
  if (!lane || track_locked(engine.project(), *lane)) return {};
  std::vector<std::pair<std::int64_t, std::int64_t>> clips;
  std::optional<std::int64_t> first_moved;
  std::int64_t end = 0;
  for (const models::Clip* c : engine.project().timeline.track(*lane)->clips_sorted()) {
    clips.emplace_back(c->timeline.start.value, c->timeline.duration.value);
    if (!first_moved && c->timeline.start.value > end) first_moved = c->timeline.start.value;
    end += c->timeline.duration.value;
  }
  // A sound on a locked track cannot follow its picture: nothing moves.
  if (first_moved) {
    if (auto free = later_partners_unlocked(engine.project(), *lane, *first_moved, staying); !free)
      return free;
  }
  std::int64_t cursor = 0;
  std::int64_t shift = 0;
  for (const auto& [start, duration] : clips) {
    const std::int64_t s = start - shift;
    if (cursor < s) {
      auto r = text_follows ? ripple_lane_with_text(engine, *lane, s, cursor - s, staying)
                            : ripple_track(engine, *lane, s, cursor - s, staying);
      if (!r) return r;
      shift = start - cursor;
    }
    cursor += duration;
  }
  return {};
}

void pack_main_lane(engine::Engine& engine, const std::vector<models::ClipId>& staying,
                    WorkerContext& ctx, std::string_view asked) {
  engine.begin_history_group();
  if (auto r = close_lane_gaps(engine, staying, false); !r) {
    wlog()->error("magnet pack refused: {}", r.error());
    engine.rollback_history_group();
    refuse_edit(engine, ctx.sink, asked, r.error());
    return;
  }
  engine.end_history_group();
  publish_projection(engine, ctx.sink);
}

}  // namespace tarvane::workers
