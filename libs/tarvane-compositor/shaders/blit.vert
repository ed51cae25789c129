#version 450
#include "placement.glsl"

layout(set = 0, binding = 2) uniform Placement {
  vec4 linear_part;
  vec4 trans_opacity;
  vec4 uv_rect;
} placement;

layout(location = 0) out vec2 uv;

void main() {
  vec2 c = kQuadCorners[gl_VertexIndex];
  uv = corner_uv(placement.uv_rect, c);
  gl_Position = place_corner(placement.linear_part, placement.trans_opacity, c);
}
