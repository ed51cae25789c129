#version 450
#include "effect_header.glsl"

// All four channels scale: halfway the layer is fully transparent.
void main() {
  float p = fx.p0.x;
  out_color = p < 0.5 ? O(uv) * (1.0 - 2.0 * p) : S(uv) * (2.0 * p - 1.0);
}
