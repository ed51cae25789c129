// The writer thread of the frame cache: appends, index rewrites, eviction.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "cache_state.hpp"
#include "file_io.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::cache {
namespace {

constexpr const char* kLogTarget = "tarvane_cache::diskcache::cache";

std::shared_ptr<spdlog::logger> log() { return support::logger(kLogTarget); }

std::string tmp_name_of(const std::string& index_name) {
  // "{key}.idx" -> "{key}.idx.tmp"
  return index_name + ".tmp";
}

std::expected<void, detail::IoFailure> write_index(int dir_fd, const detail::SourceEntry& entry) {
  std::vector<std::uint8_t> bytes = encode_manifest(entry.manifest);
  return detail::replace_file(dir_fd, entry.index_name, tmp_name_of(entry.index_name), bytes);
}

}  // namespace

void run_writer(const std::shared_ptr<FrameCache::State>& state) {
  FrameCache::State& s = *state;
  try {
    while (auto msg = s.queue.pop()) {
      {
        std::lock_guard lock(s.mutex);
        if (msg->barrier) {
          s.flush_all_locked();
          msg->barrier->set_value();
          continue;
        }
        s.write_frame_locked(*msg);
      }
      std::lock_guard lock(s.spent_mutex);
      if (s.spent.size() == FrameCache::kSpentBuffers) s.spent.erase(s.spent.begin());
      s.spent.push_back(std::move(msg->bytes));
    }
    std::lock_guard lock(s.mutex);
    s.flush_all_locked();
  } catch (...) {
    // Stop taking frames and release every waiting sync() (their promises break).
    s.writer_panicked.store(true);
    s.queue.close();
    while (s.queue.pop()) {
    }
  }
}

void FrameCache::State::write_frame_locked(detail::WriterMessage& msg) {
  const std::uint64_t stamp = ++clock;
  auto src = sources.find(msg.key);
  if (src == sources.end()) return;
  detail::SourceEntry& entry = src->second;
  if (entry.manifest.index.contains(msg.pts)) return;
  // Only frames of the source's spec are stored: a lookup would refuse any other.
  if (msg.bytes.size() != entry.manifest.spec.frame_bytes()) return;
  // An index entry holds a 32-bit length; no preview frame comes near that.
  if (msg.bytes.size() > UINT32_MAX) return;

  // The disk's last free space is kept for the user's own files: a Save must
  // never fail because previews filled the disk.
  if (const auto free = detail::free_bytes(dir_fd.get());
      free && *free < keep_free_bytes + msg.bytes.size()) {
    log()->warn("frame-cache leaves the disk's last free space alone; pausing writes free_bytes={} kept_free={}",
                *free, keep_free_bytes);
    paused.store(true, std::memory_order_release);
    return;
  }
  const std::uint64_t offset = entry.manifest.write_cursor;
  auto written = fail_appends_with != 0
                     ? std::expected<void, detail::IoFailure>(std::unexpect, detail::errno_failure(fail_appends_with))
                     : detail::write_all(entry.blob.get(), msg.bytes, offset);
  if (!written) {
    // Part of the frame may have reached the file: those bytes count as used.
    if (auto len = detail::file_length(entry.blob.get()); len && *len > entry.manifest.write_cursor) {
      const std::uint64_t grown = *len - entry.manifest.write_cursor;
      entry.disk_bytes += grown;
      total_bytes += grown;
      entry.manifest.write_cursor = *len;
    }
    const auto& f = written.error();
    if (f.disk_full()) {
      log()->warn("frame-cache blob write hit disk full; pausing writes source_id={} pts={} error={}",
                  msg.key, msg.pts, f.text);
      paused.store(true, std::memory_order_release);
    } else {
      log()->warn("frame-cache append failed source_id={} pts={} error={}", msg.key, msg.pts, f.text);
    }
    if (total_bytes > max_bytes) evict_locked();
    return;
  }
  const auto len = static_cast<std::uint32_t>(msg.bytes.size());
  entry.manifest.index.emplace(msg.pts, FrameEntry{offset, len, stamp});
  entry.manifest.write_cursor += len;
  entry.bytes += len;
  entry.disk_bytes += len;
  total_bytes += len;
  paused.store(false, std::memory_order_release);
  if (++appends_since_flush >= FrameCache::kAppendsPerFlush) {
    flush_all_locked();
    appends_since_flush = 0;
  }
  if (total_bytes > max_bytes) evict_locked();
}

void FrameCache::State::flush_all_locked() {
  bool disk_full = false;
  for (auto& [key, entry] : sources) {
    auto written = fail_flushes_with != 0
                       ? std::expected<void, detail::IoFailure>(std::unexpect, detail::errno_failure(fail_flushes_with))
                       : write_index(dir_fd.get(), entry);
    if (written) continue;
    if (written.error().disk_full()) {
      disk_full = true;
      log()->warn("frame-cache manifest flush hit disk full; pausing writes error={}", written.error().text);
    } else {
      log()->warn("frame-cache manifest flush failed error={}", written.error().text);
    }
  }
  if (disk_full) paused.store(true, std::memory_order_release);
}

void FrameCache::State::recount_locked() {
  std::uint64_t total = 0;
  for (const auto& [key, entry] : sources) total += entry.disk_bytes;
  for (const auto& [key, orphan] : orphans) total += orphan.bytes;
  total_bytes = total;
}

void FrameCache::State::evict_locked() {
  const auto target = static_cast<std::uint64_t>(0.1 * static_cast<double>(total_bytes));
  std::uint64_t freed = 0;
  auto enough = [&] {
    return freed >= target && total_bytes - std::min(total_bytes, freed) <= max_bytes;
  };
  // Bytes no index points at are given back below anyway.
  for (const auto& [key, entry] : sources) freed += entry.disk_bytes - std::min(entry.disk_bytes, entry.bytes);

  // Files an earlier run left for sources nobody registered now go first, oldest first.
  std::vector<std::pair<std::int64_t, std::uint64_t>> old;
  for (const auto& [key, orphan] : orphans) old.emplace_back(orphan.mtime_ns, key);
  std::sort(old.begin(), old.end());
  for (const auto& [mtime, key] : old) {
    if (enough()) break;
    const std::string blob = fmt::format("{:016x}.yuv", key);
    const std::string index = fmt::format("{:016x}.idx", key);
    if (::unlinkat(dir_fd.get(), index.c_str(), 0) != 0 && errno != ENOENT) continue;
    if (::unlinkat(dir_fd.get(), blob.c_str(), 0) != 0 && errno != ENOENT) continue;
    freed += orphans[key].bytes;
    orphans.erase(key);
  }

  struct Candidate {
    std::uint64_t last_used;
    std::uint64_t key;
    std::int64_t pts;
    std::uint32_t len;
  };
  std::vector<Candidate> frames;
  for (const auto& [key, entry] : sources)
    for (const auto& [pts, e] : entry.manifest.index) frames.push_back({e.last_used, key, pts, e.len});
  std::stable_sort(frames.begin(), frames.end(),
                   [](const Candidate& a, const Candidate& b) { return a.last_used < b.last_used; });
  for (const auto& c : frames) {
    if (enough()) break;
    auto& entry = sources.at(c.key);
    if (entry.manifest.index.erase(c.pts) == 0) continue;
    entry.bytes -= std::min<std::uint64_t>(entry.bytes, c.len);
    freed += c.len;
  }

  for (auto& [key, entry] : sources)
    if (entry.disk_bytes > entry.bytes) reclaim_locked(key, entry);
  recount_locked();
}

// Gives the space of every byte no index entry points at back to the disk: the
// blob is cut after its last indexed frame and the gaps between frames become
// holes, so no indexed frame moves. The index is written first: a crash
// afterwards leaves an index that points only at frames still there. Where the
// file system cannot punch holes the blob is compacted instead.
void FrameCache::State::reclaim_locked(std::uint64_t key, detail::SourceEntry& entry) {
  if (!punch_holes) return compact_locked(key, entry);
  auto& m = entry.manifest;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> frames;  // (offset, end)
  frames.reserve(m.index.size());
  for (const auto& [pts, e] : m.index) frames.emplace_back(e.offset, e.offset + e.len);
  std::sort(frames.begin(), frames.end());
  const std::uint64_t end = frames.empty() ? 0 : frames.back().second;

  const std::uint64_t old_cursor = m.write_cursor;
  m.write_cursor = std::min(m.write_cursor, end);
  if (auto w = write_index(dir_fd.get(), entry); !w) {
    // Without a trustworthy index on disk, none at all is the safe state; the
    // in-memory one is written again at the next flush.
    log()->warn("frame-cache manifest flush failed error={}", w.error().text);
    if (::unlinkat(dir_fd.get(), entry.index_name.c_str(), 0) != 0 && errno != ENOENT) {
      m.write_cursor = old_cursor;
      return;
    }
  }
  if (::ftruncate(entry.blob.get(), static_cast<off_t>(m.write_cursor)) != 0) {
    log()->warn("frame-cache truncate failed source_id={} error={}", key, std::strerror(errno));
    m.write_cursor = old_cursor;
    return;
  }
  std::uint64_t cursor = 0;
  for (const auto& [offset, frame_end] : frames) {
    if (offset > cursor &&
        ::fallocate(entry.blob.get(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE,
                    static_cast<off_t>(cursor), static_cast<off_t>(offset - cursor)) != 0) {
      if (errno == EOPNOTSUPP || errno == ENOSYS) return compact_locked(key, entry);
      log()->warn("frame-cache hole punch failed source_id={} error={}", key, std::strerror(errno));
      return;
    }
    cursor = std::max(cursor, frame_end);
  }
  entry.disk_bytes = entry.bytes;
}

// Moves the indexed frames of a blob down over the gaps and truncates it, so that
// evicted frames give their space back to the disk. The index file is removed
// first and rewritten afterwards: a crash in between leaves no index (an empty
// cache for that source), never one that points at moved bytes.
void FrameCache::State::compact_locked(std::uint64_t key, detail::SourceEntry& entry) {
  auto& m = entry.manifest;
  auto fail = [&](const detail::IoFailure& f) {
    log()->warn("frame-cache compaction failed source_id={} error={}", key, f.text);
    m.index.clear();
    entry.bytes = 0;
    static_cast<void>(::ftruncate(entry.blob.get(), 0));
    if (auto len = detail::file_length(entry.blob.get())) m.write_cursor = *len;
    entry.disk_bytes = m.write_cursor;
  };
  if (::unlinkat(dir_fd.get(), entry.index_name.c_str(), 0) != 0 && errno != ENOENT) {
    log()->warn("frame-cache compaction skipped source_id={} error={}", key, std::strerror(errno));
    return;
  }
  std::vector<std::pair<std::uint64_t, std::int64_t>> order;  // (offset, pts)
  order.reserve(m.index.size());
  for (const auto& [pts, e] : m.index) order.emplace_back(e.offset, pts);
  std::sort(order.begin(), order.end());
  std::uint64_t cursor = 0;
  std::vector<std::uint8_t> buffer;
  for (const auto& [offset, pts] : order) {
    FrameEntry& e = m.index.at(pts);
    if (e.offset != cursor) {
      buffer.resize(e.len);
      if (auto r = detail::read_exact(entry.blob.get(), buffer, e.offset); !r) return fail(r.error());
      if (auto w = detail::write_all(entry.blob.get(), buffer, cursor); !w) return fail(w.error());
      e.offset = cursor;
    }
    cursor += e.len;
  }
  if (::ftruncate(entry.blob.get(), static_cast<off_t>(cursor)) != 0)
    return fail(detail::errno_failure(errno));
  m.write_cursor = cursor;
  entry.bytes = cursor;
  entry.disk_bytes = cursor;
  if (auto w = write_index(dir_fd.get(), entry); !w)
    log()->warn("frame-cache manifest flush failed error={}", w.error().text);
}

}  // namespace tarvane::cache
