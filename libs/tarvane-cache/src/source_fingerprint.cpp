#include "tarvane/cache/source_fingerprint.hpp"

#include <sys/stat.h>

#include <array>
#include <cerrno>

#include "siphash.hpp"
#include "tarvane/support/utf8.hpp"

namespace tarvane::cache {
namespace {

void put_le(std::uint8_t* out, unsigned __int128 value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::expected<SourceFingerprint, CacheError> SourceFingerprint::of(
    const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::unexpected(CacheError::from_errno(errno));
  SourceFingerprint fp;
  fp.path = support::path_text(path);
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
