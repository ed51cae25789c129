/*
 * Matches a file's first 30 bytes against the PNG, WebP and JPEG signatures and picks the declared
 * width and height out of the header fields. PNG and WebP are answered from that buffer alone; a
 * JPEG's frame header can lie behind metadata of varying length, so its branch goes back to the
 * open stream and walks it.
 */
#include "declared_picture_size.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>

namespace tarvane::probe {
namespace {

using Bytes = std::array<unsigned char, 30>;

std::uint32_t be16(const unsigned char* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }
std::uint32_t be32(const unsigned char* p) { return (be16(p) << 16) | be16(p + 2); }
std::uint32_t le24(const unsigned char* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
}

// The caller guarantees `text.size()` readable bytes at `p`. The cast lets a byte such as 0x89
// match where plain char is signed.
bool starts_with(const unsigned char* p, std::string_view text) {
  return std::equal(text.begin(), text.end(), p,
                    [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
}

std::optional<PictureSize> png(const Bytes& b) {
  if (!starts_with(b.data(), "\x89PNG\r\n\x1a\n") || !starts_with(b.data() + 12, "IHDR")) {
    return std::nullopt;
  }
  return PictureSize{be32(b.data() + 16), be32(b.data() + 20)};
}

std::optional<PictureSize> webp(const Bytes& b) {
  if (!starts_with(b.data(), "RIFF") || !starts_with(b.data() + 8, "WEBP")) return std::nullopt;
  const unsigned char* chunk = b.data() + 12;
  const unsigned char* data = b.data() + 20;
  // VP8X stores each side less one in 24 bits: 7F 07 00 is 1919, so the width is 1920. The height
  // ends at byte 29, the buffer's last.
  if (starts_with(chunk, "VP8X")) return PictureSize{le24(data + 4) + 1, le24(data + 7) + 1};
  if (starts_with(chunk, "VP8L") && data[0] == 0x2f) {
    // Two 14-bit fields, again less one, with the width in the low bits.
    const std::uint32_t bits = le24(data + 1) | (std::uint32_t{data[4]} << 24);
    return PictureSize{(bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1};
  }
  if (starts_with(chunk, "VP8 ") && starts_with(data + 3, "\x9d\x01\x2a")) {
    // Here the sides are stored as they are; the mask drops the two scaling bits above each.
    return PictureSize{(data[6] | (std::uint32_t{data[7]} << 8)) & 0x3fff,
                       (data[8] | (std::uint32_t{data[9]} << 8)) & 0x3fff};
  }
  return std::nullopt;
}

// Walks the JPEG's marker segments up to the first frame header (SOF0..SOF15
// but DHT, JPG and DAC, which share the range).
std::optional<PictureSize> jpeg(std::ifstream& in) {
  // A file under 30 bytes has left the fail bit set, which would make the seek fail.
  in.clear();
  in.seekg(2);
  for (int segments = 0; segments < 1000; ++segments) {
    int byte = in.get();
    if (byte != 0xFF) return std::nullopt;
    while (byte == 0xFF) byte = in.get();
    if (byte == EOF) return std::nullopt;
    if (byte == 0x01 || (byte >= 0xD0 && byte <= 0xD7)) continue;  // no length
    unsigned char header[7] = {};
    if (!in.read(reinterpret_cast<char*>(header), 2)) return std::nullopt;
    // The length counts its own two bytes, hence the minimum of 2 and the skip of `length - 2`.
    const std::uint32_t length = be16(header);
    if (length < 2) return std::nullopt;
    const bool frame = byte >= 0xC0 && byte <= 0xCF && byte != 0xC4 && byte != 0xC8 && byte != 0xCC;
    if (frame) {
      if (!in.read(reinterpret_cast<char*>(header + 2), 5)) return std::nullopt;
      // After the length comes one byte of precision, then the height before the width.
      return PictureSize{be16(header + 5), be16(header + 3)};
    }
    in.seekg(length - 2, std::ios::cur);
  }
  return std::nullopt;
}

}  // namespace

std::optional<PictureSize> declared_picture_size(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  Bytes b{};
  // A short read still goes on with 4 bytes or more, as a JPEG needs only its first two here; the
  // rest of `b` stays zero.
  if (!in.read(reinterpret_cast<char*>(b.data()), b.size()) && in.gcount() < 4) return std::nullopt;
  if (in.gcount() >= 24) {
    if (auto size = png(b)) return size;
  }
  if (in.gcount() == static_cast<std::streamsize>(b.size())) {
    if (auto size = webp(b)) return size;
  }
  if (b[0] == 0xFF && b[1] == 0xD8) return jpeg(in);
  return std::nullopt;
}

bool declares_animation(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  Bytes b{};
  if (!in.read(reinterpret_cast<char*>(b.data()), b.size())) return false;
  // The flags byte after the chunk's size: bit 1 marks an animation.
  return starts_with(b.data(), "RIFF") && starts_with(b.data() + 8, "WEBPVP8X") &&
         (b[20] & 0x02) != 0;
}

}  // namespace tarvane::probe
