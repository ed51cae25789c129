// The reference the preview benchmarks measure the engine against: a small
// libav program getting a video file's picture at an instant to a given size
// as RGBA (seek to the keyframe before, decode up to the instant with one
// frame thread per core, scale with libswscale). Shared by
// preview_frame_bench and window_seek_job so that both anchors are the same.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tarvane/av/av_ptr.hpp"

namespace tarvane::bench {

// One open input and decoder, asked for frames by time.
class LibavFrames {
 public:
  // Opens the file and its decoder (a failure shows as frame_at failing).
  // `skip`: pictures shown before the instant that no other picture refers
  // to are not decoded, as the engine does.
  LibavFrames(const std::string& path, bool skip) : skip_(skip) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return;
    format_.reset(raw);
    if (avformat_find_stream_info(format_.get(), nullptr) < 0) return;
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_ < 0) return;
    codec_.reset(avcodec_alloc_context3(decoder));
    avcodec_parameters_to_context(codec_.get(), format_->streams[stream_]->codecpar);
    codec_->thread_count = 0;  // one thread per core
    codec_->thread_type = FF_THREAD_FRAME;
    if (avcodec_open2(codec_.get(), decoder, nullptr) < 0) codec_.reset();
  }

  // The frame shown at `seconds`, scaled to width × height RGBA.
  bool frame_at(double seconds, int width, int height, std::vector<std::uint8_t>& rgba) {
    if (!codec_) return false;
    const AVRational base = format_->streams[stream_]->time_base;
    const auto target = static_cast<std::int64_t>(seconds * base.den / base.num);
    if (av_seek_frame(format_.get(), stream_, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(codec_.get());
    av::PacketPtr packet(av_packet_alloc());
    av::FramePtr frame(av_frame_alloc());
    bool draining = false;
    for (;;) {
      const int got = avcodec_receive_frame(codec_.get(), frame.get());
      if (got == 0) {
        ++decoded;
        if (frame->best_effort_timestamp + frame->pkt_duration > target) break;
        continue;
      }
      if (got != AVERROR(EAGAIN) || draining) return false;
      if (av_read_frame(format_.get(), packet.get()) < 0) {
        draining = true;
        avcodec_send_packet(codec_.get(), nullptr);
        continue;
      }
      if (packet->stream_index == stream_) {
        const bool before = skip_ && packet->pts != AV_NOPTS_VALUE && packet->pts < target;
        codec_->skip_frame = before ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
        avcodec_send_packet(codec_.get(), packet.get());
      }
      av_packet_unref(packet.get());
    }
    scaler_ = sws_getCachedContext(scaler_, frame->width, frame->height,
                                   static_cast<AVPixelFormat>(frame->format), width, height,
                                   AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    std::uint8_t* planes[1] = {rgba.data()};
    const int strides[1] = {width * 4};
    return sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, strides) ==
           height;
  }

  ~LibavFrames() { sws_freeContext(scaler_); }
  // Pictures the decoder has handed out.
  std::uint64_t decoded = 0;
  LibavFrames(const LibavFrames&) = delete;
  LibavFrames& operator=(const LibavFrames&) = delete;

 private:
  bool skip_ = false;
  av::FormatContextPtr format_;
  av::CodecContextPtr codec_;
  int stream_ = -1;
  SwsContext* scaler_ = nullptr;
};

}  // namespace tarvane::bench
