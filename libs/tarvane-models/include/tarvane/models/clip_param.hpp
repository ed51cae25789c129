#pragma once
// Names one animatable property of a clip.

#include <cstdint>
#include <string>

namespace tarvane::models {

struct ClipParam {
  enum class Kind : std::uint8_t { Position, AnchorPoint, Scale, Rotation, Opacity, Speed, Volume, Effect };

  Kind kind = Kind::Position;
  std::uint32_t effect = 0;  // Effect only: index into the clip's effects
  std::uint32_t param = 0;   // Effect only: catalogue index of the parameter

  static constexpr ClipParam position() { return ClipParam{Kind::Position}; }
  static constexpr ClipParam anchor_point() { return ClipParam{Kind::AnchorPoint}; }
  static constexpr ClipParam scale() { return ClipParam{Kind::Scale}; }
  static constexpr ClipParam rotation() { return ClipParam{Kind::Rotation}; }
  static constexpr ClipParam opacity() { return ClipParam{Kind::Opacity}; }
  static constexpr ClipParam speed() { return ClipParam{Kind::Speed}; }
  static constexpr ClipParam volume() { return ClipParam{Kind::Volume}; }
  static constexpr ClipParam effect_param(std::uint32_t effect, std::uint32_t param) {
    return ClipParam{Kind::Effect, effect, param};
  }

  friend constexpr bool operator==(const ClipParam& a, const ClipParam& b) {
    return a.kind == b.kind && (a.kind != Kind::Effect || (a.effect == b.effect && a.param == b.param));
  }
};

// "Position", ..., "Volume", or "Effect { effect: 0, param: 1 }".
[[nodiscard]] std::string to_string(const ClipParam& param);

}  // namespace tarvane::models
