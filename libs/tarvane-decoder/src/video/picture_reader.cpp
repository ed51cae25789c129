#include "video/picture_reader.hpp"

#include <algorithm>

#include "tarvane/support/log.hpp"

namespace tarvane::decoder::video::detail {

namespace {

constexpr const char* kLogTarget = "tarvane_decoder::video::picture_reader";

// Keyframes read for the thumbnails and filmstrips of files without an
// index, kept per version of a file so that each strip of one does not read
// it again.
KeyframeIndexCache& packet_keyframe_cache() {
  static KeyframeIndexCache cache;
  return cache;
}

}  // namespace

std::expected<PictureReader, DecoderError> PictureReader::open(const std::filesystem::path& path,
                                                               const std::string& no_stream_text) {
  PictureReader reader;
  reader.path_ = path;
  auto input = open_media(path);
  if (!input) return std::unexpected(input.error());
  reader.format_ = std::move(*input);
  reader.stream_index_ =
      av_find_best_stream(reader.format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (reader.stream_index_ < 0) {
    return std::unexpected(DecoderError::unsupported(no_stream_text));
  }
  const AVStream& stream = reader.stream();
  reader.unindexed_ = avformat_index_get_entries_count(&stream) == 0;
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
  if (pending_) return std::move(pending_);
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
  pending_.reset();
  const KeyframeIndex* index = packet_keyframes();
  if (index == nullptr) return seek_demuxer(micros);
  const AVRational tb = stream().time_base;
  const std::int64_t target = av_rescale_q_rnd(micros, AVRational{1, 1'000'000}, tb,
                                               static_cast<AVRounding>(AV_ROUND_DOWN));
  const std::int64_t first = index->keyframes.front();
  const std::int64_t keyframe = index->keyframe_at_or_before(target).value_or(first);
  const auto micros_of = [&](std::int64_t ts) {
    return av_rescale_q(ts, tb, AVRational{1, 1'000'000});
  };
  // A seek by decoding time can land just past the keyframe, so decoding
  // starts at the next one: from the keyframe before it then.
  const std::int64_t latest = std::max(target, keyframe);
  if (keyframe != first) {
    if (seek_demuxer(micros_of(keyframe)) && lands_by(latest)) return true;
    const std::int64_t previous = *index->keyframe_at_or_before(keyframe - 1);
    if (previous != first && seek_demuxer(micros_of(previous)) && lands_by(latest)) return true;
  }
  // From the start of the file, which no seek by time may overshoot.
  pending_.reset();
  const bool moved = av_seek_frame(format_.get(), -1, 0, AVSEEK_FLAG_BYTE) >= 0;
  avcodec_flush_buffers(codec_.get());
  flushed_ = false;
  return moved || seek_demuxer(micros_of(keyframe));
}

std::optional<std::int64_t> PictureReader::keyframe_at_or_before(std::int64_t ts) {
  if (const KeyframeIndex* index = packet_keyframes()) return index->keyframe_at_or_before(ts);
  // Only a container's own index: a transport stream's demuxer fills this
  // one with every picture it passes while seeking, each marked a keyframe,
  // which is why such a file's keyframes come from its packets.
  AVStream& video = *format_->streams[stream_index_];
  const AVIndexEntry* entry =
      avformat_index_get_entry_from_timestamp(&video, ts, AVSEEK_FLAG_BACKWARD);
  if (entry == nullptr || (entry->flags & AVINDEX_KEYFRAME) == 0) return std::nullopt;
  return entry->timestamp;
}

bool PictureReader::seek_demuxer(std::int64_t micros) {
  pending_.reset();
  const int rc = avformat_seek_file(format_.get(), -1, INT64_MIN, micros, micros, 0);
  avcodec_flush_buffers(codec_.get());
  flushed_ = false;
  return rc >= 0;
}

bool PictureReader::lands_by(std::int64_t latest) {
  auto picture = next();
  if (!picture || !*picture) return false;
  const auto ts = frame_timestamp(**picture);
  pending_ = std::move(*picture);
  return !ts || *ts <= latest;
}

const KeyframeIndex* PictureReader::packet_keyframes() {
  if (!unindexed_) return nullptr;
  if (!keyframes_read_) {
    keyframes_read_ = true;
    auto index = packet_keyframe_cache().get(path_);
    if (index) {
      keyframes_ = std::move(*index);
    } else {
      support::logger(kLogTarget)
          ->debug("no keyframes read; seeking by time path={} error={}", path_.string(),
                  index.error().message());
    }
  }
  return keyframes_.get();
}

}  // namespace tarvane::decoder::video::detail
