#version 450

layout(set = 0, binding = 0) uniform Uniforms {
  vec4 color;
  vec4 linear_part;
  vec4 trans_opacity;
  vec4 uv_rect;
} uniforms;

layout(location = 0) out vec4 out_color;

void main() {
  out_color = vec4(uniforms.color.rgb, uniforms.color.a * uniforms.trans_opacity.z);
}
