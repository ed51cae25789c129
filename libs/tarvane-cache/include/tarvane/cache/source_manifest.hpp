#pragma once
// The index of one cached source and its binary file form ("{key:016x}.idx"):
// little-endian fixed-width integers, no header, no padding:
//
//   u64 N, path (N bytes UTF-8), u64 size, u128 mtime, u32 width, u32 height,
//   u64 M, pix_fmt (M bytes), u64 write_cursor, u64 K,
//   K x { i64 pts, u64 offset, u32 len, u64 last_used }
//
// so the file is 64 + N + M + 28 K bytes long. Entry order is unspecified.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "tarvane/cache/frame_spec.hpp"
#include "tarvane/cache/source_fingerprint.hpp"

namespace tarvane::cache {

struct FrameEntry {
  // Byte offset of the frame in the blob.
  std::uint64_t offset = 0;
  // Byte length of the frame.
  std::uint32_t len = 0;
  // Cache clock value of the frame's last write or read (eviction recency).
  std::uint64_t last_used = 0;

  friend bool operator==(const FrameEntry&, const FrameEntry&) = default;
};

struct SourceManifest {
  SourceFingerprint fingerprint;
  FrameSpec spec;
  // Blob offset at which the next frame is appended.
  std::uint64_t write_cursor = 0;
  // Presentation timestamp (source video stream time base) -> frame.
  std::unordered_map<std::int64_t, FrameEntry> index;

  friend bool operator==(const SourceManifest&, const SourceManifest&) = default;
};

// Size in bytes of a manifest with these string lengths and entry count.
inline constexpr std::uint64_t kManifestFixedBytes = 64;
inline constexpr std::uint64_t kManifestEntryBytes = 28;

[[nodiscard]] std::vector<std::uint8_t> encode_manifest(const SourceManifest& manifest);

// Decodes a whole index file. Every length and count is checked against the bytes
// actually present before anything is allocated; the file must end exactly after
// the last entry; each entry must lie inside [0, write_cursor) and timestamps must
// be unique. An entry whose length is not the spec's frame size is left out.
// On failure, the reason (for logs; callers start a fresh manifest).
[[nodiscard]] std::expected<SourceManifest, std::string> decode_manifest(
    std::span<const std::uint8_t> bytes);

}  // namespace tarvane::cache
