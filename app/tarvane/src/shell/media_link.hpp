#pragma once
// The media workers behind the editor: the thumbnail worker
// ("tarvane-thumbs"), the strip worker ("tarvane-strips") and the audio output
// with its mixer, started in this order before the preview worker, connected
// to it, and answering PlaybackState and StripState.
//
// Results come back to the UI thread through the UiBridge: a thumbnail goes
// into the thumbnail cache, the image store and the media row that shows it;
// a filmstrip or waveform delivery goes into the strip cache and bumps
// StripState.strip_revision so that the timeline asks again.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <QPointer>

#include "globals/globals.hpp"
#include "media_workers/audio_output.hpp"
#include "media_workers/playback.hpp"
#include "media_workers/strips.hpp"
#include "media_workers/thumbnail_requests.hpp"
#include "media_workers/thumbnails.hpp"
#include "shell/audio_link.hpp"
#include "shell/ui_bridge.hpp"
#include "tarvane/support/channel.hpp"
#include "workers/worker_context.hpp"

namespace tarvane::shell {

class MediaLink {
 public:
  // Starts the two workers and the opening of the audio output through the
  // backend `make_audio` gives (see AudioLink; the wall-clock fallback when
  // no device opens, which never fails). The error is the system's text when
  // a thread cannot be started. Call on the UI thread; `g` must outlive the
  // link or be closed after it.
  [[nodiscard]] static std::expected<std::unique_ptr<MediaLink>, std::string> start(
      UiBridgePtr bridge, globals::Globals& g, AudioLink::MakeBackend make_audio);

  MediaLink(const MediaLink&) = delete;
  MediaLink& operator=(const MediaLink&) = delete;
  ~MediaLink();

  [[nodiscard]] workers::audio::PlaybackClock clock() const { return audio_->clock(); }
  [[nodiscard]] bool has_audio_output() const { return audio_->has_output(); }
  // What EditorState::seek does to the clock: a short scrub of the sound at
  // the frame (only with an audio output; the clock ignores it otherwise).
  [[nodiscard]] std::function<void(std::int64_t frame)> clock_seek() const {
    return [audio = audio_](std::int64_t frame) { audio->clock().scrub(frame); };
  }
  // Thumbnail requests, once per media file, for the preview worker and the
  // projection's media rows.
  [[nodiscard]] const std::shared_ptr<workers::thumbnails::ThumbnailRequests>& thumbnail_requests()
      const {
    return thumb_requests_;
  }

  // Gives the preview worker its thumbnail requests, strip registrations,
  // thumbnail evictions and the mixer's feed of audible clips.
  void connect_worker(workers::WorkerContext& ctx) const;

  // Installs the PlaybackState handlers (the position `lead_ns()` ahead of
  // the sound heard, see install_playback_handlers), then the StripState ones,
  // and holds background decoding while the timeline plays
  // (support::hold_background_work).
  void install_handlers(globals::Globals& g, std::function<std::int64_t()> lead_ns = {}) const;

  // Stops the audio output and joins the mixer, removes the handlers
  // installed above, tells the two workers to stop (they leave what is queued
  // and cut a decode in progress short at its next packet or picture) and
  // joins them, whoever still holds a request sender. Call after the preview
  // worker has ended; later calls do nothing.
  void close();

 private:
  MediaLink() = default;

  support::Sender<workers::thumbnails::ThumbnailRequest> thumbs_;
  std::shared_ptr<workers::thumbnails::ThumbnailSink> thumb_sink_;
  std::shared_ptr<workers::thumbnails::ThumbnailRequests> thumb_requests_;
  support::Sender<workers::strips::StripRequest> strips_;
  std::jthread thumb_worker_;
  std::jthread strip_worker_;
  std::shared_ptr<AudioLink> audio_;
  mutable QPointer<globals::PlaybackState> playback_;
  mutable QPointer<globals::StripState> strip_state_;
  mutable QMetaObject::Connection playing_hold_;
  bool closed_ = false;
};

}  // namespace tarvane::shell
