// The look of the captions the editor makes.

#include "tarvane/models/caption_style.hpp"

#include <algorithm>

#include "tarvane/models/caption_groups.hpp"

namespace tarvane::models {
namespace {

// Sizes are in pixels of a 1080-line canvas, as the text rasteriser reads them.
constexpr float kReferenceHeight = 1080.0F;
constexpr float kCaptionSize = 60.0F;
// Room for a line: the canvas less the rasteriser's margin of a twentieth of
// its width each side.
constexpr float kLineRoom = 0.9F;
// The widest a line's characters run on average in the sans-serif face, in
// ems: a line of w's and m's comes to 0.58, capitals of a name included.
constexpr float kCharacterWidth = 0.6F;

}  // namespace

TextStyle caption_style(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) {
    width = 1920;
    height = 1080;
  }
  const float w = static_cast<float>(width);
  const float scale = static_cast<float>(height) / kReferenceHeight;
  const float fitting =
      kLineRoom * w / (static_cast<float>(CaptionRules{}.line_length) * kCharacterWidth) / scale;

  TextStyle style;
  style.size = std::min(kCaptionSize, fitting);
  style.align_v = TextAlignV::Bottom;
  style.background = TextBackground{{0, 0, 0, 160}, 0.0F};
  return style;
}

}  // namespace tarvane::models
