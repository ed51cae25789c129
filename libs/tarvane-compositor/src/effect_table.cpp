/*
 * Holds the constant tables that tie effect and transition ids to their parameter names and
 * shaders, and answers queries by walking them from the top. Effect rows hold spans into the
 * arrays defined before them. A name's index in its row's parameter list is also the index of its
 * value in the eight-float array, which lookup() hands out and the pass count and length scaling
 * rely on. An unknown id gives an empty or zero result, or leaves the parameters alone, rather
 * than raising an error.
 */
#include "effect_table.hpp"

#include <algorithm>
#include <array>

#include "tarvane/compositor/effects.hpp"

namespace tarvane::compositor {
namespace {

using namespace std::string_view_literals;

constexpr std::array kRadius{"radius"sv};
constexpr std::array kAmount{"amount"sv};
constexpr std::array kSize{"size"sv};
// Order matters: amount is slot 0 and seed slot 1 for both effects that share this list, so
// swapping them would swap what lookup() returns.
constexpr std::array kAmountSeed{"amount"sv, "seed"sv};
constexpr std::array kGlowParams{"threshold"sv, "intensity"sv};
constexpr std::array kMode{"mode"sv};

// Four pairs of blur passes: each pair spaces its taps a quarter as far as the
// pair before, so the largest radius the effect offers (64) ends at taps one
// pixel apart.
constexpr std::array kBlurPasses{"effects/gaussian_blur.frag"sv, "effects/gaussian_blur.frag"sv,
                                 "effects/gaussian_blur.frag"sv, "effects/gaussian_blur.frag"sv,
                                 "effects/gaussian_blur.frag"sv, "effects/gaussian_blur.frag"sv,
                                 "effects/gaussian_blur.frag"sv, "effects/gaussian_blur.frag"sv};

// A later pair of blur passes runs only while the taps of the pair before it
// are more than a pixel apart (a NaN radius runs the first pair alone).
std::size_t blur_passes(const std::array<float, 8>& params) {
  constexpr std::size_t kPairs = kBlurPasses.size() / 2;
  // Slot 0 is the radius, the only name in kRadius.
  float spacing = params[0];
  std::size_t pairs = 1;
  // Radius 64 goes 64, 16, 4, 1 and gives 4 pairs, so 8 passes; radius 10 goes 10, 2.5, 0.625 and
  // gives 3 pairs, so 6 passes. The bound on pairs also ends the loop for an infinite radius,
  // which no division makes smaller.
  while (pairs < kPairs && spacing > 1.0F) {
    spacing /= 4.0F;
    ++pairs;
  }
  return 2 * pairs;
}
constexpr std::array kVignettePass{"effects/vignette.frag"sv};
constexpr std::array kSharpenPass{"effects/sharpen.frag"sv};
constexpr std::array kPixelatePass{"effects/pixelate.frag"sv};
constexpr std::array kGlitchPass{"effects/glitch.frag"sv};
constexpr std::array kChromaPass{"effects/chromatic_aberration.frag"sv};
constexpr std::array kGrainPass{"effects/grain.frag"sv};
// The same shader is listed twice because the number of entries is the number of passes.
constexpr std::array kGlowPasses{"effects/glow.frag"sv, "effects/glow.frag"sv};
constexpr std::array kZoomPass{"effects/zoom_blur.frag"sv};
constexpr std::array kMirrorPass{"effects/mirror.frag"sv};

// Rows that leave out the last member keep a null passes_needed and run in full. effect_ids()
// returns the ids in this order.
const std::array kEffects{
    EffectRow{"gaussian_blur", kRadius, kBlurPasses, blur_passes},
    EffectRow{"vignette", kAmount, kVignettePass},
    EffectRow{"sharpen", kAmount, kSharpenPass},
    EffectRow{"pixelate", kSize, kPixelatePass},
    EffectRow{"glitch", kAmountSeed, kGlitchPass},
    EffectRow{"chromatic_aberration", kAmount, kChromaPass},
    EffectRow{"grain", kAmountSeed, kGrainPass},
    EffectRow{"glow", kGlowParams, kGlowPasses},
    EffectRow{"zoom_blur", kAmount, kZoomPass},
    EffectRow{"mirror", kMode, kMirrorPass},
};

const std::array kTransitions{
    TransitionRow{"crossfade", "transitions/crossfade.frag"},
    TransitionRow{"dip_to_black", "transitions/dip_to_black.frag"},
    TransitionRow{"dip_to_white", "transitions/dip_to_white.frag"},
    TransitionRow{"wipe_left", "transitions/wipe_left.frag"},
    TransitionRow{"wipe_right", "transitions/wipe_right.frag"},
    TransitionRow{"wipe_up", "transitions/wipe_up.frag"},
    TransitionRow{"wipe_down", "transitions/wipe_down.frag"},
    TransitionRow{"slide", "transitions/slide.frag"},
};

// The parameter slots that are lengths in canvas pixels.
struct CanvasLength {
  std::string_view effect_id;
  // Must agree with the effect's parameter list: slot 0 is "radius" for gaussian_blur and "size"
  // for pixelate.
  std::size_t slot;
};
constexpr std::array kCanvasLengths{CanvasLength{"gaussian_blur"sv, 0},
                                    CanvasLength{"pixelate"sv, 0}};

}  // namespace

std::span<const EffectRow> effect_table() { return kEffects; }
std::span<const TransitionRow> transition_table() { return kTransitions; }

std::size_t passes_needed(std::string_view effect_id, const std::array<float, 8>& params) {
  for (const EffectRow& row : kEffects) {
    if (row.id != effect_id) continue;
    // The cap keeps the count within the row's shader list, whatever the row's function returns.
    return row.passes_needed != nullptr ? std::min(row.passes_needed(params), row.passes.size())
                                        : row.passes.size();
  }
  return 0;
}

namespace effects {

std::optional<std::size_t> lookup(std::string_view effect_id, std::string_view param) {
  for (const EffectRow& row : kEffects) {
    if (row.id != effect_id) continue;
    for (std::size_t i = 0; i < row.params.size(); ++i) {
      if (row.params[i] == param) return i;
    }
    // The id has matched, so no later row is tried; the caller can't tell an unknown parameter
    // from an unknown effect.
    return std::nullopt;
  }
  return std::nullopt;
}

// The views point at string literals in the table, so they stay valid after the vector is gone.
std::vector<std::string_view> effect_ids() {
  std::vector<std::string_view> ids;
  for (const EffectRow& row : kEffects) ids.push_back(row.id);
  return ids;
}

// Scales in place, so a second call scales again. It also affects the blur's pass count: radius 8
// needs 6 passes, but scaled by 0.5 it becomes 4 and needs 4, so passes_needed() must see the same
// values the shaders will get.
void scale_lengths(std::string_view effect_id, std::array<float, 8>& params, float canvas_pixel) {
  for (const CanvasLength& length : kCanvasLengths)
    if (length.effect_id == effect_id) params[length.slot] *= canvas_pixel;
}

}  // namespace effects

namespace transitions {

std::vector<std::string_view> transition_ids() {
  std::vector<std::string_view> ids;
  for (const TransitionRow& row : kTransitions) ids.push_back(row.id);
  return ids;
}

}  // namespace transitions
}  // namespace tarvane::compositor
