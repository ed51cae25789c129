/*
 * Collects the target clips first, then makes one action per target inside a single history group,
 * so a failure part-way can be rolled back as a whole. The sound check filters only the extra
 * clips; the named clip goes in unfiltered, though `make` can still decline it.
 */
#include "workers/selection_look.hpp"

#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

// An unparsable id or a clip found on no track gives false, the same answer as a clip on a picture
// track.
bool is_sound_clip(const models::Project& project, std::string_view clip_text) {
  const auto id = parse_id(clip_text);
  if (!id) return false;
  const auto track_id = project.timeline.track_of_clip(models::ClipId{*id});
  const models::Track* track = track_id ? project.timeline.track(*track_id) : nullptr;
  return track != nullptr && track->kind == models::TrackKind::Audio;
}

bool apply_to_selection(engine::Engine& engine, std::string_view clip, const std::vector<std::string>& also,
                        std::string_view command, std::string_view asked, WorkerContext& ctx,
                        const LookAction& make) {
  const auto id = parse_id(clip);
  if (!id) {
    wlog()->error("{} ignored: unparsable clip id clip={}", command, clip);
    return false;
  }
  std::vector<models::ClipId> targets{models::ClipId{*id}};
  std::size_t left_alone = 0;
  for (const std::string& other : also) {
    const auto other_id = parse_id(other);
    // The named clip is already first in `targets`; if the selection lists it too, it would get
    // the edit twice.
    if (!other_id || *other_id == *id) continue;
    if (is_sound_clip(engine.project(), other)) {
      ++left_alone;
      continue;
    }
    targets.push_back(models::ClipId{*other_id});
  }
  engine.begin_history_group();
  std::size_t applied = 0;
  for (const models::ClipId target : targets) {
    auto action = make(target);
    if (!action) {
      ++left_alone;
      continue;
    }
    if (auto out = engine.apply(std::move(*action)); !out) {
      wlog()->error("{} failed: {} clip_id={}", command, out.error().message(), target.value);
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, asked, out.error().message());
      // If the third target fails, `applied` is 2 and those two edits have just been rolled back,
      // so the project is published again.
      if (applied > 0) publish_projection(engine, ctx.sink);
      return false;
    }
    ++applied;
  }
  // Also reached when `make` declined every target: `applied` is 0 and the result is still true.
  engine.end_history_group();
  wlog()->info("{} on the selection clips={} left_alone={}", command, applied, left_alone);
  publish_projection(engine, ctx.sink);
  return true;
}

}  // namespace tarvane::workers
