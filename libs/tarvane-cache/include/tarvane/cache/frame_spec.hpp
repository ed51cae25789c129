#pragma once
// What the frames stored for one source look like.

#include <cstdint>
#include <string>

namespace tarvane::cache {

struct FrameSpec {
  // The stored frame size: the source's preview size (even, height at most 720).
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // Always "yuv420p".
  std::string pix_fmt = "yuv420p";

  friend bool operator==(const FrameSpec&, const FrameSpec&) = default;
};

}  // namespace tarvane::cache
