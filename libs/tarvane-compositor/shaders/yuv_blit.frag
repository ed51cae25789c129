#version 450

layout(set = 0, binding = 0) uniform texture2D y_tex;
layout(set = 0, binding = 1) uniform texture2D u_tex;
layout(set = 0, binding = 2) uniform texture2D v_tex;
layout(set = 0, binding = 3) uniform sampler yuv_sampler;
layout(set = 0, binding = 4) uniform Placement {
  vec4 linear_part;
  vec4 trans_opacity;  // .w: 1.0 for full-range samples, 0.0 for limited range
  vec4 uv_rect;
} placement;

layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 out_color;

// BT.601; sy, su, sv are the samples scaled to 0..255.
vec3 yuv_to_rgb(float sy, float su, float sv, bool full_range) {
  float u = su - 128.0;
  float v = sv - 128.0;
  vec3 rgb;
  if (full_range) {
    rgb = vec3(sy + 1.402 * v, sy - 0.344136 * u - 0.714136 * v, sy + 1.772 * u);
  } else {
    float y = sy - 16.0;
    rgb = vec3((298.0 * y + 409.0 * v + 128.0) / 256.0,
               (298.0 * y - 100.0 * u - 208.0 * v + 128.0) / 256.0,
               (298.0 * y + 516.0 * u + 128.0) / 256.0);
  }
  return clamp(rgb, vec3(0.0), vec3(255.0)) / 255.0;
}

void main() {
  // Each chroma sample covers two luma samples a side. On an odd side the last
  // chroma sample covers one, so the chroma textures reach half a sample past
  // the picture: scale `uv` so luma and chroma stay sited together.
  vec2 luma_size = vec2(textureSize(sampler2D(y_tex, yuv_sampler), 0));
  vec2 chroma_size = vec2(textureSize(sampler2D(u_tex, yuv_sampler), 0));
  vec2 chroma_uv = uv * luma_size / (2.0 * chroma_size);
  float sy = texture(sampler2D(y_tex, yuv_sampler), uv).r * 255.0;
  float su = texture(sampler2D(u_tex, yuv_sampler), chroma_uv).r * 255.0;
  float sv = texture(sampler2D(v_tex, yuv_sampler), chroma_uv).r * 255.0;
  out_color = vec4(yuv_to_rgb(sy, su, sv, placement.trans_opacity.w > 0.5),
                   placement.trans_opacity.z);
}
