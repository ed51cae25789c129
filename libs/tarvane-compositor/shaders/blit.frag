#version 450

layout(set = 0, binding = 0) uniform texture2D layer_tex;
layout(set = 0, binding = 1) uniform sampler layer_sampler;
layout(set = 0, binding = 2) uniform Placement {
  vec4 linear_part;
  vec4 trans_opacity;
  vec4 uv_rect;
} placement;

layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 out_color;

// Straight-alpha texel; the opacity scales only its alpha.
void main() {
  vec4 c = texture(sampler2D(layer_tex, layer_sampler), uv);
  out_color = vec4(c.rgb, c.a * placement.trans_opacity.z);
}
