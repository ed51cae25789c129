// The preview worker's answer to seeking, through its real loop and the real
// engine on a 1080p H.264 clip:
//
//   seek_uncached: a Frame command at a tick never shown before (random order,
//       so every one seeks the decoder) until the frame's post arrives
//   seek_cached:   the same for ticks already shown, served from the frame cache
//   burst_of_100:  100 Frame commands queued at once until the last one's
//       frame arrives; the counter "renders" is how many frames the worker
//       actually rendered for them (coalescing keeps it small)
//
// Between iterations the worker is brought to rest (a snapshot request it
// answers only after everything before it), so one seek never pays for the
// previous one's prefetching.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

#include "benchmark_main.hpp"
#include "tarvane/cache/frame_cache.hpp"
#include "tarvane/engine/engine.hpp"
#include "workers/preview_worker.hpp"
#include "workers/ui_post.hpp"

namespace fs = std::filesystem;
using namespace tarvane;
using Clock = std::chrono::steady_clock;

namespace {

// Notes when each frame post arrives and which tick the worker rendered for it.
class FramePoster : public workers::UiPoster {
 public:
  std::expected<void, std::string> post(workers::UiPost message) override {
    if (std::holds_alternative<workers::post::PreviewFrame>(message)) {
      std::lock_guard lock(mutex_);
      arrivals_.push_back({Clock::now(), last_rendered.load()});
      cv_.notify_all();
    }
    return {};
  }
  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return arrivals_.size();
  }
  // Waits for a frame post of `tick` after the first `from` posts; returns
  // when it arrived. A frame that never comes (its render failed) ends the run.
  Clock::time_point wait_for_tick(std::size_t from, std::int64_t tick) {
    std::unique_lock lock(mutex_);
    const auto limit = Clock::now() + std::chrono::seconds(60);
    for (;;) {
      for (std::size_t i = from; i < arrivals_.size(); ++i) {
        if (arrivals_[i].tick == tick) return arrivals_[i].at;
      }
      if (cv_.wait_until(lock, limit) == std::cv_status::timeout) {
        std::fprintf(stderr, "preview_worker_bench: no frame posted for tick %lld\n", static_cast<long long>(tick));
        std::_Exit(1);
      }
    }
  }
  std::atomic<std::int64_t> last_rendered{-1};

 private:
  struct Arrival {
    Clock::time_point at;
    std::int64_t tick;
  };
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<Arrival> arrivals_;
};

// A worker thread serving a real engine with one clip on one video track.
class Rig {
 public:
  static Rig& get() {
    if (!instance_) instance_.reset(new Rig);
    return *instance_;
  }
  static void stop() { instance_.reset(); }
  ~Rig() {
    commands_.reset();
    if (loop_.joinable()) loop_.join();
    engine_.reset();
    fs::remove_all(dir_);
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  // Sends one Frame command and returns the time until its frame was posted.
  double seek(std::int64_t tick) {
    const std::size_t from = poster_->count();
    const auto start = Clock::now();
    commands_.send(workers::cmd::Frame{tick});
    return std::chrono::duration<double>(poster_->wait_for_tick(from, tick) - start).count();
  }
  // Queues all ticks at once; returns the time until the last one's frame
  // arrived and the number of renders in between.
  std::pair<double, std::int64_t> burst(const std::vector<std::int64_t>& ticks) {
    const std::size_t from = poster_->count();
    const std::int64_t renders_before = renders_.load();
    const auto start = Clock::now();
    for (const auto t : ticks) commands_.send(workers::cmd::Frame{t});
    const auto end = poster_->wait_for_tick(from, ticks.back());
    return {std::chrono::duration<double>(end - start).count(), renders_.load() - renders_before};
  }
  // Returns once the worker has handled everything sent so far (and stopped
  // prefetching), then waits for the frame cache's writer.
  void settle() {
    auto [tx, rx] = support::make_channel<ai::agent::ProjectCopy>();
    commands_.send(workers::cmd::AgentSnapshot{std::move(tx)});
    (void)rx.recv();
    engine_->frame_cache()->sync();
  }
  std::int64_t frames() const { return frames_; }

 private:
  Rig() {
    dir_ = fs::temp_directory_path() / ("tarvane-preview-worker-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    const auto video = dir_ / "1080p.mp4";
    const std::string make =
        "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=1920x1080:r=30:d=20 "
        "-c:v libx264 -preset veryfast -pix_fmt yuv420p -g 60 -bf 3 '" +
        video.string() + "'";
    if (std::system(make.c_str()) != 0) fail("ffmpeg could not make the clip");

    engine::EngineConfig config;
    config.cache_dir = dir_ / "cache";
    auto made = engine::Engine::new_(config);
    if (!made) fail(made.error().message.c_str());
    engine_ = std::move(*made);
    auto imported = engine_->apply(engine::act::Project{engine::act::Import{video.string()}});
    auto track = engine_->apply(engine::act::AddTrack{models::TrackKind::Video, "v", {}});
    if (!imported || !track) fail("could not import the clip");
    const auto media_id = imported->get_if<engine::Outcome::Imported>()->media;
    const auto* media = engine_->project().media(media_id);
    const models::Rational rate = engine_->project().timeline.frame_rate;
    if (!engine_->apply(engine::act::AddClip{models::TrackId{track->change()->id}, media_id,
                                             {{0, media->frame_rate}, media->duration}, {0, rate}})) {
      fail("could not place the clip");
    }
    frames_ = engine_->project().timeline.duration().value;

    poster_ = std::make_shared<FramePoster>();
    ctx_.sink.poster = poster_;
    ctx_.tl_rate = rate;
    ctx_.frames = workers::FrameSource(
        [this](engine::Engine& e, const models::RationalTime& t) {
          renders_.fetch_add(1);
          poster_->last_rendered.store(t.value);
          return e.render_preview_frame(t);
        },
        [](engine::Engine& e, const models::RationalTime& t) { (void)e.prefetch_frame(t); });
    auto [tx, rx] = support::make_channel<workers::PreviewCommand>();
    commands_ = std::move(tx);
    loop_ = std::thread([this, rx = std::move(rx)] { workers::serve(*engine_, rx, ctx_, state_); });
  }
  [[noreturn]] static void fail(const char* what) {
    std::fprintf(stderr, "preview_worker_bench: %s\n", what);
    std::exit(1);
  }

  fs::path dir_;
  std::unique_ptr<engine::Engine> engine_;
  std::shared_ptr<FramePoster> poster_;
  workers::WorkerContext ctx_;
  workers::WorkerState state_;
  std::atomic<std::int64_t> renders_{0};
  std::int64_t frames_ = 0;
  support::Sender<workers::PreviewCommand> commands_;
  std::thread loop_;
  static inline std::unique_ptr<Rig> instance_;
};

// Ticks eight apart (beyond the worker's four-frame prefetch), shuffled.
std::vector<std::int64_t> spread_ticks(std::int64_t frames, std::int64_t offset) {
  std::vector<std::int64_t> ticks;
  for (std::int64_t t = offset; t < frames; t += 8) ticks.push_back(t);
  std::shuffle(ticks.begin(), ticks.end(), std::mt19937(7));
  return ticks;
}

void seek_uncached(benchmark::State& state) {
  Rig& rig = Rig::get();
  const auto ticks = spread_ticks(rig.frames(), 3);
  std::size_t next = 0;
  for (auto _ : state) {
    if (next == ticks.size()) {
      state.SkipWithError("ran out of unseen ticks");
      break;
    }
    rig.settle();
    state.SetIterationTime(rig.seek(ticks[next++]));
  }
}
BENCHMARK(seek_uncached)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

void seek_cached(benchmark::State& state) {
  Rig& rig = Rig::get();
  auto ticks = spread_ticks(rig.frames(), 5);
  ticks.resize(20);
  for (const auto t : ticks) {
    rig.settle();
    (void)rig.seek(t);
  }
  std::size_t next = 0;
  for (auto _ : state) {
    rig.settle();
    state.SetIterationTime(rig.seek(ticks[next++ % ticks.size()]));
  }
}
BENCHMARK(seek_cached)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

void burst_of_100(benchmark::State& state) {
  Rig& rig = Rig::get();
  std::int64_t renders = 0;
  std::int64_t round = 0;
  for (auto _ : state) {
    // A scrub across the clip: 100 ticks in order, a different stretch each time.
    std::vector<std::int64_t> ticks(100);
    std::iota(ticks.begin(), ticks.end(), (round++ * 100) % std::max<std::int64_t>(1, rig.frames() - 100));
    rig.settle();
    const auto [seconds, rendered] = rig.burst(ticks);
    state.SetIterationTime(seconds);
    renders += rendered;
  }
  state.counters["renders"] = benchmark::Counter(static_cast<double>(renders), benchmark::Counter::kAvgIterations);
}
BENCHMARK(burst_of_100)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const int status = tarvane::bench::run_benchmarks(argc, argv);
  Rig::stop();
  return status;
}
