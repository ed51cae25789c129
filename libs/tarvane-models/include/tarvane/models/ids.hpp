/*
 * Gives each kind of record its own id type around one 64-bit number, so a ClipId does not convert
 * to a TrackId though both hold the same data. The tag supplies only the display prefix; comparing
 * and hashing use the number alone.
 */
#pragma once
// Identifiers of the records that other records point to.

#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace tarvane::models {

// One unsigned 64-bit number and nothing else. Displays as "ClipId#7".
template <class Tag>
struct BasicId {
  // The id counters start at 1, so a default-made id equals no drawn one.
  std::uint64_t value = 0;

  friend constexpr auto operator<=>(const BasicId&, const BasicId&) = default;
};

struct ClipIdTag { static constexpr std::string_view name = "ClipId"; };
struct MediaIdTag { static constexpr std::string_view name = "MediaId"; };
struct TrackIdTag { static constexpr std::string_view name = "TrackId"; };
struct MarkerIdTag { static constexpr std::string_view name = "MarkerId"; };

using ClipId = BasicId<ClipIdTag>;
using MediaId = BasicId<MediaIdTag>;
using TrackId = BasicId<TrackIdTag>;
using MarkerId = BasicId<MarkerIdTag>;

// Display text: "ClipId#7".
template <class Tag>
[[nodiscard]] std::string to_string(BasicId<Tag> id) {
  return fmt::format("{}#{}", Tag::name, id.value);
}

}  // namespace tarvane::models

template <class Tag>
struct std::hash<tarvane::models::BasicId<Tag>> {
  std::size_t operator()(tarvane::models::BasicId<Tag> id) const noexcept {
    return std::hash<std::uint64_t>{}(id.value);
  }
};

template <class Tag>
struct fmt::formatter<tarvane::models::BasicId<Tag>> : fmt::formatter<std::string_view> {
  template <class Ctx>
  auto format(tarvane::models::BasicId<Tag> id, Ctx& ctx) const {
    // Must give the same text as to_string, since with_ids_named looks for that form in display
    // texts.
    return fmt::format_to(ctx.out(), "{}#{}", Tag::name, id.value);
  }
};
