#pragma once
// Interlaced pictures, as 1080i and 576i/480i camcorders and broadcast
// cameras record them: the two fields of a picture are taken half a picture's
// time apart, so woven into one frame they comb wherever something moves.
// Each such picture is made one progressive frame by libavfilter's kerndeint,
// which interpolates one field's lines from the other where the picture
// differs from the one before it (what moves) and keeps both fields' lines
// where nothing does, so a still scene keeps its whole height. It gives each
// picture at once; the first after a seek, compared with a picture from
// elsewhere, is interpolated more and so a little softer, never combed.

#include <expected>

#include "tarvane/decoder/decoder_error.hpp"
#include "video/media_input.hpp"
#include "video/picture_filter.hpp"

namespace tarvane::decoder::video::detail {

// Whether the decoder says the picture is made of two fields.
[[nodiscard]] bool is_interlaced(const AVFrame& frame);

// Serves one thread at a time.
class Deinterlacer {
 public:
  // The picture as one progressive frame, in the format kerndeint chose for
  // it, with the source's timestamps and colour description; `frame` is only
  // read. Decode on a filter failure.
  [[nodiscard]] std::expected<FramePtr, DecoderError> run(const AVFrame& frame);

 private:
  PictureFilter filter_;
};

}  // namespace tarvane::decoder::video::detail
