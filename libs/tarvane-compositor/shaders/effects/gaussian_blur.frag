#version 450
#include "effect_header.glsl"

// Separable nine-tap blur; pass 0 horizontal, pass 1 vertical. The radius
// scales the spacing of the taps.
const float kWeights[5] = float[5](0.2270270270, 0.1945945946, 0.1216216216, 0.0540540541,
                                   0.0162162162);

void main() {
  float r = max(fx.p0.x, 0.0);
  vec2 d = fx.pass_info.x <= 0.5 ? vec2(fx.resolution.z, 0.0) : vec2(0.0, fx.resolution.w);
  vec4 sum = kWeights[0] * S(uv);
  for (int i = 1; i <= 4; ++i) {
    vec2 off = d * float(i) * r;
    sum += kWeights[i] * (S(uv + off) + S(uv - off));
  }
  out_color = sum;
}
