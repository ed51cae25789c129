#include "tarvane/cache/source_manifest.hpp"

#include <cstring>

namespace tarvane::cache {
namespace {

class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
  void uint(unsigned __int128 value, int bytes) {
    for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void text(const std::string& s) {
    uint(s.size(), 8);
    out_.insert(out_.end(), s.begin(), s.end());
  }

 private:
  std::vector<std::uint8_t>& out_;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  [[nodiscard]] std::size_t remaining() const { return bytes_.size() - pos_; }
  bool uint(unsigned __int128& value, std::size_t bytes) {
    if (remaining() < bytes) return false;
    value = 0;
    for (std::size_t i = 0; i < bytes; ++i)
      value |= static_cast<unsigned __int128>(bytes_[pos_ + i]) << (8 * i);
    pos_ += bytes;
    return true;
  }
  template <typename T>
  bool get(T& out) {
    unsigned __int128 v;
    if (!uint(v, sizeof(T))) return false;
    out = static_cast<T>(v);
    return true;
  }
  // A length-prefixed string; the length is checked against what is left first.
  bool text(std::string& out) {
    std::uint64_t n;
    if (!get(n) || n > remaining()) return false;
    out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), static_cast<std::size_t>(n));
    pos_ += static_cast<std::size_t>(n);
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<std::uint8_t> encode_manifest(const SourceManifest& m) {
  std::vector<std::uint8_t> out;
  out.reserve(kManifestFixedBytes + m.fingerprint.path.size() + m.spec.pix_fmt.size() +
              kManifestEntryBytes * m.index.size());
  Writer w(out);
  w.text(m.fingerprint.path);
  w.uint(m.fingerprint.size, 8);
  w.uint(m.fingerprint.mtime, 16);
  w.uint(m.spec.width, 4);
  w.uint(m.spec.height, 4);
  w.text(m.spec.pix_fmt);
  w.uint(m.write_cursor, 8);
  w.uint(m.index.size(), 8);
  for (const auto& [pts, e] : m.index) {
    w.uint(static_cast<std::uint64_t>(pts), 8);
    w.uint(e.offset, 8);
    w.uint(e.len, 4);
    w.uint(e.last_used, 8);
  }
  return out;
}

std::expected<SourceManifest, std::string> decode_manifest(std::span<const std::uint8_t> bytes) {
  Reader r(bytes);
  SourceManifest m;
  if (!r.text(m.fingerprint.path)) return std::unexpected("path length exceeds the file");
  unsigned __int128 mtime;
  if (!r.get(m.fingerprint.size) || !r.uint(mtime, 16) || !r.get(m.spec.width) ||
      !r.get(m.spec.height))
    return std::unexpected("truncated header");
  m.fingerprint.mtime = mtime;
  if (!r.text(m.spec.pix_fmt)) return std::unexpected("pixel format length exceeds the file");
  std::uint64_t count;
  if (!r.get(m.write_cursor) || !r.get(count)) return std::unexpected("truncated header");
  if (count > r.remaining() / kManifestEntryBytes ||
      count * kManifestEntryBytes != r.remaining())
    return std::unexpected("entry count does not match the file length");
  m.index.reserve(static_cast<std::size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) {
    std::int64_t pts;
    FrameEntry e;
    if (!r.get(pts) || !r.get(e.offset) || !r.get(e.len) || !r.get(e.last_used))
      return std::unexpected("truncated entry");
    if (e.offset > m.write_cursor || e.len > m.write_cursor - e.offset)
      return std::unexpected("entry lies beyond the write cursor");
    // Every stored frame is as long as the manifest's FrameSpec says; an
    // entry claiming another length is damaged and is left out.
    if (e.len != m.spec.frame_bytes()) continue;
    if (!m.index.emplace(pts, e).second) return std::unexpected("duplicate timestamp");
  }
  return m;
}

}  // namespace tarvane::cache
