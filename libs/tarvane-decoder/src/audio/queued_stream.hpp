#pragma once
// A stream stage that hands out frames in order from a queue it refills on
// demand (a stretcher or a suppressor gives its output in blocks of its own).

#include <algorithm>
#include <vector>

#include "tarvane/decoder/audio/frame_stream.hpp"

namespace tarvane::decoder::audio::detail {

class QueuedStream : public FrameStream {
 public:
  std::expected<void, DecoderError> read(std::span<float> out) override {
    std::size_t k = 0;
    while (k < out.size()) {
      if (at_ >= ready_.size()) {
        ready_.clear();
        at_ = 0;
        auto more = refill();
        if (!more) return std::unexpected(more.error());
        if (!*more) break;
        continue;
      }
      const std::size_t take = std::min(out.size() - k, ready_.size() - at_);
      std::copy_n(ready_.begin() + static_cast<std::ptrdiff_t>(at_), take,
                  out.begin() + static_cast<std::ptrdiff_t>(k));
      k += take;
      at_ += take;
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(k), out.end(), 0.0f);
    return {};
  }

 protected:
  // Appends frames (interleaved) to `ready_`; false when the stage has nothing
  // more, true when it made progress (possibly without output yet).
  virtual std::expected<bool, DecoderError> refill() = 0;
  std::vector<float> ready_;

 private:
  std::size_t at_ = 0;
};

}  // namespace tarvane::decoder::audio::detail
