// Multicam clips from the clip menu and the angle keys: the engine's edits,
// and the player's grid of every angle over a multicam clip.

#include <fmt/format.h>

#include "tarvane/models/multicam.hpp"
#include "workers/angle_grid.hpp"
#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using models::ClipId;
using models::RationalTime;

namespace {

// The piece of a multicam clip on the main lane at `tick`, if any.
const models::Clip* piece_at(const models::Project& p, std::int64_t tick) {
  // A timeline may have no main lane, and a lane id may find no track; both end as a null track
  // and so as no piece.
  const auto lane = p.timeline.main_lane();
  const models::Track* track = lane ? p.timeline.track(*lane) : nullptr;
  if (track == nullptr) return nullptr;
  // The tick counts frames at the timeline's own rate. The lookup can come back empty or hold a
  // null pointer, so both are tested before the clip is read, and an ordinary clip under the tick
  // counts as no piece.
  auto clip = track->clip_at(RationalTime{tick, p.timeline.frame_rate});
  if (!clip || *clip == nullptr || !(*clip)->multicam) return nullptr;
  return *clip;
}

// The words complete the refusal shown to the user, so each is a bare verb phrase that starts in
// lower case.
std::string_view asked_for(cmd::MulticamEditKind kind) {
  switch (kind) {
    case cmd::MulticamEditKind::Make: return "make a multicam clip";
    case cmd::MulticamEditKind::CutToAngle: return "cut to the angle";
    case cmd::MulticamEditKind::AudioAngle: return "take the sound from that angle";
    case cmd::MulticamEditKind::Flatten: return "flatten the multicam clip";
  }
  // Reached only by a value outside the enumerators above, since each of them returns from the
  // switch.
  return "edit the multicam clip";
}

}  // namespace

// Every id is resolved before anything is applied, so one unknown clip drops the whole request and
// leaves the project as it was. Make takes all the clips; the other kinds act on the first alone.
void handle_multicam_edit(engine::Engine& engine, const cmd::MulticamEdit& c, WorkerContext& ctx) {
  const models::Project& p = engine.project();
  std::vector<ClipId> clips;
  for (const std::string& text : c.clips) {
    const auto id = parse_id(text);
    if (!id || p.clip(ClipId{*id}) == nullptr) {
      wlog()->error("multicam edit ignored: unknown clip clip={}", text);
      return;
    }
    clips.push_back(ClipId{*id});
  }
  if (clips.empty()) {
    wlog()->info("multicam edit ignored: no clip");
    return;
  }
  const RationalTime at{c.tick, p.timeline.frame_rate};
  // Make's action is the starting value, which its case leaves in place. The other cases call
  // front(), which needs the check above that the list is not empty.
  engine::Action action = engine::act::MakeMulticam{clips};
  switch (c.kind) {
    case cmd::MulticamEditKind::Make: break;
    case cmd::MulticamEditKind::CutToAngle: action = engine::act::CutToAngle{clips.front(), at, c.angle}; break;
    case cmd::MulticamEditKind::AudioAngle: action = engine::act::SetAudioAngle{clips.front(), c.angle}; break;
    case cmd::MulticamEditKind::Flatten: action = engine::act::FlattenMulticam{clips.front()}; break;
  }
  // The projection is published only after the edit is accepted; a refusal returns first, with the
  // engine's reason passed on to the user.
  auto out = engine.apply(std::move(action));
  if (!out) {
    wlog()->info("multicam edit refused: {} kind={} clip={}", out.error().message(), static_cast<int>(c.kind),
                 clips.front().value);
    refuse_edit(engine, ctx.sink, asked_for(c.kind), out.error().message());
    return;
  }
  wlog()->info("multicam edit kind={} clip={} tick={} angle={}", static_cast<int>(c.kind), clips.front().value,
               c.tick, c.angle);
  publish_projection(engine, ctx.sink);
}

std::optional<engine::PreviewFrame> multicam_grid_frame(engine::Engine& engine, WorkerContext& ctx,
                                                        std::int64_t tick) {
  // A source shown in the player takes the timeline's place there, so no grid is made over it.
  if (engine.source_view) return std::nullopt;
  const models::Clip* piece = piece_at(engine.project(), tick);
  if (piece == nullptr) return std::nullopt;
  // What the loop needs is copied out of the piece first: the trials below edit the project that
  // the pointer leads into, so it is not read again once they begin.
  const ClipId id = piece->id;
  const RationalTime start = piece->timeline.start;
  const std::size_t count = piece->multicam->angles.size();
  const std::size_t shown = piece->multicam->angle;
  const RationalTime time{tick, ctx.tl_rate};
  std::vector<engine::PreviewFrame> angles(count);
  for (std::size_t i = 0; i < count; ++i) {
    // A failed render leaves the default frame in its slot, so the index of each picture still
    // matches its angle.
    const auto render = [&] {
      if (auto frame = ctx.frames.render(engine, time)) angles[i] = std::move(*frame);
    };
    // The angle on show needs no trial, the project already being in that state. With 4 angles and
    // angle 2 shown, 0, 1 and 3 are rendered through trials and 2 directly.
    if (i == shown) {
      render();
      continue;
    }
    // Each other angle is the same project with the piece showing it, tried
    // and taken back; an angle with no pictures there stays black.
    (void)engine.with_trial({engine::act::CutToAngle{id, start, static_cast<std::uint32_t>(i)}}, render);
  }
  // A grid of width 0 holds no picture and is reported as none.
  engine::PreviewFrame grid = angle_grid(angles, shown);
  if (grid.width == 0) return std::nullopt;
  return grid;
}

}  // namespace tarvane::workers
