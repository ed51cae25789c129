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

void read_with_own_matrix(SwsContext& context, const AVFrame& frame) {
  if (!is_yuv_format(frame.format)) return;
  int* in_table = nullptr;
  int* out_table = nullptr;
  int in_full = 0;
  int out_full = 0;
  int brightness = 0;
  int contrast = 0;
  int saturation = 0;
  if (sws_getColorspaceDetails(&context, &in_table, &in_full, &out_table, &out_full, &brightness, &contrast,
                               &saturation) < 0) {
    return;  // not a conversion between YUV and RGB
  }
  const int* own = sws_getCoefficients(yuv_matrix(frame) == YuvMatrix::Bt709 ? SWS_CS_ITU709 : SWS_CS_ITU601);
  sws_setColorspaceDetails(&context, own, full_range(frame) ? 1 : 0, out_table, out_full, brightness, contrast,
                           saturation);
}

void write_editor_yuv(SwsContext& context) {
  int* in_table = nullptr;
  int* out_table = nullptr;
  int in_full = 0;
  int out_full = 0;
  int brightness = 0;
  int contrast = 0;
  int saturation = 0;
  if (sws_getColorspaceDetails(&context, &in_table, &in_full, &out_table, &out_full, &brightness, &contrast,
                               &saturation) < 0) {
    return;
  }
  sws_setColorspaceDetails(&context, in_table, in_full, sws_getCoefficients(SWS_CS_ITU709), 0, brightness, contrast,
                           saturation);
}

}  // namespace tarvane::decoder::video::detail
