#version 450
#include "effect_header.glsl"

// Separable nine-tap blur, run as pairs of passes (even passes horizontal, odd
// ones vertical). The radius scales the spacing of the taps of the first pair;
// each later pair spaces its taps a quarter as far, filling the gaps the
// pair before left between its taps, so a large radius spreads into a smooth
// ramp instead of copies of the picture. The compositor runs a later pair
// only while the spacing before it is above one pixel.
const float kWeights[5] = float[5](0.2270270270, 0.1945945946, 0.1216216216, 0.0540540541,
                                   0.0162162162);

void main() {
  float pass_index = fx.pass_info.x;
  float level = floor(pass_index * 0.5 + 0.25);
  bool horizontal = pass_index - 2.0 * level <= 0.5;
  float r = max(fx.p0.x, 0.0) / pow(4.0, level);
  vec2 d = horizontal ? vec2(fx.resolution.z, 0.0) : vec2(0.0, fx.resolution.w);
  vec4 sum = kWeights[0] * S(uv);
  for (int i = 1; i <= 4; ++i) {
    vec2 off = d * float(i) * r;
    sum += kWeights[i] * (S(uv + off) + S(uv - off));
  }
  out_color = sum;
}
