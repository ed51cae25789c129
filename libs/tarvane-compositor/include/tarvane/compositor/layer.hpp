#pragma once
// What the compositor draws: one Layer per entry of a frame's bottom-to-top
// list. The engine fills these from the timeline; the compositor validates them
// before any GPU work (see Compositor).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tarvane::compositor {

struct Vec2 {
  float x = 0.0F;
  float y = 0.0F;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

// The rectangle of the content, in normalised texture coordinates, stretched
// over the placed quad from its top-left to its bottom-right corner.
// (0, 0, 1, 1) shows everything; a sub-rectangle crops; u0 > u1 mirrors left to
// right and v0 > v1 upside down.
struct UvRect {
  float u0 = 0.0F;
  float v0 = 0.0F;
  float u1 = 1.0F;
  float v1 = 1.0F;
  friend bool operator==(const UvRect&, const UvRect&) = default;
};

// Where a layer lands, in canvas pixels (origin top-left, y down).
struct LayerPlacement {
  Vec2 center;            // centre of the placed quad
  Vec2 size;              // width and height of the quad before rotation
  float rotation = 0.0F;  // radians; positive turns clockwise on screen about the centre
  float opacity = 1.0F;   // 0..1, multiplies the layer's alpha
  friend bool operator==(const LayerPlacement&, const LayerPlacement&) = default;
};

// One effect of a layer's chain. Parameter slot i is the index of the
// parameter's name in the effect's list (effects::lookup); slots 0..3 reach the
// shader as p0, 4..7 as p1; unused slots stay 0.
struct LayerEffect {
  std::string effect_id;
  std::array<float, 8> params{};
  // The side of a canvas pixel in the picture drawn (below 1 in a preview
  // drawn smaller than the canvas), for the spreads an effect sets itself.
  float canvas_pixel = 1.0F;
  friend bool operator==(const LayerEffect&, const LayerEffect&) = default;
};

// Chroma samples along a side of `luma_side` pixels in YUV 4:2:0: half,
// rounded up.
[[nodiscard]] constexpr std::uint32_t chroma_side(std::uint32_t luma_side) {
  return luma_side / 2 + luma_side % 2;
}

// The matrix a picture's YUV samples were made with from R'G'B'.
enum class YuvMatrix : std::uint8_t {
  Bt601,  // Kr = 0.299, Kb = 0.114: standard-definition video
  Bt709,  // Kr = 0.2126, Kb = 0.0722: high definition, and the editor's own
};

// A decoded video frame, planar YUV 4:2:0. U and V are ⌈width/2⌉ × ⌈height/2⌉
// samples (an odd last column or row has chroma of its own). Each plane must
// hold at least stride × (rows − 1) + row width bytes.
struct Yuv420p {
  std::vector<std::uint8_t> y;
  std::vector<std::uint8_t> u;
  std::vector<std::uint8_t> v;
  std::uint32_t width = 0;  // luma size in pixels; both sides non-zero
  std::uint32_t height = 0;
  std::uint32_t y_stride = 0;  // bytes from one row to the next, at least the row width
  std::uint32_t u_stride = 0;
  std::uint32_t v_stride = 0;
  bool full_range = false;  // true: 0..255 samples; false: 16..235 luma, 16..240 chroma
  YuvMatrix matrix = YuvMatrix::Bt709;
  friend bool operator==(const Yuv420p&, const Yuv420p&) = default;
};

// Whether the picture's samples are already the export's YUV (limited range,
// BT.709), so that they can be taken as they are instead of going through RGB.
[[nodiscard]] constexpr bool in_export_yuv(const Yuv420p& picture) {
  return !picture.full_range && picture.matrix == YuvMatrix::Bt709;
}

// Whether the picture's planes hold its rows and nothing else, as the planes
// of a frame (Yuv420Planes) do: no padding after a row or after the last.
[[nodiscard]] bool tightly_packed(const Yuv420p& picture);

// An 8-bit RGBA image, straight alpha, rows top first, tightly packed. The
// pixel list is shared and immutable: several layers and frames may hold it.
struct Rgba {
  std::shared_ptr<const std::vector<std::uint8_t>> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // The same picture: the same shared list, or equal pixels.
  friend bool operator==(const Rgba& a, const Rgba& b) {
    return a.width == b.width && a.height == b.height &&
           (a.pixels == b.pixels || (a.pixels && b.pixels && *a.pixels == *b.pixels));
  }
};

// A straight-alpha colour filling the placed quad.
struct Solid {
  std::array<std::uint8_t, 4> rgba{};
  friend bool operator==(const Solid&, const Solid&) = default;
};

// No payload: the layer runs its effect chain over everything drawn below it.
struct Adjustment {
  friend bool operator==(const Adjustment&, const Adjustment&) = default;
};

struct Layer;

// Two layers blended by a transition shader. The transition layer's own
// effects, opacity and uv_rect are not used; the placements of `from` and `to`
// are. Copying copies both sides.
struct Transition {
  std::string transition_id;
  std::unique_ptr<Layer> from;
  std::unique_ptr<Layer> to;
  float progress = 0.0F;  // 0 at the start of the transition, 1 at its end

  Transition() = default;
  Transition(std::string id, Layer from_layer, Layer to_layer, float progress_value);
  Transition(const Transition& other);
  Transition& operator=(const Transition& other);
  Transition(Transition&&) noexcept = default;
  Transition& operator=(Transition&&) noexcept = default;
  ~Transition();

  // Equal ids, progress and sides.
  friend bool operator==(const Transition& a, const Transition& b);
};

using LayerContent = std::variant<Yuv420p, Rgba, Solid, Adjustment, Transition>;

struct Layer {
  std::vector<LayerEffect> effects;  // applied in order; empty for transitions
  LayerContent content;
  LayerPlacement placement;
  UvRect uv_rect;

  // The layer of an active transition: no effects, centre and size 0, rotation
  // 0, opacity 1, uv (0, 0, 1, 1), progress clamped to 0..1 (NaN becomes 0).
  [[nodiscard]] static Layer transition(Layer from, Layer to, std::string transition_id,
                                        float progress);

  // Two layers that draw the same picture (compared member by member; large
  // planes and pixel lists are compared by content unless shared).
  friend bool operator==(const Layer&, const Layer&) = default;
};

// The video picture of `layer` when it covers a width × height canvas
// exactly: opaque, without effects, unturned, uncropped and drawn at its own
// size (even on both sides), so that it hides everything below it and every
// canvas pixel is one of its samples. Null otherwise.
[[nodiscard]] const Yuv420p* covering_picture(const Layer& layer, std::uint32_t width,
                                              std::uint32_t height);

inline Transition::Transition(std::string id, Layer from_layer, Layer to_layer,
                              float progress_value)
    : transition_id(std::move(id)),
      from(std::make_unique<Layer>(std::move(from_layer))),
      to(std::make_unique<Layer>(std::move(to_layer))),
      progress(progress_value) {}

inline Transition::Transition(const Transition& other)
    : transition_id(other.transition_id),
      from(other.from ? std::make_unique<Layer>(*other.from) : nullptr),
      to(other.to ? std::make_unique<Layer>(*other.to) : nullptr),
      progress(other.progress) {}

inline Transition& Transition::operator=(const Transition& other) {
  if (this != &other) {
    Transition copy(other);
    *this = std::move(copy);
  }
  return *this;
}

inline Transition::~Transition() = default;

inline bool operator==(const Transition& a, const Transition& b) {
  const auto same_side = [](const std::unique_ptr<Layer>& x, const std::unique_ptr<Layer>& y) {
    return x && y ? *x == *y : x == y;
  };
  return a.transition_id == b.transition_id && a.progress == b.progress &&
         same_side(a.from, b.from) && same_side(a.to, b.to);
}

}  // namespace tarvane::compositor
