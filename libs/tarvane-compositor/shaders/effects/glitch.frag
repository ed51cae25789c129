#version 450
#include "effect_header.glsl"

// Tears 24 horizontal bands sideways (the seed picks which) and splits the
// red and blue channels.
float hash(float x) { return fract(sin(x * 12.9898) * 43758.5453); }

void main() {
  float a = clamp(fx.p0.x, 0.0, 1.0);
  float s = fx.p0.y;
  float band = floor(uv.y * 24.0);
  float r = hash(band + s * 57.0);
  float jump = step(0.7, r) * (hash(band * 1.7 + s) - 0.5) * a * 0.2;
  vec2 q = vec2(uv.x + jump, uv.y);
  float off = a * 0.012;
  vec4 mid = S(q);
  out_color = vec4(S(q + vec2(off, 0.0)).r, mid.g, S(q - vec2(off, 0.0)).b, mid.a);
}
