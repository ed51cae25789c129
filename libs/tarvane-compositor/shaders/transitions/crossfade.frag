#version 450
#include "effect_header.glsl"

void main() { out_color = mix(O(uv), S(uv), fx.p0.x); }
