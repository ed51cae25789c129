#include "tarvane/cache/frame_cache.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cache_state.hpp"
#include "file_io.hpp"
#include "tarvane/support/log.hpp"
#include "tarvane/support/named_thread.hpp"

namespace tarvane::cache {
namespace {

using detail::IoFailure;
using detail::UniqueFd;

constexpr const char* kLogTarget = "tarvane_cache::diskcache::cache";
// An index larger than this is treated as damaged rather than read into memory.
constexpr std::uint64_t kMaxIndexBytes = 1ULL << 30;

std::string key_name(std::uint64_t key, const char* ext) { return fmt::format("{:016x}.{}", key, ext); }

CacheError io_error(const IoFailure& f) { return CacheError::io(f.text); }

// Creates the missing folders of `dir` with mode 0700 and opens the last one,
// refusing a symbolic link, something that is not a folder, or a folder of
// another user. A folder of ours with wider permissions is narrowed to 0700.
std::expected<UniqueFd, CacheError> open_private_dir(const std::filesystem::path& dir) {
  std::filesystem::path partial;
  for (const auto& part : dir) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
      return std::unexpected(CacheError::from_errno(errno, partial.string()));
  }
  // The lstat gives the clear message; O_NOFOLLOW keeps a link swapped in afterwards out.
  struct stat link_st {};
  if (::lstat(dir.c_str(), &link_st) == 0 && S_ISLNK(link_st.st_mode))
    return std::unexpected(
        CacheError::io(fmt::format("cache folder {} is a symbolic link", dir.string())));
  UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) return std::unexpected(CacheError::from_errno(errno, dir.string()));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return std::unexpected(CacheError::from_errno(errno, dir.string()));
  if (st.st_uid != ::geteuid())
    return std::unexpected(
        CacheError::io(fmt::format("cache folder {} is not owned by the current user", dir.string())));
  if ((st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0)
    return std::unexpected(CacheError::from_errno(errno, dir.string()));
  return fd;
}

bool parse_key(std::string_view hex, std::uint64_t& key) {
  if (hex.size() != 16) return false;
  key = 0;
  for (char c : hex) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else return false;
    key = key << 4 | static_cast<std::uint64_t>(v);
  }
  return true;
}

// Counts the blobs an earlier run left in the folder and removes stale temporary indexes.
void scan_folder(FrameCache::State& s) {
  int dup_fd = ::dup(s.dir_fd.get());
  if (dup_fd < 0) return;
  DIR* d = ::fdopendir(dup_fd);
  if (!d) {
    ::close(dup_fd);
    return;
  }
  while (dirent* ent = ::readdir(d)) {
    std::string_view name = ent->d_name;
    std::uint64_t key;
    if (name.size() == 24 && name.ends_with(".idx.tmp") && parse_key(name.substr(0, 16), key)) {
      ::unlinkat(s.dir_fd.get(), ent->d_name, 0);
      continue;
    }
    if (name.size() != 20 || !name.ends_with(".yuv") || !parse_key(name.substr(0, 16), key))
      continue;
    struct stat st {};
    if (::fstatat(s.dir_fd.get(), ent->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode))
      continue;
    auto& o = s.orphans[key];
    o.bytes = std::min(static_cast<std::uint64_t>(st.st_blocks) * 512, static_cast<std::uint64_t>(st.st_size));
    o.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    s.total_bytes += o.bytes;
  }
  ::closedir(d);
}

// Reads and decodes "{key}.idx"; nothing when it is missing, damaged or too large.
std::optional<SourceManifest> read_manifest(int dir_fd, const std::string& name) {
  auto fd = detail::open_regular(dir_fd, name, O_RDONLY, false);
  if (!fd) return std::nullopt;
  auto len = detail::file_length(fd->get());
  if (!len || *len > kMaxIndexBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*len));
  if (!detail::read_exact(fd->get(), bytes, 0)) return std::nullopt;
  auto decoded = decode_manifest(bytes);
  if (!decoded) {
    support::logger(kLogTarget)->debug("frame-cache index ignored file={} reason={}", name, decoded.error());
    return std::nullopt;
  }
  return std::move(*decoded);
}

}  // namespace

FrameCache::FrameCache(std::shared_ptr<State> state) : state_(std::move(state)) {}

FrameCache::~FrameCache() { shutdown(); }

std::expected<std::shared_ptr<FrameCache>, CacheError> FrameCache::open(
    const std::filesystem::path& dir, std::uint64_t max_bytes) {
  auto dir_fd = open_private_dir(dir);
  if (!dir_fd) return std::unexpected(dir_fd.error());
  auto state = std::make_shared<State>();
  state->dir = dir;
  state->dir_fd = std::move(*dir_fd);
  state->max_bytes = max_bytes;
  if (::flock(state->dir_fd.get(), LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    state->disk_enabled = false;
    support::logger(kLogTarget)
        ->warn("frame-cache folder is in use by another instance; disk cache disabled dir={} error={}",
               dir.string(), std::strerror(err));
    state->queue.close();
    return std::shared_ptr<FrameCache>(new FrameCache(std::move(state)));
  }
  scan_folder(*state);
  auto writer = support::start_named_thread("frame-cache-writer", [state] { run_writer(state); });
  if (!writer) return std::unexpected(CacheError::io(fmt::format("spawn frame-cache writer: {}", writer.error())));
  state->writer = std::move(*writer);
  return std::shared_ptr<FrameCache>(new FrameCache(std::move(state)));
}

std::expected<std::uint64_t, CacheError> FrameCache::load_manifest(
    const SourceFingerprint& fingerprint, const FrameSpec& spec) {
  const std::uint64_t key = fingerprint.cache_key();
  State& s = *state_;
  if (!s.disk_enabled) return key;
  std::lock_guard lock(s.mutex);
  if (auto it = s.sources.find(key); it != s.sources.end()) {
    if (it->second.manifest.fingerprint == fingerprint && it->second.manifest.spec == spec) return key;
    s.total_bytes -= std::min(s.total_bytes, it->second.disk_bytes);
    s.sources.erase(it);
  }
  detail::SourceEntry entry;
  entry.blob_name = key_name(key, "yuv");
  entry.index_name = key_name(key, "idx");
  auto loaded = read_manifest(s.dir_fd.get(), entry.index_name);
  if (loaded && loaded->fingerprint == fingerprint && loaded->spec == spec) {
    entry.manifest = std::move(*loaded);
  } else {
    entry.manifest = SourceManifest{fingerprint, spec, 0, {}};
  }
  auto blob = detail::open_regular(s.dir_fd.get(), entry.blob_name, O_RDWR, true);
  if (!blob) return std::unexpected(io_error(blob.error()));
  auto blob_len = detail::file_length(blob->get());
  if (!blob_len) return std::unexpected(io_error(blob_len.error()));
  auto usage = detail::disk_usage(blob->get());
  if (!usage) return std::unexpected(io_error(usage.error()));
  entry.blob = std::move(*blob);
  if (!entry.manifest.index.empty() && *blob_len < entry.manifest.write_cursor)
    entry.manifest.index.clear();
  entry.manifest.write_cursor = *blob_len;
  for (const auto& [pts, e] : entry.manifest.index) entry.bytes += e.len;
  entry.disk_bytes = std::max(*usage, entry.bytes);
  if (auto o = s.orphans.find(key); o != s.orphans.end()) {
    s.total_bytes -= std::min(s.total_bytes, o->second.bytes);
    s.orphans.erase(o);
  }
  s.total_bytes += entry.disk_bytes;
  s.sources.emplace(key, std::move(entry));
  return key;
}

namespace {

// The readable entry of a frame, or null. A frame is as long as the source's
// FrameSpec says; an entry claiming another length is never read (its length
// would decide what is allocated), nor one reaching past the blob's written
// end.
FrameEntry* readable_entry(detail::SourceEntry& entry, std::int64_t pts) {
  auto it = entry.manifest.index.find(pts);
  if (it == entry.manifest.index.end()) return nullptr;
  FrameEntry& e = it->second;
  if (e.len != entry.manifest.spec.frame_bytes()) return nullptr;
  const std::uint64_t length = entry.manifest.write_cursor;
  if (length == 0 || e.offset > length || e.len > length - e.offset) return nullptr;
  return &e;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> FrameCache::get(std::uint64_t key, std::int64_t pts) {
  State& s = *state_;
  if (!s.disk_enabled) return std::nullopt;
  std::lock_guard lock(s.mutex);
  ++s.clock;
  auto src = s.sources.find(key);
  if (src == s.sources.end()) return std::nullopt;
  auto& entry = src->second;
  FrameEntry* e = readable_entry(entry, pts);
  if (e == nullptr) return std::nullopt;
  std::vector<std::uint8_t> out(e->len);
  if (!detail::read_exact(entry.blob.get(), out, e->offset)) return std::nullopt;
  e->last_used = s.clock;
  return out;
}

std::vector<std::uint8_t> FrameCache::spent_buffer() {
  State& s = *state_;
  std::lock_guard lock(s.spent_mutex);
  if (s.spent.empty()) return {};
  std::vector<std::uint8_t> buffer = std::move(s.spent.back());
  s.spent.pop_back();
  return buffer;
}

bool FrameCache::contains(std::uint64_t key, std::int64_t pts) {
  State& s = *state_;
  if (!s.disk_enabled) return false;
  std::lock_guard lock(s.mutex);
  auto src = s.sources.find(key);
  return src != s.sources.end() && readable_entry(src->second, pts) != nullptr;
}

std::expected<void, CacheError> FrameCache::put(std::uint64_t key, std::int64_t pts,
                                                std::vector<std::uint8_t> bytes) {
  State& s = *state_;
  if (s.shut_down.load(std::memory_order_acquire)) return std::unexpected(CacheError::writer_shut_down());
  if (!s.disk_enabled || s.paused.load(std::memory_order_acquire)) return {};
  detail::WriterMessage msg{key, pts, std::move(bytes), nullptr};
  if (s.queue.try_push(std::move(msg)) == detail::BoundedQueue<detail::WriterMessage>::Push::Closed)
    return std::unexpected(CacheError::writer_shut_down());
  return {};
}

void FrameCache::sync() {
  State& s = *state_;
  if (!s.disk_enabled) return;
  auto barrier = std::make_shared<std::promise<void>>();
  auto done = barrier->get_future();
  if (!s.queue.push(detail::WriterMessage{0, 0, {}, barrier})) return;
  done.wait();
}

void FrameCache::shutdown() {
  State& s = *state_;
  std::lock_guard lock(s.shutdown_mutex);
  if (s.shut_down.exchange(true, std::memory_order_acq_rel)) return;
  s.queue.close();
  if (s.writer.joinable()) s.writer.join();
  if (s.writer_panicked.load())
    support::logger(kLogTarget)->warn("frame-cache writer thread panicked during shutdown");
}

bool FrameCache::disk_enabled() const { return state_->disk_enabled; }

bool FrameCache::paused() const { return state_->paused.load(std::memory_order_acquire); }

std::uint64_t FrameCache::total_bytes() const {
  std::lock_guard lock(state_->mutex);
  return state_->total_bytes;
}

const std::filesystem::path& FrameCache::dir() const { return state_->dir; }

}  // namespace tarvane::cache
