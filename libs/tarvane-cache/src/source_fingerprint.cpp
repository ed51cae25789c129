#include "tarvane/cache/source_fingerprint.hpp"

#include <sys/stat.h>

#include <array>
#include <cerrno>

#include "siphash.hpp"

namespace tarvane::cache {
namespace {

void put_le(std::uint8_t* out, unsigned __int128 value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is invalid.
std::size_t utf8_sequence(std::string_view s) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = b(0);
  if (c < 0x80) return 1;
  std::size_t n;
  unsigned char lo = 0x80, hi = 0xbf;
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    if (c == 0xe0) lo = 0xa0;
    if (c == 0xed) hi = 0x9f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    if (c == 0xf0) lo = 0x90;
    if (c == 0xf4) hi = 0x8f;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  if (b(1) < lo || b(1) > hi) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if (b(i) < 0x80 || b(i) > 0xbf) return 0;
  return n;
}

}  // namespace

std::string to_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    std::size_t n = utf8_sequence(bytes);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      n = 1;
    } else {
      out.append(bytes.substr(0, n));
    }
    bytes.remove_prefix(n);
  }
  return out;
}

std::expected<SourceFingerprint, CacheError> SourceFingerprint::of(
    const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::unexpected(CacheError::from_errno(errno));
  SourceFingerprint fp;
  fp.path = to_utf8_lossy(path.native());
  fp.size = static_cast<std::uint64_t>(st.st_size);
  if (st.st_mtim.tv_sec >= 0) {
    fp.mtime = static_cast<unsigned __int128>(st.st_mtim.tv_sec) * 1'000'000'000u +
               static_cast<unsigned __int128>(st.st_mtim.tv_nsec);
  }
  return fp;
}

std::uint64_t SourceFingerprint::cache_key() const {
  detail::SipHasher h(1, 3);
  h.write({reinterpret_cast<const std::uint8_t*>(path.data()), path.size()});
  const std::uint8_t sep = 0xff;
  h.write({&sep, 1});
  std::array<std::uint8_t, 24> tail{};
  put_le(tail.data(), size, 8);
  put_le(tail.data() + 8, mtime, 16);
  h.write(tail);
  return h.finish();
}

}  // namespace tarvane::cache
