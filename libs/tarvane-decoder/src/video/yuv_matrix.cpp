#include "video/yuv_matrix.hpp"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace tarvane::decoder::video::detail {

YuvMatrix yuv_matrix(int colorspace, int width, int height) {
  switch (colorspace) {
    case AVCOL_SPC_BT709:
      return YuvMatrix::Bt709;
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_BT470BG:
      return YuvMatrix::Bt601;
    default:
      return width >= 1280 || height >= 720 ? YuvMatrix::Bt709 : YuvMatrix::Bt601;
  }
}

YuvMatrix yuv_matrix(const AVFrame& frame) { return yuv_matrix(frame.colorspace, frame.width, frame.height); }

bool is_jpeg_format(int format) {
  switch (format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
      return true;
    default:
      return false;
  }
}

bool is_yuv_format(int format) {
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
  return desc != nullptr && desc->nb_components >= 3 && (desc->flags & AV_PIX_FMT_FLAG_RGB) == 0;
}

bool full_range(int format, int color_range) {
  return is_yuv_format(format) && (is_jpeg_format(format) || color_range == AVCOL_RANGE_JPEG);
}

bool full_range(const AVFrame& frame) { return full_range(frame.format, frame.color_range); }

namespace {

// A context's colour conversion: the tables and ranges of its source and
// its destination (for the RGB side they are not used).
struct ColourDetails {
  const int* in_table = nullptr;
  int in_full = 0;
  const int* out_table = nullptr;
  int out_full = 0;
  int brightness = 0;
  int contrast = 0;
  int saturation = 0;
};

// Changes the source's and the destination's tables and ranges by `change`.
template <typename Change>
void change_details(SwsContext& context, Change change) {
  ColourDetails d;
  int* in_table = nullptr;
  int* out_table = nullptr;
  if (sws_getColorspaceDetails(&context, &in_table, &d.in_full, &out_table, &d.out_full, &d.brightness,
                               &d.contrast, &d.saturation) < 0) {
    return;  // a context that converts no colours
  }
  d.in_table = in_table;
  d.out_table = out_table;
  change(d);
  sws_setColorspaceDetails(&context, d.in_table, d.in_full, d.out_table, d.out_full, d.brightness, d.contrast,
                           d.saturation);
}

// swscale's table of a matrix.
const int* table_of(YuvMatrix matrix) {
  return sws_getCoefficients(matrix == YuvMatrix::Bt709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
}

}  // namespace

void read_with_own_matrix(SwsContext& context, const AVFrame& frame) {
  if (!is_yuv_format(frame.format)) return;
  change_details(context, [&frame](ColourDetails& d) {
    d.in_table = table_of(yuv_matrix(frame));
    d.in_full = full_range(frame) ? 1 : 0;
  });
}

void write_editor_yuv(SwsContext& context) {
  change_details(context, [](ColourDetails& d) {
    d.out_table = table_of(YuvMatrix::Bt709);
    d.out_full = 0;
  });
}

}  // namespace tarvane::decoder::video::detail
