#version 450
#include "placement.glsl"

layout(set = 0, binding = 0) uniform Uniforms {
  vec4 color;
  vec4 linear_part;
  vec4 trans_opacity;
  vec4 uv_rect;
} uniforms;

void main() {
  gl_Position = place_corner(uniforms.linear_part, uniforms.trans_opacity,
                             kQuadCorners[gl_VertexIndex]);
}
