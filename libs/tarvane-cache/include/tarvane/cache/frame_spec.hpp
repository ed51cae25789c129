#pragma once
// What the frames stored for one source look like.

#include <cstdint>
#include <limits>
#include <string>

namespace tarvane::cache {

// Bytes of one packed YUV 4:2:0 frame of `width` × `height`: the Y plane, then
// U and V of ⌈width ÷ 2⌉ × ⌈height ÷ 2⌉ samples each (an odd last column or row
// has chroma of its own), rows without padding. Saturates at the largest
// 64-bit value, which no frame reaches.
[[nodiscard]] constexpr std::uint64_t yuv420p_frame_bytes(std::uint32_t width,
                                                          std::uint32_t height) {
  const auto luma = static_cast<unsigned __int128>(width) * height;
  const auto chroma = static_cast<unsigned __int128>((std::uint64_t{width} + 1) / 2) *
                      ((std::uint64_t{height} + 1) / 2);
  const unsigned __int128 total = luma + 2 * chroma;
  constexpr auto cap = std::numeric_limits<std::uint64_t>::max();
  return total > cap ? cap : static_cast<std::uint64_t>(total);
}

struct FrameSpec {
  // The stored frame size: the source's preview size (even, height at most 720).
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // Always "yuv420p".
  std::string pix_fmt = "yuv420p";

  // Bytes of one stored frame.
  [[nodiscard]] std::uint64_t frame_bytes() const { return yuv420p_frame_bytes(width, height); }

  friend bool operator==(const FrameSpec&, const FrameSpec&) = default;
};

}  // namespace tarvane::cache
