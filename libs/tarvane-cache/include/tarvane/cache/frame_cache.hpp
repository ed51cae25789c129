#pragma once
// Disk cache of decoded preview frames.
//
// For every registered source the cache folder holds "{key:016x}.yuv", packed
// YUV 4:2:0 frames appended one after another, and "{key:016x}.idx", the
// SourceManifest that says where each frame lies. Lookups read on the caller's
// thread; every write (appends, index rewrites, eviction) happens on the cache's
// own writer thread "frame-cache-writer", fed by a bounded queue of 256 frames
// that put() never waits on.
//
// The folder is private to the user: it is created with mode 0700, must be owned
// by the current user, may not be a symbolic link, and no cache file is opened
// through a symbolic link. One running instance owns a folder at a time (an
// advisory lock on the folder); a second instance opening the same folder gets a
// cache without disk storage (every lookup misses, every frame is dropped).
//
// The byte limit counts the real length of the blobs on disk, including bytes no
// index points at and the files of earlier runs for sources that are not
// registered now. Eviction removes those old files first (oldest first), then
// frames by least recent use, and compacts the blobs it took frames from.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "tarvane/cache/cache_error.hpp"
#include "tarvane/cache/frame_spec.hpp"
#include "tarvane/cache/source_fingerprint.hpp"

namespace tarvane::cache {

namespace detail {
struct FrameCacheAccess;
}

class FrameCache {
 public:
  // 50 GiB.
  static constexpr std::uint64_t kDefaultMaxBytes = 53'687'091'200ULL;
  // Frames waiting for the writer; put() drops a frame when this many are waiting.
  static constexpr std::size_t kQueueCapacity = 256;
  // Indexes are rewritten after this many appends (and when the writer stops).
  static constexpr std::uint32_t kAppendsPerFlush = 64;
  // What the cache leaves free on its disk for everything else (a Save, an
  // export): a frame that would eat into it is not written, and writes pause
  // as they do on a full disk.
  static constexpr std::uint64_t kKeepFreeBytes = 1ULL << 30;

  // Creates `dir` and its missing parents (mode 0700), checks the folder is a real
  // folder owned by the current user, locks it, and starts the writer thread.
  // Existing cache files count toward `max_bytes`.
  [[nodiscard]] static std::expected<std::shared_ptr<FrameCache>, CacheError> open(
      const std::filesystem::path& dir, std::uint64_t max_bytes);

  FrameCache(const FrameCache&) = delete;
  FrameCache& operator=(const FrameCache&) = delete;
  // Runs shutdown().
  ~FrameCache();

  // Registers a source and returns its key. The same fingerprint and spec again
  // change nothing. An index file that is missing, malformed or made for another
  // fingerprint or spec is replaced by an empty one. Fails when the blob cannot
  // be opened (for example because it is a symbolic link).
  [[nodiscard]] std::expected<std::uint64_t, CacheError> load_manifest(
      const SourceFingerprint& fingerprint, const FrameSpec& spec);

  // A copy of the stored frame, or nothing (unknown source or timestamp, an
  // entry whose length is not the source's FrameSpec frame size, unreadable blob).
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> get(std::uint64_t key, std::int64_t pts);

  // True when get() would find the frame; nothing is read.
  [[nodiscard]] bool contains(std::uint64_t key, std::int64_t pts);

  // Hands a frame to the writer without waiting. While writes are paused (disk
  // full) or the queue is full the frame is dropped, which is not an error; so
  // is a frame whose size is not the source's FrameSpec frame size. Fails
  // only after shutdown ("frame cache writer shut down").
  [[nodiscard]] std::expected<void, CacheError> put(std::uint64_t key, std::int64_t pts,
                                                    std::vector<std::uint8_t> bytes);

  // The buffer of a frame the writer is done with (its bytes are stale), to
  // pack a frame for put() in instead of memory taken afresh, whose pages
  // cost more to fault in than the frame costs to copy; empty when there is
  // none. The writer keeps the last kSpentBuffers.
  static constexpr std::size_t kSpentBuffers = 4;
  [[nodiscard]] std::vector<std::uint8_t> spent_buffer();

  // Waits until the writer has handled every frame handed over before the call, then
  // rewrites every index. Does nothing after shutdown.
  void sync();

  // Stops the writer: it stores what is queued, rewrites every index and ends. A
  // second call does nothing.
  void shutdown();

  // False when another instance holds the folder: this cache then stores nothing.
  [[nodiscard]] bool disk_enabled() const;
  // True after a disk-full write, or a frame that the disk's last free
  // space could not take (kKeepFreeBytes), until the next successful append.
  [[nodiscard]] bool paused() const;
  // Bytes counted against the limit (real blob lengths).
  [[nodiscard]] std::uint64_t total_bytes() const;
  [[nodiscard]] const std::filesystem::path& dir() const;

  struct State;

 private:
  friend struct detail::FrameCacheAccess;
  explicit FrameCache(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
};

}  // namespace tarvane::cache
