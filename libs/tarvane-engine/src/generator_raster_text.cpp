// The text path of GeneratorRasterizer: Pango lays the text out and shapes it
// (line breaks, glyph ids and integer positions); everything around that
// (vertical metrics, alignment, letter spacing, underline, padding, growth,
// background, shadow, stroke and fill) is done here on 8-bit masks.

#include "generator_raster_text.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <cairo.h>
#include <glib.h>
#include <pango/pangocairo.h>

#include "generator_raster.hpp"

namespace tarvane::engine::raster_text {
namespace {

// A font larger than this many pixels is drawn at this size: its glyph images
// alone would take hundreds of megabytes, and no canvas shows more of it.
constexpr float kMaxFontPixels = 4096.0F;
// Line heights and letter spacing beyond this put glyphs far outside any raster.
constexpr float kMaxSpacingPixels = 1.0e7F;
// Longer captions are cut (at a character boundary): layout time grows with
// the text, and no caption needs more.
constexpr std::size_t kMaxTextBytes = 64 * 1024;
// Glyph images kept before the glyph cache starts over.
constexpr std::size_t kGlyphCacheBytes = 64 * 1024 * 1024;
// A glyph image side beyond this is not drawn (a broken font's extents).
constexpr std::int64_t kMaxGlyphSide = 16384;

constexpr float kReferenceHeight = 1080.0F;
constexpr float kSqrt2 = 1.4142135F;

std::shared_ptr<const GlyphImage> empty_glyph() {
  static const auto empty = std::make_shared<const GlyphImage>();
  return empty;
}

}  // namespace

class FontSystem {
 public:
  FontSystem() {
    map_ = pango_cairo_font_map_new();
    context_ = pango_font_map_create_context(map_);
    // Grey anti-aliasing (coverage masks, never sub-pixel colour) and hinted
    // metrics, so that advances come out in whole pixels.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context_, TRUE);
  }
  FontSystem(const FontSystem&) = delete;
  FontSystem& operator=(const FontSystem&) = delete;
  ~FontSystem() {
    clear_glyphs();
    g_object_unref(context_);
    g_object_unref(map_);
  }

  [[nodiscard]] PangoContext* context() const { return context_; }

  // The coverage of `glyph` in `font`, drawn on first use.
  std::shared_ptr<const GlyphImage> glyph(PangoFont* font, PangoGlyph glyph) {
    if (font == nullptr || glyph == PANGO_GLYPH_EMPTY) return empty_glyph();
    const auto key = std::make_pair(font, glyph);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    auto image = draw_glyph(font, glyph);
    if (glyph_bytes_ + image->coverage.size() > kGlyphCacheBytes) clear_glyphs();
    glyph_bytes_ += image->coverage.size();
    // The cache holds a reference to the font, so its address cannot be reused
    // by another font while the entry exists.
    if (fonts_held_.emplace(font, true).second) g_object_ref(font);
    glyphs_.emplace(key, image);
    return image;
  }

 private:
  void clear_glyphs() {
    glyphs_.clear();
    for (auto& [font, held] : fonts_held_) g_object_unref(font);
    fonts_held_.clear();
    glyph_bytes_ = 0;
  }

  static std::shared_ptr<const GlyphImage> draw_glyph(PangoFont* font, PangoGlyph glyph) {
    PangoRectangle ink{};
    pango_font_get_glyph_extents(font, glyph, &ink, nullptr);
    if (ink.width <= 0 || ink.height <= 0) return empty_glyph();
    // The ink box in whole pixels around the pen position, with a margin for
    // anti-aliasing and hinting that may move edges.
    const auto x0 = static_cast<std::int64_t>(std::floor(static_cast<double>(ink.x) / PANGO_SCALE)) - 2;
    const auto y0 = static_cast<std::int64_t>(std::floor(static_cast<double>(ink.y) / PANGO_SCALE)) - 2;
    const auto x1 = static_cast<std::int64_t>(std::ceil((static_cast<double>(ink.x) + ink.width) / PANGO_SCALE)) + 2;
    const auto y1 = static_cast<std::int64_t>(std::ceil((static_cast<double>(ink.y) + ink.height) / PANGO_SCALE)) + 2;
    const std::int64_t w = x1 - x0;
    const std::int64_t h = y1 - y0;
    if (w <= 0 || h <= 0 || w > kMaxGlyphSide || h > kMaxGlyphSide) return empty_glyph();

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(w), static_cast<int>(h));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      return empty_glyph();
    }
    cairo_t* cr = cairo_create(surface);
    PangoGlyphString* one = pango_glyph_string_new();
    pango_glyph_string_set_size(one, 1);
    one->glyphs[0].glyph = glyph;
    one->glyphs[0].geometry = PangoGlyphGeometry{0, 0, 0};
    one->glyphs[0].attr.is_cluster_start = 1;
    one->log_clusters[0] = 0;
    cairo_move_to(cr, static_cast<double>(-x0), static_cast<double>(-y0));
    pango_cairo_show_glyph_string(cr, font, one);
    pango_glyph_string_free(one);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    const std::uint8_t* data = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    // Trim to the inked pixels.
    std::int64_t min_x = w;
    std::int64_t min_y = h;
    std::int64_t max_x = -1;
    std::int64_t max_y = -1;
    for (std::int64_t y = 0; y < h; ++y) {
      const std::uint8_t* row = data + static_cast<std::size_t>(y) * stride;
      for (std::int64_t x = 0; x < w; ++x) {
        if (row[x] == 0) continue;
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
        min_y = std::min(min_y, y);
        max_y = std::max(max_y, y);
      }
    }
    auto image = std::make_shared<GlyphImage>();
    if (max_x >= 0) {
      image->left = static_cast<std::int32_t>(x0 + min_x);
      image->top = static_cast<std::int32_t>(y0 + min_y);
      image->width = static_cast<std::uint32_t>(max_x - min_x + 1);
      image->height = static_cast<std::uint32_t>(max_y - min_y + 1);
      image->coverage.resize(std::size_t{image->width} * image->height);
      for (std::uint32_t y = 0; y < image->height; ++y) {
        const std::uint8_t* row = data + static_cast<std::size_t>(min_y + y) * stride + min_x;
        std::copy_n(row, image->width, image->coverage.data() + std::size_t{y} * image->width);
      }
    }
    cairo_surface_destroy(surface);
    return image;
  }

  PangoFontMap* map_ = nullptr;
  PangoContext* context_ = nullptr;
  std::map<std::pair<PangoFont*, PangoGlyph>, std::shared_ptr<const GlyphImage>> glyphs_;
  std::map<PangoFont*, bool> fonts_held_;
  std::size_t glyph_bytes_ = 0;
};

void FontSystemDeleter::operator()(FontSystem* fonts) const { delete fonts; }

FontSystemPtr make_font_system() { return FontSystemPtr(new FontSystem()); }

namespace {

struct GObjectDeleter {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct FontDescriptionDeleter {
  void operator()(PangoFontDescription* desc) const { pango_font_description_free(desc); }
};

float sanitize_spacing(float value) { return std::clamp(value, -kMaxSpacingPixels, kMaxSpacingPixels); }

// A glyph as the layout gives it, before alignment.
struct RawGlyph {
  PangoFont* font = nullptr;
  PangoGlyph glyph = PANGO_GLYPH_EMPTY;
  double x = 0.0;        // pixels from the line's start
  double y = 0.0;        // pixels from the baseline
  double advance = 0.0;  // pixels
  bool whitespace = false;
};

struct RawLine {
  std::vector<RawGlyph> glyphs;
  double ascent = 0.0;       // pixels above the baseline
  double text_height = 0.0;  // ascent + descent
};

// Cuts `text` to at most kMaxTextBytes at a character boundary.
std::string_view capped(std::string_view text) {
  if (text.size() <= kMaxTextBytes) return text;
  std::size_t end = kMaxTextBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) --end;
  return text.substr(0, end);
}

// The widest laid-out line, in pixels.
double widest_line(PangoLayout* layout) {
  double widest = 0.0;
  for (GSList* l = pango_layout_get_lines_readonly(layout); l != nullptr; l = l->next) {
    PangoRectangle logical{};
    pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(l->data), nullptr, &logical);
    widest = std::max(widest, static_cast<double>(logical.width) / PANGO_SCALE);
  }
  return widest;
}

bool is_blank(std::string_view text) {
  const char* p = text.data();
  const char* end = text.data() + text.size();
  while (p < end) {
    if (!g_unichar_isspace(g_utf8_get_char(p))) return false;
    p = g_utf8_next_char(p);
  }
  return true;
}

}  // namespace

TextLayout layout_text(FontSystem& fonts, std::string_view text, const models::TextStyle& style,
                       std::uint32_t canvas_width, std::uint32_t canvas_height) {
  const float W = static_cast<float>(canvas_width);
  const float H = static_cast<float>(canvas_height);
  const float s = H / kReferenceHeight;

  TextLayout out;
  out.font_size = std::min(std::max(style.size * s, 4.0F), kMaxFontPixels);
  out.line_height =
      sanitize_spacing(std::max(out.font_size * std::max(style.line_spacing, 0.1F), out.font_size));
  out.margin = W * 0.05F;
  out.letter_spacing = sanitize_spacing(style.letter_spacing * s);

  std::unique_ptr<PangoLayout, GObjectDeleter> layout(pango_layout_new(fonts.context()));
  std::unique_ptr<PangoFontDescription, FontDescriptionDeleter> desc(pango_font_description_new());
  pango_font_description_set_family(desc.get(), style.font.empty() ? "sans-serif" : style.font.c_str());
  pango_font_description_set_weight(desc.get(), style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc.get(), style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(desc.get(), static_cast<double>(out.font_size) * PANGO_SCALE);
  pango_layout_set_font_description(layout.get(), desc.get());
  // Always plain text: markup in a caption is shown as typed.
  pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
  if (style.wrap) {
    const float width = std::max(W - 2.0F * out.margin, 1.0F);
    pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
    // Lines break between words; a word wider than the line but not than the
    // frame reaches into the margins whole.
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD);
    if (widest_line(layout.get()) > static_cast<double>(W)) {
      // Only a word wider than the frame itself is broken, between
      // characters, and then each part fills the frame's width.
      pango_layout_set_width(layout.get(), static_cast<int>(std::max(W, 1.0F) * PANGO_SCALE));
      pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    }
  } else {
    pango_layout_set_width(layout.get(), -1);
  }

  std::vector<RawLine> raw;
  for (GSList* l = pango_layout_get_lines_readonly(layout.get()); l != nullptr; l = l->next) {
    auto* line = static_cast<PangoLayoutLine*>(l->data);
    PangoRectangle logical{};
    pango_layout_line_get_extents(line, nullptr, &logical);
    RawLine r;
    r.ascent = -static_cast<double>(logical.y) / PANGO_SCALE;
    r.text_height = static_cast<double>(logical.height) / PANGO_SCALE;
    // Runs come in visual order, each glyph advancing the pen from the line's start.
    std::int64_t pen = 0;
    for (GSList* run_node = line->runs; run_node != nullptr; run_node = run_node->next) {
      auto* run = static_cast<PangoGlyphItem*>(run_node->data);
      PangoGlyphString* glyphs = run->glyphs;
      for (int i = 0; i < glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo& info = glyphs->glyphs[i];
        RawGlyph g;
        g.font = run->item->analysis.font;
        g.glyph = info.glyph;
        g.x = static_cast<double>(pen + info.geometry.x_offset) / PANGO_SCALE;
        g.y = static_cast<double>(info.geometry.y_offset) / PANGO_SCALE;
        g.advance = static_cast<double>(info.geometry.width) / PANGO_SCALE;
        const auto byte = static_cast<std::size_t>(run->item->offset + glyphs->log_clusters[i]);
        g.whitespace = byte < text.size() && g_unichar_isspace(g_utf8_get_char(text.data() + byte));
        pen += info.geometry.width;
        r.glyphs.push_back(g);
      }
    }
    raw.push_back(std::move(r));
  }

  const double lh = out.line_height;
  out.block_height = static_cast<float>(static_cast<double>(raw.size()) * lh);
  switch (style.align_v) {
    case models::TextAlignV::Top: out.top = round_px(out.margin); break;
    case models::TextAlignV::Middle: out.top = round_px((H - out.block_height) * 0.5F); break;
    case models::TextAlignV::Bottom: out.top = round_px(H - out.block_height - out.margin); break;
  }

  const double ls = out.letter_spacing;
  for (std::size_t k = 0; k < raw.size(); ++k) {
    const RawLine& r = raw[k];
    LaidLine line;
    // Trailing white space neither widens the line nor takes letter spacing,
    // so aligned lines end at their last visible glyph.
    std::size_t counted = r.glyphs.size();
    while (counted > 0 && r.glyphs[counted - 1].whitespace) --counted;
    double laid = 0.0;
    for (std::size_t i = 0; i < counted; ++i) laid = std::max(laid, r.glyphs[i].x + r.glyphs[i].advance);
    const double extra = counted >= 2 ? std::max(static_cast<double>(counted - 1) * ls, 0.0) : 0.0;
    line.width = laid + extra;
    line.glyph_count = counted;
    switch (style.align_h) {
      case models::TextAlignH::Left: line.x = round_px(out.margin); break;
      case models::TextAlignH::Center: line.x = round_px((W - line.width) * 0.5); break;
      case models::TextAlignH::Right: line.x = round_px(W - out.margin - line.width); break;
    }
    // A whole word wider than the line keeps inside the frame.
    const std::int64_t room = round_px(W - line.width);
    if (style.wrap && room >= 0) line.x = std::clamp<std::int64_t>(line.x, 0, room);
    const double baseline = static_cast<double>(k) * lh + (lh - r.text_height) * 0.5 + r.ascent;
    line.baseline = out.top + static_cast<std::int64_t>(std::trunc(std::clamp(baseline, -4.0e15, 4.0e15)));
    for (std::size_t i = 0; i < r.glyphs.size(); ++i) {
      const RawGlyph& g = r.glyphs[i];
      PlacedGlyph placed;
      const std::int64_t origin = line.x + round_px(ls * static_cast<double>(i));
      placed.pen_x = origin + round_px(g.x);
      placed.pen_y = line.baseline + round_px(g.y);
      placed.box_left = origin + round_px(g.x);
      placed.box_right = placed.box_left + round_px(g.advance);
      placed.whitespace = g.whitespace;
      placed.image = fonts.glyph(g.font, g.glyph);
      line.glyphs.push_back(std::move(placed));
    }
    out.lines.push_back(std::move(line));
  }
  return out;
}

namespace {

struct Box {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t right = -1;  // inclusive
  std::int64_t bottom = -1;
  bool empty = true;

  void add(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b) {
    if (r < l || b < t) return;
    if (empty) {
      *this = Box{l, t, r, b, false};
      return;
    }
    left = std::min(left, l);
    top = std::min(top, t);
    right = std::max(right, r);
    bottom = std::max(bottom, b);
  }
};

struct Bar {
  std::int64_t left, top, right, bottom;  // inclusive
};

// Growth of one axis of D pixels for an ink box lo..hi and a padding: as far
// as the padded ink leaves the canvas on its worse side, limited so that the
// grown side stays within 8192 pixels.
std::int64_t growth(std::int64_t d, std::int64_t lo, std::int64_t hi, std::int64_t pad) {
  const std::int64_t g = std::max({std::int64_t{0}, pad - lo, hi - d + pad});
  const std::int64_t limit = std::max<std::int64_t>(GeneratorRasterizer::kMaxGrownSide - d, 0) / 2;
  return std::min(g, limit);
}

Box tight_box(const std::vector<std::uint8_t>& mask, std::uint32_t w, std::uint32_t h) {
  Box box;
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint8_t* row = mask.data() + std::size_t{y} * w;
    for (std::uint32_t x = 0; x < w; ++x) {
      if (row[x] != 0) box.add(x, y, x, y);
    }
  }
  return box;
}

// Sliding maximum of radius k along every row (values beyond the row count as 0).
std::vector<std::uint8_t> dilate_rows(const std::vector<std::uint8_t>& mask, std::uint32_t w, std::uint32_t h,
                                      std::int64_t k) {
  std::vector<std::uint8_t> out(mask.size(), 0);
  const auto n = static_cast<std::int64_t>(w);
  k = std::min(k, n);
  const std::int64_t span = 2 * k + 1;
  const std::int64_t padded_len = n + 2 * k;
  // Block prefix and suffix maxima (van Herk / Gil-Werman): each window of
  // `span` values is the suffix maximum of its first block and the prefix
  // maximum of its second, so a row costs O(n) whatever k is.
  std::vector<std::uint8_t> padded(static_cast<std::size_t>(padded_len));
  std::vector<std::uint8_t> prefix(padded.size());
  std::vector<std::uint8_t> suffix(padded.size());
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint8_t* in = mask.data() + std::size_t{y} * w;
    std::fill(padded.begin(), padded.end(), 0);
    std::copy_n(in, w, padded.begin() + k);
    for (std::int64_t i = 0; i < padded_len; ++i) {
      prefix[i] = (i % span == 0) ? padded[i] : std::max(prefix[i - 1], padded[i]);
    }
    for (std::int64_t i = padded_len - 1; i >= 0; --i) {
      suffix[i] = (i == padded_len - 1 || (i + 1) % span == 0) ? padded[i] : std::max(suffix[i + 1], padded[i]);
    }
    std::uint8_t* dst = out.data() + std::size_t{y} * w;
    for (std::int64_t x = 0; x < n; ++x) dst[x] = std::max(suffix[x], prefix[x + 2 * k]);
  }
  return out;
}

void blend_pixel(std::uint8_t* d, const float color[3], float sa) {
  const float da = static_cast<float>(d[3]) / 255.0F;
  const float oa = sa + (1.0F - sa) * da;
  if (oa <= 0.0F) return;
  for (int c = 0; c < 3; ++c) {
    const float value = (color[c] * sa + (1.0F - sa) * da * (static_cast<float>(d[c]) / 255.0F)) / oa * 255.0F;
    d[c] = static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0F, 255.0F));
  }
  d[3] = static_cast<std::uint8_t>(std::min(std::round(oa * 255.0F), 255.0F));
}

// The cubic equivalent of a quadratic curve from the current point through `c` to `p`.
void quad_to(cairo_t* cr, double cx, double cy, double px, double py) {
  double x0 = 0.0;
  double y0 = 0.0;
  cairo_get_current_point(cr, &x0, &y0);
  cairo_curve_to(cr, x0 + 2.0 / 3.0 * (cx - x0), y0 + 2.0 / 3.0 * (cy - y0), px + 2.0 / 3.0 * (cx - px),
                 py + 2.0 / 3.0 * (cy - py), px, py);
}

void draw_background(std::vector<std::uint8_t>& rgba, std::uint32_t rw, std::uint32_t rh, const Box& tight,
                     std::int64_t pad, const models::TextBackground& background) {
  const std::int64_t left = std::max<std::int64_t>(tight.left - pad, 0);
  const std::int64_t top = std::max<std::int64_t>(tight.top - pad, 0);
  const std::int64_t right = std::min<std::int64_t>(tight.right + pad, rw - 1);
  const std::int64_t bottom = std::min<std::int64_t>(tight.bottom + pad, rh - 1);
  if (right < left || bottom < top) return;
  const auto bw = static_cast<std::uint32_t>(right - left + 1);
  const auto bh = static_cast<std::uint32_t>(bottom - top + 1);
  const double r =
      std::min(std::min(bw, bh) / 2.0, std::clamp(static_cast<double>(background.radius), 0.0, 1.0) * bh / 2.0);

  // Drawn into an image of the box alone; the path lies inside it.
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(bw), static_cast<int>(bh));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  const auto& c = background.rgba;
  cairo_set_source_rgba(cr, c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, c[3] / 255.0);
  const double l = 0.0;
  const double t = 0.0;
  const double rt = bw;
  const double b = bh;
  if (r <= 0.5) {
    cairo_rectangle(cr, l, t, rt - l, b - t);
  } else {
    cairo_move_to(cr, l + r, t);
    cairo_line_to(cr, rt - r, t);
    quad_to(cr, rt, t, rt, t + r);
    cairo_line_to(cr, rt, b - r);
    quad_to(cr, rt, b, rt - r, b);
    cairo_line_to(cr, l + r, b);
    quad_to(cr, l, b, l, b - r);
    cairo_line_to(cr, l, t + r);
    quad_to(cr, l, t, l + r, t);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  std::vector<std::uint8_t> box(std::size_t{bw} * bh * 4);
  premultiplied_to_straight(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface), bw, bh,
                            box.data());
  cairo_surface_destroy(surface);

  for (std::uint32_t y = 0; y < bh; ++y) {
    for (std::uint32_t x = 0; x < bw; ++x) {
      const std::uint8_t* p = box.data() + (std::size_t{y} * bw + x) * 4;
      if (p[3] == 0) continue;
      const float color[3] = {p[0] / 255.0F, p[1] / 255.0F, p[2] / 255.0F};
      std::uint8_t* d = rgba.data() + ((static_cast<std::size_t>(top) + y) * rw + static_cast<std::size_t>(left) + x) * 4;
      blend_pixel(d, color, static_cast<float>(p[3]) / 255.0F);
    }
  }
}

std::int32_t clamp_offset(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

RgbaRaster transparent(std::uint32_t w, std::uint32_t h) {
  return RgbaRaster{std::vector<std::uint8_t>(std::size_t{w} * h * 4, 0), w, h};
}

}  // namespace

RgbaRaster render_text(FontSystem& fonts, std::string_view content, const models::TextStyle& style,
                       std::uint32_t canvas_width, std::uint32_t canvas_height) {
  const std::string cased = models::apply_text_case(style.case_, content);
  // Pango takes valid UTF-8 only; broken bytes become U+FFFD.
  const std::string_view cut = capped(cased);
  gchar* valid = g_utf8_make_valid(cut.data(), static_cast<gssize>(cut.size()));
  const std::string text(valid);
  g_free(valid);
  if (is_blank(text)) return transparent(canvas_width, canvas_height);

  const TextLayout layout = layout_text(fonts, text, style, canvas_width, canvas_height);
  const float s = static_cast<float>(canvas_height) / kReferenceHeight;
  const float fs = layout.font_size;

  // Underline bars, and the ink box of glyphs and bars in canvas pixels.
  std::vector<Bar> bars;
  if (style.underline) {
    const std::int64_t t = std::max<std::int64_t>(round_px(std::max(fs * 0.06F, 1.0F)), 1);
    const std::int64_t u = round_px(fs * 0.12F);
    for (const LaidLine& line : layout.lines) {
      Box span;
      for (std::size_t i = 0; i < line.glyph_count; ++i) {
        const PlacedGlyph& g = line.glyphs[i];
        if (g.box_right > g.box_left) span.add(g.box_left, 0, g.box_right - 1, 0);
      }
      if (!span.empty) bars.push_back(Bar{span.left, line.baseline + u, span.right, line.baseline + u + t - 1});
    }
  }
  Box ink;
  for (const LaidLine& line : layout.lines) {
    for (const PlacedGlyph& g : line.glyphs) {
      if (g.image->width == 0) continue;
      const std::int64_t l = g.pen_x + g.image->left;
      const std::int64_t t = g.pen_y + g.image->top;
      ink.add(l, t, l + g.image->width - 1, t + g.image->height - 1);
    }
  }
  for (const Bar& bar : bars) ink.add(bar.left, bar.top, bar.right, bar.bottom);
  if (ink.empty) return transparent(canvas_width, canvas_height);

  const std::int64_t stroke_pad = style.stroke ? std::max<std::int64_t>(round_px(s * style.stroke->width), 0) : 0;
  const std::int64_t shadow_pad =
      style.shadow ? round_px(fs * std::clamp(style.shadow->blur, 0.0F, 1.0F)) +
                         std::abs(round_px(s * style.shadow->distance / kSqrt2))
                   : 0;
  const std::int64_t background_pad = style.background ? round_px(fs * 0.3F) : 0;
  const std::int64_t pad = std::max({std::int64_t{0}, stroke_pad, shadow_pad, background_pad});

  const std::int64_t W = canvas_width;
  const std::int64_t H = canvas_height;
  const std::int64_t gx = growth(W, ink.left, ink.right, pad);
  const std::int64_t gy = growth(H, ink.top, ink.bottom, pad);
  const auto rw = static_cast<std::uint32_t>(W + W % 2 + 2 * gx);
  const auto rh = static_cast<std::uint32_t>(H + H % 2 + 2 * gy);

  // Second pass: glyph coverage into the mask (keeping the larger value where
  // glyphs overlap), bars as full coverage; whatever falls outside is dropped.
  std::vector<std::uint8_t> mask(std::size_t{rw} * rh, 0);
  for (const LaidLine& line : layout.lines) {
    for (const PlacedGlyph& g : line.glyphs) {
      const GlyphImage& img = *g.image;
      if (img.width == 0) continue;
      const std::int64_t ox = g.pen_x + img.left + gx;
      const std::int64_t oy = g.pen_y + img.top + gy;
      const std::int64_t x0 = std::max<std::int64_t>(0, -ox);
      const std::int64_t x1 = std::min<std::int64_t>(img.width, rw - ox);
      const std::int64_t y0 = std::max<std::int64_t>(0, -oy);
      const std::int64_t y1 = std::min<std::int64_t>(img.height, rh - oy);
      for (std::int64_t y = y0; y < y1; ++y) {
        const std::uint8_t* src = img.coverage.data() + y * img.width;
        std::uint8_t* dst = mask.data() + (oy + y) * rw + ox;
        for (std::int64_t x = x0; x < x1; ++x) dst[x] = std::max(dst[x], src[x]);
      }
    }
  }
  for (const Bar& bar : bars) {
    const std::int64_t x0 = std::max<std::int64_t>(bar.left + gx, 0);
    const std::int64_t x1 = std::min<std::int64_t>(bar.right + gx, rw - 1);
    const std::int64_t y0 = std::max<std::int64_t>(bar.top + gy, 0);
    const std::int64_t y1 = std::min<std::int64_t>(bar.bottom + gy, rh - 1);
    for (std::int64_t y = y0; y <= y1; ++y) {
      if (x1 >= x0) std::fill_n(mask.data() + y * rw + x0, x1 - x0 + 1, std::uint8_t{255});
    }
  }

  RgbaRaster out = transparent(rw, rh);
  const Box tight = tight_box(mask, rw, rh);
  if (tight.empty) return out;

  if (style.background) draw_background(out.pixels, rw, rh, tight, background_pad, *style.background);

  if (style.shadow) {
    const auto b = static_cast<std::uint32_t>(
        std::min<std::int64_t>(round_px(fs * std::clamp(style.shadow->blur, 0.0F, 1.0F)), std::max(rw, rh)));
    std::vector<std::uint8_t> shadow = mask;
    if (b > 0) {
      // Three box passes approximate a Gaussian; rows are blurred, then
      // columns (as rows of the transposed mask).
      for (int pass = 0; pass < 3; ++pass) {
        shadow = box_blur_rows(shadow, rw, rh, b);
        shadow = transpose_mask(shadow, rw, rh);
        shadow = box_blur_rows(shadow, rh, rw, b);
        shadow = transpose_mask(shadow, rh, rw);
      }
    }
    const std::int32_t o = clamp_offset(round_px(s * style.shadow->distance / kSqrt2));
    composite_mask(out.pixels, rw, rh, shadow, style.shadow->rgba, o, o);
  }

  if (style.stroke) {
    const std::int64_t k = std::max<std::int64_t>(round_px(s * style.stroke->width), 0);
    if (k > 0) {
      auto dilated = dilate_rows(mask, rw, rh, k);
      dilated = transpose_mask(dilated, rw, rh);
      dilated = dilate_rows(dilated, rh, rw, k);
      dilated = transpose_mask(dilated, rh, rw);
      composite_mask(out.pixels, rw, rh, dilated, style.stroke->rgba, 0, 0);
    }
  }

  composite_mask(out.pixels, rw, rh, mask, style.fill, 0, 0);
  return out;
}

}  // namespace tarvane::engine::raster_text
