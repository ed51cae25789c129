#version 450
#include "effect_header.glsl"

// The `to` side grows from the left edge.
void main() { out_color = uv.x <= fx.p0.x ? S(uv) : O(uv); }
