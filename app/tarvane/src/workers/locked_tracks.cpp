// What the handlers ask of locked tracks before an edit: a locked track
// takes no clip and keeps its clips where they are, so an edit of a
// selection leaves its clips out, and the main lane, locked, stays as it is;
// an edit made with Link on that would change a partner there is refused,
// and a copy takes such a partner along.

#include <fmt/format.h>

#include <algorithm>

#include "workers/handlers.hpp"

namespace tarvane::workers {

bool track_locked(const models::Project& project, models::TrackId track) {
  const models::Track* t = project.timeline.track(track);
  return t != nullptr && t->locked;
}

std::expected<std::vector<std::string>, std::string> unlocked_clips(
    const models::Project& project, const std::vector<std::string>& clips) {
  std::vector<std::string> kept;
  std::optional<std::pair<models::ClipId, models::TrackId>> locked;
  for (const std::string& text : clips) {
    const auto id = parse_id(text);
    const auto track = id ? project.timeline.contains_clip(models::ClipId{*id}) : std::nullopt;
    if (track && track_locked(project, *track)) {
      if (!locked) locked.emplace(models::ClipId{*id}, *track);
      continue;
    }
    kept.push_back(text);
  }
  if (kept.empty() && locked) {
    return std::unexpected(
        fmt::format("ClipId#{} is on track TrackId#{}, which is locked; unlock it",
                    locked->first.value, locked->second.value));
  }
  return kept;
}

std::optional<std::string> locked_partner(const engine::Engine& engine, models::ClipId clip,
                                          std::span<const models::ClipId> along) {
  const models::Project& project = engine.project();
  for (const models::ClipId other : link_group(engine, clip)) {
    if (other == clip || std::ranges::find(along, other) != along.end()) continue;
    const auto track = project.timeline.contains_clip(other);
    const models::Track* t = track ? project.timeline.track(*track) : nullptr;
    if (t != nullptr && t->locked)
      return fmt::format(
          "a linked {} is on track TrackId#{}, which is locked; unlock it or turn Link off",
          t->kind == models::TrackKind::Audio ? "sound" : "clip", track->value);
  }
  return std::nullopt;
}

std::vector<std::string> with_locked_partners(const engine::Engine& engine,
                                              const std::vector<std::string>& clips) {
  std::vector<std::string> out = clips;
  const models::Project& project = engine.project();
  for (const std::string& text : clips) {
    const auto id = parse_id(text);
    if (!id) continue;
    for (const models::ClipId other : link_group(engine, models::ClipId{*id})) {
      const auto track = project.timeline.contains_clip(other);
      const std::string named = std::to_string(other.value);
      if (track && track_locked(project, *track) && std::ranges::find(out, named) == out.end())
        out.push_back(named);
    }
  }
  return out;
}

}  // namespace tarvane::workers
