#pragma once
// Caption style of a text item.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvane::models {

// Red, green, blue, alpha; alpha 255 is opaque.
using Rgba = std::array<std::uint8_t, 4>;

enum class TextCase : std::uint8_t { Normal, Upper, Lower, Title };
enum class TextAlignH : std::uint8_t { Left, Center, Right };
enum class TextAlignV : std::uint8_t { Top, Middle, Bottom };

struct TextStroke {
  Rgba rgba{0, 0, 0, 255};
  float width = 0.0f;
  friend bool operator==(const TextStroke&, const TextStroke&) = default;
};

struct TextBackground {
  Rgba rgba{0, 0, 0, 255};
  float radius = 0.0f;
  friend bool operator==(const TextBackground&, const TextBackground&) = default;
};

struct TextShadow {
  Rgba rgba{0, 0, 0, 255};
  float blur = 0.0f;
  float distance = 0.0f;
  friend bool operator==(const TextShadow&, const TextShadow&) = default;
};

// Defaults are the default caption style.
struct TextStyle {
  std::string font;  // empty: the rasteriser's fallback family
  float size = 90.0f;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  TextCase case_ = TextCase::Normal;  // "case" in the file
  Rgba fill{255, 255, 255, 255};
  float letter_spacing = 0.0f;
  float line_spacing = 1.2f;
  TextAlignH align_h = TextAlignH::Center;
  TextAlignV align_v = TextAlignV::Middle;
  bool wrap = true;
  std::optional<TextStroke> stroke;
  std::optional<TextBackground> background;
  std::optional<TextShadow> shadow;

  // True when every float of the style is finite.
  [[nodiscard]] bool is_finite() const;

  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Letter case of a caption with full Unicode mappings (U+00DF upper-cases to
// "SS", final sigma in Lower). Title upper-cases the first character after
// white space and lower-cases every other one; punctuation does not start a
// word ("jean-LUC o'neil" -> "Jean-luc O'neil").
[[nodiscard]] std::string apply_text_case(TextCase text_case, std::string_view text);

}  // namespace tarvane::models
