#pragma once
// The widgets' accent: the built-in default's lightness with the hue and
// chroma of the user's system accent, mixed in OKLCh so that a very light or
// very dark system accent cannot make the slider track or the current-option
// bar unreadable on the scheme's background.

#include <cstdint>

namespace tarvane::shell {

// An 8-bit sRGB colour with straight alpha.
struct Rgba8 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

// The colour in OKLCh: lightness 0 … 1, chroma ≥ 0, hue in degrees
// [0, 360) (0 when the chroma is below 1e-5, where the hue means nothing).
struct Oklch {
  double lightness = 0.0;
  double chroma = 0.0;
  double hue = 0.0;
};

[[nodiscard]] Oklch to_oklch(Rgba8 color);
// Back to sRGB: each channel × 255 rounded to the nearest integer (an exact
// half rounds down) and limited to 0 … 255; opaque.
[[nodiscard]] Rgba8 from_oklch(Oklch color);

// `fallback` when the system offers no accent (its alpha is 0); otherwise the
// opaque colour with the lightness of `fallback` (limited to 0 … 1) and the
// chroma and hue of `system_accent`.
[[nodiscard]] Rgba8 adjust_accent(Rgba8 fallback, Rgba8 system_accent);

}  // namespace tarvane::shell
