#version 450
#include "effect_header.glsl"

// The `to` side grows from the top edge.
void main() { out_color = uv.y <= fx.p0.x ? S(uv) : O(uv); }
