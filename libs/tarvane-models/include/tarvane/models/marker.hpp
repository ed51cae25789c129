/*
 * Describes a named, coloured point on the timeline and converts its colour to and from a text
 * name.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tarvane/models/ids.hpp"
#include "tarvane/models/rational_time.hpp"

namespace tarvane::models {

enum class MarkerColor : std::uint8_t { Teal, Blue, Purple, Pink, Red, Orange, Yellow, Green };

// "teal" ... "green".
[[nodiscard]] std::string_view to_string(MarkerColor color);
[[nodiscard]] std::optional<MarkerColor> marker_color_from_name(std::string_view name);

struct Marker {
  MarkerId id;
  RationalTime tick;  // at the timeline rate once inserted
  std::string name;
  MarkerColor color = MarkerColor::Teal;

  // The id counts too: markers alike in tick, name and colour still differ when their ids do.
  friend bool operator==(const Marker&, const Marker&) = default;
};

}  // namespace tarvane::models
