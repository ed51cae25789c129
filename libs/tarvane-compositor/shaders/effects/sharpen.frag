#version 450
#include "effect_header.glsl"

// Unsharp mask; colour stays within the coverage of the pixel.
void main() {
  float a = max(fx.p0.x, 0.0);
  vec4 c = S(uv);
  vec2 px = fx.resolution.zw;
  vec4 n = S(uv + vec2(0.0, px.y)) + S(uv - vec2(0.0, px.y)) + S(uv + vec2(px.x, 0.0)) +
           S(uv - vec2(px.x, 0.0));
  vec4 sharp = c * (1.0 + 4.0 * a) - n * a;
  out_color = vec4(clamp(sharp.rgb, vec3(0.0), vec3(c.a)), c.a);
}
