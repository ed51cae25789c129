#pragma once
// Renders processed clips (speed, reverse, ramps, noise reduction) on a
// thread of its own ("tarvane-audio-ahead"), before the play position reaches
// them. A clip is rendered whole (Rubber Band's offline mode studies all of
// it first), which takes from a fraction of a second to seconds: rendered by
// the mixer itself as the position reached it, the device ran dry meanwhile,
// and the clock, the playhead and the picture stood still with the sound.
//
// The mixer asks for the renderings it will need soon (`ask`), playing or
// not, and takes each once it is done (`take`), never waiting for one.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "media_workers/mixer.hpp"

namespace tarvane::workers::audio {

class RenderAhead {
 public:
  using Rendering = std::expected<std::vector<float>, std::string>;
  using Render = std::function<Rendering(const RenderKey&)>;

  // `render` runs on the thread of its own.
  explicit RenderAhead(Render render);
  // Waits for the rendering under way, if any; what is queued is dropped.
  ~RenderAhead();
  RenderAhead(const RenderAhead&) = delete;
  RenderAhead& operator=(const RenderAhead&) = delete;

  // Queues `key` unless it is queued, under way or done already.
  void ask(const RenderKey& key);
  // Whether `key` was asked for and not taken yet.
  [[nodiscard]] bool asked(const RenderKey& key) const;
  // The rendering of `key` once it is done, once; nothing, at once, while it
  // is queued or under way, and when it was never asked for (or was taken
  // already).
  [[nodiscard]] std::optional<Rendering> take(const RenderKey& key);
  // Whether renderings are made on the thread of its own; without it nothing
  // asked for is ever done.
  [[nodiscard]] bool renders_ahead() const { return thread_.joinable(); }
  // Drops the renderings asked for whose key is not in `keys` (the one under
  // way ends and is dropped then).
  void keep_only(std::span<const RenderKey> keys);
  // Renderings finished on the thread of its own so far.
  [[nodiscard]] std::uint64_t rendered_ahead() const;

 private:
  struct Entry {
    RenderKey key;
    bool started = false;
    // No longer wanted while under way: dropped once it ends.
    bool dropped = false;
    std::optional<Rendering> done;
  };
  void run(const std::stop_token& stop);
  [[nodiscard]] std::deque<Entry>::iterator find(const RenderKey& key);

  Render render_;
  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<Entry> entries_;
  std::uint64_t rendered_ahead_ = 0;
  std::jthread thread_;
};

}  // namespace tarvane::workers::audio
