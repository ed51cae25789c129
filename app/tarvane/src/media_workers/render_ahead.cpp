// RenderAhead: processed clips rendered before the play position reaches them.

#include "media_workers/render_ahead.hpp"

#include <algorithm>

#include "tarvane/support/log.hpp"
#include "tarvane/support/named_thread.hpp"

namespace tarvane::workers::audio {

RenderAhead::RenderAhead(Render render) : render_(std::move(render)) {
  auto thread = support::start_named_thread("tarvane-audio-ahead", [this](std::stop_token stop) { run(stop); });
  if (thread) {
    thread_ = std::move(*thread);
  } else {
    // Without it the mixer renders each clip itself as the position reaches it.
    support::logger(kLogTarget)->warn("audio renders ahead of playback unavailable: {}", thread.error());
  }
}

RenderAhead::~RenderAhead() {
  thread_.request_stop();
  changed_.notify_all();
}

std::deque<RenderAhead::Entry>::iterator RenderAhead::find(const RenderKey& key) {
  return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
}

void RenderAhead::ask(const RenderKey& key) {
  {
    std::lock_guard lock(mutex_);
    if (auto it = find(key); it != entries_.end()) {
      it->dropped = false;
      return;
    }
    entries_.push_back({key, false, false, std::nullopt});
  }
  changed_.notify_all();
}

bool RenderAhead::asked(const RenderKey& key) const {
  std::lock_guard lock(mutex_);
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key && !e.dropped; });
}

std::optional<RenderAhead::Rendering> RenderAhead::take(const RenderKey& key) {
  std::lock_guard lock(mutex_);
  auto it = find(key);
  if (it == entries_.end() || it->dropped || !it->done) return std::nullopt;
  Rendering done = std::move(*it->done);
  entries_.erase(it);
  return done;
}

void RenderAhead::keep_only(std::span<const RenderKey> keys) {
  std::lock_guard lock(mutex_);
  for (Entry& e : entries_) e.dropped = std::find(keys.begin(), keys.end(), e.key) == keys.end();
  // The one under way is dropped once it ends.
  std::erase_if(entries_, [](const Entry& e) { return e.dropped && (!e.started || e.done); });
}

std::uint64_t RenderAhead::rendered_ahead() const {
  std::lock_guard lock(mutex_);
  return rendered_ahead_;
}

void RenderAhead::run(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    auto next = entries_.end();
    changed_.wait(lock, stop, [&] {
      next = std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.started; });
      return next != entries_.end();
    });
    if (stop.stop_requested()) return;
    next->started = true;
    const RenderKey key = next->key;
    lock.unlock();
    Rendering rendering = render_(key);
    lock.lock();
    ++rendered_ahead_;
    if (auto it = find(key); it != entries_.end()) {
      if (it->dropped) {
        entries_.erase(it);
      } else {
        it->done = std::move(rendering);
      }
    }
    changed_.notify_all();
  }
}

}  // namespace tarvane::workers::audio
