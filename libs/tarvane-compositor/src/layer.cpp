/*
 * Builds transition layers and recognises YUV pictures in simple forms: planes without padding,
 * and a layer that shows its picture pixel for pixel over the whole canvas.
 */
#include "tarvane/compositor/layer.hpp"

#include <algorithm>
#include <utility>

namespace tarvane::compositor {

Layer Layer::transition(Layer from, Layer to, std::string transition_id, float progress) {
  // 1.5 becomes 1 and -0.2 becomes 0; the test is written as >= because a comparison with NaN is
  // false.
  const float clamped = progress >= 0.0F ? std::min(progress, 1.0F) : 0.0F;  // NaN -> 0
  Layer layer;
  layer.content = Transition(std::move(transition_id), std::move(from), std::move(to), clamped);
  layer.placement = LayerPlacement{{0.0F, 0.0F}, {0.0F, 0.0F}, 0.0F, 1.0F};
  layer.uv_rect = UvRect{};
  return layer;
}

bool tightly_packed(const Yuv420p& picture) {
  const std::size_t w = picture.width;
  const std::size_t h = picture.height;
  // Sizes must match exactly, so spare bytes at the end fail too: a 4x2 picture needs strides 4,
  // 2, 2 and planes of 8, 2 and 2 bytes.
  return picture.y_stride == w && picture.u_stride == w / 2 && picture.v_stride == w / 2 &&
         picture.y.size() == w * h && picture.u.size() == (w / 2) * (h / 2) &&
         picture.v.size() == (w / 2) * (h / 2);
}

const Yuv420p* covering_picture(const Layer& layer, std::uint32_t width, std::uint32_t height) {
  const auto* picture = std::get_if<Yuv420p>(&layer.content);
  if (picture == nullptr || !layer.effects.empty() || picture->width != width ||
      picture->height != height || width % 2 != 0 || height % 2 != 0) {
    return nullptr;
  }
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  const LayerPlacement& p = layer.placement;
  const bool exact = p.center == Vec2{w / 2.0F, h / 2.0F} && p.size == Vec2{w, h} &&
                     p.rotation == 0.0F && p.opacity >= 1.0F && layer.uv_rect == UvRect{};
  // The pointer refers into the layer's own content, so it lives no longer than that.
  return exact ? picture : nullptr;
}

}  // namespace tarvane::compositor
