// Playback of a 1080p30 clip with sound to the 720p preview on two cores: the
// real preview worker loop and engine render the frames, the real mixer feeds
// the output, and the playhead follows the audio clock as the editor's 8 ms
// playback tick does, sending a Frame command whenever the position moves.
//
// The default output device is used when one opens; otherwise a stand-in
// device consumes the mixer's samples at the wall clock's pace, so the clock
// is still the audio clock and the mixer still does its work. The process
// restarts itself under `taskset -c 0,1` unless it already runs on two cores.
//
// Reported: frames shown (delivered to the user interface) and frames dropped
// (positions the playhead passed whose frame never arrived) per second, the
// audio underruns, and the CPU time the whole process spent per second of
// playback, over 15 seconds of playback from the moment the sound starts;
// and how long after play the sound started.

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "media_workers/audio_output.hpp"
#include "media_workers/mixer_command.hpp"
#include "tarvane/engine/engine.hpp"
#include "workers/posts.hpp"
#include "workers/preview_worker.hpp"
#include "workers/ui_post.hpp"

namespace fs = std::filesystem;
using namespace tarvane;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kPlaySeconds = 15.0;
constexpr std::int32_t kFps = 30;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "playback_bench: %s\n", what);
  std::exit(1);
}

// User and system CPU seconds of the whole process so far.
double cpu_seconds() {
  rusage usage{};
  (void)getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the process again under taskset unless it is already held to two cores.
void restrict_to_two_cores(char** argv) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) == 2) return;
  std::vector<char*> args{const_cast<char*>("taskset"), const_cast<char*>("-c"),
                          const_cast<char*>("0,1")};
  for (char** a = argv; *a != nullptr; ++a) args.push_back(*a);
  args.push_back(nullptr);
  ::execvp("taskset", args.data());
  fail("taskset could not be started");
}

// Notes which ticks reached the user interface.
class ShownFrames : public workers::UiPoster {
 public:
  std::expected<void, std::string> post(workers::UiPost message) override {
    if (std::holds_alternative<workers::post::PreviewFrame>(message)) {
      std::lock_guard lock(mutex_);
      shown_.insert(rendering.load());
    }
    return {};
  }
  std::set<std::int64_t> shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
  }
  std::atomic<std::int64_t> rendering{-1};

 private:
  mutable std::mutex mutex_;
  std::set<std::int64_t> shown_;
};

// A device of 48 kHz stereo that takes 10 ms of samples every 10 ms of wall time.
class PacedDevice final : public workers::audio::OutputBackend {
 public:
  std::optional<std::expected<workers::audio::DeviceConfig, std::string>> default_output()
      override {
    return workers::audio::DeviceConfig{48'000, 2, "F32"};
  }
  std::expected<std::unique_ptr<workers::audio::OutputStream>, std::string> start_stream(
      const workers::audio::DeviceConfig& config,
      std::unique_ptr<workers::audio::OutputCallbackState> state) override {
    return std::make_unique<Stream>(config, std::move(state));
  }

 private:
  class Stream final : public workers::audio::OutputStream {
   public:
    Stream(const workers::audio::DeviceConfig& config,
           std::unique_ptr<workers::audio::OutputCallbackState> state)
        : state_(std::move(state)),
          thread_([this, frames = config.sample_rate / 100,
                   channels = config.channels](std::stop_token stop) {
            std::vector<float> buffer(static_cast<std::size_t>(frames) * channels);
            auto due = Clock::now();
            while (!stop.stop_requested()) {
              workers::audio::output_callback(buffer, *state_);
              due += std::chrono::milliseconds(10);
              std::this_thread::sleep_until(due);
            }
          }) {}

   private:
    std::unique_ptr<workers::audio::OutputCallbackState> state_;
    std::jthread thread_;
  };
};

}  // namespace

int main(int, char** argv) {
  restrict_to_two_cores(argv);
  const fs::path dir =
      fs::temp_directory_path() / ("tarvane-playback-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto video = dir / "1080p30.mp4";
  const std::string make =
      "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=1920x1080:r=30:d=20 "
      "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=20 -c:v libx264 -preset veryfast "
      "-pix_fmt yuv420p -g 60 -bf 3 -c:a aac -b:a 128k '" +
      video.string() + "'";
  if (std::system(make.c_str()) != 0) fail("ffmpeg could not make the clip");

  auto device = workers::audio::system_backend();
  auto output = workers::audio::open_audio_output(*device);
  const bool real_device = output.clock.mixer.has_value();
  PacedDevice paced;
  if (!real_device) output = workers::audio::open_audio_output(paced);
  const workers::audio::PlaybackClock clock = output.clock;
  if (!clock.audio_clocked(1, 1)) fail("no audio clock");

  engine::EngineConfig config;
  config.cache_dir = dir / "cache";
  auto made = engine::Engine::new_(config);
  if (!made) fail(made.error().message.c_str());
  engine::Engine& engine = **made;
  engine.replace_project(models::Project::new_("playback", {kFps, 1}));
  auto imported = engine.apply(engine::act::Project{engine::act::Import{video.string()}});
  auto track = engine.apply(engine::act::AddTrack{models::TrackKind::Video, "v", {}});
  if (!imported || !track) fail("could not import the clip");
  const auto media_id = imported->get_if<engine::Outcome::Imported>()->media;
  const auto* media = engine.project().media(media_id);
  const models::Rational rate = engine.project().timeline.frame_rate;
  if (rate != models::Rational{kFps, 1}) fail("the timeline is not at 30 frames a second");
  if (!engine.apply(engine::act::AddClip{models::TrackId{track->change()->id},
                                         media_id,
                                         {{0, media->frame_rate}, media->duration},
                                         {0, rate}})) {
    fail("could not place the clip");
  }

  auto poster = std::make_shared<ShownFrames>();
  workers::WorkerContext ctx;
  ctx.sink.poster = poster;
  ctx.sink.send_audible_clips = [clock](workers::AudibleClips list) {
    clock.send_timeline(workers::audio::timeline_command(*list.project, list.clips));
  };
  ctx.tl_rate = rate;
  ctx.frames = workers::FrameSource(
      [&poster](engine::Engine& e, const models::RationalTime& t) {
        poster->rendering.store(t.value);
        return e.render_preview_frame(t);
      },
      [](engine::Engine& e, const models::RationalTime& t) { (void)e.prefetch_frame(t); });
  workers::publish_projection(engine, ctx.sink);

  auto [commands, rx] = support::make_channel<workers::PreviewCommand>();
  workers::WorkerState state;
  std::thread loop(
      [&engine, &ctx, &state, rx = std::move(rx)] { workers::serve(engine, rx, ctx, state); });
  // The first picture, as the editor shows it before playing.
  commands.send(workers::cmd::Frame{0});
  while (poster->shown().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(8));

  // The playhead waits for the sound: the clock moves once the mixer has
  // handed over its first chunk. That wait is reported on its own; the rates
  // are over the playback that follows it.
  clock.start(0);
  const auto pressed = Clock::now();
  while (clock.shared->frames_played.load() == 0) {
    if (Clock::now() - pressed > std::chrono::seconds(10)) fail("the sound never started");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const auto start = Clock::now();
  const std::uint64_t underruns_at_start = clock.shared->underruns.load();
  const double cpu_start = cpu_seconds();

  // The playback tick: every 8 ms, the audio clock's position becomes the playhead.
  std::int32_t last = 0;
  while (std::chrono::duration<double>(Clock::now() - start).count() < kPlaySeconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(8));
    const std::int32_t position = clock.audio_position(kFps, 1);
    if (position != last) {
      last = position;
      commands.send(workers::cmd::Frame{position, true});
    }
  }
  clock.stop();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = cpu_seconds() - cpu_start;
  const auto shown = poster->shown();
  commands.reset();
  loop.join();

  // Ticks 1..last were due during playback (tick 0 was shown before it).
  std::int64_t shown_in_play = 0;
  for (const auto t : shown) shown_in_play += (t >= 1 && t <= last) ? 1 : 0;
  const std::int64_t dropped = std::max<std::int64_t>(0, last - shown_in_play);
  double load[3] = {0, 0, 0};
  (void)getloadavg(load, 3);
  std::printf("playback 1080p30 -> 720p on cores 0,1 (%s), %.1f s, load %.2f %.2f %.2f\n",
              real_device ? "audio device" : "paced stand-in device", seconds, load[0], load[1],
              load[2]);
  std::printf("  frames shown:   %.1f per second\n", static_cast<double>(shown_in_play) / seconds);
  std::printf("  frames dropped: %.1f per second\n", static_cast<double>(dropped) / seconds);
  std::printf("  sound started %.0f ms after play, %llu underruns before, %llu after\n",
              std::chrono::duration<double, std::milli>(start - pressed).count(),
              static_cast<unsigned long long>(underruns_at_start),
              static_cast<unsigned long long>(clock.shared->underruns.load() - underruns_at_start));
  std::printf("  CPU time: %.0f ms per second of playback\n", 1000.0 * cpu / seconds);
  made->reset();
  output.stream.reset();
  fs::remove_all(dir);
  return 0;
}
