/*
 * Each factory fills only the fields its kind uses and leaves the rest empty or zero; the text is
 * put together when message() is called, which the stream operator also uses.
 */
#include "tarvane/cache/cache_error.hpp"

#include <cstring>
#include <utility>

namespace tarvane::cache {

CacheError CacheError::io(std::string text) { return CacheError(Kind::Io, std::move(text), 0, 0); }

CacheError CacheError::from_errno(int err, std::string_view what) {
  // Copied at once, since a later strerror call may overwrite its buffer. With ENOENT and `what`
  // "open", message() gives "io error: open: No such file or directory".
  std::string text = std::strerror(err);
  if (!what.empty()) text = fmt::format("{}: {}", what, text);
  return CacheError(Kind::Io, std::move(text), 0, err);
}

CacheError CacheError::not_registered(std::uint64_t key) {
  return CacheError(Kind::NotRegistered, {}, key, 0);
}

CacheError CacheError::disk_full() { return CacheError(Kind::DiskFull, {}, 0, 0); }

CacheError CacheError::writer_shut_down() { return CacheError(Kind::WriterShutDown, {}, 0, 0); }

std::string CacheError::message() const {
  switch (kind_) {
    case Kind::Io:
      return "io error: " + detail_;
    case Kind::NotRegistered:
      return fmt::format("source {} is not registered", key_);
    case Kind::DiskFull:
      return "disk full: frame cache writes are paused";
    case Kind::WriterShutDown:
      return "frame cache writer shut down";
  }
  // Reached only if kind_ holds no named enumerator.
  return {};
}

std::ostream& operator<<(std::ostream& out, const CacheError& error) {
  return out << error.message();
}

}  // namespace tarvane::cache
