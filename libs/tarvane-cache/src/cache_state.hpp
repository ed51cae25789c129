#pragma once
// Everything the caller's thread and the writer thread share, behind one mutex.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bounded_queue.hpp"
#include "tarvane/cache/frame_cache.hpp"
#include "tarvane/cache/source_manifest.hpp"
#include "unique_fd.hpp"

namespace tarvane::cache {

namespace detail {

struct SourceEntry {
  SourceManifest manifest;
  std::string blob_name;
  std::string index_name;
  UniqueFd blob;
  // Sum of `len` over the index.
  std::uint64_t bytes = 0;
  // What the blob really takes on disk: its indexed frames plus bytes no index
  // points at that were not given back yet (evicted frames, failed appends, the
  // frames of an index that was lost). Holes punched into the blob do not count.
  std::uint64_t disk_bytes = 0;
};

// Cache files found in the folder at open for a source that is not registered.
struct Orphan {
  std::uint64_t bytes = 0;
  std::int64_t mtime_ns = 0;
};

struct WriterMessage {
  std::uint64_t key = 0;
  std::int64_t pts = 0;
  std::vector<std::uint8_t> bytes;
  // Set for a sync request instead of a frame.
  std::shared_ptr<std::promise<void>> barrier;
};

}  // namespace detail

struct FrameCache::State {
  std::mutex mutex;
  std::filesystem::path dir;
  detail::UniqueFd dir_fd;  // holds the folder lock for the cache's life
  bool disk_enabled = true;
  std::unordered_map<std::uint64_t, detail::SourceEntry> sources;
  std::map<std::uint64_t, detail::Orphan> orphans;
  // Real bytes on disk: every registered blob's disk_bytes plus the orphans' blobs.
  std::uint64_t total_bytes = 0;
  std::uint64_t max_bytes = 0;
  std::uint64_t clock = 0;
  std::uint32_t appends_since_flush = 0;
  std::atomic<bool> paused{false};
  // Give evicted space back by punching holes; off, or where the file system
  // cannot, blobs are compacted instead.
  bool punch_holes = true;
  // Fault injection for tests: when non-zero, blob appends (or index flushes)
  // fail with this errno value instead of writing.
  int fail_appends_with = 0;
  int fail_flushes_with = 0;
  // Free bytes on the cache's disk that no frame may take.
  std::uint64_t keep_free_bytes = FrameCache::kKeepFreeBytes;

  detail::BoundedQueue<detail::WriterMessage> queue{FrameCache::kQueueCapacity};
  // Buffers of frames the writer is done with, newest last (spent_buffer()).
  // A lock of their own: the writer holds `mutex` while it writes.
  std::mutex spent_mutex;
  std::vector<std::vector<std::uint8_t>> spent;
  std::mutex shutdown_mutex;
  std::jthread writer;
  std::atomic<bool> writer_panicked{false};
  std::atomic<bool> shut_down{false};

  // All below run with `mutex` held.
  void write_frame_locked(detail::WriterMessage& msg);
  void flush_all_locked();
  void evict_locked();
  void reclaim_locked(std::uint64_t key, detail::SourceEntry& entry);
  void compact_locked(std::uint64_t key, detail::SourceEntry& entry);
  void recount_locked();
};

void run_writer(const std::shared_ptr<FrameCache::State>& state);

namespace detail {
// Reaches a cache's shared state (tests).
struct FrameCacheAccess {
  static FrameCache::State& state(FrameCache& cache) { return *cache.state_; }
};
}  // namespace detail

}  // namespace tarvane::cache
