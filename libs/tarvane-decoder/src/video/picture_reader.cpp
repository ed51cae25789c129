#include "video/picture_reader.hpp"

namespace tarvane::decoder::video::detail {

std::expected<PictureReader, DecoderError> PictureReader::open(const std::filesystem::path& path,
                                                               const std::string& no_stream_text) {
  PictureReader reader;
  auto input = open_media(path);
  if (!input) return std::unexpected(input.error());
  reader.format_ = std::move(*input);
  reader.stream_index_ =
      av_find_best_stream(reader.format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (reader.stream_index_ < 0) {
    return std::unexpected(DecoderError::unsupported(no_stream_text));
  }
  const AVStream& stream = reader.stream();
  auto codec = make_codec_context(stream);
  if (!codec) return std::unexpected(codec.error());
  reader.codec_ = std::move(*codec);
  const AVCodec* decoder = avcodec_find_decoder(stream.codecpar->codec_id);
  if (decoder == nullptr) return std::unexpected(DecoderError::open(AVERROR_DECODER_NOT_FOUND));
  if (const int rc = avcodec_open2(reader.codec_.get(), decoder, nullptr); rc < 0) {
    return std::unexpected(DecoderError::open(rc));
  }
  return reader;
}

std::expected<FramePtr, DecoderError> PictureReader::next() {
  FramePtr frame(av_frame_alloc());
  PacketPtr packet(av_packet_alloc());
  if (!frame || !packet) return std::unexpected(DecoderError::decode(AVERROR(ENOMEM)));
  for (;;) {
    const int rc = avcodec_receive_frame(codec_.get(), frame.get());
    if (rc >= 0) return frame;
    if (rc == AVERROR_EOF) return FramePtr{};
    if (rc != AVERROR(EAGAIN)) return std::unexpected(DecoderError::decode(rc));
    if (flushed_) return FramePtr{};
    for (;;) {
      const int read = av_read_frame(format_.get(), packet.get());
      if (read == AVERROR_EOF) {
        flushed_ = true;
        if (const int sent = avcodec_send_packet(codec_.get(), nullptr); sent < 0) {
          return std::unexpected(DecoderError::decode(sent));
        }
        break;
      }
      if (read < 0) return std::unexpected(DecoderError::demux(read));
      if (packet->stream_index != stream_index_) {
        av_packet_unref(packet.get());
        continue;
      }
      const int sent = avcodec_send_packet(codec_.get(), packet.get());
      av_packet_unref(packet.get());
      if (sent < 0) return std::unexpected(DecoderError::decode(sent));
      break;
    }
  }
}

bool PictureReader::seek(std::int64_t micros) {
  const int rc = avformat_seek_file(format_.get(), -1, INT64_MIN, micros, micros, 0);
  avcodec_flush_buffers(codec_.get());
  flushed_ = false;
  return rc >= 0;
}

}  // namespace tarvane::decoder::video::detail
