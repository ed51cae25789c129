#pragma once
// Which matrix a picture's YUV samples were made with, and swscale told so.

#include "tarvane/decoder/video/video_frame.hpp"
#include "video/media_input.hpp"

namespace tarvane::decoder::video::detail {

// The matrix a stream or picture says (`colorspace`, an AVColorSpace), or,
// where it says none the matrices here read, the usual rule: BT.709 for
// high definition (1280 wide or 720 high and more), BT.601 below.
[[nodiscard]] YuvMatrix yuv_matrix(int colorspace, int width, int height);
[[nodiscard]] YuvMatrix yuv_matrix(const AVFrame& frame);

// The JPEG formats (AV_PIX_FMT_YUVJ*), whose samples are full range.
[[nodiscard]] bool is_jpeg_format(int format);

// Formats of Y, U and V samples (not RGB, not grey).
[[nodiscard]] bool is_yuv_format(int format);

// Whether YUV samples of `format` are full range: the format says so (the
// JPEG formats) or the colour description (`color_range`) does.
[[nodiscard]] bool full_range(int format, int color_range);
[[nodiscard]] bool full_range(const AVFrame& frame);

// Sets `context`, which turns `frame`'s YUV into RGB, to read it with its own
// matrix and range (swscale's default is BT.601 whatever the picture says).
// Pictures of other formats are left to swscale's own reading.
void read_with_own_matrix(SwsContext& context, const AVFrame& frame);

// Sets `context`, which turns an RGB or grey picture into YUV, to write the
// editor's own: limited-range BT.709 (swscale's default is BT.601).
void write_editor_yuv(SwsContext& context);

}  // namespace tarvane::decoder::video::detail
