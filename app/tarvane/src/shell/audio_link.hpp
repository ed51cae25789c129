#pragma once
// The audio output as the UI thread and the preview worker see it. It is
// opened once the window has drawn, on a thread of its own
// ("tarvane-audio-open"): the audio facility's libraries and the sound
// server's answer would otherwise hold up the first frame. Until then the
// clock is the wall clock; the audible clips sent meanwhile are kept and
// reach the mixer once the output is open. Thread-safe.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "media_workers/audio_output.hpp"
#include "workers/worker_context.hpp"

namespace tarvane::shell {

class AudioLink {
 public:
  using MakeBackend = std::move_only_function<std::unique_ptr<workers::audio::OutputBackend>()>;

  // Starts the opening: once the runtime may load (runtime::wait_released),
  // makes the backend and opens its default output, fed by the runtime's
  // mixer; a backend without a usable output leaves the wall clock (logged).
  // The error is the system's text when the thread cannot be started.
  [[nodiscard]] static std::expected<std::shared_ptr<AudioLink>, std::string> open(MakeBackend make);

  AudioLink() = default;
  AudioLink(const AudioLink&) = delete;
  AudioLink& operator=(const AudioLink&) = delete;
  ~AudioLink() { close(); }

  // The output's clock once it is open; the wall clock (no mixer) before and
  // without one.
  [[nodiscard]] workers::audio::PlaybackClock clock() const;
  [[nodiscard]] bool has_output() const;
  // Hands the mixer the audible clips; the newest list waits while the
  // output is being opened, and is dropped without one.
  void send_audible_clips(workers::AudibleClips list);
  // Waits for the opening, then stops the output and joins the mixer. Later
  // calls do nothing.
  void close();

 private:
  void opened(workers::audio::AudioOutput output);

  mutable std::mutex mutex_;
  workers::audio::PlaybackClock clock_{std::nullopt, std::make_shared<workers::audio::PlaybackShared>(), 0};
  std::unique_ptr<workers::audio::OutputStream> stream_;
  bool known_ = false;  // the opening has ended, with or without an output
  std::optional<workers::AudibleClips> waiting_;
  std::jthread opener_;
};

}  // namespace tarvane::shell
