#pragma once
// A software decoder over one file's best video stream, for the one-shot
// pictures (still images, thumbnails, filmstrips).

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tarvane/decoder/decoder_error.hpp"
#include "tarvane/decoder/video/keyframe_index.hpp"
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

  // Seeks to the keyframe at or before `micros` (stream time in
  // microseconds; the first keyframe for a time before it), so that the next
  // picture is at or before `micros` where one is; false when refused.
  // The decoder is flushed and the end state cleared either way. A file
  // without an index of its own (a transport stream) is sought through the
  // keyframes read from its packets, as the player seeks it: a seek by time
  // there lands on any picture, and one not a keyframe decodes to nothing
  // until the next keyframe.
  bool seek(std::int64_t micros);

  // The last keyframe at or before `ts` (in the stream's time base), as far
  // as the container's index or the packets read for a seek tell.
  [[nodiscard]] std::optional<std::int64_t> keyframe_at_or_before(std::int64_t ts);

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
  // The demuxer's seek to `micros`, the decoder flushed.
  bool seek_demuxer(std::int64_t micros);
  // Decodes the picture after a seek, kept for next(); whether it lies at or
  // before `latest`.
  bool lands_by(std::int64_t latest);
  // The keyframes read from the file's packets, once, for a container
  // without an index; null for one with its own, or when they cannot be read.
  const KeyframeIndex* packet_keyframes();

  std::filesystem::path path_;
  FormatContextPtr format_;
  CodecContextPtr codec_;
  int stream_index_ = -1;
  bool flushed_ = false;
  // The container had no index entries for the stream when opened.
  bool unindexed_ = false;
  bool keyframes_read_ = false;
  std::shared_ptr<const KeyframeIndex> keyframes_;
  // The picture decoded by a seek, given by the next call of next().
  FramePtr pending_;
};

}  // namespace tarvane::decoder::video::detail
