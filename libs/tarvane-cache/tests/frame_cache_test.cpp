/*
 * Runs the frame cache against real files in a fresh temporary folder and checks both what lookups
 * return and what lies on disk. A test normally opens the cache, registers a source to get its
 * key, queues frames with put() and calls sync() before looking at the result. Closing a cache and
 * opening it again on the same folder shows what survives through the blob and index files. A few
 * tests reach into the internal state, under its mutex, to simulate failing writes, a nearly full
 * disk or a file system without hole punching.
 */
#include "tarvane/cache/frame_cache.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "cache_state.hpp"
#include "tarvane/cache/cache_paths.hpp"
#include "tarvane/cache/source_manifest.hpp"
#include "tarvane/support/log.hpp"
#include "test_dir.hpp"

using namespace tarvane::cache;
namespace fs = std::filesystem;

namespace {

// 4 x 2 frames: 12 bytes each.
constexpr std::uint64_t kFrame = 12;

std::vector<std::uint8_t> frame(std::uint8_t fill) { return std::vector<std::uint8_t>(kFrame, fill); }

// Counts the blocks really allocated, in the 512-byte units of st_blocks. Punched holes lower this
// number but not the file size, so the eviction test needs it to see that space was given back.
std::uint64_t disk_usage(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0);
  return static_cast<std::uint64_t>(st.st_blocks) * 512;
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class FrameCacheTest : public ::testing::Test {
 protected:
  // Declared before dir, whose initializer uses it. As a fixture member it also outlives the
  // caches local to a test body, so the folder is removed only after they are closed.
  tarvane::cache::testing::TempDir tmp;
  fs::path dir = tmp / "cache";
  FrameSpec spec{4, 2, "yuv420p"};

  // Writes a real file, because the fingerprint takes size and modification time from disk.
  // Writing the same name again can change the time and with it the key, so a test that reopens
  // the cache keeps the fingerprint and registers that one again.
  SourceFingerprint source(const std::string& name) {
    auto fp = SourceFingerprint::of(tmp.write(name, "media bytes of " + name));
    EXPECT_TRUE(fp.has_value());
    return *fp;
  }
  std::shared_ptr<FrameCache> open(std::uint64_t max_bytes = FrameCache::kDefaultMaxBytes) {
    auto cache = FrameCache::open(dir, max_bytes);
    // The streamed text is evaluated only when the check fails, so error() is not called on a
    // cache that opened.
    EXPECT_TRUE(cache.has_value()) << cache.error().message();
    return cache ? *cache : nullptr;
  }
  // Registers with the fixture's current spec; a test that needs another frame size has to set
  // spec before calling this.
  std::uint64_t register_source(FrameCache& cache, const SourceFingerprint& fp) {
    auto key = cache.load_manifest(fp, spec);
    EXPECT_TRUE(key.has_value()) << key.error().message();
    return key.value_or(0);
  }
  // File names are the key as 16 lower-case hex digits, padded with zeros: key 42 gives
  // 000000000000002a.yuv, and its index has the same stem.
  fs::path blob(std::uint64_t key) { return dir / fmt::format("{:016x}.yuv", key); }
  fs::path index(std::uint64_t key) { return dir / fmt::format("{:016x}.idx", key); }
};

TEST_F(FrameCacheTest, StoredFramesAreFoundAgainAfterReopening) {
  auto fp = source("a.mp4");
  // Declared outside the block because the checks after the first cache is closed still need it.
  std::uint64_t key;
  {
    auto cache = open();
    key = register_source(*cache, fp);
    EXPECT_EQ(key, fp.cache_key());
    for (std::int64_t pts : {0, 512, -1024})
      ASSERT_TRUE(cache->put(key, pts, frame(static_cast<std::uint8_t>(pts & 0xff))).has_value());
    cache->sync();
    EXPECT_EQ(cache->get(key, 512), frame(0));
    EXPECT_EQ(cache->get(key, -1024), frame(static_cast<std::uint8_t>(-1024 & 0xff)));
    EXPECT_EQ(cache->get(key, 7), std::nullopt);
    // A key that was never registered is answered like a missing frame, not with an error.
    EXPECT_EQ(cache->get(key + 1, 0), std::nullopt);
    // contains() answers as get() does, without reading.
    EXPECT_TRUE(cache->contains(key, 512));
    EXPECT_FALSE(cache->contains(key, 7));
    EXPECT_FALSE(cache->contains(key + 1, 0));
    EXPECT_EQ(cache->total_bytes(), 3 * kFrame);
  }
  EXPECT_EQ(fs::file_size(blob(key)), 3 * kFrame);
  // 64 bytes of fixed-size header fields, the path, the 7 characters of yuv420p, and 28 bytes for
  // each of the three entries.
  EXPECT_EQ(fs::file_size(index(key)), 64 + fp.path.size() + 7 + 28 * 3);

  // The first cache was destroyed at the end of its block; while it lived, a second one on this
  // folder would have had its disk storage disabled.
  auto cache = open();
  EXPECT_EQ(cache->get(key, 0), std::nullopt) << "nothing is found before registration";
  register_source(*cache, fp);
  EXPECT_EQ(cache->get(key, 0), frame(0));
  EXPECT_EQ(cache->get(key, 512), frame(0));
  // Registering the same source again changes nothing.
  register_source(*cache, fp);
  EXPECT_EQ(cache->total_bytes(), 3 * kFrame);
  EXPECT_EQ(cache->get(key, 0), frame(0));
}

TEST_F(FrameCacheTest, TheMemoryOfWrittenFramesComesBackForTheNextOnes) {
  auto cache = open();
  const std::uint64_t key = register_source(*cache, source("a.mp4"));
  EXPECT_TRUE(cache->spent_buffer().empty()) << "nothing written yet";
  std::vector<std::uint8_t> first = frame(1);
  // The address is remembered before the move, so that the check below can tell the same
  // allocation from an equal copy.
  const std::uint8_t* memory = first.data();
  ASSERT_TRUE(cache->put(key, 0, std::move(first)).has_value());
  // The buffer comes back only once the frame has been written, so the test waits for that before
  // asking for it.
  cache->sync();
  EXPECT_EQ(cache->get(key, 0), frame(1));
  std::vector<std::uint8_t> spent = cache->spent_buffer();
  EXPECT_EQ(spent.data(), memory);
  EXPECT_EQ(spent.size(), kFrame);
  EXPECT_TRUE(cache->spent_buffer().empty()) << "each buffer comes back once";
  // Written over, it is stored as the frame it now holds.
  std::fill(spent.begin(), spent.end(), std::uint8_t{2});
  ASSERT_TRUE(cache->put(key, 512, std::move(spent)).has_value());
  cache->sync();
  EXPECT_EQ(cache->get(key, 512), frame(2));
  EXPECT_EQ(cache->get(key, 0), frame(1));
}

TEST_F(FrameCacheTest, DuplicateFramesAndUnregisteredSourcesAreDropped) {
  auto cache = open();
  auto key = register_source(*cache, source("a.mp4"));
  ASSERT_TRUE(cache->put(key, 10, frame(1)).has_value());
  ASSERT_TRUE(cache->put(key, 10, frame(2)).has_value());
  // Flipping the lowest bit gives a key that no source was registered under. put() still reports
  // success; the frame is dropped without a blob being created.
  ASSERT_TRUE(cache->put(key ^ 1, 10, frame(3)).has_value());
  cache->sync();
  // The first frame stored for a timestamp wins, and the second adds no bytes to the blob.
  EXPECT_EQ(cache->get(key, 10), frame(1));
  EXPECT_EQ(fs::file_size(blob(key)), kFrame);
  EXPECT_FALSE(fs::exists(blob(key ^ 1)));
}

TEST_F(FrameCacheTest, OnlyFramesOfTheSpecsSizeAreStoredAndRead) {
  auto fp = source("a.mp4");
  const auto key = fp.cache_key();
  {
    auto cache = open();
    register_source(*cache, fp);
    ASSERT_TRUE(cache->put(key, 1, frame(1)).has_value());
    // One byte too long for the spec: put() accepts the call, but nothing is stored and the blob
    // stays at 12 bytes.
    ASSERT_TRUE(cache->put(key, 2, std::vector<std::uint8_t>(kFrame + 1, 2)).has_value());
    cache->sync();
    EXPECT_EQ(cache->get(key, 1), frame(1));
    EXPECT_EQ(cache->get(key, 2), std::nullopt);
    EXPECT_FALSE(cache->contains(key, 2));
    EXPECT_EQ(fs::file_size(blob(key)), kFrame);
  }
  // An index whose entry claims far more than a frame, over a blob long enough
  // to hold it: the entry is dropped when the index is read, never read.
  fs::resize_file(blob(key), 1 << 20);
  // The entry for timestamp 3 spans 12 to 524,300, well inside the write cursor of 1,048,576, so
  // only its length can rule it out. The entry for timestamp 1 is valid and has to survive beside
  // it.
  SourceManifest m{fp, spec, 1 << 20, {{1, {0, 12, 1}}, {3, {12, 1 << 19, 1}}}};
  const auto bytes = encode_manifest(m);
  std::ofstream(index(key), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  auto cache = open();
  register_source(*cache, fp);
  EXPECT_EQ(cache->get(key, 1), frame(1));
  EXPECT_EQ(cache->get(key, 3), std::nullopt);
}

TEST_F(FrameCacheTest, DamagedIndexGivesAnEmptyCacheThatAppendsAfterTheBlob) {
  auto fp = source("a.mp4");
  const auto key = fp.cache_key();
  // Starts each case from a new folder holding three frames. There is no sync() here: the cache is
  // destroyed when the lambda returns, which writes out the queued frames and the index, so the
  // damage is done to closed files.
  auto fill = [&] {
    fs::remove_all(dir);
    auto cache = open();
    register_source(*cache, fp);
    for (int i = 0; i < 3; ++i) static_cast<void>(cache->put(key, i, frame(static_cast<std::uint8_t>(i))));
  };
  struct Case {
    const char* name;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"index cut in half", [&] { fs::resize_file(index(key), fs::file_size(index(key)) / 2); }},
      {"index empty", [&] { fs::resize_file(index(key), 0); }},
      {"index of garbage", [&] { std::ofstream(index(key), std::ios::binary) << std::string(300, '\xff'); }},
      {"blob shorter than the write cursor", [&] { fs::resize_file(blob(key), kFrame + 5); }},
      {"index for another file version",
       [&] {
         // The index keeps the name of the original key but describes a file one byte larger, so
         // its content has to be compared with the source, not just its name.
         auto other = fp;
         other.size += 1;
         SourceManifest m{other, spec, 3 * kFrame, {{0, {0, 12, 1}}}};
         auto bytes = encode_manifest(m);
         std::ofstream(index(key), std::ios::binary)
             .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fill();
    c.damage();
    // Taken after the damage: 36 bytes in the index cases, 17 when the blob was cut to kFrame + 5.
    const auto blob_len = fs::file_size(blob(key));
    auto cache = open();
    register_source(*cache, fp);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cache->get(key, i), std::nullopt);
    // The old bytes can no longer be found but still take up space, so they count toward the
    // total.
    EXPECT_EQ(cache->total_bytes(), blob_len);
    ASSERT_TRUE(cache->put(key, 9, frame(9)).has_value());
    cache->sync();
    EXPECT_EQ(cache->get(key, 9), frame(9));
    // The new frame goes after whatever the blob holds, for example 17 + 12 = 29 bytes for the
    // shortened blob. An append at the lost cursor position would give another length.
    EXPECT_EQ(fs::file_size(blob(key)), blob_len + kFrame);
  }
}

TEST_F(FrameCacheTest, EvictionKeepsTheSpaceUsedOnDiskUnderTheLimit) {
  // Frames of whole file-system blocks, so that the disk usage shows exactly:
  // 128 × 64 frames of 12,288 bytes.
  constexpr std::uint64_t kBig = 12288;
  // Has to come before register_source(), which passes this member on. The size is 128 × 64 luma
  // samples plus two chroma planes of 64 × 32: 8,192 + 2 × 2,048 = 12,288 bytes.
  spec = {128, 64, "yuv420p"};
  // The fill starts at 100 so that no frame is all zeros: a punched hole reads as zeros and must
  // not pass for a frame.
  auto big = [](int i) { return std::vector<std::uint8_t>(kBig, static_cast<std::uint8_t>(100 + i)); };
  auto fp = source("a.mp4");
  std::uint64_t key;
  {
    auto cache = open(5 * kBig);
    key = register_source(*cache, fp);
    for (int i = 0; i < 12; ++i) {
      ASSERT_TRUE(cache->put(key, i, big(i)).has_value());
      // Waiting after every frame checks the limit at each step, not just once at the end.
      cache->sync();
      EXPECT_LE(cache->total_bytes(), 5 * kBig);
      EXPECT_LE(disk_usage(blob(key)), 5 * kBig) << i;
    }
    EXPECT_EQ(cache->get(key, 11), big(11));
    EXPECT_EQ(cache->get(key, 10), big(10));
    EXPECT_EQ(cache->get(key, 0), std::nullopt);
  }
  // The rewritten index still points at the right bytes.
  auto cache = open(5 * kBig);
  register_source(*cache, fp);
  EXPECT_LE(cache->total_bytes(), 5 * kBig);
  EXPECT_EQ(cache->get(key, 11), big(11));
  EXPECT_EQ(cache->get(key, 10), big(10));
}

TEST_F(FrameCacheTest, WithoutHolePunchingEvictionCompactsTheBlob) {
  auto fp = source("a.mp4");
  std::uint64_t key;
  {
    auto cache = open(5 * kFrame);
    {
      // The state is shared with the cache's own work, so the switch is flipped under its mutex,
      // and before any frame is queued.
      std::lock_guard lock(detail::FrameCacheAccess::state(*cache).mutex);
      detail::FrameCacheAccess::state(*cache).punch_holes = false;
    }
    key = register_source(*cache, fp);
    for (int i = 0; i < 12; ++i) {
      static_cast<void>(cache->put(key, i, frame(static_cast<std::uint8_t>(100 + i))));
      cache->sync();
      EXPECT_LE(cache->total_bytes(), 5 * kFrame);
      // Without holes the blob may hold nothing but live frames, so its length has to equal the
      // counted bytes after every eviction.
      EXPECT_EQ(fs::file_size(blob(key)), cache->total_bytes());
    }
    // A lookup moves frame 8 to the front of the recency order: the next eviction
    // takes older frames and compaction moves frame 8 down.
    ASSERT_EQ(cache->get(key, 8), frame(108));
    static_cast<void>(cache->put(key, 12, frame(112)));
    cache->sync();
    EXPECT_EQ(cache->get(key, 8), frame(108));
    EXPECT_EQ(cache->get(key, 12), frame(112));
  }
  auto cache = open(5 * kFrame);
  register_source(*cache, fp);
  // Found through the index read from disk, so the index has to hold the offset frame 8 was moved
  // to.
  EXPECT_EQ(cache->get(key, 8), frame(108));
  EXPECT_EQ(cache->get(key, 12), frame(112));
  EXPECT_EQ(cache->total_bytes(), fs::file_size(blob(key)));
}

TEST_F(FrameCacheTest, AFullDiskPausesWrites) {
  // Created before the cache, so that it is there for every message the cache logs.
  tarvane::support::LogCapture capture;
  auto cache = open();
  auto& state = detail::FrameCacheAccess::state(*cache);
  auto a = register_source(*cache, source("a.mp4"));
  auto b = register_source(*cache, source("b.mp4"));
  static_cast<void>(cache->put(a, 0, frame(1)));
  cache->sync();
  // Read after sync(), when the index is on disk, to serve as the reference for the failed flush
  // below.
  const std::string index_before = read_file(index(a));

  // A manifest flush that meets a full disk tries every source, keeps the old
  // index files and pauses afterwards.
  {
    std::lock_guard lock(state.mutex);
    state.fail_flushes_with = ENOSPC;
  }
  static_cast<void>(cache->put(b, 0, frame(2)));
  cache->sync();
  EXPECT_TRUE(cache->paused());
  EXPECT_EQ(read_file(index(a)), index_before);
  std::size_t warnings = 0;
  for (const auto& r : capture.records())
    warnings += r.message.starts_with("frame-cache manifest flush hit disk full; pausing writes error=No space left on device");
  // One for each registered source: a failure on one does not end the flush before the other is
  // tried.
  EXPECT_EQ(warnings, 2u);

  // While paused every frame is dropped.
  EXPECT_TRUE(cache->put(a, 1, frame(3)).has_value());
  cache->sync();
  EXPECT_EQ(cache->get(a, 1), std::nullopt);

  // A blob append on a full disk pauses as well; another failure does not.
  {
    std::lock_guard lock(state.mutex);
    state.fail_flushes_with = 0;
    state.fail_appends_with = EIO;
    // The pause is lifted by hand, since a paused cache would drop the next frame before trying
    // the append that is meant to fail.
    state.paused = false;
  }
  static_cast<void>(cache->put(a, 2, frame(4)));
  cache->sync();
  EXPECT_FALSE(cache->paused());
  EXPECT_TRUE(capture.contains("frame-cache append failed source_id="));
  {
    std::lock_guard lock(state.mutex);
    state.fail_appends_with = ENOSPC;
  }
  static_cast<void>(cache->put(a, 3, frame(5)));
  cache->sync();
  EXPECT_TRUE(cache->paused());
  EXPECT_TRUE(capture.contains(fmt::format(
      "frame-cache blob write hit disk full; pausing writes source_id={} pts=3 error=No space left on device", a)));
  // The frame whose append failed is not indexed, while frames stored earlier can still be read
  // during the pause.
  EXPECT_EQ(cache->get(a, 3), std::nullopt);
  EXPECT_EQ(cache->get(a, 0), frame(1));
}

// Previews never take the disk's last free space: a frame that would eat
// into what is kept free is not written, and writes pause.
TEST_F(FrameCacheTest, TheDisksLastFreeSpaceIsLeftForOtherFiles) {
  tarvane::support::LogCapture capture;
  auto cache = open();
  auto& state = detail::FrameCacheAccess::state(*cache);
  auto a = register_source(*cache, source("a.mp4"));
  static_cast<void>(cache->put(a, 0, frame(1)));
  // The first frame has to be on disk before the reserve is raised, so that only the second one
  // runs into it.
  cache->sync();
  ASSERT_EQ(cache->get(a, 0), frame(1));
  {
    std::lock_guard lock(state.mutex);
    // More than any disk has free.
    state.keep_free_bytes = std::uint64_t{1} << 62;
  }
  static_cast<void>(cache->put(a, 1, frame(2)));
  cache->sync();
  EXPECT_TRUE(cache->paused());
  EXPECT_EQ(cache->get(a, 1), std::nullopt);
  EXPECT_TRUE(capture.contains("frame-cache leaves the disk's last free space alone; pausing writes free_bytes="));
  EXPECT_EQ(cache->get(a, 0), frame(1));
}

TEST_F(FrameCacheTest, LimitBelowOneFrameEvictsEverything) {
  // The limit is 11 bytes and a frame has 12, so even the frame just written has to go, and the
  // blob shrinks to nothing.
  auto cache = open(kFrame - 1);
  auto key = register_source(*cache, source("a.mp4"));
  for (int i = 0; i < 3; ++i) static_cast<void>(cache->put(key, i, frame(1)));
  cache->sync();
  EXPECT_EQ(cache->total_bytes(), 0u);
  EXPECT_EQ(fs::file_size(blob(key)), 0u);
  EXPECT_EQ(cache->get(key, 2), std::nullopt);
}

TEST_F(FrameCacheTest, ARecentLookupProtectsAFrameFromEviction) {
  auto cache = open(3 * kFrame);
  auto key = register_source(*cache, source("a.mp4"));
  for (int i = 0; i < 3; ++i) static_cast<void>(cache->put(key, i, frame(static_cast<std::uint8_t>(i))));
  cache->sync();
  // The limit of 36 bytes is exactly full. This lookup makes frame 0 the most recently used and
  // leaves frame 1 as the oldest, so storing frame 3 evicts frame 1.
  ASSERT_EQ(cache->get(key, 0), frame(0));
  static_cast<void>(cache->put(key, 3, frame(3)));
  cache->sync();
  EXPECT_EQ(cache->get(key, 0), frame(0));
  EXPECT_EQ(cache->get(key, 1), std::nullopt);
  EXPECT_EQ(cache->get(key, 2), frame(2));
  EXPECT_EQ(cache->get(key, 3), frame(3));
}

TEST_F(FrameCacheTest, FilesOfUnregisteredSourcesCountAndGoFirst) {
  auto old_fp = source("old.mp4");
  std::uint64_t old_key;
  {
    auto cache = open();
    old_key = register_source(*cache, old_fp);
    // The writes are finished by closing the cache at the end of the block.
    for (int i = 0; i < 4; ++i) static_cast<void>(cache->put(old_key, i, frame(1)));
  }
  auto cache = open(6 * kFrame);
  // Opening already counts the files found in the folder, before any source is registered.
  EXPECT_EQ(cache->total_bytes(), 4 * kFrame);
  auto key = register_source(*cache, source("new.mp4"));
  for (int i = 0; i < 3; ++i) static_cast<void>(cache->put(key, i, frame(2)));
  cache->sync();
  // Four old and three new frames make 84 bytes against a limit of 72. Dropping one frame would be
  // enough, but a source not registered in this session loses both its files, which leaves 36
  // bytes.
  EXPECT_FALSE(fs::exists(blob(old_key)));
  EXPECT_FALSE(fs::exists(index(old_key)));
  EXPECT_EQ(cache->total_bytes(), 3 * kFrame);
  EXPECT_EQ(cache->get(key, 0), frame(2));
}

TEST_F(FrameCacheTest, SymbolicLinksAreNeverFollowed) {
  auto fp = source("a.mp4");
  const auto key = fp.cache_key();
  const auto outside = tmp.write("outside.bin", "precious");

  // The link leads to an ordinary folder that could be opened directly, so the refusal can only
  // come from the link itself.
  fs::create_directory_symlink(tmp.path(), tmp / "link");
  auto via_link = FrameCache::open(tmp / "link", 1000);
  ASSERT_FALSE(via_link.has_value());
  EXPECT_EQ(via_link.error().message(),
            fmt::format("io error: cache folder {} is a symbolic link", (tmp / "link").string()));

  auto cache = open();
  fs::create_symlink(outside, blob(key));
  // A link in place of the blob fails the registration itself; links at the index names, further
  // down, are merely replaced.
  auto refused = cache->load_manifest(fp, spec);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind(), CacheError::Kind::Io);
  // Removes the link only, not the file it points to, so that the registration below can succeed.
  fs::remove(blob(key));

  // Links planted at the index and at its temporary name are replaced, not written through.
  fs::create_symlink(outside, index(key));
  fs::create_symlink(outside, dir / fmt::format("{:016x}.idx.tmp", key));
  register_source(*cache, fp);
  static_cast<void>(cache->put(key, 0, frame(5)));
  cache->sync();
  EXPECT_EQ(read_file(outside), "precious");
  EXPECT_FALSE(fs::is_symlink(index(key)));
  EXPECT_EQ(cache->get(key, 0), frame(5));
}

TEST_F(FrameCacheTest, TheFolderIsPrivateToItsOwner) {
  fs::create_directories(dir);
  // An existing folder that others can read has to be tightened to 0700 when the cache opens it.
  fs::permissions(dir, fs::perms(0755));
  { auto cache = open(); }
  EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);

  auto nested = tmp / "a" / "b" / "cache";
  ASSERT_TRUE(FrameCache::open(nested, 1000).has_value());
  // Parent folders created on the way get the same owner-only permissions as the cache folder.
  EXPECT_EQ(fs::status(tmp / "a").permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(nested).permissions() & fs::perms::all, fs::perms::owner_all);

  // Giving a folder to another user needs root, so this part is skipped for ordinary users.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(dir.c_str(), 12345, 12345), 0);
    auto foreign = FrameCache::open(dir, 1000);
    ASSERT_FALSE(foreign.has_value());
    EXPECT_EQ(foreign.error().message(),
              fmt::format("io error: cache folder {} is not owned by the current user", dir.string()));
  }

  auto sandbox = sandbox_cache_dir();
  // The user id in the name keeps the folders of different users apart.
  EXPECT_EQ(sandbox.filename().string(), fmt::format("tarvane-agent-sandbox-{}", ::geteuid()));
}

TEST_F(FrameCacheTest, ASecondInstanceOnTheSameFolderStoresNothing) {
  tarvane::support::LogCapture capture;
  auto fp = source("a.mp4");
  auto first = open();
  auto key = register_source(*first, fp);
  static_cast<void>(first->put(key, 0, frame(1)));
  first->sync();

  auto second = open();
  ASSERT_TRUE(second);
  // Opening succeeds all the same: the second cache accepts registrations and frames but neither
  // finds nor stores anything.
  EXPECT_FALSE(second->disk_enabled());
  EXPECT_TRUE(capture.contains("frame-cache folder is in use by another instance; disk cache disabled",
                               "tarvane_cache::diskcache::cache"));
  EXPECT_EQ(register_source(*second, fp), key);
  EXPECT_EQ(second->get(key, 0), std::nullopt);
  EXPECT_TRUE(second->put(key, 1, frame(2)).has_value());
  second->sync();
  // Closed before the size is checked, so a write held back until destruction would show up as
  // well.
  second.reset();
  EXPECT_EQ(fs::file_size(blob(key)), kFrame);

  // Closing the first instance releases the folder, and the next one to open gets the disk cache
  // again.
  first.reset();
  auto third = open();
  EXPECT_TRUE(third->disk_enabled());
}

TEST_F(FrameCacheTest, PutAfterShutdownReportsTheStoppedWriter) {
  auto cache = open();
  auto key = register_source(*cache, source("a.mp4"));
  cache->shutdown();
  // A second shutdown has to be harmless. Unlike a paused cache, which drops frames and reports
  // success, a stopped one returns an error from put().
  cache->shutdown();
  auto result = cache->put(key, 0, frame(1));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().message(), "frame cache writer shut down");
}

// Pins the exact wording, which other tests here compare in full.
TEST(CacheError, DisplayTexts) {
  EXPECT_EQ(CacheError::io("Permission denied").message(), "io error: Permission denied");
  EXPECT_EQ(CacheError::not_registered(42).message(), "source 42 is not registered");
  EXPECT_EQ(CacheError::disk_full().message(), "disk full: frame cache writes are paused");
  EXPECT_EQ(CacheError::writer_shut_down().message(), "frame cache writer shut down");
}

}  // namespace
