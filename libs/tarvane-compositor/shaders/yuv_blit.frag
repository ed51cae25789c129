#version 450

layout(set = 0, binding = 0) uniform texture2D y_tex;
layout(set = 0, binding = 1) uniform texture2D u_tex;
layout(set = 0, binding = 2) uniform texture2D v_tex;
layout(set = 0, binding = 3) uniform sampler yuv_sampler;
layout(set = 0, binding = 4) uniform Placement {
  vec4 linear_part;
  vec4 trans_opacity;  // .w: 1 for full-range samples (else limited), plus 2 for BT.709 (else BT.601)
  vec4 uv_rect;
} placement;

layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 out_color;

// sy, su, sv are the samples scaled to 0..255. Chroma terms: BT.709 from
// Kr = 0.2126, Kb = 0.0722; BT.601 from Kr = 0.299, Kb = 0.114. Limited range
// in the usual 8-bit integer form (1/256 a unit, luma 298 after 16 off).
vec3 yuv_to_rgb(float sy, float su, float sv, bool full_range, bool bt709) {
  float u = su - 128.0;
  float v = sv - 128.0;
  vec3 rgb;
  if (full_range) {
    vec4 k = bt709 ? vec4(1.5748, 0.187324, 0.468124, 1.8556) : vec4(1.402, 0.344136, 0.714136, 1.772);
    rgb = vec3(sy + k.x * v, sy - k.y * u - k.z * v, sy + k.w * u);
  } else {
    vec4 k = bt709 ? vec4(459.0, 55.0, 136.0, 541.0) : vec4(409.0, 100.0, 208.0, 516.0);
    float y = sy - 16.0;
    rgb = vec3((298.0 * y + k.x * v + 128.0) / 256.0,
               (298.0 * y - k.y * u - k.z * v + 128.0) / 256.0,
               (298.0 * y + k.w * u + 128.0) / 256.0);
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
  // Whole levels, as 8-bit textures filter to: every limited-range sum is
  // then an exact integer, the same whatever order the device adds it in.
  float sy = round(texture(sampler2D(y_tex, yuv_sampler), uv).r * 255.0);
  float su = round(texture(sampler2D(u_tex, yuv_sampler), chroma_uv).r * 255.0);
  float sv = round(texture(sampler2D(v_tex, yuv_sampler), chroma_uv).r * 255.0);
  float flags = placement.trans_opacity.w;
  out_color = vec4(yuv_to_rgb(sy, su, sv, mod(flags, 2.0) > 0.5, flags > 1.5), placement.trans_opacity.z);
}
