#include "tarvane/probe/display_orientation.hpp"

#include <cmath>
#include <cstring>

#include "tarvane/probe/open_input.hpp"

extern "C" {
#include <libavutil/frame.h>
}

namespace tarvane::probe {

namespace {

Orientation orientation_of_side_data(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr || size < 9 * sizeof(std::int32_t)) return {};
  std::int32_t matrix[9];
  std::memcpy(matrix, data, sizeof matrix);
  return orientation_of_matrix(matrix);
}

}  // namespace

Orientation orientation_of_matrix(const std::int32_t matrix[9]) {
  // A stored point (p, q) is shown at (a·p + c·q, b·p + d·q) plus a shift.
  // With a and d dominant the axes stay, and a negative one mirrors its axis;
  // with b and c dominant they swap: the shown x follows the stored y (sign of
  // c) and the shown y the stored x (sign of b).
  const double a = matrix[0];
  const double b = matrix[1];
  const double c = matrix[3];
  const double d = matrix[4];
  Orientation out;
  if (std::fabs(b) + std::fabs(c) > std::fabs(a) + std::fabs(d)) {
    out.transpose = true;
    out.flip_x = c < 0;
    out.flip_y = b < 0;
  } else {
    out.flip_x = a < 0;
    out.flip_y = d < 0;
  }
  return out;
}

Orientation stream_orientation(const AVStream& stream) {
  std::size_t size = 0;
  const std::uint8_t* data =
      av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  return orientation_of_side_data(data, size);
}

Orientation picture_orientation(const AVFormatContext& input, const AVStream& stream,
                                const AVFrame& frame) {
  if (!is_still_picture(input)) return stream_orientation(stream);
  const AVFrameSideData* side = av_frame_get_side_data(&frame, AV_FRAME_DATA_DISPLAYMATRIX);
  if (side == nullptr) return {};
  return orientation_of_side_data(side->data, side->size);
}

}  // namespace tarvane::probe
