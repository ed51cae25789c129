// The words of a refused edit, and its road to the window.

#include "workers/refusals.hpp"

#include <array>
#include <cctype>
#include <charconv>

#include <fmt/format.h>

#include "workers/clip_projection.hpp"
#include "workers/posts.hpp"

namespace tarvane::workers {

namespace {

// The error kinds' names that lead some engine texts.
constexpr std::array<std::string_view, 2> kKindNames = {"invalid parameter: ", "invalid transform: "};

// `text` with every "<mark><n>" for which `name` gives a name replaced by it.
template <class Name>
std::string with_names(std::string_view text, std::string_view mark, const Name& name) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t found = text.find(mark, at);
    if (found == std::string_view::npos) {
      out.append(text.substr(at));
      break;
    }
    out.append(text.substr(at, found - at));
    const std::size_t digits = found + mark.size();
    std::size_t end = digits;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) != 0) ++end;
    std::uint64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + digits, text.data() + end, value);
    const std::string named = ec == std::errc{} && ptr == text.data() + end ? name(value) : std::string{};
    out.append(named.empty() ? text.substr(found, end - found) : std::string_view(named));
    at = end;
  }
  return out;
}

// Tracks and clips named as the timeline names them ("V2", "\"tone.mp4\"")
// instead of by their ids ("TrackId#3", "ClipId#1").
std::string with_timeline_names(const models::Project& project, std::string_view text) {
  const std::string tracks = with_names(text, "TrackId#", [&](std::uint64_t id) {
    const models::Track* track = project.timeline.track(models::TrackId{id});
    return track != nullptr ? track->name : std::string{};
  });
  return with_names(tracks, "ClipId#", [&](std::uint64_t id) {
    const models::Clip* clip = project.clip(models::ClipId{id});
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
