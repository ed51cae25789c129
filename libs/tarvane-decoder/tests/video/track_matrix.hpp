#pragma once
// Test media: an MP4 file whose track carries a display matrix, as phone
// cameras write it. The ffmpeg tool of the test machines cannot set one, so
// the matrix is written into a file it made. Also used by the engine's tests.

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace tarvane::test_media {

// A copy of an MP4 file with one track whose version-0 track header gets
// `matrix` (nine 32-bit values: 16.16, the last column 2.30); false when the
// file has no such header.
inline bool with_track_matrix(const std::string& from, const std::string& to,
                              const std::array<std::int32_t, 9>& matrix) {
  std::ifstream in(from, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::size_t tkhd = bytes.find("tkhd");
  // After the type: version and flags, two times, track id, reserved, duration,
  // eight reserved bytes, layer, group, volume, reserved; then the matrix.
  const std::size_t at = tkhd + 44;
  if (tkhd == std::string::npos || bytes[tkhd + 4] != 0 || at + 36 > bytes.size()) return false;
  for (std::size_t i = 0; i < 9; ++i) {
    const auto v = static_cast<std::uint32_t>(matrix[i]);
    for (std::size_t k = 0; k < 4; ++k) {
      bytes[at + 4 * i + k] = static_cast<char>(v >> (24 - 8 * k));
    }
  }
  std::ofstream(to, std::ios::binary) << bytes;
  return true;
}

// The matrix that shows a `width` × `height` picture turned a quarter turn
// clockwise (the usual portrait phone video).
inline std::array<std::int32_t, 9> quarter_turn_matrix(std::int32_t height) {
  constexpr std::int32_t one = 0x10000;
  return {0, one, 0, -one, 0, 0, height * one, 0, 0x40000000};
}

}  // namespace tarvane::test_media
