#pragma once
// Text layout and text rasters behind GeneratorRasterizer (private to the
// engine; tests read the layout to check positions).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tarvane/models/text_style.hpp"

namespace tarvane::engine::raster_text {

// Pango's font map and context, and the coverage images of the glyphs drawn so
// far. Loading the installed fonts makes it costly to build; one per rasteriser.
class FontSystem;

struct FontSystemDeleter {
  void operator()(FontSystem* fonts) const;
};
using FontSystemPtr = std::unique_ptr<FontSystem, FontSystemDeleter>;

[[nodiscard]] FontSystemPtr make_font_system();

// The anti-aliased coverage of one glyph, trimmed to its inked pixels, and
// where its top-left pixel sits relative to the glyph's pen position.
struct GlyphImage {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> coverage;  // width × height, 0..255
};

// One glyph placed on the canvas (canvas pixels, y down).
struct PlacedGlyph {
  std::int64_t pen_x = 0;
  std::int64_t pen_y = 0;
  // Columns of the glyph's advance box (left inclusive, right exclusive), for the underline.
  std::int64_t box_left = 0;
  std::int64_t box_right = 0;
  bool whitespace = false;
  std::shared_ptr<const GlyphImage> image;
};

struct LaidLine {
  double width = 0.0;          // laid-out width without trailing white space, letter spacing included
  std::int64_t x = 0;          // line origin after alignment
  std::int64_t baseline = 0;   // canvas row of the baseline
  std::size_t glyph_count = 0; // glyphs counted for letter spacing (trailing white space left out)
  std::vector<PlacedGlyph> glyphs;  // visual order, trailing white space included
};

struct TextLayout {
  float font_size = 0.0F;    // pixels
  float line_height = 0.0F;  // pixels
  float margin = 0.0F;       // pixels, on all four sides
  float letter_spacing = 0.0F;
  std::int64_t top = 0;      // vertical origin of the block
  float block_height = 0.0F;
  std::vector<LaidLine> lines;
};

// Lays `text` (case already applied) out on a W × H canvas with the style's
// font, size, spacing, wrapping and alignment. The style's numbers must be finite.
[[nodiscard]] TextLayout layout_text(FontSystem& fonts, std::string_view text, const models::TextStyle& style,
                                     std::uint32_t canvas_width, std::uint32_t canvas_height);

struct RgbaRaster {
  std::vector<std::uint8_t> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The whole text path: case, layout, ink box, padding and growth, then
// background, shadow, stroke and fill over a transparent image.
[[nodiscard]] RgbaRaster render_text(FontSystem& fonts, std::string_view content, const models::TextStyle& style,
                                     std::uint32_t canvas_width, std::uint32_t canvas_height);

// Rounds halves away from zero and saturates to ±2^52 (NaN gives 0), so that
// later integer arithmetic on canvas coordinates cannot overflow.
[[nodiscard]] std::int64_t round_px(double value);

// Converts a premultiplied Cairo ARGB32 surface to straight RGBA8, as the
// shapes and the text background need it: alpha 255 unchanged, else each
// channel c becomes trunc(c ÷ (alpha ÷ 255) + 0.5), alpha 0 giving 0.
void premultiplied_to_straight(const std::uint8_t* argb, std::int32_t stride, std::uint32_t width,
                               std::uint32_t height, std::uint8_t* rgba);

}  // namespace tarvane::engine::raster_text
