// The words of a refused edit, and its road to the window.

#include "workers/refusals.hpp"

#include <array>
#include <cctype>
#include <charconv>

#include <fmt/format.h>

#include "workers/posts.hpp"

namespace tarvane::workers {

namespace {

// The error kinds' names that lead some engine texts.
constexpr std::array<std::string_view, 2> kKindNames = {"invalid parameter: ", "invalid transform: "};

// `text` with every "TrackId#<n>" of a track of the project replaced by
// that track's name.
std::string with_track_names(const models::Project& project, std::string_view text) {
  constexpr std::string_view kMark = "TrackId#";
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t mark = text.find(kMark, at);
    if (mark == std::string_view::npos) {
      out.append(text.substr(at));
      break;
    }
    out.append(text.substr(at, mark - at));
    const std::size_t digits = mark + kMark.size();
    std::size_t end = digits;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) != 0) ++end;
    std::uint64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data() + digits, text.data() + end, value);
    const models::Track* track =
        ec == std::errc{} && ptr == text.data() + end ? project.timeline.track(models::TrackId{value}) : nullptr;
    if (track != nullptr && !track->name.empty()) {
      out.append(track->name);
    } else {
      out.append(text.substr(mark, end - mark));
    }
    at = end;
  }
  return out;
}

}  // namespace

std::string refusal_text(const models::Project& project, std::string_view asked, std::string_view reason) {
  for (const std::string_view kind : kKindNames) {
    if (reason.starts_with(kind)) reason.remove_prefix(kind.size());
  }
  std::string why = with_track_names(project, reason);
  if (why.empty()) return fmt::format("Couldn't {}.", asked);
  if (why.back() != '.') why.push_back('.');
  return fmt::format("Couldn't {}: {}", asked, why);
}

void refuse_edit(engine::Engine& engine, const UiSink& sink, std::string_view asked, std::string_view reason) {
  publish_projection(engine, sink);
  publish_refusal(sink, refusal_text(engine.project(), asked, reason));
}

}  // namespace tarvane::workers
