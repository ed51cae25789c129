#include "tarvane/probe/pixel_aspect.hpp"

#include <algorithm>
#include <cmath>

namespace tarvane::probe {

AVRational stream_pixel_aspect(const AVStream& stream) {
  // FFmpeg's own choice between the container's and the codec's ratio.
  const AVRational aspect =
      av_guess_sample_aspect_ratio(nullptr, const_cast<AVStream*>(&stream), nullptr);
  if (aspect.num <= 0 || aspect.den <= 0) return AVRational{1, 1};
  AVRational reduced{1, 1};
  av_reduce(&reduced.num, &reduced.den, aspect.num, aspect.den, 1 << 20);
  return reduced;
}

std::uint32_t square_pixel_width(std::uint32_t width, AVRational aspect) {
  if (aspect.num <= 0 || aspect.den <= 0 || aspect.num == aspect.den) return width;
  const double shown = static_cast<double>(width) * aspect.num / aspect.den;
  // A ratio that would make a picture wider than any the editor takes is a
  // broken header, not footage.
  if (!(shown < 65536.0)) return width;
  const auto even = static_cast<std::uint32_t>(std::lround(shown / 2.0)) * 2;
  return std::max<std::uint32_t>(even, 2);
}

}  // namespace tarvane::probe
