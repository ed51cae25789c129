#version 450
#include "effect_header.glsl"

// Per-pixel noise scaled by coverage, so transparent areas stay transparent.
float hash2(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }

void main() {
  float a = clamp(fx.p0.x, 0.0, 1.0);
  float s = fx.p0.y;
  vec4 c = S(uv);
  float noise = (hash2(uv * fx.resolution.xy + vec2(s, s * 2.0)) - 0.5) * a;
  out_color = vec4(clamp(c.rgb + noise * c.a, vec3(0.0), vec3(c.a)), c.a);
}
