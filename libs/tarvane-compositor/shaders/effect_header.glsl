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
  vec4 pass_info;   // (pass index, pass count, side of a canvas pixel in pixels, 0)
  // Where the layer lies: affine maps between a canvas uv and the layer's own
  // coordinates (0..1 across its quad, y down, before its turn), each row
  // (x factor, y factor, offset, 0). The whole canvas for a transition.
  vec4 local_x;
  vec4 local_y;
  vec4 canvas_x;
  vec4 canvas_y;
} fx;

layout(location = 0) in vec2 uv;
layout(location = 0) out vec4 out_color;

// Single mip level: sampling at level 0 keeps results independent of
// derivatives in divergent control flow.
vec4 S(vec2 p) { return textureLod(sampler2D(src_tex, fx_sampler), p, 0.0); }
vec4 O(vec2 p) { return textureLod(sampler2D(orig_tex, fx_sampler), p, 0.0); }

// A canvas uv in the layer's own coordinates, and back.
vec2 to_layer(vec2 p) { return vec2(dot(fx.local_x.xy, p) + fx.local_x.z, dot(fx.local_y.xy, p) + fx.local_y.z); }
vec2 to_canvas(vec2 l) { return vec2(dot(fx.canvas_x.xy, l) + fx.canvas_x.z, dot(fx.canvas_y.xy, l) + fx.canvas_y.z); }
