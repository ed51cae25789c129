#include "video/sdr_picture.hpp"

#include <fmt/format.h>

#include <string>
#include <utility>

extern "C" {
#include <libavutil/frame.h>
}

namespace tarvane::decoder::video::detail {

namespace {

// zscale's names of the source's colour description; BT.2020, the HDR
// formats' own, where the stream does not say.
const char* transfer_name(int transfer) {
  return transfer == AVCOL_TRC_ARIB_STD_B67 ? "arib-std-b67" : "smpte2084";
}
const char* primaries_name(int primaries) {
  switch (primaries) {
    case AVCOL_PRI_BT709: return "709";
    case AVCOL_PRI_SMPTE432: return "smpte432";
    default: return "2020";
  }
}
const char* matrix_name(int matrix) {
  switch (matrix) {
    case AVCOL_SPC_BT709: return "709";
    case AVCOL_SPC_BT2020_CL: return "2020_cl";
    default: return "2020_ncl";
  }
}

}  // namespace

bool is_hdr_transfer(int transfer) {
  return transfer == AVCOL_TRC_SMPTE2084 || transfer == AVCOL_TRC_ARIB_STD_B67;
}

bool is_hdr(const AVFrame& frame) { return is_hdr_transfer(frame.color_trc); }

std::expected<FramePtr, DecoderError> SdrConverter::convert(const AVFrame& frame) {
  // Linear light with SDR white at 203 nits and BT.709 primaries, then the
  // BT.709 transfer and matrix in limited range: the editor's own YUV.
  const std::string chain = fmt::format(
      "zscale=tin={}:pin={}:min={}:rin={}:t=linear:npl=203:p=709,format=gbrpf32le,"
      "zscale=tin=linear:pin=709:min=gbr:t=709:m=709:r=limited,format=yuv420p",
      transfer_name(frame.color_trc), primaries_name(frame.color_primaries),
      matrix_name(frame.colorspace), frame.color_range == AVCOL_RANGE_JPEG ? "full" : "limited");
  auto out = filter_.run(frame, chain);
  if (!out) return out;
  (*out)->colorspace = AVCOL_SPC_BT709;
  (*out)->color_primaries = AVCOL_PRI_BT709;
  (*out)->color_trc = AVCOL_TRC_BT709;
  (*out)->color_range = AVCOL_RANGE_MPEG;
  return out;
}

}  // namespace tarvane::decoder::video::detail
