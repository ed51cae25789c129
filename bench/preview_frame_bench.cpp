// Preview frames of a 1080p H.264 clip through the real engine: the median
// time of a frame at a random tick (seek and decode), the same frames again
// from the frame cache, and, for reference, the median time of a small libav
// program in this process getting the same frames to the same size as RGBA
// (seek to the keyframe before, decode up to the instant with the same
// decoder threads, scale with libswscale). The reference runs twice: decoding
// every picture from the keyframe, and, as the engine does, skipping the
// pictures shown before the instant that no other picture refers to (the
// honest anchor; both figures are printed). The engine and the references take
// turns frame by frame, each round in another order, so a change in the
// machine's load hits them alike. Wall time runs until a side has its frame;
// CPU time is the whole process's until every thread the side set going has
// come to rest (a frame-threaded decoder goes on with the pictures it has in
// flight after it returned one), so no side's work is counted to another.
// The engine's frames go back to it once shown, as the editor's preview hands
// them back, and the references write into one buffer throughout. Ratios are
// given twice: of the sides' medians, and as the median of the frame-by-frame
// ratios (the same tick on every side), which weighs a side's cost beyond
// decoding as much in a frame right after a keyframe as in one far from it.
// Then the same with a second video layer at half size over the first: the
// engine's frame against libav getting both pictures, and again from the cache.

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_dir.hpp"
#include "libav_frames.hpp"
#include "timing.hpp"
#include "tarvane/cache/frame_cache.hpp"
#include "tarvane/engine/engine.hpp"

using namespace tarvane;
using tarvane::bench::BenchDir;
using tarvane::bench::cannot_run;
using tarvane::bench::Clock;
using tarvane::bench::load_average;
using tarvane::bench::median;
using tarvane::bench::ms_since;
using tarvane::bench::LibavFrames;

namespace {

double cpu_ms(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// CPU time of the whole process (every thread), in milliseconds.
double cpu_ms() { return cpu_ms(CLOCK_PROCESS_CPUTIME_ID); }

// CPU time of every thread but this one.
double others_cpu_ms() { return cpu_ms() - cpu_ms(CLOCK_THREAD_CPUTIME_ID); }

// Waits until the other threads have been at rest for 2 ms (two seconds at
// most).
void settle() {
  const auto give_up = Clock::now() + std::chrono::seconds(2);
  double before = others_cpu_ms();
  while (Clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const double now = others_cpu_ms();
    if (now - before < 0.05) return;
    before = now;
  }
}

// Minor page faults of the whole process so far.
double page_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_minflt);
}

// One side's figures, one of each per frame.
struct Times {
  std::vector<double> wall;
  std::vector<double> cpu;
  std::vector<double> faults;
};

// Times `call` (which says whether it got its frame): wall time until it
// returned; CPU time and page faults until the threads it set going are at
// rest, without this thread's waiting for them.
template <class Call>
bool measure(Times& times, Call&& call) {
  const double faults = page_faults();
  const auto start = Clock::now();
  const double cpu = cpu_ms();
  if (!call()) return false;
  times.wall.push_back(ms_since(start));
  const double waiting = cpu_ms(CLOCK_THREAD_CPUTIME_ID);
  settle();
  times.cpu.push_back(cpu_ms() - cpu - (cpu_ms(CLOCK_THREAD_CPUTIME_ID) - waiting));
  times.faults.push_back(page_faults() - faults);
  return true;
}

// Runs the sides of round `round`, each round starting one side later.
template <class Side, std::size_t N>
bool take_turns(std::size_t round, const std::array<Side, N>& sides) {
  for (std::size_t i = 0; i < N; ++i) {
    if (!sides[(round + i) % N]()) return false;
  }
  return true;
}

// The median of the frame-by-frame ratios a / b: each frame is the same work
// on both sides (the same tick, so the same pictures to decode), so this
// leaves out how much the frames differ from one another.
double median_ratio(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) ratios.push_back(a[i] / b[i]);
  return median(ratios);
}

void print_ratios(const Times& engine, const Times& plain, const Times& skipping) {
  std::printf(
      "ratio (engine / libav):    wall %.2f, CPU %.2f; against libav skipping as the engine: wall "
      "%.2f, "
      "CPU %.2f\n",
      median(engine.wall) / median(plain.wall), median(engine.cpu) / median(plain.cpu),
      median(engine.wall) / median(skipping.wall), median(engine.cpu) / median(skipping.cpu));
  std::printf("same, frame by frame:       wall %.2f, CPU %.2f; against libav skipping as the engine: wall %.2f, "
              "CPU %.2f (medians of the per-frame ratios)\n",
              median_ratio(engine.wall, plain.wall), median_ratio(engine.cpu, plain.cpu),
              median_ratio(engine.wall, skipping.wall), median_ratio(engine.cpu, skipping.cpu));
  std::printf("page faults a frame:       engine %.0f, libav %.0f, libav skipping %.0f (medians)\n",
              median(engine.faults), median(plain.faults), median(skipping.faults));
}

}  // namespace

int main() {
  const std::string load_before = load_average();
  const BenchDir dir("preview-frame-bench");
  const auto video = dir / "1080p.mp4";
  const std::string make =
      "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=1920x1080:r=30:d=20 "
      "-c:v libx264 -preset veryfast -pix_fmt yuv420p -g 60 -bf 3 '" +
      video.string() + "'";
  if (std::system(make.c_str()) != 0) cannot_run("the ffmpeg tool did not make %s", video.c_str());

  engine::EngineConfig config;
  config.cache_dir = dir / "cache";
  auto made = engine::Engine::new_(config);
  if (!made) cannot_run("engine: %s", made.error().message.c_str());
  auto& e = **made;
  auto imported = e.apply(engine::act::Project{engine::act::Import{video.string()}});
  if (!imported) cannot_run("import: %s", imported.error().message().c_str());
  auto track = e.apply(engine::act::AddTrack{models::TrackKind::Video, "v", {}});
  if (!track) cannot_run("adding a track: %s", track.error().message().c_str());
  const auto media_id = imported->get_if<engine::Outcome::Imported>()->media;
  const auto* media = e.project().media(media_id);
  // The first video placed sets the timeline's rate: the frames are asked for
  // at the rate it has after that.
  const auto placed = e.apply(engine::act::AddClip{models::TrackId{track->change()->id},
                                                   media_id,
                                                   {{0, media->frame_rate}, media->duration},
                                                   {0, media->frame_rate}});
  if (!placed) cannot_run("placing the clip: %s", placed.error().message().c_str());
  const models::Rational rate = e.project().timeline.frame_rate;

  std::mt19937 rng(7);
  std::uniform_int_distribution<std::int64_t> pick(0, 19 * rate.num / rate.den);
  // Ticks never picked before, so that no frame of a first pass comes from the cache.
  std::vector<std::int64_t> picked;
  const auto pick_ticks = [&](std::size_t count) {
    std::vector<std::int64_t> ticks;
    while (ticks.size() < count) {
      const std::int64_t t = pick(rng);
      if (std::find(picked.begin(), picked.end(), t) != picked.end()) continue;
      picked.push_back(t);
      ticks.push_back(t);
    }
    return ticks;
  };
  const auto seconds_of = [&](std::int64_t t) {
    return static_cast<double>(t) * rate.den / rate.num;
  };
  // A frame, shown and handed back.
  const auto show = [&](std::int64_t t) {
    auto frame = e.render_preview_frame({t, rate});
    if (!frame) {
      std::fprintf(stderr, "preview frame at tick %lld: %s\n", static_cast<long long>(t),
                   frame.error().message().c_str());
      return false;
    }
    if (frame->buffers) frame->buffers->give_back(std::move(frame->rgba));
    return true;
  };
  const auto engine_frame = [&](Times& times, std::int64_t t) {
    return measure(times, [&] { return show(t); });
  };
  const auto cached_frames = [&](const std::vector<std::int64_t>& ticks,
                                 std::vector<double>& cached) {
    e.frame_cache()->sync();
    for (auto t : ticks) {
      const auto start = Clock::now();
      if (!show(t)) return false;
      cached.push_back(ms_since(start));
    }
    return true;
  };

  // A first frame on every side, untimed: it starts the engine's threads and
  // tells the size the frames are shown at.
  const std::int64_t warm_up = pick_ticks(1).front();
  const std::vector<std::int64_t> ticks = pick_ticks(25);
  auto first = e.render_preview_frame({warm_up, rate});
  if (!first) cannot_run("the first preview frame: %s", first.error().message().c_str());
  const auto width = static_cast<int>(first->width);
  const auto height = static_cast<int>(first->height);
  first->buffers->give_back(std::move(first->rgba));
  LibavFrames reference(video.string(), false);
  LibavFrames skipping(video.string(), true);
  std::vector<std::uint8_t> rgba;
  const auto one = [&](LibavFrames& frames, std::int64_t t) {
    if (frames.frame_at(seconds_of(t), width, height, rgba)) return true;
    std::fprintf(stderr, "libav reference failed at %.3f s\n", seconds_of(t));
    return false;
  };
  if (!one(reference, warm_up) || !one(skipping, warm_up)) cannot_run("the libav reference gave no first frame");
  settle();
  Times seek, libav, skip;
  for (std::size_t round = 0; round < ticks.size(); ++round) {
    const std::int64_t t = ticks[round];
    const std::array<std::function<bool()>, 3> sides{
        [&] { return engine_frame(seek, t); },
        [&] { return measure(libav, [&] { return one(reference, t); }); },
        [&] { return measure(skip, [&] { return one(skipping, t); }); }};
    if (!take_turns(round, sides)) cannot_run("a frame of one layer failed (above)");
  }
  std::vector<double> cached;
  if (!cached_frames(ticks, cached)) cannot_run("a cached frame of one layer failed (above)");

  // Two video layers: a second 1080p file over the first at half size, so the
  // frame is composited. The reference decodes both pictures the frame shows.
  const auto second = dir / "1080p-b.mp4";
  const std::string make_second =
      "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc=s=1920x1080:r=30:d=20 "
      "-c:v libx264 -preset veryfast -pix_fmt yuv420p -g 60 -bf 3 '" +
      second.string() + "'";
  if (std::system(make_second.c_str()) != 0) cannot_run("the ffmpeg tool did not make %s", second.c_str());
  auto imported_second = e.apply(engine::act::Project{engine::act::Import{second.string()}});
  if (!imported_second) cannot_run("import: %s", imported_second.error().message().c_str());
  auto upper = e.apply(engine::act::AddTrack{models::TrackKind::Video, "v2", {}});
  if (!upper) cannot_run("adding a track: %s", upper.error().message().c_str());
  const auto second_id = imported_second->get_if<engine::Outcome::Imported>()->media;
  const auto* second_media = e.project().media(second_id);
  auto pip = e.apply(engine::act::AddClip{models::TrackId{upper->change()->id},
                                          second_id,
                                          {{0, second_media->frame_rate}, second_media->duration},
                                          {0, rate}});
  if (!pip) cannot_run("placing the upper clip: %s", pip.error().message().c_str());
  models::ClipTransform half;
  half.scale = 0.5F;
  half.position = {0.2F, 0.2F};
  if (!e.apply(
          engine::act::SetClipTransform{models::ClipId{pip->change()->id}, half, std::nullopt}))
    cannot_run("the upper clip's transform was refused");
  const std::int64_t layered_warm_up = pick_ticks(1).front();
  const std::vector<std::int64_t> layered_ticks = pick_ticks(25);
  LibavFrames reference_second(second.string(), false);
  LibavFrames skipping_second(second.string(), true);
  // Each picture at the size the frame shows it: the lower one whole, the upper at half.
  const auto both = [&](LibavFrames& lower, LibavFrames& upper, std::int64_t t) {
    if (lower.frame_at(seconds_of(t), width, height, rgba) &&
        upper.frame_at(seconds_of(t), width / 2, height / 2, rgba)) {
      return true;
    }
    std::fprintf(stderr, "libav reference failed at %.3f s\n", seconds_of(t));
    return false;
  };
  if (!show(layered_warm_up) || !both(reference, reference_second, layered_warm_up) ||
      !both(skipping, skipping_second, layered_warm_up)) {
    cannot_run("the first two-layer frame failed (above)");
  }
  settle();
  Times two, two_libav, two_skip;
  for (std::size_t round = 0; round < layered_ticks.size(); ++round) {
    const std::int64_t t = layered_ticks[round];
    const std::array<std::function<bool()>, 3> sides{
        [&] { return engine_frame(two, t); },
        [&] { return measure(two_libav, [&] { return both(reference, reference_second, t); }); },
        [&] { return measure(two_skip, [&] { return both(skipping, skipping_second, t); }); }};
    if (!take_turns(round, sides)) cannot_run("a two-layer frame failed (above)");
  }
  std::vector<double> two_cached;
  if (!cached_frames(layered_ticks, two_cached)) cannot_run("a cached two-layer frame failed (above)");

  std::printf("load average %s -> %s\n", load_before.c_str(), load_average().c_str());
  std::printf("random-seek preview frame: %.1f ms median, CPU %.1f ms median\n", median(seek.wall),
              median(seek.cpu));
  std::printf(
      "libav seek+decode+scale:   %.1f ms median, CPU %.1f ms median, %llu pictures decoded\n",
      median(libav.wall), median(libav.cpu), static_cast<unsigned long long>(reference.decoded));
  std::printf(
      "libav skipping as engine:  %.1f ms median, CPU %.1f ms median, %llu pictures decoded\n",
      median(skip.wall), median(skip.cpu), static_cast<unsigned long long>(skipping.decoded));
  print_ratios(seek, libav, skip);
  std::printf("cached preview frame:      %.1f ms median\n", median(cached));
  std::printf("two-layer preview frame:   %.1f ms median, CPU %.1f ms median\n", median(two.wall),
              median(two.cpu));
  std::printf("libav, both pictures:      %.1f ms median, CPU %.1f ms median\n",
              median(two_libav.wall), median(two_libav.cpu));
  std::printf("libav skipping, both:      %.1f ms median, CPU %.1f ms median\n",
              median(two_skip.wall), median(two_skip.cpu));
  print_ratios(two, two_libav, two_skip);
  std::printf("cached two-layer frame:    %.2f ms median\n", median(two_cached));
  made->reset();
  return 0;
}
