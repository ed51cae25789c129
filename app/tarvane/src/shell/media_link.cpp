// MediaLink: starting the media workers and connecting them to the UI thread.

#include "shell/media_link.hpp"

#include <QTimer>
#include <chrono>
#include <memory>
#include <utility>

#include "globals/weak_global.hpp"
#include "media_workers/mixer_command.hpp"
#include "runtime/runtime.hpp"
#include "shell/image_provider.hpp"
#include "shell/playback_handlers.hpp"
#include "tarvane/support/background_hold.hpp"
#include "tarvane/support/named_thread.hpp"

namespace tarvane::shell {
namespace {

namespace audio = workers::audio;
namespace strips = workers::strips;
namespace thumbnails = workers::thumbnails;

std::expected<void, std::string> posted(const std::string& refused) {
  if (refused.empty()) return {};
  return std::unexpected(refused);
}

// Thumbnails enter the image store by their file; the media rows of that
// file show the new picture at once.
class ThumbnailPoster final : public thumbnails::ThumbnailSink {
 public:
  ThumbnailPoster(UiBridgePtr bridge, globals::WeakGlobal<globals::EditorState> editor)
      : bridge_(std::move(bridge)), editor_(std::move(editor)) {}

  std::expected<void, std::string> deliver(thumbnails::ThumbnailDelivery delivery) override {
    auto shared = std::make_shared<thumbnails::ThumbnailDelivery>(std::move(delivery));
    return posted(bridge_->post([editor = editor_, shared] {
      auto image = std::make_shared<const thumbnails::Thumbnail>(std::move(shared->image));
      const QString url = image_store().put_thumbnail(shared->file, std::move(image));
      if (auto* state = editor.upgrade()) set_media_thumbnail(*state, shared->file.path, url);
    }));
  }

  std::expected<void, std::string> evict(std::filesystem::path path) override {
    return posted(bridge_->post([path = std::move(path)] { image_store().drop_thumbnail(path); }));
  }

 private:
  UiBridgePtr bridge_;
  globals::WeakGlobal<globals::EditorState> editor_;
};

void bump_revision(const globals::WeakGlobal<globals::StripState>& weak) {
  if (auto* state = weak.upgrade()) ask_strips_again(*state);
}

// The time within which deliveries share one bump of StripState.strip_revision.
constexpr auto kDeliveriesTogether = std::chrono::milliseconds(16);

// Bumps StripState.strip_revision once for the deliveries of the next
// kDeliveriesTogether. The worker delivers once per request, and after a
// zoom every strip in view asks: a bump for each delivery made every strip
// ask again for each, dozens of times in a row, on the window's thread.
// Touched on the UI thread only.
class RevisionBump : public std::enable_shared_from_this<RevisionBump> {
 public:
  explicit RevisionBump(globals::WeakGlobal<globals::StripState> state)
      : state_(std::move(state)) {}
  void soon() {
    if (due_) return;
    due_ = true;
    QTimer::singleShot(kDeliveriesTogether, [self = shared_from_this()] {
      self->due_ = false;
      bump_revision(self->state_);
    });
  }

 private:
  globals::WeakGlobal<globals::StripState> state_;
  bool due_ = false;
};

// Strip results enter the UI thread's strip caches; the deliveries bump
// StripState.strip_revision (together, see above) so that the timeline asks
// again.
class StripPoster final : public strips::StripSink {
 public:
  StripPoster(UiBridgePtr bridge, globals::WeakGlobal<globals::StripState> state)
      : bridge_(std::move(bridge)), bump_(std::make_shared<RevisionBump>(std::move(state))) {}

  std::expected<void, std::string> registered(std::uint64_t media_id,
                                              workers::MediaFileKey file) override {
    return posted(bridge_->post([bump = bump_, media_id, file = std::move(file)] {
      if (strips::thread_strips().note_announced_file(media_id, file)) bump->soon();
    }));
  }

  std::expected<void, std::string> deliver_filmstrip(strips::FilmstripDelivery delivery) override {
    auto shared = std::make_shared<strips::FilmstripDelivery>(std::move(delivery));
    return posted(bridge_->post([bump = bump_, shared] {
      strips::thread_strips().apply_filmstrip(std::move(*shared));
      bump->soon();
    }));
  }

  std::expected<void, std::string> deliver_waveform(strips::WaveformDelivery delivery) override {
    auto shared = std::make_shared<strips::WaveformDelivery>(std::move(delivery));
    return posted(bridge_->post([bump = bump_, shared] {
      strips::thread_strips().apply_waveform(std::move(*shared));
      bump->soon();
    }));
  }

 private:
  UiBridgePtr bridge_;
  // Shared with the posted tasks: the poster itself lives with the worker.
  std::shared_ptr<RevisionBump> bump_;
};

}  // namespace

std::expected<std::unique_ptr<MediaLink>, std::string> MediaLink::start(
    UiBridgePtr bridge, globals::Globals& g, AudioLink::MakeBackend make_audio) {
  std::unique_ptr<MediaLink> link(new MediaLink());

  {
    auto [tx, rx] = support::make_channel<thumbnails::ThumbnailRequest>();
    link->thumb_requests_ = std::make_shared<thumbnails::ThumbnailRequests>(tx);
    link->thumbs_ = std::move(tx);
    auto sink = std::make_shared<ThumbnailPoster>(bridge, globals::as_weak(g.editor_state.get()));
    link->thumb_sink_ = sink;
    auto thread = support::start_named_thread(
        "tarvane-thumbs", [rx = std::move(rx), sink](std::stop_token stop) mutable {
          if (auto rt = runtime::get())
            (*rt)->thumbnails_main(std::move(rx), std::move(sink), stop);
        });
    if (!thread) return std::unexpected(thread.error());
    link->thumb_worker_ = std::move(*thread);
  }
  {
    // Slots a worker of an earlier session was asked for are never answered
    // by this one: the UI thread's strip state starts afresh with its worker.
    strips::thread_strips() = strips::UiStrips{};
    auto [tx, rx] = support::make_channel<strips::StripRequest>();
    link->strips_ = std::move(tx);
    auto sink = std::make_shared<StripPoster>(bridge, globals::as_weak(g.strip_state.get()));
    auto thread = support::start_named_thread(
        "tarvane-strips", [rx = std::move(rx), sink](std::stop_token stop) mutable {
          if (auto rt = runtime::get()) (*rt)->strips_main(std::move(rx), std::move(sink), stop);
        });
    if (!thread) return std::unexpected(thread.error());
    link->strip_worker_ = std::move(*thread);
  }

  auto audio = AudioLink::open(std::move(make_audio));
  if (!audio) return std::unexpected(audio.error());
  link->audio_ = std::move(*audio);
  return link;
}

MediaLink::~MediaLink() { close(); }

void MediaLink::connect_worker(workers::WorkerContext& ctx) const {
  ctx.hooks.request_thumbnail = [requests = thumb_requests_](const workers::MediaAnnouncement& a) {
    (void)requests->ask(thumbnails::ThumbnailRequest{
        a.path, a.media.value, thumbnails::kind_for(a.is_image, a.width, a.has_audio)});
  };
  ctx.hooks.register_strip = [tx = strips_](const workers::MediaAnnouncement& a) {
    (void)tx.send(strips::request::Register{a.media.value, a.path});
  };
  ctx.hooks.evict_thumbnail = [sink = thumb_sink_,
                               requests = thumb_requests_](const std::filesystem::path& path) {
    // A media item brought back by an undo must be asked for again.
    requests->forget(path);
    thumbnails::evict(*sink, path);
  };
  ctx.sink.send_audible_clips = [audio = audio_](workers::AudibleClips list) {
    audio->send_audible_clips(std::move(list));
  };
}

void MediaLink::install_handlers(globals::Globals& g, std::function<std::int64_t()> lead_ns) const {
  install_playback_handlers(*g.playback_state, *g.timeline_state,
                            [audio = audio_] { return audio->clock(); }, std::move(lead_ns));
  install_strip_handlers(*g.strip_state, strips_);
  globals::TimelineState* timeline = g.timeline_state.get();
  playing_hold_ =
      QObject::connect(timeline, &globals::TimelineState::playingChanged, timeline, [timeline] {
        support::hold_background_work(timeline->playing(), support::BackgroundHolder::playback);
      });
  support::hold_background_work(timeline->playing(), support::BackgroundHolder::playback);
  playback_ = g.playback_state.get();
  strip_state_ = g.strip_state.get();
}

void MediaLink::close() {
  if (closed_) return;
  closed_ = true;
  // Stops the device and joins the mixer.
  audio_->close();
  QObject::disconnect(playing_hold_);
  support::hold_background_work(false, support::BackgroundHolder::playback);
  if (playback_) {
    playback_->on_current_position(nullptr);
    playback_->on_resume_playback(nullptr);
    playback_->on_pause_playback(nullptr);
    playback_->on_finish_playback(nullptr);
  }
  if (strip_state_) {
    strip_state_->on_request_filmstrip(nullptr);
    strip_state_->on_request_waveform(nullptr);
  }
  // Nobody will look at the results of requests not yet served.
  for (std::jthread* worker : {&thumb_worker_, &strip_worker_}) worker->request_stop();
  thumbs_.reset();
  if (thumb_requests_) thumb_requests_->close();
  strips_.reset();
  thumb_sink_.reset();
  for (std::jthread* worker : {&thumb_worker_, &strip_worker_}) {
    if (worker->joinable()) worker->join();
  }
}

}  // namespace tarvane::shell
