#pragma once

#include <cstdint>
#include <vector>

namespace tarvane::decoder::video {

// A small picture for the media library, the timeline strips and image clips.
struct RgbaImage {
  std::vector<std::uint8_t> pixels;  // R, G, B, A per pixel, rows tightly packed
  std::uint32_t width = 0;           // at least 1
  std::uint32_t height = 0;          // at least 1
};

}  // namespace tarvane::decoder::video
