#version 450
#include "effect_header.glsl"

// Pass 0 extracts and blurs the parts brighter than the threshold, its taps 2
// canvas pixels apart; pass 1 adds that bloom, times the intensity, to the
// untouched placed layer.
float luma(vec4 c) { return dot(c.rgb, vec3(0.299, 0.587, 0.114)); }

void main() {
  float t = clamp(fx.p0.x, 0.0, 1.0);
  float g = max(fx.p0.y, 0.0);
  if (fx.pass_info.x < 0.5) {
    vec2 stp = 2.0 * fx.pass_info.z * fx.resolution.zw;
    float headroom = max(1.0 - t, 0.001);
    vec3 sum = vec3(0.0);
    for (int j = -2; j <= 2; ++j) {
      for (int i = -2; i <= 2; ++i) {
        vec4 c = S(uv + vec2(float(i), float(j)) * stp);
        float bright = max(luma(c) - t, 0.0) / headroom;
        sum += c.rgb * bright;
      }
    }
    out_color = vec4(sum / 25.0, 1.0);
  } else {
    vec4 o = O(uv);
    out_color = vec4(o.rgb + S(uv).rgb * g, o.a);
  }
}
