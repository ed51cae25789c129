// The words of a refused edit, and its road to the window.

#include "workers/refusals.hpp"

#include <array>

#include <fmt/format.h>

#include "tarvane/models/id_text.hpp"
#include "workers/clip_projection.hpp"
#include "workers/posts.hpp"

namespace tarvane::workers {

namespace {

// The error kinds' names that lead some engine texts.
constexpr std::array<std::string_view, 2> kKindNames = {"invalid parameter: ", "invalid transform: "};

// Tracks and clips named as the timeline names them ("V2", "\"tone.mp4\"")
// instead of by their ids ("TrackId#3", "ClipId#1").
std::string with_timeline_names(const models::Project& project, std::string_view text) {
  return models::with_ids_named(text, [&](models::IdKind kind, std::uint64_t id) {
    if (kind == models::IdKind::Track) {
      const models::Track* track = project.timeline.track(models::TrackId{id});
      return track != nullptr ? track->name : std::string{};
    }
    const models::Clip* clip =
        kind == models::IdKind::Clip ? project.clip(models::ClipId{id}) : nullptr;
    return clip != nullptr ? fmt::format("\"{}\"", clip_info(*clip, project, {}).name) : std::string{};
  });
}

}  // namespace

std::string refusal_text(const models::Project& project, std::string_view asked, std::string_view reason) {
  for (const std::string_view kind : kKindNames) {
    if (reason.starts_with(kind)) reason.remove_prefix(kind.size());
  }
  std::string why = with_timeline_names(project, reason);
  if (why.empty()) return fmt::format("Couldn't {}.", asked);
  if (why.back() != '.') why.push_back('.');
  return fmt::format("Couldn't {}: {}", asked, why);
}

void refuse_edit(engine::Engine& engine, const UiSink& sink, std::string_view asked, std::string_view reason) {
  publish_projection(engine, sink);
  publish_refusal(sink, refusal_text(engine.project(), asked, reason));
}

}  // namespace tarvane::workers
