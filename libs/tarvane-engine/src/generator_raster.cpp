#include "generator_raster.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "generator_raster_text.hpp"

namespace tarvane::engine {

using raster_text::round_px;

struct GeneratorRasterizer::State {
  // Oldest first; a hit moves its entry to the back.
  std::vector<std::pair<RasterKey, Raster>> cache;
  // Built on the first text item: loading the installed fonts is slow.
  raster_text::FontSystemPtr fonts;
};

namespace {

// A shape's side beyond this many pixels lies far outside any canvas this
// rasteriser accepts; clamping keeps the path inside Cairo's fixed-point range.
constexpr float kMaxShapeSide = 1 << 20;

void finish_raster(Raster& raster, std::vector<std::uint8_t> pixels) {
  // The tight box of every pixel with some alpha.
  std::uint32_t min_x = raster.width;
  std::uint32_t min_y = raster.height;
  std::uint32_t max_x = 0;
  std::uint32_t max_y = 0;
  bool any = false;
  for (std::uint32_t y = 0; y < raster.height; ++y) {
    const std::uint8_t* row = pixels.data() + std::size_t{y} * raster.width * 4;
    for (std::uint32_t x = 0; x < raster.width; ++x) {
      if (row[x * 4 + 3] == 0) continue;
      any = true;
      min_x = std::min(min_x, x);
      max_x = std::max(max_x, x);
      min_y = std::min(min_y, y);
      max_y = std::max(max_y, y);
    }
  }
  raster.content_x = any ? min_x : 0;
  raster.content_y = any ? min_y : 0;
  raster.content_width = any ? max_x - min_x + 1 : 0;
  raster.content_height = any ? max_y - min_y + 1 : 0;
  raster.pixels = std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels));
}

Raster transparent_raster(std::uint32_t width, std::uint32_t height) {
  Raster raster;
  raster.width = width;
  raster.height = height;
  raster.pixels =
      std::make_shared<const std::vector<std::uint8_t>>(std::size_t{width} * std::size_t{height} * 4, 0);
  return raster;
}

std::vector<std::uint8_t> render_shape(const RasterKey::Shape& key) {
  const std::uint32_t w = key.canvas_width;
  const std::uint32_t h = key.canvas_height;
  std::vector<std::uint8_t> out(std::size_t{w} * h * 4, 0);
  const float s = static_cast<float>(h) / 1080.0F;
  const float sw = std::min(key.width * s, kMaxShapeSide);
  const float sh = std::min(key.height * s, kMaxShapeSide);
  if (!std::isfinite(sw) || !std::isfinite(sh) || sw <= 0.0F || sh <= 0.0F) return out;
  const double left = (static_cast<float>(w) - sw) * 0.5F;
  const double top = (static_cast<float>(h) - sh) * 0.5F;

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return out;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_source_rgba(cr, key.rgba[0] / 255.0, key.rgba[1] / 255.0, key.rgba[2] / 255.0, key.rgba[3] / 255.0);
  if (key.shape == models::Shape::Rectangle) {
    cairo_rectangle(cr, left, top, sw, sh);
  } else {
    cairo_save(cr);
    cairo_translate(cr, left + sw * 0.5, top + sh * 0.5);
    cairo_scale(cr, sw * 0.5, sh * 0.5);
    cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * std::numbers::pi);
    cairo_restore(cr);
  }
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  raster_text::premultiplied_to_straight(cairo_image_surface_get_data(surface),
                                         cairo_image_surface_get_stride(surface), w, h, out.data());
  cairo_surface_destroy(surface);
  return out;
}

}  // namespace

namespace raster_text {

std::int64_t round_px(double value) {
  constexpr double kLimit = 4503599627370496.0;  // 2^52
  if (std::isnan(value)) return 0;
  return static_cast<std::int64_t>(std::round(std::clamp(value, -kLimit, kLimit)));
}

void premultiplied_to_straight(const std::uint8_t* argb, std::int32_t stride, std::uint32_t width,
                               std::uint32_t height, std::uint8_t* rgba) {
  for (std::uint32_t y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(argb + std::size_t{y} * static_cast<std::size_t>(stride));
    std::uint8_t* dst = rgba + std::size_t{y} * width * 4;
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t a = p >> 24;
      std::uint32_t c[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
      if (a == 0) {
        c[0] = c[1] = c[2] = 0;
      } else if (a != 255) {
        const double alpha = static_cast<double>(a) / 255.0;
        for (auto& ch : c) {
          ch = static_cast<std::uint32_t>(std::min(static_cast<double>(ch) / alpha + 0.5, 255.0));
        }
      }
      dst[x * 4 + 0] = static_cast<std::uint8_t>(c[0]);
      dst[x * 4 + 1] = static_cast<std::uint8_t>(c[1]);
      dst[x * 4 + 2] = static_cast<std::uint8_t>(c[2]);
      dst[x * 4 + 3] = static_cast<std::uint8_t>(a);
    }
  }
}

}  // namespace raster_text

GeneratorRasterizer::GeneratorRasterizer() : state_(std::make_unique<State>()) {}
GeneratorRasterizer::GeneratorRasterizer(GeneratorRasterizer&&) noexcept = default;
GeneratorRasterizer& GeneratorRasterizer::operator=(GeneratorRasterizer&&) noexcept = default;
GeneratorRasterizer::~GeneratorRasterizer() = default;

std::size_t GeneratorRasterizer::cache_size() const { return state_ ? state_->cache.size() : 0; }
bool GeneratorRasterizer::has_font_system() const { return state_ && state_->fonts != nullptr; }

std::optional<Raster> GeneratorRasterizer::raster_cache_lookup(const RasterKey& key) {
  if (!state_) return std::nullopt;
  auto& cache = state_->cache;
  auto it = std::find_if(cache.begin(), cache.end(), [&](const auto& entry) { return entry.first == key; });
  if (it == cache.end()) return std::nullopt;
  // Most recently used goes to the back.
  std::rotate(it, it + 1, cache.end());
  return cache.back().second;
}

std::optional<Raster> GeneratorRasterizer::raster_generator(const models::Generator& generator,
                                                            std::uint32_t canvas_width, std::uint32_t canvas_height) {
  if (canvas_width == 0 || canvas_height == 0) return std::nullopt;
  if (canvas_width > kMaxCanvasSide || canvas_height > kMaxCanvasSide) return std::nullopt;
  if (!state_) state_ = std::make_unique<State>();  // a moved-from rasteriser starts afresh

  RasterKey key;
  if (const auto* shape = generator.get_if<models::Generator::Shape>()) {
    key.value = RasterKey::Shape{shape->rgba, canvas_width, canvas_height, shape->width, shape->height, shape->shape};
  } else if (const auto* text = generator.get_if<models::Generator::Text>()) {
    key.value = RasterKey::Text{text->content, text->style, canvas_width, canvas_height};
  } else {
    return std::nullopt;
  }
  // A NaN never compares equal, so such an item could never be found again in
  // the cache; it draws nothing and stays out of it.
  if (!generator.is_finite()) return transparent_raster(canvas_width, canvas_height);

  if (auto hit = raster_cache_lookup(key)) return hit;

  Raster raster;
  std::vector<std::uint8_t> pixels;
  if (const auto* shape = std::get_if<RasterKey::Shape>(&key.value)) {
    raster.width = canvas_width;
    raster.height = canvas_height;
    pixels = render_shape(*shape);
  } else {
    const auto& text = std::get<RasterKey::Text>(key.value);
    if (!state_->fonts) state_->fonts = raster_text::make_font_system();
    auto rendered = raster_text::render_text(*state_->fonts, text.content, text.style, canvas_width, canvas_height);
    raster.width = rendered.width;
    raster.height = rendered.height;
    pixels = std::move(rendered.pixels);
  }
  finish_raster(raster, std::move(pixels));

  auto& cache = state_->cache;
  if (cache.size() >= kCacheCapacity) cache.erase(cache.begin());
  cache.emplace_back(std::move(key), raster);
  return raster;
}

std::optional<Raster> raster_generator(GeneratorRasterizer& rasterizer, const models::Generator& generator,
                                       std::uint32_t canvas_width, std::uint32_t canvas_height) {
  return rasterizer.raster_generator(generator, canvas_width, canvas_height);
}

std::optional<GeneratorBox> drawn_box(const models::Generator& generator, const Raster& raster,
                                      std::uint32_t canvas_width, std::uint32_t canvas_height) {
  if (const auto* shape = generator.get_if<models::Generator::Shape>()) {
    // Shape sizes are reference pixels of a canvas 1080 tall, drawn centred.
    const auto W = static_cast<float>(canvas_width);
    const auto H = static_cast<float>(canvas_height);
    const float w = shape->width * H / 1080.0F;
    const float h = shape->height * H / 1080.0F;
    if (!std::isfinite(w) || !std::isfinite(h) || !(w > 0.0F) || !(h > 0.0F)) return std::nullopt;
    return GeneratorBox{(W - w) * 0.5F, (H - h) * 0.5F, w, h};
  }
  if (generator.get_if<models::Generator::Text>() == nullptr || raster.content_width == 0 ||
      raster.content_height == 0) {
    return std::nullopt;
  }
  return GeneratorBox{static_cast<float>(raster.content_x), static_cast<float>(raster.content_y),
                      static_cast<float>(raster.content_width),
                      static_cast<float>(raster.content_height)};
}

void composite_mask(std::span<std::uint8_t> image, std::uint32_t width, std::uint32_t height,
                    std::span<const std::uint8_t> mask, models::Rgba color, std::int32_t offset_x,
                    std::int32_t offset_y) {
  const std::size_t pixels = std::size_t{width} * height;
  if (image.size() < pixels * 4 || mask.size() < pixels) return;
  const float ca = static_cast<float>(color[3]) / 255.0F;
  if (ca <= 0.0F) return;
  const float cr[3] = {color[0] / 255.0F, color[1] / 255.0F, color[2] / 255.0F};
  // Image columns whose mask column (x − offset) lies inside the mask.
  const std::int64_t w = width;
  const std::int64_t h = height;
  const std::int64_t x0 = std::max<std::int64_t>(0, offset_x);
  const std::int64_t x1 = std::min<std::int64_t>(w, w + offset_x);
  const std::int64_t y0 = std::max<std::int64_t>(0, offset_y);
  const std::int64_t y1 = std::min<std::int64_t>(h, h + offset_y);
  for (std::int64_t y = y0; y < y1; ++y) {
    const std::uint8_t* mrow = mask.data() + (y - offset_y) * w;
    std::uint8_t* irow = image.data() + y * w * 4;
    for (std::int64_t x = x0; x < x1; ++x) {
      const std::uint8_t v = mrow[x - offset_x];
      if (v == 0) continue;
      std::uint8_t* d = irow + x * 4;
      const float sa = ca * static_cast<float>(v) / 255.0F;
      const float da = static_cast<float>(d[3]) / 255.0F;
      const float oa = sa + (1.0F - sa) * da;
      if (oa <= 0.0F) continue;
      for (int c = 0; c < 3; ++c) {
        const float value = (cr[c] * sa + (1.0F - sa) * da * (static_cast<float>(d[c]) / 255.0F)) / oa * 255.0F;
        d[c] = static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0F, 255.0F));
      }
      d[3] = static_cast<std::uint8_t>(std::min(std::round(oa * 255.0F), 255.0F));
    }
  }
}

std::vector<std::uint8_t> box_blur_rows(std::span<const std::uint8_t> mask, std::uint32_t width, std::uint32_t height,
                                        std::uint32_t radius) {
  const std::size_t w = width;
  const std::size_t total = w * height;
  std::vector<std::uint8_t> out(total, 0);
  if (w == 0 || mask.size() < total) return out;
  const std::int64_t r = radius;
  const std::int64_t last = static_cast<std::int64_t>(w) - 1;
  const std::int64_t span = 2 * r + 1;
  auto at = [&](const std::uint8_t* row, std::int64_t x) { return row[std::clamp<std::int64_t>(x, 0, last)]; };
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* in = mask.data() + y * w;
    std::uint8_t* dst = out.data() + y * w;
    // Edge pixels repeat beyond the ends: the window at x = 0 holds r + 1
    // copies of in[0] plus in[1..r] (clamped to the row).
    std::int64_t sum = 0;
    if (r >= last) {
      for (std::int64_t k = -r; k <= r; ++k) sum += at(in, k);
    } else {
      sum = (r + 1) * in[0];
      for (std::int64_t k = 1; k <= r; ++k) sum += in[k];
    }
    for (std::int64_t x = 0; x <= last; ++x) {
      dst[x] = static_cast<std::uint8_t>(sum / span);
      sum += at(in, x + r + 1);
      sum -= at(in, x - r);
    }
  }
  return out;
}

std::vector<std::uint8_t> transpose_mask(std::span<const std::uint8_t> mask, std::uint32_t width,
                                         std::uint32_t height) {
  const std::size_t w = width;
  const std::size_t h = height;
  std::vector<std::uint8_t> out(w * h, 0);
  if (mask.size() < w * h) return out;
  for (std::size_t y = 0; y < h; ++y) {
    for (std::size_t x = 0; x < w; ++x) out[x * h + y] = mask[y * w + x];
  }
  return out;
}

std::vector<std::string> list_font_families() {
  std::vector<std::string> names;
  // A configuration of its own: this may run on any thread, beside a rasteriser.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return names;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = (pattern != nullptr && objects != nullptr) ? FcFontList(config, pattern, objects) : nullptr;
  if (set != nullptr) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      // Index 0: a face's first family name.
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family != nullptr) {
        names.emplace_back(reinterpret_cast<const char*>(family));
      }
    }
    FcFontSetDestroy(set);
  }
  if (objects != nullptr) FcObjectSetDestroy(objects);
  if (pattern != nullptr) FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace tarvane::engine
