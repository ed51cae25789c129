// How far the playback clock is from the sound heard, for
// bench/sound_offset.sh: the editor's audio output (a stream on the sound
// server) and mixer play BEEPS, a file with a short beep at every half second
// past a whole one, while the clock is read every millisecond as the
// window's playback tick reads it. The server's null sink is recorded through
// its monitor (SOURCE, "bench.monitor"): the time each beep reached the sink
// is the time of its first loud sample, taken back by the recording's own
// reported latency. Beside it, the time the clock's position reached the
// beep's frame. A positive offset is a picture ahead of its sound.
//
// Played three times, as a person plays: from the start, then from 1.8 s
// after a pause, then from 0.3 s after a seek back. Printed: the latency the
// output reports, and for every beep the offset of the clock and the offset
// the count of frames handed to the server gives (the clock without the
// latency taken off).
//
//   sound_offset_job BEEPS SOURCE

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "media_workers/audio_output.hpp"
#include "media_workers/mixer_command.hpp"

using namespace tarvane;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::uint32_t kRate = 48'000;
constexpr std::uint32_t kFragment = 240;  // 5 ms of recording a read
// The timeline runs at 1,000 frames a second: a frame is a millisecond.
constexpr workers::audio::TickRate kMs{1000, 1};

double ms_since(Clock::time_point origin, Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(t - origin).count();
}

// Records the sink's monitor and keeps the times at which a beep began there.
class Monitor {
 public:
  Monitor(const char* source, Clock::time_point origin) : origin_(origin) {
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, kRate, 1};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = kFragment * sizeof(float);
    int error = 0;
    simple_ = pa_simple_new(nullptr, "sound_offset_job", PA_STREAM_RECORD, source, "monitor", &spec,
                            nullptr, &attr, &error);
    if (simple_ == nullptr) {
      std::fprintf(stderr, "cannot record %s: %s\n", source, pa_strerror(error));
      return;
    }
    thread_ = std::jthread([this](const std::stop_token& stop) { record(stop); });
  }
  ~Monitor() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
    if (simple_ != nullptr) pa_simple_free(simple_);
  }
  [[nodiscard]] bool recording() const { return simple_ != nullptr; }
  [[nodiscard]] std::vector<double> onsets() {
    std::lock_guard lock(mutex_);
    return onsets_;
  }

 private:
  void record(const std::stop_token& stop) {
    std::vector<float> samples(kFragment);
    double quiet_ms = 1e9;
    int error = 0;
    while (!stop.stop_requested()) {
      if (pa_simple_read(simple_, samples.data(), samples.size() * sizeof(float), &error) < 0) return;
      const Clock::time_point now = Clock::now();
      const pa_usec_t latency = pa_simple_get_latency(simple_, &error);
      // The last sample read was at the sink `latency` ago.
      const double last_ms = ms_since(origin_, now) - static_cast<double>(latency) / 1000.0;
      for (std::size_t i = 0; i < samples.size(); ++i) {
        const double at = last_ms - static_cast<double>(samples.size() - 1 - i) * 1000.0 / kRate;
        if (std::fabs(samples[i]) > 0.05f) {
          if (quiet_ms > 200.0) {
            std::lock_guard lock(mutex_);
            onsets_.push_back(at);
          }
          quiet_ms = 0.0;
        } else {
          quiet_ms += 1000.0 / kRate;
        }
      }
    }
  }

  Clock::time_point origin_;
  pa_simple* simple_ = nullptr;
  std::mutex mutex_;
  std::vector<double> onsets_;
  std::jthread thread_;
};

struct Crossing {
  std::int64_t beep_ms = 0;  // the beep's place in the file
  double clock_ms = -1;      // when the clock's position reached it
  double handed_ms = -1;     // when the frames handed over reached it
};

// Plays from `from_ms` for `length_ms`, reading the clock every millisecond,
// and notes when it passes each beep.
void play(const workers::audio::PlaybackClock& clock, std::int64_t from_ms, double length_ms,
          Clock::time_point origin, std::vector<Crossing>& crossings, std::vector<double>& latencies) {
  clock.start(from_ms);
  const Clock::time_point start = Clock::now();
  std::vector<Crossing> ahead;
  for (std::int64_t beep = 500; beep < 6000; beep += 1000)
    if (beep >= from_ms) ahead.push_back(Crossing{beep});
  while (ms_since(start, Clock::now()) < length_ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double now = ms_since(origin, Clock::now());
    const std::int32_t position = clock.audio_position(kMs.num, kMs.den);
    const auto handed = from_ms + static_cast<std::int64_t>(clock.shared->frames_played.load() * 1000 / kRate);
    for (Crossing& c : ahead) {
      if (c.clock_ms < 0 && position >= c.beep_ms) c.clock_ms = now;
      if (c.handed_ms < 0 && handed >= c.beep_ms) c.handed_ms = now;
    }
    latencies.push_back(static_cast<double>(clock.shared->output_latency_frames.load()) * 1000.0 / kRate);
  }
  clock.stop();
  for (const Crossing& c : ahead)
    if (c.clock_ms >= 0) crossings.push_back(c);
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sound_offset_job BEEPS SOURCE\n");
    return 2;
  }
  const std::filesystem::path beeps = argv[1];
  auto backend = workers::audio::system_backend();
  auto output = workers::audio::open_audio_output(*backend);
  const workers::audio::PlaybackClock clock = output.clock;
  if (!clock.audio_clocked(1, 1)) {
    std::fprintf(stderr, "no audio output\n");
    return 1;
  }
  workers::audio::AudioClipSpec clip;
  clip.path = beeps;
  clip.timeline_end = 6000;
  clip.source_rate = kMs;
  clip.source_duration = 6000;
  workers::audio::command::Timeline timeline;
  timeline.clips.push_back(std::move(clip));
  timeline.rate = kMs;
  clock.send_timeline(std::move(timeline));

  const Clock::time_point origin = Clock::now();
  Monitor monitor(argv[2], origin);
  if (!monitor.recording()) return 1;
  // A new stream on the null sink is taken slowly for its first seconds (the
  // sink still runs at its idle latency), and the recording's is read late:
  // both settle before anything is measured.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  std::vector<Crossing> crossings;
  std::vector<double> latencies;
  play(clock, 0, 3200, origin, crossings, latencies);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));  // paused
  play(clock, 1800, 2400, origin, crossings, latencies);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  play(clock, 300, 1600, origin, crossings, latencies);  // a seek back
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::vector<double> heard = monitor.onsets();

  std::printf("the output reports %.1f ms of latency (median while playing)\n", median(latencies));
  std::vector<double> offsets;
  std::vector<double> handed_offsets;
  for (const Crossing& c : crossings) {
    // The beep heard nearest to the clock's crossing, within half a second.
    const auto near = std::min_element(heard.begin(), heard.end(), [&](double a, double b) {
      return std::fabs(a - c.clock_ms) < std::fabs(b - c.clock_ms);
    });
    if (near == heard.end() || std::fabs(*near - c.clock_ms) > 500.0) {
      std::printf("  beep at %5lld ms: not heard\n", static_cast<long long>(c.beep_ms));
      continue;
    }
    const double offset = *near - c.clock_ms;
    const double handed = *near - c.handed_ms;
    offsets.push_back(std::fabs(offset));
    handed_offsets.push_back(handed);
    std::printf("  beep at %5lld ms: picture %+6.1f ms ahead of its sound (the frames handed over: %+6.1f ms)\n",
                static_cast<long long>(c.beep_ms), offset, handed);
  }
  if (offsets.empty()) {
    std::fprintf(stderr, "no beep was heard\n");
    return 1;
  }
  std::printf("clock: at most %.1f ms from the sound over %zu beeps (the frames handed over: %.1f ms ahead, median)\n",
              *std::max_element(offsets.begin(), offsets.end()), offsets.size(), median(handed_offsets));
  return 0;
}
