/*
 * Rewrites each mark, '#' and digits in a text to what the callback returns for that kind and
 * number. The scan moves from one '#' to the next, and whatever does not match is copied
 * unchanged.
 */
#include "tarvane/models/id_text.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <utility>

#include "tarvane/models/ids.hpp"

namespace tarvane::models {

namespace {

constexpr std::array<std::pair<std::string_view, IdKind>, 4> kMarks = {{
    {ClipIdTag::name, IdKind::Clip},
    {MediaIdTag::name, IdKind::Media},
    {TrackIdTag::name, IdKind::Track},
    {MarkerIdTag::name, IdKind::Marker},
}};

}  // namespace

std::string with_ids_named(std::string_view text,
                           const std::function<std::string(IdKind, std::uint64_t)>& name) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t hash = text.find('#', at);
    if (hash == std::string_view::npos) break;
    // The kind's name right before the '#', and the digits right after it.
    std::size_t start = hash;
    std::optional<IdKind> kind;
    for (const auto& [mark, k] : kMarks) {
      // Counting from at keeps a mark from reaching back into text already copied or replaced.
      if (hash >= at + mark.size() && text.substr(hash - mark.size(), mark.size()) == mark) {
        start = hash - mark.size();
        kind = k;
        break;
      }
    }
    std::size_t end = hash + 1;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) != 0) ++end;
    std::uint64_t value = 0;
    // Digits too large for 64 bits set ec, so name is not called and the text stays.
    const auto [ptr, ec] = std::from_chars(text.data() + hash + 1, text.data() + end, value);
    const std::string named =
        kind && end > hash + 1 && ec == std::errc{} && ptr == text.data() + end ? name(*kind, value)
                                                                                : std::string{};
    // An empty name also means no replacement; copying stops after the '#', and the digits follow
    // as ordinary text.
    if (named.empty()) {
      out.append(text.substr(at, hash + 1 - at));
      at = hash + 1;
      continue;
    }
    // With a four-byte mark, '#' at 10 and two digits, start is 6 and the scan resumes at 13.
    out.append(text.substr(at, start - at));
    out.append(named);
    at = end;
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace tarvane::models
