#pragma once
// Pictures of high dynamic range (PQ or HLG transfer, as phones record by
// default) brought into the editor's SDR picture, so that they look beside SDR
// clips as they do on the phone's own SDR view: linear light with SDR white at
// 203 nits, BT.709 primaries and transfer, highlights above SDR white clipped.
// The result is 8-bit YUV 4:2:0 in limited range with the BT.709 matrix, and
// says so. libavfilter's zscale (zimg) does the conversion.

#include <expected>

#include "tarvane/decoder/decoder_error.hpp"
#include "video/media_input.hpp"
#include "video/picture_filter.hpp"

namespace tarvane::decoder::video::detail {

// Whether a transfer (an AVColorTransferCharacteristic) is PQ (SMPTE ST 2084)
// or HLG (ARIB STD-B67); the same of a picture's.
[[nodiscard]] bool is_hdr_transfer(int transfer);
[[nodiscard]] bool is_hdr(const AVFrame& frame);

// Converts HDR pictures one after another; the filter graph is built for the
// first picture and again only when the size, format or colour description
// changes. Serves one thread at a time.
class SdrConverter {
 public:
  // The picture in the editor's SDR picture (AV_PIX_FMT_YUV420P), with the
  // source's timestamps; `frame` is only read. Decode on a filter failure.
  [[nodiscard]] std::expected<FramePtr, DecoderError> convert(const AVFrame& frame);

 private:
  PictureFilter filter_;
};

}  // namespace tarvane::decoder::video::detail
