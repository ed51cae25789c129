#version 450
#include "effect_header.glsl"

// The `to` side grows from the bottom edge.
void main() { out_color = uv.y >= 1.0 - fx.p0.x ? S(uv) : O(uv); }
