#version 450

// One triangle over the whole target; uv spans 0..1 over the visible area with
// v = 0 at the top row. y is flipped once at the end for Vulkan's clip space.
const vec2 kTriangle[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));

layout(location = 0) out vec2 uv;

void main() {
  vec2 p = kTriangle[gl_VertexIndex];
  uv = vec2((p.x + 1.0) * 0.5, (1.0 - p.y) * 0.5);
  gl_Position = vec4(p.x, -p.y, 0.0, 1.0);
}
