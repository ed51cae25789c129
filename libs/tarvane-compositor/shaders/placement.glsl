// Shared geometry of the solid, blit, YUV and composite vertex stages: six
// vertices from the vertex index forming two triangles over the unit quad,
// (-0.5, -0.5) being the content's top-left corner (+y down in content space).
//
// `linear` holds the 2x2 linear part as its columns (m00, m10, m01, m11),
// `trans_opacity` the clip-space translation in .xy. Clip space here has y up
// and rows top first, as the placement uniforms are computed; Vulkan's clip
// space has y down, so y is flipped once, at the very end.

const vec2 kQuadCorners[6] = vec2[6](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(-0.5, 0.5),
                                     vec2(-0.5, 0.5), vec2(0.5, -0.5), vec2(0.5, 0.5));

vec4 place_corner(vec4 linear_part, vec4 trans_opacity, vec2 c) {
  vec2 pos = vec2(linear_part.x * c.x + linear_part.z * c.y + trans_opacity.x,
                  linear_part.y * c.x + linear_part.w * c.y + trans_opacity.y);
  return vec4(pos.x, -pos.y, 0.0, 1.0);
}

vec2 corner_uv(vec4 uv_rect, vec2 c) {
  return mix(uv_rect.xy, uv_rect.zw, c + vec2(0.5));
}
