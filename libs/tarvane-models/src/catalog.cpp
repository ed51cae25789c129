/*
 * Holds the fixed tables of effects and transitions and looks their entries up by id. An effect
 * row names one of the small parameter arrays defined before it; a transition row has no
 * parameters. For each table, all() exposes the rows in written order and find() scans those same
 * rows. The tables are const and static, so the spans and pointers handed out stay valid until the
 * program ends.
 */
#include <array>

#include "tarvane/models/effect_catalog.hpp"

namespace tarvane::models {

namespace {
// In each of these arrays the first number lies between the next two, as 4 does between 0 and 64.
constexpr std::array<EffectParamDef, 1> kBlur{{{"radius", "Radius", 4.0f, 0.0f, 64.0f}}};
constexpr std::array<EffectParamDef, 1> kVignette{{{"amount", "Amount", 0.6f, 0.0f, 1.0f}}};
constexpr std::array<EffectParamDef, 1> kSharpen{{{"amount", "Amount", 0.5f, 0.0f, 3.0f}}};
constexpr std::array<EffectParamDef, 1> kPixelate{{{"size", "Cell Size", 8.0f, 1.0f, 256.0f}}};
constexpr std::array<EffectParamDef, 2> kGlitch{
    {{"amount", "Amount", 0.5f, 0.0f, 1.0f}, {"seed", "Seed", 0.0f, 0.0f, 1000.0f}}};
constexpr std::array<EffectParamDef, 1> kChroma{{{"amount", "Amount", 0.4f, 0.0f, 1.0f}}};
constexpr std::array<EffectParamDef, 2> kGrain{
    {{"amount", "Amount", 0.3f, 0.0f, 1.0f}, {"seed", "Seed", 0.0f, 0.0f, 1000.0f}}};
constexpr std::array<EffectParamDef, 2> kGlow{
    {{"threshold", "Threshold", 0.7f, 0.0f, 1.0f}, {"intensity", "Intensity", 0.8f, 0.0f, 4.0f}}};
constexpr std::array<EffectParamDef, 1> kZoomBlur{{{"amount", "Amount", 0.5f, 0.0f, 1.0f}}};
constexpr std::array<EffectParamDef, 1> kMirror{{{"mode", "Mode", 0.0f, 0.0f, 3.0f}}};

// The size must follow the rows: one row too many fails to compile, one too few leaves a default
// entry that all() would list.
const std::array<EffectDef, 10> kEffects{{
    {"gaussian_blur", "Gaussian Blur", kBlur},
    {"vignette", "Vignette", kVignette},
    {"sharpen", "Sharpen", kSharpen},
    {"pixelate", "Pixelate", kPixelate},
    {"glitch", "Glitch", kGlitch},
    {"chromatic_aberration", "Chromatic Aberration", kChroma},
    {"grain", "Film Grain", kGrain},
    {"glow", "Glow", kGlow},
    {"zoom_blur", "Zoom Blur", kZoomBlur},
    {"mirror", "Mirror", kMirror},
}};

constexpr std::array<TransitionDef, 8> kTransitions{{
    {"crossfade", "Cross Fade"},
    {"dip_to_black", "Dip to Black"},
    {"dip_to_white", "Dip to White"},
    {"wipe_left", "Wipe Left"},
    {"wipe_right", "Wipe Right"},
    {"wipe_up", "Wipe Up"},
    {"wipe_down", "Wipe Down"},
    {"slide", "Slide"},
}};
}  // namespace

namespace effect_catalog {
std::span<const EffectDef> all() { return kEffects; }
// The id must match exactly, case included; an unknown one gives nullptr.
const EffectDef* find(std::string_view id) {
  for (const EffectDef& d : kEffects) {
    if (d.id == id) return &d;
  }
  return nullptr;
}
}  // namespace effect_catalog

namespace transition_catalog {
std::span<const TransitionDef> all() { return kTransitions; }
const TransitionDef* find(std::string_view id) {
  for (const TransitionDef& d : kTransitions) {
    if (d.id == id) return &d;
  }
  return nullptr;
}
}  // namespace transition_catalog

}  // namespace tarvane::models
