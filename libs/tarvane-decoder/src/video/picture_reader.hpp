#pragma once
// A software decoder over one file's best video stream, for the one-shot
// pictures (still images, thumbnails, filmstrips).

#include <expected>
#include <filesystem>
#include <string>

#include "tarvane/decoder/decoder_error.hpp"
#include "tarvane/probe/display_orientation.hpp"
#include "tarvane/probe/open_input.hpp"
#include "tarvane/probe/pixel_aspect.hpp"
#include "video/media_input.hpp"

namespace tarvane::decoder::video::detail {

class PictureReader {
 public:
  // Opens the file and a decoder for its best video stream; `no_stream_text`
  // is the Unsupported text when the file has none. No hardware device and no
  // threading options.
  [[nodiscard]] static std::expected<PictureReader, DecoderError> open(
      const std::filesystem::path& path, const std::string& no_stream_text);

  // The next decoded picture, reading and sending packets as needed and
  // sending the end-of-stream flush once at end of file; null at the end.
  [[nodiscard]] std::expected<FramePtr, DecoderError> next();

  // Seeks to `micros` (avformat_seek_file on stream -1); false when refused.
  // The decoder is flushed and the end state cleared either way.
  bool seek(std::int64_t micros);

  // How a picture this reader gave is turned upright.
  [[nodiscard]] probe::Orientation orientation(const AVFrame& picture) const {
    return probe::picture_orientation(*format_, stream(), picture);
  }

  // How wide the stored pixels of its pictures are shown: the stream's ratio
  // for a video, square for a still image (whose header's pixel density
  // viewers do not follow).
  [[nodiscard]] AVRational pixel_aspect() const {
    return probe::is_still_picture(*format_) ? AVRational{1, 1}
                                             : probe::stream_pixel_aspect(stream());
  }

  [[nodiscard]] AVFormatContext& format() { return *format_; }
  [[nodiscard]] const AVStream& stream() const { return *format_->streams[stream_index_]; }

 private:
  PictureReader() = default;
  FormatContextPtr format_;
  CodecContextPtr codec_;
  int stream_index_ = -1;
  bool flushed_ = false;
};

}  // namespace tarvane::decoder::video::detail
