#pragma once
// The size a still picture's header declares, read without decoding. FFmpeg
// reports no size at all for a picture larger than it can decode, so the
// refusal names the size from here.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tarvane::probe {

struct PictureSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The width and height in a PNG's IHDR chunk, a JPEG's frame header or a
// WebP's VP8X, VP8L or VP8 header; nothing for another kind of file or a
// header that cannot be read.
[[nodiscard]] std::optional<PictureSize> declared_picture_size(const std::filesystem::path& path);

// Whether the file is a WebP whose VP8X header says it is an animation.
[[nodiscard]] bool declares_animation(const std::filesystem::path& path);

}  // namespace tarvane::probe
