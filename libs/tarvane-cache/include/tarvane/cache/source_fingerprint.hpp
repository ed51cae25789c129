#pragma once
// One version of a source file: its path, length and modification time. A file
// that changes length or time gets another cache key, and so new cache files.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "tarvane/cache/cache_error.hpp"

namespace tarvane::cache {

struct SourceFingerprint {
  // The path as given, as UTF-8; bytes that are not valid UTF-8 become U+FFFD.
  std::string path;
  // File length in bytes.
  std::uint64_t size = 0;
  // Modification time in nanoseconds since the Unix epoch; 0 for earlier times.
  unsigned __int128 mtime = 0;

  // Reads the metadata of `path` (following symbolic links: a media file may be
  // one). Fails with the I/O error when the file cannot be examined.
  [[nodiscard]] static std::expected<SourceFingerprint, CacheError> of(
      const std::filesystem::path& path);

  // The 64-bit key of this source in the frame cache: SipHash-1-3 with zero keys
  // over the path bytes, one 0xFF byte, `size` (8 bytes LE) and `mtime` (16 bytes LE).
  [[nodiscard]] std::uint64_t cache_key() const;

  friend bool operator==(const SourceFingerprint&, const SourceFingerprint&) = default;
};

}  // namespace tarvane::cache
