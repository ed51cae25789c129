#include "tarvane/compositor/layer.hpp"

#include <algorithm>
#include <utility>

namespace tarvane::compositor {

Layer Layer::transition(Layer from, Layer to, std::string transition_id, float progress) {
  const float clamped = progress >= 0.0F ? std::min(progress, 1.0F) : 0.0F;  // NaN -> 0
  Layer layer;
  layer.content = Transition(std::move(transition_id), std::move(from), std::move(to), clamped);
  layer.placement = LayerPlacement{{0.0F, 0.0F}, {0.0F, 0.0F}, 0.0F, 1.0F};
  layer.uv_rect = UvRect{};
  return layer;
}

}  // namespace tarvane::compositor
