#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvane::models {

enum class CanvasAspect : std::uint8_t { Auto, Wide, Vertical, Square, Portrait, Cinematic };

// "auto", "16:9", "9:16", "1:1", "4:5", "21:9".
[[nodiscard]] std::string_view to_string(CanvasAspect aspect);
[[nodiscard]] std::optional<CanvasAspect> canvas_aspect_from_name(std::string_view name);

using Rgb = std::array<std::uint8_t, 3>;

// Replaced as a whole by the canvas edit, without validation.
struct CanvasSettings {
  CanvasAspect aspect = CanvasAspect::Auto;
  Rgb background{0, 0, 0};

  friend bool operator==(const CanvasSettings&, const CanvasSettings&) = default;
};

}  // namespace tarvane::models
