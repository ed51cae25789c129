/*
 * Renders titles and shapes through a GeneratorRasterizer, then measures the RGBA pixels instead
 * of comparing against stored images. Most checks go through the fixture's render(), whose result
 * is read back by the pixel, bounds and area helpers; where exact positions matter, layout_text is
 * called directly, without drawing. Sizes are given for a 1080-line canvas and scale with it, so
 * many expected numbers are a style value times the canvas height over 1080. The rasterizer in the
 * fixture keeps its cache and font system between calls within one test, which the cache and
 * blank-text tests depend on. The last groups check the mask helpers on tiny hand-computed
 * buffers, and the font list.
 */
#include "generator_raster.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "generator_raster_text.hpp"
#include "tarvane/models/caption_style.hpp"

namespace tarvane::engine {
namespace {

using models::Generator;
using models::TextAlignH;
using models::TextAlignV;
using models::TextCase;
using models::TextStyle;

// Because both ends are inclusive, the extent needs the + 1, and the default right of -1 gives a
// width of 0. Columns 860 to 1059 make a width of 200.
struct Bounds {
  std::int64_t left = 0, top = 0, right = -1, bottom = -1;  // inclusive
  [[nodiscard]] std::int64_t width() const { return right - left + 1; }
  [[nodiscard]] std::int64_t height() const { return bottom - top + 1; }
};

// Rows are stored one after another with four bytes per pixel and alpha at offset 3: pixel (2, 1)
// of a 640-wide raster starts at byte (640 + 2) × 4 = 2568. There is no range check, and a
// negative coordinate would wrap in the unsigned cast, so callers must stay inside the raster.
const std::uint8_t* px(const Raster& r, std::int64_t x, std::int64_t y) {
  return r.pixels->data() + (static_cast<std::size_t>(y) * r.width + static_cast<std::size_t>(x)) * 4;
}

// Counts even the faintest non-zero alpha, so anti-aliased edges and blur tails widen the box. On
// a fully transparent raster left and top stay at the maximum and right and bottom at -1, so
// width() comes out hugely negative, not 0; use it only where ink is expected.
Bounds alpha_bounds(const Raster& r) {
  Bounds b{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(), -1, -1};
  for (std::int64_t y = 0; y < r.height; ++y) {
    for (std::int64_t x = 0; x < r.width; ++x) {
      if (px(r, x, y)[3] == 0) continue;
      b.left = std::min(b.left, x);
      b.top = std::min(b.top, y);
      b.right = std::max(b.right, x);
      b.bottom = std::max(b.bottom, y);
    }
  }
  return b;
}

// Sums coverage rather than counting pixels: an edge pixel with alpha 51 adds 0.2. This lets a
// fractional shape size be checked although its bounding box is in whole pixels.
double alpha_area(const Raster& r) {
  double sum = 0.0;
  for (std::size_t i = 3; i < r.pixels->size(); i += 4) sum += (*r.pixels)[i];
  return sum / 255.0;
}

// Fills in a font only when the style names none, so the tests do not depend on which default
// family would otherwise be picked. Tests that call layout_text directly bypass this and have to
// set the font themselves.
Generator text(std::string content, TextStyle style = {}) {
  style.font = style.font.empty() ? "DejaVu Sans" : style.font;
  return Generator::Text{std::move(content), std::move(style)};
}

Generator shape(models::Shape kind, float w, float h, models::Rgba rgba = {255, 255, 255, 255}) {
  return Generator::Shape{kind, rgba, w, h};
}

// GoogleTest builds a new fixture object for each test, so every test starts with an empty cache
// and the exact cache_size() checks hold in whatever order the tests run.
class GeneratorRasterTest : public ::testing::Test {
 protected:
  Raster render(const Generator& g, std::uint32_t w = 1920, std::uint32_t h = 1080) {
    // A failure is recorded with EXPECT because ASSERT cannot be used in a function that returns a
    // value. The test then goes on with a default Raster.
    auto r = rasterizer.raster_generator(g, w, h);
    EXPECT_TRUE(r.has_value());
    return r.value_or(Raster{});
  }
  GeneratorRasterizer rasterizer;
};

// ---------- shapes ----------

TEST_F(GeneratorRasterTest, RectangleIsCentredAtCanvasScale) {
  const auto full = render(shape(models::Shape::Rectangle, 200, 100));
  EXPECT_EQ(full.width, 1920U);
  EXPECT_EQ(full.height, 1080U);
  EXPECT_EQ(full.content_width, 200U);
  EXPECT_EQ(full.content_height, 100U);
  const auto b = alpha_bounds(full);
  // (1920 − 200) / 2 = 860 and (1080 − 100) / 2 = 490.
  EXPECT_EQ(b.left, 860);
  EXPECT_EQ(b.top, 490);
  EXPECT_EQ(px(full, 900, 500)[3], 255);

  // 1280 × 720: 133.3 × 66.7 pixels, the partial edges anti-aliased.
  const auto small = render(shape(models::Shape::Rectangle, 200, 100), 1280, 720);
  EXPECT_EQ(small.width, 1280U);
  // The scale is 720 / 1080 = 2/3, so the covered area is about 133.33 × 66.67 = 8888.9 pixels.
  // Only the sum of partial alphas can show this; a rectangle snapped to whole pixels would miss
  // it by far more than 2.
  EXPECT_NEAR(alpha_area(small), (200.0 * 2 / 3) * (100.0 * 2 / 3), 2.0);
  // Centred on 640, the rectangle spans 573.33 to 706.67 and so touches columns 573 to 706, which
  // is 134; one more column is tolerated.
  EXPECT_GE(small.content_width, 134U);
  EXPECT_LE(small.content_width, 135U);
  const auto sb = alpha_bounds(small);
  // The + 1 turns the inclusive last column into the right edge: (573 + 706 + 1) / 2 = 640.
  EXPECT_NEAR((sb.left + sb.right + 1) / 2.0, 640.0, 1.0);
  EXPECT_NEAR((sb.top + sb.bottom + 1) / 2.0, 360.0, 1.0);
}

TEST_F(GeneratorRasterTest, EllipseFillsItsInscribedArea) {
  const auto r = render(shape(models::Shape::Ellipse, 400, 200, {10, 200, 30, 255}));
  EXPECT_EQ(r.content_width, 400U);
  EXPECT_EQ(r.content_height, 200U);
  // An ellipse covers π/4 of its bounding box, here about 62832 pixels. The tolerance of 40 leaves
  // room for 8-bit rounding along the edge.
  EXPECT_NEAR(alpha_area(r), std::numbers::pi / 4 * 400 * 200, 40.0);
  // Corners of the bounding box stay empty, the centre is the colour.
  EXPECT_EQ(px(r, 760, 440)[3], 0);
  const auto* c = px(r, 960, 540);
  EXPECT_EQ(c[0], 10);
  EXPECT_EQ(c[1], 200);
  EXPECT_EQ(c[2], 30);
  EXPECT_EQ(c[3], 255);
}

TEST_F(GeneratorRasterTest, TranslucentShapeIsStoredInStraightAlpha) {
  const auto r = render(shape(models::Shape::Rectangle, 100, 100, {10, 200, 30, 128}));
  const auto* c = px(r, 960, 540);
  EXPECT_EQ(c[3], 128);
  // With premultiplied storage green would read about 200 × 128 / 255 ≈ 100 here, so staying near
  // 200 shows that the colour is not scaled by alpha. The tolerance of 1 allows for rounding in a
  // conversion.
  EXPECT_NEAR(c[0], 10, 1);
  EXPECT_NEAR(c[1], 200, 1);
  EXPECT_NEAR(c[2], 30, 1);
}

TEST_F(GeneratorRasterTest, InvalidShapesAndUndrawnKinds) {
  // A zero, negative, NaN or infinite side is not an error: the call succeeds with a canvas of the
  // requested size and no content. That differs from the calls further down, which give no value.
  for (auto [w, h] : {std::pair{0.0F, 100.0F}, {100.0F, -5.0F}, {std::nanf(""), 10.0F},
                      {std::numeric_limits<float>::infinity(), 10.0F}}) {
    const auto r = render(shape(models::Shape::Rectangle, w, h));
    EXPECT_EQ(r.width, 1920U);
    EXPECT_EQ(r.content_width, 0U) << w << " x " << h;
    EXPECT_EQ(r.content_height, 0U);
  }
  // A shape far larger than the canvas covers it.
  const auto huge = render(shape(models::Shape::Rectangle, 1e30F, 1e30F), 64, 36);
  // 1e30 fits no integer type, so the size has to be limited to the canvas before it becomes a
  // pixel count.
  EXPECT_EQ(huge.content_width, 64U);

  // No value comes back when the generator kind is not drawn by this rasterizer, when a canvas
  // side is 0, or when a side is far too large. Callers must therefore tell "nothing to draw here"
  // from an empty but valid raster.
  EXPECT_FALSE(rasterizer.raster_generator(Generator::SolidColor{}, 1920, 1080).has_value());
  EXPECT_FALSE(rasterizer.raster_generator(Generator::Sticker{}, 1920, 1080).has_value());
  EXPECT_FALSE(rasterizer.raster_generator(Generator::Adjustment{}, 1920, 1080).has_value());
  EXPECT_FALSE(rasterizer.raster_generator(shape(models::Shape::Rectangle, 10, 10), 0, 1080).has_value());
  EXPECT_FALSE(rasterizer.raster_generator(text("Hi"), 1920, 0).has_value());
  EXPECT_FALSE(rasterizer.raster_generator(shape(models::Shape::Rectangle, 10, 10), 100000, 100).has_value());
}

// ---------- cache ----------

TEST_F(GeneratorRasterTest, CacheReturnsTheSameRasterUntilAnythingChanges) {
  TextStyle style;
  const auto first = render(text("Title", style), 640, 360);
  const auto again = render(text("Title", style), 640, 360);
  // Compares the pixel pointers, not the bytes: a cache hit hands out the same buffer, while a
  // second rendering would produce equal pixels at another address.
  EXPECT_EQ(first.pixels, again.pixels);
  EXPECT_EQ(rasterizer.cache_size(), 1U);

  TextStyle bold = style;
  bold.bold = true;
  TextStyle shadowed = style;
  shadowed.shadow = models::TextShadow{};
  // Each of these four calls differs from the first in one input: a style flag, an optional
  // effect, the canvas width, the content. With the first raster that makes five entries, so a
  // field left out of the cache key shows up here as a shared pointer and a lower count.
  EXPECT_NE(render(text("Title", bold), 640, 360).pixels, first.pixels);
  EXPECT_NE(render(text("Title", shadowed), 640, 360).pixels, first.pixels);
  EXPECT_NE(render(text("Title", style), 642, 360).pixels, first.pixels);
  EXPECT_NE(render(text("Title!", style), 640, 360).pixels, first.pixels);
  EXPECT_EQ(rasterizer.cache_size(), 5U);
}

TEST_F(GeneratorRasterTest, TwentyFifthRasterEvictsTheLeastRecentlyUsed) {
  // Rebuilds the key that shape(Rectangle, w, 10) gets on a 64 × 36 canvas, with the helper's
  // default white. Colour, canvas and height must stay in step with the render calls below, or the
  // lookups miss for the wrong reason.
  auto key = [](float w) {
    return RasterKey{RasterKey::Shape{{255, 255, 255, 255}, 64, 36, w, 10.0F, models::Shape::Rectangle}};
  };
  // Fills the cache exactly to its limit of 24, with width 1 as the oldest entry.
  for (int i = 1; i <= 24; ++i) (void)render(shape(models::Shape::Rectangle, static_cast<float>(i), 10), 64, 36);
  EXPECT_EQ(rasterizer.cache_size(), 24U);
  // Touch the oldest: the second oldest becomes the least recently used.
  ASSERT_TRUE(rasterizer.raster_cache_lookup(key(1)).has_value());
  (void)render(shape(models::Shape::Rectangle, 25, 10), 64, 36);
  EXPECT_EQ(rasterizer.cache_size(), 24U);
  // The earlier lookup of 1 counted as a use, so the order from oldest was 2, 3, … 24, 1 and
  // adding 25 pushed out 2. Eviction by insertion order would have dropped 1 instead.
  EXPECT_TRUE(rasterizer.raster_cache_lookup(key(1)).has_value());
  EXPECT_FALSE(rasterizer.raster_cache_lookup(key(2)).has_value());
  EXPECT_TRUE(rasterizer.raster_cache_lookup(key(25)).has_value());
}

// ---------- text ----------

TEST_F(GeneratorRasterTest, BlankTextIsATransparentCanvas) {
  // A new rasterizer has no font system; it appears once text needs shaping, as the next test
  // shows after drawing "Hello".
  EXPECT_FALSE(rasterizer.has_font_system());
  for (const char* content : {"", "    ", " \n\t "}) {
    // Text made only of spaces, tabs and line breaks is treated like empty text: the result is a
    // valid canvas of full size whose content size is 0 × 0.
    const auto r = render(text(content), 1280, 720);
    EXPECT_EQ(r.width, 1280U);
    EXPECT_EQ(r.height, 720U);
    EXPECT_EQ(r.content_width, 0U);
    EXPECT_EQ(r.content_height, 0U);
  }
}

TEST_F(GeneratorRasterTest, TextIsCentredByDefaultWithTheFillColour) {
  TextStyle style;
  style.fill = {250, 20, 40, 255};
  const auto r = render(text("Hello", style));
  EXPECT_TRUE(rasterizer.has_font_system());
  EXPECT_EQ(r.width, 1920U);
  EXPECT_EQ(r.height, 1080U);
  const auto b = alpha_bounds(r);
  // The line is centred by its advance width and line height, not by its ink. Side bearings shift
  // the ink by a few pixels, and the space kept for descenders, which "Hello" does not use, shifts
  // it further vertically, hence the wider tolerance of 40.
  EXPECT_NEAR((b.left + b.right) / 2.0, 960.0, 4.0);
  EXPECT_NEAR((b.top + b.bottom) / 2.0, 540.0, 40.0);
  // Glyph stems are fully covered and carry the fill colour.
  int opaque = 0;
  for (std::int64_t y = b.top; y <= b.bottom; ++y) {
    for (std::int64_t x = b.left; x <= b.right; ++x) {
      const auto* p = px(r, x, y);
      // Partly covered edge pixels are skipped, as their colour may be off by rounding. ASSERT
      // stops at the first wrong pixel instead of reporting thousands.
      if (p[3] != 255) continue;
      ++opaque;
      ASSERT_EQ(p[0], 250);
      ASSERT_EQ(p[1], 20);
      ASSERT_EQ(p[2], 40);
    }
  }
  // Guards against a vacuous pass: with no opaque pixels the loop above would compare nothing.
  EXPECT_GT(opaque, 1000);
}

TEST_F(GeneratorRasterTest, FontSizeLineHeightAndMarginFollowTheCanvas) {
  auto fonts = raster_text::make_font_system();
  // The first four fields are the input, the last three the expected layout in canvas pixels.
  struct Case {
    float size, line_spacing;
    std::uint32_t w, h;
    float font_size, line_height, margin;
  };
  // Second row: 90 × 720 / 1080 = 60, line height 60 × 1.2 = 72. The line height comes from the
  // font size after its lower limit: size 1 at 360 lines would be 0.33, is raised to 4, and gives
  // 4 × 1.2 = 4.8. A spacing of 0.05 would give 4.5 and is raised to the font size, 90. Each
  // margin here is 5 % of the canvas width.
  const Case cases[] = {
      {90, 1.2F, 1920, 1080, 90, 108, 96},
      {90, 1.2F, 1280, 720, 60, 72, 64},
      {1, 1.2F, 640, 360, 4, 4.8F, 32},     // at least 4 pixels
      {90, 0.05F, 1920, 1080, 90, 90, 96},  // never below the font size
      {90, 2.0F, 1920, 1080, 90, 180, 96},
  };
  for (const auto& c : cases) {
    TextStyle style;
    style.font = "DejaVu Sans";
    style.size = c.size;
    style.line_spacing = c.line_spacing;
    const auto layout = raster_text::layout_text(*fonts, "A\nB", style, c.w, c.h);
    EXPECT_FLOAT_EQ(layout.font_size, c.font_size);
    EXPECT_NEAR(layout.line_height, c.line_height, 1e-3);
    EXPECT_FLOAT_EQ(layout.margin, c.margin);
    ASSERT_EQ(layout.lines.size(), 2U);
    // The tolerance of a whole pixel allows for baselines rounded to the pixel grid, while the
    // block height below is checked unrounded.
    EXPECT_NEAR(layout.lines[1].baseline - layout.lines[0].baseline, c.line_height, 1.0);
    EXPECT_NEAR(layout.block_height, 2 * c.line_height, 1e-3);
  }
}

TEST_F(GeneratorRasterTest, HorizontalAlignmentPlacesEachLine) {
  auto fonts = raster_text::make_font_system();
  struct Case {
    TextAlignH align;
    float letter_spacing;
  };
  // The spacing of 12 is there to catch an alignment that measures the bare glyphs: the lines
  // would then miss the margin or the centre by the added gaps.
  for (const Case c : {Case{TextAlignH::Left, 0}, Case{TextAlignH::Right, 0}, Case{TextAlignH::Right, 12},
                       Case{TextAlignH::Center, 0}, Case{TextAlignH::Center, 12}}) {
    TextStyle style;
    style.font = "DejaVu Sans";
    style.align_h = c.align;
    style.letter_spacing = c.letter_spacing;
    // Two lines of different width show that each line is placed on its own, rather than the block
    // being moved as a whole.
    const auto layout = raster_text::layout_text(*fonts, "Wide line\nshort", style, 1920, 1080);
    ASSERT_EQ(layout.lines.size(), 2U);
    for (const auto& line : layout.lines) {
      const double end = static_cast<double>(line.x) + line.width;
      switch (c.align) {
        case TextAlignH::Left: EXPECT_EQ(line.x, 96); break;
        // Each line ends at 1920 − 96, letter spacing included.
        case TextAlignH::Right: EXPECT_NEAR(end, 1824.0, 0.5); break;
        case TextAlignH::Center: EXPECT_NEAR(static_cast<double>(line.x) + line.width / 2, 960.0, 0.5); break;
      }
    }
  }
  // The same on the raster: right-aligned ink ends at the margin.
  TextStyle right;
  right.align_h = TextAlignH::Right;
  const auto r = render(text("Edge", right));
  // 1823 is the last column before the margin at 1824. The last glyph's side bearing keeps its ink
  // a few pixels short of that, so the check is loose to the left and strict to the right.
  EXPECT_NEAR(static_cast<double>(alpha_bounds(r).right), 1823.0, 8.0);
  EXPECT_LE(alpha_bounds(r).right, 1824);
  TextStyle left;
  left.align_h = TextAlignH::Left;
  EXPECT_NEAR(static_cast<double>(alpha_bounds(render(text("Edge", left))).left), 96.0, 10.0);
}

TEST_F(GeneratorRasterTest, VerticalAlignment) {
  auto fonts = raster_text::make_font_system();
  TextStyle style;
  style.font = "DejaVu Sans";
  style.align_v = TextAlignV::Top;
  EXPECT_EQ(raster_text::layout_text(*fonts, "A", style, 1920, 1080).top, 96);
  style.align_v = TextAlignV::Middle;
  // One line at the default style is 108 high, so the middle position is (1080 − 108) / 2 = 486
  // and the bottom one 1080 − 108 − 96 = 876.
  EXPECT_EQ(raster_text::layout_text(*fonts, "A", style, 1920, 1080).top, std::lround((1080 - 108) / 2.0));
  style.align_v = TextAlignV::Bottom;
  EXPECT_EQ(raster_text::layout_text(*fonts, "A", style, 1920, 1080).top, 1080 - 108 - 96);

  style.align_v = TextAlignV::Top;
  const auto top = render(text("Top", style));
  style.align_v = TextAlignV::Bottom;
  const auto bottom = render(text("Top", style));
  // Checks the same placement on drawn ink: the top line owns rows 96 to 203 and the bottom one
  // starts at row 876, so the ink has to lie within those bands.
  EXPECT_LT(alpha_bounds(top).bottom, 96 + 108);
  EXPECT_GE(alpha_bounds(top).top, 96);
  EXPECT_GT(alpha_bounds(bottom).top, 1080 - 96 - 108);
  EXPECT_LE(alpha_bounds(bottom).bottom, 1080 - 96);
}

TEST_F(GeneratorRasterTest, LetterSpacingMovesGlyphsButNotTheNegativeWidth) {
  auto fonts = raster_text::make_font_system();
  TextStyle style;
  style.font = "DejaVu Sans";
  const auto plain = raster_text::layout_text(*fonts, "HHHHH", style, 1920, 1080);
  style.letter_spacing = -10;
  const auto tight = raster_text::layout_text(*fonts, "HHHHH", style, 1920, 1080);
  style.letter_spacing = 10;
  const auto loose = raster_text::layout_text(*fonts, "HHHHH", style, 1920, 1080);
  ASSERT_EQ(plain.lines.size(), 1U);
  ASSERT_EQ(tight.lines[0].glyphs.size(), 5U);
  // Negative spacing adds nothing to the alignment width: same line origin.
  EXPECT_EQ(tight.lines[0].x, plain.lines[0].x);
  EXPECT_DOUBLE_EQ(tight.lines[0].width, plain.lines[0].width);
  // Spacing goes between glyphs, not after the last: five glyphs have four gaps, 4 × 10 = 40.
  EXPECT_DOUBLE_EQ(loose.lines[0].width, plain.lines[0].width + 40);
  for (std::size_t i = 0; i < 5; ++i) {
    // Glyph i has i gaps before it, so the last one moves by 40. The tight line has the same
    // origin as the plain one and its pens compare directly; the loose line is wider, so centring
    // moves its origin left, and the origins must be subtracted first.
    EXPECT_EQ(tight.lines[0].glyphs[i].pen_x - plain.lines[0].glyphs[i].pen_x, -10 * static_cast<int>(i));
    EXPECT_EQ(loose.lines[0].glyphs[i].pen_x - loose.lines[0].x - (plain.lines[0].glyphs[i].pen_x - plain.lines[0].x),
              10 * static_cast<int>(i));
  }
  // On the raster, the spaced word is 40 pixels wider.
  TextStyle spaced;
  spaced.letter_spacing = 10;
  EXPECT_EQ(render(text("HHHHH", spaced)).content_width, render(text("HHHHH")).content_width + 40);
}

TEST_F(GeneratorRasterTest, WrappingKeepsLinesInsideTheMargins) {
  const std::string long_text = "The quick brown fox jumps over the lazy dog and keeps running far away";
  auto fonts = raster_text::make_font_system();
  TextStyle style;
  style.font = "DejaVu Sans";
  const auto wrapped = raster_text::layout_text(*fonts, long_text, style, 1920, 1080);
  EXPECT_GE(wrapped.lines.size(), 2U);
  // The room between the margins is 1920 − 192 = 1728.
  for (const auto& line : wrapped.lines) EXPECT_LE(line.width, 1920 - 2 * 96);

  const auto r = render(text(long_text));
  EXPECT_EQ(r.width, 1920U);
  const auto b = alpha_bounds(r);
  EXPECT_GE(b.left, 96);
  EXPECT_LE(b.right, 1824);
  EXPECT_GT(b.height(), 108);  // more than one line of 108 pixels

  // Without wrapping a word longer than the line breaks only at line breaks.
  style.wrap = false;
  // With wrapping off the sentence stays on one line even though it is wider than the canvas, and
  // only a typed line break starts a new one.
  EXPECT_EQ(raster_text::layout_text(*fonts, long_text, style, 1920, 1080).lines.size(), 1U);
  EXPECT_EQ(raster_text::layout_text(*fonts, "one\ntwo", style, 1920, 1080).lines.size(), 2U);
}

// A caption the editor makes is at most two lines of 42 characters: in the
// captions' style each stays one line on every canvas shape, and the two sit
// at the foot of the picture inside its margin.
TEST_F(GeneratorRasterTest, ACaptionOfTwoFullLinesStaysTwoLinesAtTheFootOfEveryCanvas) {
  // Both lines have exactly 42 characters, and the second is full of w and m, which are wide, so
  // it takes much more room than average text of that length.
  const std::string caption =
      "Welcome back, Mr. Whitmore. What would you\nwe swim in warm water when we may, my man.";
  auto fonts = raster_text::make_font_system();
  struct Canvas {
    std::uint32_t w, h;
  };
  // Covers wide, 4:3, square and portrait canvases. The narrow ones are the hard case, as 42
  // characters must fit in less width without wrapping into a third line.
  for (const Canvas c : {Canvas{1920, 1080}, Canvas{1280, 720}, Canvas{3840, 2160},
                         Canvas{1440, 1080}, Canvas{1080, 1080}, Canvas{1080, 1920}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const auto layout =
        raster_text::layout_text(*fonts, caption, models::caption_style(c.w, c.h), c.w, c.h);
    ASSERT_EQ(layout.lines.size(), 2U);
    for (const auto& line : layout.lines) EXPECT_LE(line.width, c.w - 2 * layout.margin);
    // The block's lower edge must sit on the bottom margin. Both sides are rounded because top is
    // a whole pixel while block height and margin are fractional.
    EXPECT_EQ(layout.top + std::lround(layout.block_height), std::lround(c.h - layout.margin));
    // At the 1080-line reference a caption is smaller than a title, not a speck.
    EXPECT_LE(layout.font_size, 60.0F * static_cast<float>(c.h) / 1080.0F + 0.5F);
    EXPECT_GE(layout.font_size, 0.02F * static_cast<float>(c.h));
  }
}

TEST_F(GeneratorRasterTest, WrappingBreaksAWordOnlyWhenItIsWiderThanTheFrame) {
  // A bold title on a 1080x1920 canvas: at 96 "Dashboard" is wider than the
  // line (972 between the margins) but not than the frame, so it stays whole,
  // also at the left and right; at 240 it is wider than the frame and breaks,
  // every part inside it.
  auto fonts = raster_text::make_font_system();
  TextStyle style;
  style.font = "DejaVu Sans";
  style.bold = true;
  style.size = 96;
  for (const auto align : {TextAlignH::Left, TextAlignH::Center, TextAlignH::Right}) {
    style.align_h = align;
    const auto title = raster_text::layout_text(*fonts, "Dashboard Tutorial", style, 1080, 1920);
    ASSERT_EQ(title.lines.size(), 2U);
    // 9 and 8 are the letters of "Dashboard" and "Tutorial": the space at the break belongs to
    // neither line.
    EXPECT_EQ(title.lines[0].glyph_count, 9U);
    // Confirms that the word really overflows the margins with this font; otherwise the test would
    // pass without reaching the case it is about.
    EXPECT_GT(title.lines[0].width, 972);
    EXPECT_EQ(title.lines[1].glyph_count, 8U);
    for (const auto& line : title.lines) {
      // A left-aligned line that began at the margin of 54 would leave the frame once wider than
      // 1026, and a right-aligned one would do so on the other side, so an overlong word must be
      // allowed into the margins.
      EXPECT_GE(line.x, 0);
      EXPECT_LE(static_cast<double>(line.x) + line.width, 1080.0);
    }
  }
  style.align_h = TextAlignH::Center;
  style.size = 240;
  const auto huge = raster_text::layout_text(*fonts, "Dashboard Tutorial", style, 1080, 1920);
  // More than two lines for two words means that at least one word was split.
  EXPECT_GT(huge.lines.size(), 2U);
  for (const auto& line : huge.lines) EXPECT_LE(line.width, 1080.0);
}

TEST_F(GeneratorRasterTest, InkPastTheCanvasGrowsTheRasterOnBothSides) {
  TextStyle style;
  style.wrap = false;
  style.shadow = models::TextShadow{{0, 0, 0, 255}, 0.0F, 10.0F};
  const auto r = render(text("A line far too long to fit on a small canvas at all", style), 640, 360);
  EXPECT_GT(r.width, 640U);
  EXPECT_EQ(r.height, 360U);
  // The added width is even, so it divides into equal halves left and right and the original
  // canvas stays in the middle at whole pixels.
  EXPECT_EQ((r.width - 640) % 2, 0U);
  const auto b = alpha_bounds(r);
  // Centred text stays centred in the grown raster; the pad keeps ink off the edges.
  EXPECT_NEAR((b.left + b.right) / 2.0, r.width / 2.0, 6.0);
  EXPECT_GE(b.left, 1);

  // It stops at 8192 pixels.
  std::string very_long;
  // 30 repeats of 29 characters make 870, far wider than 8192 pixels at the 30-pixel font size of
  // a 360-line canvas.
  for (int i = 0; i < 30; ++i) very_long += "Far too long for any raster. ";
  const auto capped = render(text(very_long, style), 640, 360);
  EXPECT_EQ(capped.width, 8192U);
}

TEST_F(GeneratorRasterTest, OddCanvasSidesRoundTheRasterUpToEven) {
  const auto r = render(text("odd"), 641, 361);
  EXPECT_EQ(r.width, 642U);
  EXPECT_EQ(r.height, 362U);
}

TEST_F(GeneratorRasterTest, CaseIsAppliedBeforeLayout) {
  TextStyle upper;
  upper.case_ = TextCase::Upper;
  // Upper-casing turns the single ß into SS, so the number of glyphs changes. The case must
  // therefore be applied to the string before shaping; it cannot be swapped glyph by glyph
  // afterwards. The pixels are compared by content, as the two calls pass different text.
  const auto a = render(text("straße", upper), 640, 360);
  const auto b = render(text("STRASSE"), 640, 360);
  EXPECT_EQ(*a.pixels, *b.pixels);
  TextStyle title;
  title.case_ = TextCase::Title;
  EXPECT_EQ(*render(text("hello world", title), 640, 360).pixels, *render(text("Hello World"), 640, 360).pixels);
  TextStyle lower;
  lower.case_ = TextCase::Lower;
  EXPECT_EQ(*render(text("HELLO", lower), 640, 360).pixels, *render(text("hello"), 640, 360).pixels);
}

TEST_F(GeneratorRasterTest, MarkupIsShownAsTyped) {
  const auto plain = render(text("bold"), 640, 360);
  const auto tagged = render(text("<b>bold</b>"), 640, 360);
  // The tags add seven visible characters, so the typed form must be clearly wider.
  EXPECT_GT(tagged.content_width, plain.content_width + 40);
  // Invalid UTF-8 still renders (as replacement characters) instead of failing.
  const auto broken = render(text(std::string("ok\xff\xfe"), {}), 640, 360);
  EXPECT_GT(broken.content_width, 0U);
}

TEST_F(GeneratorRasterTest, StrokeGrowsTheInkByItsWidth) {
  TextStyle style;
  style.fill = {255, 255, 255, 255};
  const auto plain = render(text("Stroke", style));
  style.stroke = models::TextStroke{{255, 0, 0, 255}, 4.0F};
  const auto stroked = render(text("Stroke", style));
  EXPECT_EQ(stroked.width, 1920U);
  // A width of 4 on a 1080-line canvas reaches 4 pixels outward on each side, so both dimensions
  // grow by 8.
  EXPECT_EQ(stroked.content_width, plain.content_width + 8);
  EXPECT_EQ(stroked.content_height, plain.content_height + 8);
  // Just outside the fill the stroke colour shows.
  const auto b = alpha_bounds(plain);
  bool found_red = false;
  // Scans the four columns left of the plain text's ink, where only stroke can be. The coordinates
  // carry over because both rasters have the same size. Fully opaque pure red rules out a pixel
  // blended with the white fill.
  for (std::int64_t x = b.left - 4; x < b.left && !found_red; ++x) {
    for (std::int64_t y = b.top; y <= b.bottom; ++y) {
      const auto* p = px(stroked, x, y);
      if (p[3] == 255 && p[0] == 255 && p[1] == 0 && p[2] == 0) found_red = true;
    }
  }
  EXPECT_TRUE(found_red);

  // 0.4 rounds to no stroke at all: the very same pixels.
  style.stroke->width = 0.4F;
  EXPECT_EQ(*render(text("Stroke", style)).pixels, *plain.pixels);
}

TEST_F(GeneratorRasterTest, ShadowIsTheMaskOffsetDownAndRight) {
  TextStyle style;
  const auto plain = render(text("Shade", style));
  style.shadow = models::TextShadow{{0, 0, 255, 255}, 0.0F, 10.0F};
  const auto shaded = render(text("Shade", style));
  // Distance 10 at 1080 tall: offset round(10 / √2) = 7 on both axes.
  EXPECT_EQ(shaded.content_width, plain.content_width + 7);
  EXPECT_EQ(shaded.content_height, plain.content_height + 7);
  // Wherever the plain text has full ink and (x + 7, y + 7) has none, the shadow shows there unblurred.
  int checked = 0;
  const auto b = alpha_bounds(plain);
  for (std::int64_t y = b.top; y <= b.bottom; ++y) {
    for (std::int64_t x = b.left; x <= b.right; ++x) {
      // Leaves only places where the shadow is solid and no text covers it; elsewhere the fill
      // colour would win and the comparison would say nothing about the shadow.
      if (px(plain, x, y)[3] != 255 || px(plain, x + 7, y + 7)[3] != 0) continue;
      const auto* s = px(shaded, x + 7, y + 7);
      ASSERT_EQ(s[3], 255);
      ASSERT_EQ(s[2], 255);
      ASSERT_EQ(s[0], 0);
      ++checked;
    }
  }
  EXPECT_GT(checked, 50);

  // With blur, the shadow spreads past the offset mask and fades.
  style.shadow->blur = 0.1F;  // radius round(90 × 0.1) = 9
  const auto blurred = render(text("Shade", style));
  EXPECT_GT(blurred.content_width, shaded.content_width + 5);
  const auto bb = alpha_bounds(blurred);
  // At the outermost column of the blur, alpha must have dropped below a quarter; a shadow that
  // was merely enlarged would still be opaque there.
  EXPECT_LT(px(blurred, bb.right, (bb.top + bb.bottom) / 2)[3], 64);
}

TEST_F(GeneratorRasterTest, BackgroundBoxPadsTheInkAndRoundsItsCorners) {
  TextStyle style;
  const auto plain = render(text("Box", style));
  style.background = models::TextBackground{{0, 0, 0, 255}, 0.0F};
  const auto boxed = render(text("Box", style));
  // Padding round(90 × 0.3) = 27 on every side.
  EXPECT_EQ(boxed.content_width, plain.content_width + 54);
  EXPECT_EQ(boxed.content_height, plain.content_height + 54);
  const auto b = alpha_bounds(boxed);
  // With radius 0 the corner pixel is fully opaque black, so the box has square corners.
  const auto* corner = px(boxed, b.left, b.top);
  EXPECT_EQ(corner[3], 255);
  EXPECT_EQ(corner[0], 0);
  // The text stays on top of the box.
  const auto pb = alpha_bounds(plain);
  int white = 0;
  for (std::int64_t x = pb.left; x <= pb.right; ++x) {
    // Crosses the middle of the text along one row and counts fully white pixels. A box drawn
    // after the text would leave none.
    const auto* p = px(boxed, x, (pb.top + pb.bottom) / 2);
    if (p[0] == 255 && p[3] == 255) ++white;
  }
  EXPECT_GT(white, 10);

  // Radius 1: ends rounded by half the box height, so corners are empty.
  style.background->radius = 1.0F;
  const auto round = render(text("Box", style));
  // Rounding removes the corners but does not change the box size, which is why the bounds of the
  // square box can be reused for the pixel checks below.
  EXPECT_EQ(round.content_width, boxed.content_width);
  EXPECT_EQ(px(round, b.left, b.top)[3], 0);
  EXPECT_EQ(px(round, b.right, b.bottom)[3], 0);
  EXPECT_EQ(px(round, b.left + (b.right - b.left) / 2, b.top)[3], 255);
}

TEST_F(GeneratorRasterTest, UnderlineRunsUnderTheWholeLine) {
  TextStyle style;
  const auto plain = render(text("under line", style));
  style.underline = true;
  const auto lined = render(text("under line", style));
  EXPECT_GT(lined.content_height, plain.content_height);
  // Some row below the text is opaque across the whole inked width (the space included).
  const auto b = alpha_bounds(lined);
  bool full_row = false;
  for (std::int64_t y = b.top; y <= b.bottom && !full_row; ++y) {
    std::int64_t run = 0;
    for (std::int64_t x = b.left; x <= b.right; ++x) run += px(lined, x, y)[3] == 255 ? 1 : 0;
    // run counts the opaque pixels of the row, not a contiguous stretch. The space in "under line"
    // keeps a row of letters alone from passing, and the 6 missing pixels allow for ink that
    // reaches past the underline's ends.
    full_row = run >= b.width() - 6;
  }
  EXPECT_TRUE(full_row);
}

TEST_F(GeneratorRasterTest, NonFiniteStyleDrawsNothing) {
  TextStyle style;
  style.size = std::nanf("");
  const auto r = render(text("Hi", style), 640, 360);
  EXPECT_EQ(r.content_width, 0U);
  // The unusable style leaves no cache entry. NaN is not equal to itself, so a key holding it
  // could not be matched again and would only take up a place.
  EXPECT_EQ(rasterizer.cache_size(), 0U);
  // Huge but finite numbers are bounded, not overflowed.
  TextStyle huge;
  // Converting a float such as 1e30 to an integer type that cannot hold it is undefined behaviour
  // in C++, so spacing, stroke and shadow distance, also a negative one, need limits before they
  // become pixel counts.
  huge.letter_spacing = 1e30F;
  huge.line_spacing = 1e30F;
  huge.stroke = models::TextStroke{{0, 0, 0, 255}, 1e30F};
  huge.shadow = models::TextShadow{{0, 0, 0, 255}, 1.0F, -1e30F};
  const auto bounded = render(text("Hi\nthere", huge), 640, 360);
  EXPECT_LE(bounded.width, 8192U);
}

// ---------- mask helpers ----------

TEST(RasterMasks, CompositeMaskBlendsStraightAlpha) {
  struct Case {
    models::Rgba color;
    std::uint8_t mask;
    std::array<std::uint8_t, 4> dst;
    std::array<std::uint8_t, 4> expected;
  };
  // Second row: white at mask 128 over opaque black gives 255 × 128 / 255 = 128 and leaves the
  // alpha at 255. Third row: over an empty pixel the colour stays a full 255 and only the alpha
  // becomes 128, as straight alpha requires.
  const Case cases[] = {
      {{255, 255, 255, 255}, 255, {0, 0, 0, 0}, {255, 255, 255, 255}},
      {{255, 255, 255, 255}, 128, {0, 0, 0, 255}, {128, 128, 128, 255}},
      {{255, 0, 0, 128}, 255, {0, 0, 0, 0}, {255, 0, 0, 128}},
      {{255, 0, 0, 0}, 255, {1, 2, 3, 4}, {1, 2, 3, 4}},  // transparent colour: untouched
      {{255, 0, 0, 255}, 0, {1, 2, 3, 4}, {1, 2, 3, 4}},  // empty mask: untouched
      {{0, 0, 255, 255}, 255, {255, 0, 0, 255}, {0, 0, 255, 255}},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> image(c.dst.begin(), c.dst.end());
    // The braces make a vector with one element holding the mask value; parentheses would make
    // that many zero elements.
    const std::vector<std::uint8_t> mask{c.mask};
    composite_mask(image, 1, 1, mask, c.color, 0, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(image[i], c.expected[i]) << "channel " << i;
  }
}

TEST(RasterMasks, CompositeMaskOffsetsAndDropsOutsidePixels) {
  // 3 × 1 image, mask lit at x = 0 and x = 2.
  const std::vector<std::uint8_t> mask{255, 0, 255};
  std::vector<std::uint8_t> image(12, 0);
  composite_mask(image, 3, 1, mask, {9, 9, 9, 255}, 1, 0);
  // Mask x 0 lands on image x 1; mask x 2 would land on x 3, outside.
  EXPECT_EQ(image[3], 0);
  EXPECT_EQ(image[7], 255);
  EXPECT_EQ(image[11], 0);
  std::vector<std::uint8_t> untouched(12, 0);
  // Offset (5, −7) puts the whole mask outside the image. Both directions matter: a negative row
  // must be dropped, not wrapped to a large index.
  composite_mask(untouched, 3, 1, mask, {9, 9, 9, 255}, 5, -7);
  EXPECT_EQ(untouched, std::vector<std::uint8_t>(12, 0));
}

TEST(RasterMasks, BoxBlurRepeatsEdgesAndTransposeTurns) {
  // Radius 1 averages three pixels, 255 / 3 = 85. In the next case the first pixel is repeated
  // past the edge: (255 + 255 + 0) / 3 = 170.
  EXPECT_EQ(box_blur_rows(std::vector<std::uint8_t>{0, 0, 255, 0, 0}, 5, 1, 1),
            (std::vector<std::uint8_t>{0, 85, 85, 85, 0}));
  EXPECT_EQ(box_blur_rows(std::vector<std::uint8_t>{255, 0, 0}, 3, 1, 1), (std::vector<std::uint8_t>{170, 85, 0}));
  // A radius past the row: every pixel averages the row with its edges repeated.
  EXPECT_EQ(box_blur_rows(std::vector<std::uint8_t>{30, 60}, 2, 1, 3), (std::vector<std::uint8_t>{42, 47}));
  // Rows are independent.
  EXPECT_EQ(box_blur_rows(std::vector<std::uint8_t>{90, 0, 0, 90}, 2, 2, 1),
            (std::vector<std::uint8_t>{60, 30, 30, 60}));
  EXPECT_EQ(box_blur_rows(std::vector<std::uint8_t>{7, 8}, 2, 1, 0), (std::vector<std::uint8_t>{7, 8}));

  // 3 wide, 2 tall.
  const std::vector<std::uint8_t> m{1, 2, 3, 4, 5, 6};
  EXPECT_EQ(transpose_mask(m, 3, 2), (std::vector<std::uint8_t>{1, 4, 2, 5, 3, 6}));
  // The second call takes the sides swapped, as the transposed mask is 2 wide and 3 tall.
  EXPECT_EQ(transpose_mask(transpose_mask(m, 3, 2), 2, 3), m);
}

TEST(RasterFonts, FamilyListIsSortedUniqueAndHasTheBundledFont) {
  const auto families = list_font_families();
  ASSERT_FALSE(families.empty());
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
  // adjacent_find sees only neighbouring duplicates, so it proves uniqueness only together with
  // the sort check above.
  EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end());
  EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
}

}  // namespace
}  // namespace tarvane::engine
