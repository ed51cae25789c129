// AudioLink: the audio output, opened after the first frame.

#include "shell/audio_link.hpp"

#include <utility>

#include "media_workers/mixer_command.hpp"
#include "runtime/runtime.hpp"
#include "tarvane/support/named_thread.hpp"

namespace tarvane::shell {
namespace {

namespace audio = workers::audio;

void send(const audio::PlaybackClock& clock, const workers::AudibleClips& list) {
  if (!list.project) return;
  clock.send_timeline(audio::timeline_command(*list.project, list.clips));
}

}  // namespace

std::expected<std::shared_ptr<AudioLink>, std::string> AudioLink::open(MakeBackend make) {
  auto link = std::make_shared<AudioLink>();
  // The thread holds the link weakly: it is joined by close(), which the
  // link's owner calls (or its destructor does).
  auto thread = support::start_named_thread(
      "tarvane-audio-open", [weak = std::weak_ptr<AudioLink>(link), make = std::move(make)]() mutable {
        runtime::wait_released();
        std::unique_ptr<audio::OutputBackend> backend = make();
        audio::AudioOutput output = audio::open_audio_output(
            *backend, [](support::Receiver<audio::MixerCommand> commands, audio::ChunkProducer chunks,
                         std::shared_ptr<audio::PlaybackShared> shared, std::uint32_t rate) {
              if (auto rt = runtime::get())
                (*rt)->mixer_main(std::move(commands), std::move(chunks), std::move(shared), rate);
            });
        if (auto self = weak.lock()) self->opened(std::move(output));
      });
  if (!thread) return std::unexpected(thread.error());
  link->opener_ = std::move(*thread);
  return link;
}

void AudioLink::opened(audio::AudioOutput output) {
  std::optional<workers::AudibleClips> waiting;
  audio::PlaybackClock clock;
  {
    std::lock_guard lock(mutex_);
    known_ = true;
    if (!output.stream) {
      waiting_.reset();
      return;
    }
    clock_ = output.clock;
    stream_ = std::move(output.stream);
    waiting = std::exchange(waiting_, std::nullopt);
    clock = clock_;
  }
  if (waiting) send(clock, *waiting);
}

audio::PlaybackClock AudioLink::clock() const {
  std::lock_guard lock(mutex_);
  return clock_;
}

bool AudioLink::has_output() const {
  std::lock_guard lock(mutex_);
  return stream_ != nullptr;
}

void AudioLink::send_audible_clips(workers::AudibleClips list) {
  audio::PlaybackClock clock;
  {
    std::lock_guard lock(mutex_);
    if (!known_) {
      waiting_ = std::move(list);
      return;
    }
    // Without an output nothing would play the list: it is not even made.
    if (!clock_.mixer) return;
    clock = clock_;
  }
  send(clock, list);
}

void AudioLink::close() {
  if (opener_.joinable()) {
    // The opener can hold the last reference; it cannot wait for itself.
    if (opener_.get_id() == std::this_thread::get_id()) {
      opener_.detach();
    } else {
      opener_.join();
    }
  }
  std::unique_ptr<audio::OutputStream> stream;
  {
    std::lock_guard lock(mutex_);
    stream = std::move(stream_);
    clock_ = audio::PlaybackClock{std::nullopt, std::make_shared<audio::PlaybackShared>(), 0};
    waiting_.reset();
    known_ = true;
  }
  // Dropping the stream stops the device and joins the mixer.
  stream.reset();
}

}  // namespace tarvane::shell
