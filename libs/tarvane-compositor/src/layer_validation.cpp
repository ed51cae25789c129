/*
 * Checks the canvas first, then each layer, and stops at the first error. validate_layer() picks
 * the check by content type and calls itself for the two sides of a transition, so nested
 * transitions are covered to any depth under the same side limit.
 */
#include "layer_validation.hpp"

#include <limits>
#include <string>
#include <type_traits>
#include <variant>

namespace tarvane::compositor {
namespace {

using Result = std::expected<void, CompositorError>;

// Clamps instead of wrapping. A 2^31 x 2^31 image at 4 bytes per pixel needs 2^64 bytes, which
// would wrap to 0 and match an empty buffer.
std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  std::uint64_t out = 0;
  if (__builtin_mul_overflow(a, b, &out)) return std::numeric_limits<std::uint64_t>::max();
  return out;
}

// A side equal to the limit passes.
Result check_side(std::uint32_t width, std::uint32_t height, std::uint32_t limit) {
  if (width > limit || height > limit) {
    return std::unexpected(CompositorError::texture_too_large(width, height, limit));
  }
  return {};
}

// A plane of `rows` rows of `row_width` bytes, `stride` apart.
Result check_plane(const char* name, const std::vector<std::uint8_t>& plane, std::uint32_t stride,
                   std::uint32_t row_width, std::uint32_t rows) {
  if (stride < row_width) {
    return std::unexpected(CompositorError::yuv_stride_too_small(name, stride, row_width));
  }
  // The last row needs no padding after it: stride 8, row width 6 and 4 rows need 8 * 3 + 6 = 30
  // bytes, not 32. rows must be at least 1, as the unsigned rows - 1 would wrap. Widening before
  // the multiplication keeps large planes from overflowing 32 bits.
  const std::uint64_t needed =
      static_cast<std::uint64_t>(stride) * (rows - 1) + static_cast<std::uint64_t>(row_width);
  if (plane.size() < needed) {
    return std::unexpected(CompositorError::yuv_plane_too_short(name, plane.size(), needed));
  }
  return {};
}

Result validate_layer(const Layer& layer, std::uint32_t limit);

Result validate_yuv(const Yuv420p& f, std::uint32_t limit) {
  // Has to come before the plane checks, which subtract one from the height.
  if (f.width == 0 || f.height == 0) {
    return std::unexpected(CompositorError::invalid_yuv_layer(f.width, f.height));
  }
  if (auto r = check_side(f.width, f.height, limit); !r) return r;
  const std::uint32_t cw = chroma_side(f.width);
  const std::uint32_t ch = chroma_side(f.height);
  if (auto r = check_plane("y", f.y, f.y_stride, f.width, f.height); !r) return r;
  if (auto r = check_plane("u", f.u, f.u_stride, cw, ch); !r) return r;
  return check_plane("v", f.v, f.v_stride, cw, ch);
}

Result validate_rgba(const Rgba& img, std::uint32_t limit) {
  const std::uint64_t expected = saturating_mul(saturating_mul(img.width, img.height), 4);
  // A null pixel pointer counts as 0 bytes and so fails as a size mismatch.
  const std::uint64_t actual = img.pixels ? img.pixels->size() : 0;
  // Zero sides need their own test: a 0x5 image without pixels has 0 bytes and expects 0, so the
  // sizes alone would agree.
  if (img.width == 0 || img.height == 0 || actual != expected) {
    return std::unexpected(CompositorError::rgba_size_mismatch(actual, expected));
  }
  // Tested last, so an image that is both too large and of the wrong byte count reports the
  // mismatch.
  return check_side(img.width, img.height, limit);
}

Result validate_layer(const Layer& layer, std::uint32_t limit) {
  return std::visit(
      [&](const auto& content) -> Result {
        using T = std::decay_t<decltype(content)>;
        if constexpr (std::is_same_v<T, Yuv420p>) {
          return validate_yuv(content, limit);
        } else if constexpr (std::is_same_v<T, Rgba>) {
          return validate_rgba(content, limit);
        } else if constexpr (std::is_same_v<T, Transition>) {
          // A side missing from a moved-from transition draws nothing.
          if (content.from) {
            // The outgoing side goes first, so its error wins when both sides are bad.
            if (auto r = validate_layer(*content.from, limit); !r) return r;
          }
          if (content.to) {
            if (auto r = validate_layer(*content.to, limit); !r) return r;
          }
          return {};
        } else {
          // Any other kind of content is accepted without a check.
          return {};
        }
      },
      layer.content);
}

}  // namespace

std::expected<void, CompositorError> validate_layers(std::uint32_t canvas_width,
                                                     std::uint32_t canvas_height,
                                                     std::span<const Layer> layers,
                                                     std::uint32_t max_texture_side) {
  if (canvas_width == 0 || canvas_height == 0) {
    return std::unexpected(CompositorError::invalid_canvas(canvas_width, canvas_height));
  }
  // Canvas errors come before those of any layer, and an empty layer list is valid.
  if (auto r = check_side(canvas_width, canvas_height, max_texture_side); !r) return r;
  for (const Layer& layer : layers) {
    if (auto r = validate_layer(layer, max_texture_side); !r) return r;
  }
  return {};
}

}  // namespace tarvane::compositor
