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

// The largest canvas side a project file may ask for.
inline constexpr std::uint32_t kLargestCanvasSide = 16384;

// Replaced as a whole by the canvas edit, without validation.
struct CanvasSettings {
  CanvasAspect aspect = CanvasAspect::Auto;
  Rgb background{0, 0, 0};
  // The frame the aspect shapes: the size of the first video placed on the
  // timeline, or the one the user chose. 0 x 0 until either happened (and in
  // files written before the size was kept): then the footage decides.
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  [[nodiscard]] bool has_size() const { return width > 0 && height > 0; }

  friend bool operator==(const CanvasSettings&, const CanvasSettings&) = default;
};

}  // namespace tarvane::models
