#version 450
#extension GL_EXT_samplerless_texture_functions : require

// One invocation per canvas pixel: writes its Y sample, and for pixels at even
// (x, y) the U and V samples of the 2x2 block they start (averaged, limited
// range BT.709). One 32-bit word per sample, value 0..255. Every store is
// bounds-checked: odd canvas sizes leave a last column or row whose chroma
// index would fall outside the plane.

layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 0) uniform texture2D rgba_tex;
layout(set = 0, binding = 1, std430) buffer YOut { uint y_out[]; };
layout(set = 0, binding = 2, std430) buffer UOut { uint u_out[]; };
layout(set = 0, binding = 3, std430) buffer VOut { uint v_out[]; };
layout(set = 0, binding = 4) uniform RgbaToYuvParams {
  uint width;
  uint height;
  uint y_stride;
  uint uv_stride;
} params;

// BT.709 (Kr = 0.2126, Kb = 0.0722), limited range, in the usual 8-bit integer form.
vec3 rgb_to_yuv(vec3 c) {
  return vec3((47.0 * c.r + 157.0 * c.g + 16.0 * c.b + 128.0) / 256.0 + 16.0,
              (-26.0 * c.r - 86.0 * c.g + 112.0 * c.b + 128.0) / 256.0 + 128.0,
              (112.0 * c.r - 102.0 * c.g - 10.0 * c.b + 128.0) / 256.0 + 128.0);
}

vec3 load_rgb(uint x, uint y) {
  return texelFetch(rgba_tex, ivec2(x, y), 0).rgb * 255.0;
}

void main() {
  uint x = gl_GlobalInvocationID.x;
  uint y = gl_GlobalInvocationID.y;
  if (x >= params.width || y >= params.height) {
    return;
  }
  vec3 c = load_rgb(x, y);
  uint yi = y * params.y_stride + x;
  if (yi < uint(y_out.length())) {
    y_out[yi] = uint(clamp(rgb_to_yuv(c).x, 16.0, 235.0));
  }
  if ((x & 1u) != 0u || (y & 1u) != 0u) {
    return;
  }
  vec3 sum = c;
  float count = 1.0;
  if (x + 1u < params.width) {
    sum += load_rgb(x + 1u, y);
    count += 1.0;
  }
  if (y + 1u < params.height) {
    sum += load_rgb(x, y + 1u);
    count += 1.0;
    if (x + 1u < params.width) {
      sum += load_rgb(x + 1u, y + 1u);
      count += 1.0;
    }
  }
  vec3 yuv = rgb_to_yuv(sum / count);
  uint cx = x / 2u;
  uint cy = y / 2u;
  if (cx >= params.uv_stride || cy >= params.height / 2u) {
    return;
  }
  uint ci = cy * params.uv_stride + cx;
  if (ci < uint(u_out.length())) {
    u_out[ci] = uint(clamp(yuv.y, 16.0, 240.0));
  }
  if (ci < uint(v_out.length())) {
    v_out[ci] = uint(clamp(yuv.z, 16.0, 240.0));
  }
}
