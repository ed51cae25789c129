// The accent colour mixed in OKLCh from the default and the system accent.

#include "logic/accent_color.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvane::shell {
namespace {

double to_linear(std::uint8_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double to_srgb(double linear) {
  return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

std::uint8_t to_byte(double srgb) {
  const double scaled = srgb * 255.0;
  // Nearest integer with an exact half going down, as the alpha bytes do.
  const double rounded = std::ceil(scaled - 0.5);
  return static_cast<std::uint8_t>(std::clamp(std::isnan(rounded) ? 0.0 : rounded, 0.0, 255.0));
}

}  // namespace

Oklch to_oklch(Rgba8 color) {
  const double r = to_linear(color.r);
  const double g = to_linear(color.g);
  const double b = to_linear(color.b);
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  const double lab_l = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
  const double lab_a = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
  const double lab_b = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
  Oklch out;
  out.lightness = lab_l;
  out.chroma = std::hypot(lab_a, lab_b);
  if (out.chroma >= 1e-5) {
    out.hue = std::atan2(lab_b, lab_a) * 180.0 / std::numbers::pi;
    if (out.hue < 0.0) out.hue += 360.0;
    if (out.hue >= 360.0) out.hue -= 360.0;
  }
  return out;
}

Rgba8 from_oklch(Oklch color) {
  const double radians = color.hue * std::numbers::pi / 180.0;
  const double lab_a = color.chroma * std::cos(radians);
  const double lab_b = color.chroma * std::sin(radians);
  const double l = color.lightness + 0.3963377774 * lab_a + 0.2158037573 * lab_b;
  const double m = color.lightness - 0.1055613458 * lab_a - 0.0638541728 * lab_b;
  const double s = color.lightness - 0.0894841775 * lab_a - 1.2914855480 * lab_b;
  const double l3 = l * l * l;
  const double m3 = m * m * m;
  const double s3 = s * s * s;
  const double r = 4.0767416621 * l3 - 3.3077115913 * m3 + 0.2309699292 * s3;
  const double g = -1.2684380046 * l3 + 2.6097574011 * m3 - 0.3413193965 * s3;
  const double b = -0.0041960863 * l3 - 0.7034186147 * m3 + 1.7076147010 * s3;
  return Rgba8{to_byte(to_srgb(r)), to_byte(to_srgb(g)), to_byte(to_srgb(b)), 255};
}

Rgba8 adjust_accent(Rgba8 fallback, Rgba8 system_accent) {
  if (system_accent.a == 0) return fallback;
  const Oklch base = to_oklch(fallback);
  const Oklch accent = to_oklch(system_accent);
  return from_oklch(Oklch{std::clamp(base.lightness, 0.0, 1.0), std::max(accent.chroma, 0.0), accent.hue});
}

}  // namespace tarvane::shell
