#version 450
#include "effect_header.glsl"

// Unsharp mask; colour stays within the coverage of the pixel. Its neighbours
// lie a pixel away: in a picture drawn smaller than the canvas (the preview)
// that is more than a canvas pixel, where the difference of smooth detail
// from them grows with the square of the distance, so the amount shrinks by
// that square and the picture looks as sharpened as the canvas at its size.
void main() {
  float a = max(fx.p0.x, 0.0) * fx.pass_info.z * fx.pass_info.z;
  vec4 c = S(uv);
  vec2 px = fx.resolution.zw;
  vec4 n = S(uv + vec2(0.0, px.y)) + S(uv - vec2(0.0, px.y)) + S(uv + vec2(px.x, 0.0)) +
           S(uv - vec2(px.x, 0.0));
  vec4 sharp = c * (1.0 + 4.0 * a) - n * a;
  out_color = vec4(clamp(sharp.rgb, vec3(0.0), vec3(c.a)), c.a);
}
