// Disk frame cache throughput for 1080p YUV 4:2:0 frames (3,110,400 bytes).
//
//   put: frames handed to the writer and written to the blob (the writer is
//        waited for at the end of each batch, so the figure is the writer's rate)
//   get: lookups of stored frames (read from the blob into a new buffer)
//   put_evicting: puts under a limit of 64 frames, so every tenth frame or so
//        triggers an eviction that punches holes and rewrites the index

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "benchmark_main.hpp"
#include "tarvane/cache/frame_cache.hpp"

namespace fs = std::filesystem;
using namespace tarvane::cache;

namespace {

constexpr std::size_t kFrameBytes = 1920 * 1080 * 3 / 2;
constexpr int kBatch = 32;

struct Fixture {
  fs::path root;
  std::shared_ptr<FrameCache> cache;
  std::uint64_t key = 0;

  explicit Fixture(std::uint64_t max_bytes) {
    root = fs::temp_directory_path() / ("tarvane-cache-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    std::ofstream(root / "source.mp4") << "source";
    cache = *FrameCache::open(root / "cache", max_bytes);
    key = *cache->load_manifest(*SourceFingerprint::of(root / "source.mp4"), FrameSpec{1920, 1080, "yuv420p"});
  }
  ~Fixture() {
    cache.reset();
    fs::remove_all(root);
  }
};

std::vector<std::uint8_t> frame(int i) { return std::vector<std::uint8_t>(kFrameBytes, static_cast<std::uint8_t>(i)); }

void put_batches(benchmark::State& state, std::uint64_t max_bytes) {
  Fixture f(max_bytes);
  std::int64_t pts = 0;
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      state.PauseTiming();
      auto bytes = frame(i);
      state.ResumeTiming();
      // The queue holds 256 frames, more than a batch: nothing is dropped.
      benchmark::DoNotOptimize(f.cache->put(f.key, pts++, std::move(bytes)));
    }
    f.cache->sync();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  state.SetBytesProcessed(state.iterations() * kBatch * static_cast<std::int64_t>(kFrameBytes));
}

void BM_CachePut1080p(benchmark::State& state) { put_batches(state, FrameCache::kDefaultMaxBytes); }
void BM_CachePutEvicting1080p(benchmark::State& state) { put_batches(state, 64 * kFrameBytes); }

void BM_CacheGet1080p(benchmark::State& state) {
  Fixture f(FrameCache::kDefaultMaxBytes);
  constexpr int kStored = 64;
  for (int i = 0; i < kStored; ++i) static_cast<void>(f.cache->put(f.key, i, frame(i)));
  f.cache->sync();
  std::int64_t pts = 0;
  for (auto _ : state) {
    auto got = f.cache->get(f.key, pts++ % kStored);
    if (!got) state.SkipWithError("frame missing");
    benchmark::DoNotOptimize(got);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFrameBytes));
}

}  // namespace

BENCHMARK(BM_CachePut1080p)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CachePutEvicting1080p)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CacheGet1080p)->Unit(benchmark::kMicrosecond)->UseRealTime();
int main(int argc, char** argv) { return tarvane::bench::run_benchmarks(argc, argv); }
