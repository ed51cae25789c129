// Shared header of every effect and transition fragment stage. All inputs hold
// premultiplied colour, so weighted sums and mixes of whole texels are correct.
//   src_tex:  the previous pass's result (a transition's `to` side)
//   orig_tex: the untouched placed layer (a transition's `from` side)

layout(set = 0, binding = 0) uniform texture2D src_tex;
layout(set = 0, binding = 1) uniform texture2D orig_tex;
layout(set = 0, binding = 2) uniform sampler fx_sampler;
layout(set = 0, binding = 3) uniform EffectParams {
  vec4 resolution;  // (W, H, 1/W, 1/H)
  vec4 p0;          // parameter slots 0..3
  vec4 p1;          // parameter slots 4..7
  vec4 pass_info;   // (pass index, pass count, 0, 0)
} fx;

layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 out_color;

// Single mip level: sampling at level 0 keeps results independent of
// derivatives in divergent control flow.
vec4 S(vec2 p) { return textureLod(sampler2D(src_tex, fx_sampler), p, 0.0); }
vec4 O(vec2 p) { return textureLod(sampler2D(orig_tex, fx_sampler), p, 0.0); }
