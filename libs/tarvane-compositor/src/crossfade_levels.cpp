// CrossfadeLevels: the kept levels of a crossfade's held side, handed out frame by frame.

#include "tarvane/compositor/crossfade_levels.hpp"

namespace tarvane::compositor {

void CrossfadeLevels::same_as_before(bool from, bool to) {
  same_from_ = from;
  same_to_ = to;
  given_ = false;
  if (ready_ && (from_ ? from : to)) return;
  ready_ = false;
  if (!from && !to) {
    levels_.reset();
    width_ = height_ = 0;
  }
}

std::optional<CrossfadeLevels::Side> CrossfadeLevels::side_for(std::uint32_t width,
                                                               std::uint32_t height) {
  given_ = false;
  if (!same_from_ && !same_to_) return std::nullopt;
  if (ready_ && width == width_ && height == height_) {
    given_ = true;
    return Side{from_, true, levels_.get()};
  }
  // Written now and read from the next frame on, while the side stays the
  // same; the incoming side first when both are (it shows on after the
  // crossfade).
  ready_ = false;
  from_ = !same_to_;
  if (!levels_ || width != width_ || height != height_) {
    // Every word is written before it is read: not cleared first.
    levels_.reset(new std::uint32_t[std::size_t{width} * height]);
    width_ = width;
    height_ = height;
  }
  given_ = true;
  return Side{from_, false, levels_.get()};
}

void CrossfadeLevels::drawn() {
  if (given_) ready_ = true;
  given_ = false;
}

}  // namespace tarvane::compositor
