/*
 * Runs a picture through the kerndeint filter and clears the result's field flags, so that
 * is_interlaced no longer holds for it.
 */
#include "video/deinterlace.hpp"

extern "C" {
#include <libavutil/frame.h>
}

namespace tarvane::decoder::video::detail {

bool is_interlaced(const AVFrame& frame) { return frame.interlaced_frame != 0; }

std::expected<FramePtr, DecoderError> Deinterlacer::run(const AVFrame& frame) {
  auto out = filter_.run(frame, "kerndeint");
  if (!out) return out;
  (*out)->interlaced_frame = 0;
  (*out)->top_field_first = 0;
  return out;
}

}  // namespace tarvane::decoder::video::detail
