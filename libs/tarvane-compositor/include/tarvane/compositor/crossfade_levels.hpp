#pragma once
// The levels of one side of a crossfade drawn on the CPU, kept from one frame
// to the next by a caller that draws its frames in order (an export): at either
// end of a crossfade one side holds a picture (the incoming clip's first before
// the junction, the outgoing clip's last after it), and its red, green and blue
// levels are then read back instead of filtered and summed again for every
// frame. The levels are exactly the ones computed, so every frame is the same
// as without them. Holds one word a pixel (33 MB at 3840 × 2160) while a side
// stays the same, and nothing otherwise.

#include <cstdint>
#include <memory>
#include <optional>

namespace tarvane::compositor {

class CrossfadeLevels {
 public:
  // Before each frame the caller draws: whether the outgoing (`from`) and the
  // incoming (`to`) side of its crossfade show the same picture (equal
  // samples) as in the frame drawn before it; both false for a frame without
  // a crossfade. Levels kept of a side that changed are let go.
  void same_as_before(bool from, bool to);

  // For the compositor. The side whose levels a frame of `width` × `height`
  // reads (`read`: they hold that side's picture) or else writes, at `levels`
  // (rows of `width` words, red | green << 8 | blue << 16); none when neither
  // side is the same as before.
  struct Side {
    bool from = false;
    bool read = false;
    std::uint32_t* levels = nullptr;
  };
  [[nodiscard]] std::optional<Side> side_for(std::uint32_t width, std::uint32_t height);
  // The frame has been drawn with the side given: its levels are ready for
  // the next frame.
  void drawn();

 private:
  std::unique_ptr<std::uint32_t[]> levels_;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  bool from_ = false;   // the side the levels are of
  bool ready_ = false;  // they hold that side's levels in the frame before
  bool given_ = false;  // side_for gave them for the frame being drawn
  bool same_from_ = false;
  bool same_to_ = false;
};

}  // namespace tarvane::compositor
