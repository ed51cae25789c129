#pragma once
// Rendering of generated text and shapes into RGBA8 rasters.
//
// Every size in a generated item is in reference pixels of a canvas 1080
// pixels tall: it scales by canvas height ÷ 1080, so an item looks the same at
// every preview and export size. A shape raster is exactly the canvas; a text
// raster is the canvas, one column or row wider when a side is odd, and grows
// by the same margin on both sides of an axis when its ink (with stroke, shadow
// and background) leaves the canvas, up to 8192 pixels a side; the canvas then
// sits at (margin x, margin y) inside it.
//
// Text is laid out and shaped with Pango (HarfBuzz, fontconfig and FreeType
// beneath) and always set as plain text; glyph coverage is drawn with Cairo.
// Shapes and the text background box are Cairo fills.
//
// Rendered rasters are kept in a cache of 24 (least recently used dropped)
// keyed by the whole item and the canvas size, and shared by reference.
// A rasteriser belongs to one thread.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "tarvane/engine/placement.hpp"
#include "tarvane/models/generator.hpp"
#include "tarvane/models/text_style.hpp"

namespace tarvane::engine {

// An RGBA8 image, straight alpha, rows top first, width × 4 bytes a row.
struct Raster {
  std::shared_ptr<const std::vector<std::uint8_t>> pixels;
  // The smallest rectangle holding every pixel whose alpha is not 0: its
  // top-left pixel and its size; all 0 for a fully transparent raster.
  std::uint32_t content_x = 0;
  std::uint32_t content_y = 0;
  std::uint32_t content_width = 0;
  std::uint32_t content_height = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// What a cached shape raster was made from.
struct RasterShapeKey {
  models::Rgba rgba{};
  std::uint32_t canvas_width = 0;
  std::uint32_t canvas_height = 0;
  float width = 0.0F;
  float height = 0.0F;
  models::Shape shape = models::Shape::Rectangle;
  friend bool operator==(const RasterShapeKey&, const RasterShapeKey&) = default;
};

// What a cached text raster was made from: the content and its whole style.
struct RasterTextKey {
  std::string content;
  models::TextStyle style;
  std::uint32_t canvas_width = 0;
  std::uint32_t canvas_height = 0;
  friend bool operator==(const RasterTextKey&, const RasterTextKey&) = default;
};

// What a cached raster was made from: the whole item and the canvas size,
// compared field by field.
struct RasterKey {
  using Shape = RasterShapeKey;
  using Text = RasterTextKey;
  std::variant<Shape, Text> value;
  friend bool operator==(const RasterKey&, const RasterKey&) = default;
};

class GeneratorRasterizer {
 public:
  // Rasters kept by the cache.
  static constexpr std::size_t kCacheCapacity = 24;
  // The widest a text raster grows to when its ink leaves a smaller canvas.
  static constexpr std::uint32_t kMaxGrownSide = 8192;
  // Canvases with a larger side are refused (nothing is drawn): a raster of
  // one is gigabytes.
  static constexpr std::uint32_t kMaxCanvasSide = 8192;

  GeneratorRasterizer();
  GeneratorRasterizer(GeneratorRasterizer&&) noexcept;
  GeneratorRasterizer& operator=(GeneratorRasterizer&&) noexcept;
  GeneratorRasterizer(const GeneratorRasterizer&) = delete;
  GeneratorRasterizer& operator=(const GeneratorRasterizer&) = delete;
  ~GeneratorRasterizer();

  // The raster of a Text or Shape item on a canvas of `canvas_width` ×
  // `canvas_height`; nothing for any other kind (a solid colour is drawn by the
  // compositor as a flat colour), for a zero canvas side or one above
  // kMaxCanvasSide. Invalid shape sizes, blank text and text without ink give a
  // transparent raster of the canvas size. An item with a non-finite number in
  // it gives a transparent raster too.
  [[nodiscard]] std::optional<Raster> raster_generator(const models::Generator& generator,
                                                       std::uint32_t canvas_width, std::uint32_t canvas_height);

  // The cached raster of `key`, which becomes the most recently used; nothing on a miss.
  [[nodiscard]] std::optional<Raster> raster_cache_lookup(const RasterKey& key);

  [[nodiscard]] std::size_t cache_size() const;
  // True once a text item has been rendered (the font system is built on first use).
  [[nodiscard]] bool has_font_system() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The box a Text or Shape item draws in its raster for a canvas of
// `canvas_width` × `canvas_height`, in the raster's pixels: a shape's own
// width and height centred, a text's ink (stroke, shadow and background
// included); nothing when the item draws nothing.
[[nodiscard]] std::optional<GeneratorBox> drawn_box(const models::Generator& generator,
                                                    const Raster& raster,
                                                    std::uint32_t canvas_width,
                                                    std::uint32_t canvas_height);

// Free form of `GeneratorRasterizer::raster_generator`.
[[nodiscard]] std::optional<Raster> raster_generator(GeneratorRasterizer& rasterizer,
                                                     const models::Generator& generator,
                                                     std::uint32_t canvas_width, std::uint32_t canvas_height);

// Draws `color` through `mask` (same size as the image, 0..255 coverage) over
// the RGBA8 `image` with source-over in straight alpha; mask pixel (x − offset
// x, y − offset y) covers image pixel (x, y), and mask pixels outside the
// image are dropped. A fully transparent colour changes nothing. Short buffers
// are treated as the size they can hold.
void composite_mask(std::span<std::uint8_t> image, std::uint32_t width, std::uint32_t height,
                    std::span<const std::uint8_t> mask, models::Rgba color, std::int32_t offset_x,
                    std::int32_t offset_y);

// Box blur of radius `radius` along each row of a width × height mask, edge
// pixels repeated beyond the row's ends; integer sums, integer division.
[[nodiscard]] std::vector<std::uint8_t> box_blur_rows(std::span<const std::uint8_t> mask, std::uint32_t width,
                                                      std::uint32_t height, std::uint32_t radius);

// The mask turned about its diagonal: out[x × height + y] = in[y × width + x].
[[nodiscard]] std::vector<std::uint8_t> transpose_mask(std::span<const std::uint8_t> mask, std::uint32_t width,
                                                       std::uint32_t height);

// The first family name of every installed font face, sorted byte by byte,
// without duplicates. Builds a font database of its own, so it can run on any
// thread, and touches no rasteriser.
[[nodiscard]] std::vector<std::string> list_font_families();

}  // namespace tarvane::engine
