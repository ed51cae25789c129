#version 450

layout(set = 0, binding = 0) uniform texture2D tex;
layout(set = 0, binding = 1) uniform sampler samp;
layout(set = 0, binding = 2) uniform Placement {
  vec4 linear_part;
  vec4 trans_opacity;
  vec4 uv_rect;
} placement;

layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 out_color;

// Premultiplied texel: the opacity scales all four channels.
void main() {
  out_color = texture(sampler2D(tex, samp), uv) * placement.trans_opacity.z;
}
