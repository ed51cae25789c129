#pragma once
// Which way a picture is stored, as its display matrix tells: the track
// matrix of a phone video (90, 180 or 270 degrees, mirrored or not) or the
// EXIF orientation of a photo, which FFmpeg hands over as a matrix too.
// Players show the picture turned upright; so does the editor, everywhere a
// picture or its size is used.

#include <cstdint>

extern "C" {
#include <libavformat/avformat.h>
}

namespace tarvane::probe {

// How to turn a stored picture of w × h pixels into the one shown. The shown
// pixel (x, y) is the stored pixel at (a, b) with a = flip_x ? W − 1 − x : x
// and b = flip_y ? H − 1 − y : y (W × H being the shown size), swapped to
// (b, a) when `transpose` is set.
struct Orientation {
  bool transpose = false;  // the shown picture is h × w
  bool flip_x = false;
  bool flip_y = false;

  [[nodiscard]] bool is_upright() const { return !transpose && !flip_x && !flip_y; }
  // The shown size of a stored picture.
  [[nodiscard]] std::uint32_t shown_width(std::uint32_t width, std::uint32_t height) const {
    return transpose ? height : width;
  }
  [[nodiscard]] std::uint32_t shown_height(std::uint32_t width, std::uint32_t height) const {
    return transpose ? width : height;
  }

  friend bool operator==(const Orientation&, const Orientation&) = default;
};

// The orientation a display matrix (FFmpeg's nine 32-bit values) asks for.
// A rotation that is not a multiple of 90 degrees is taken to the nearest one.
[[nodiscard]] Orientation orientation_of_matrix(const std::int32_t matrix[9]);

// The orientation of a video stream (its display-matrix side data); upright
// without one.
[[nodiscard]] Orientation stream_orientation(const AVStream& stream);

// The orientation of a decoded picture of `input`: a still image's own (its
// EXIF orientation, carried by the frame), else the stream's.
[[nodiscard]] Orientation picture_orientation(const AVFormatContext& input,
                                              const AVStream& stream, const AVFrame& frame);

}  // namespace tarvane::probe
