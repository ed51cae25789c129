#pragma once
// Generated clip content as the model writes it: a JSON object tagged by its member
// "type" ("text", "solid", "shape"), e.g. {"type": "solid", "rgba": [0, 0, 0, 255]}.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "tarvane/ai/wire/wire_enums.hpp"

namespace tarvane::ai::wire {

// Four 8-bit channels: red, green, blue, alpha.
using Rgba8 = std::array<std::uint8_t, 4>;

struct WireGenerator {
  // A title; rendered with the default style, or keeping the style of the text clip
  // whose content it replaces.
  struct Text {
    std::string content;
    bool operator==(const Text&) const = default;
  };
  // A solid colour fill covering the canvas.
  struct Solid {
    Rgba8 rgba{};
    bool operator==(const Solid&) const = default;
  };
  // A filled shape centred on the canvas. Sizes are in reference pixels of a
  // 1080-pixel-tall canvas; absent keeps the edited clip's size (or a default).
  struct Shape {
    WireShape shape = WireShape::Rectangle;
    Rgba8 rgba{};
    std::optional<float> width;
    std::optional<float> height;
    bool operator==(const Shape&) const = default;
  };

  std::variant<Text, Solid, Shape> value;

  bool operator==(const WireGenerator&) const = default;
};

}  // namespace tarvane::ai::wire
