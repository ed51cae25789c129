#include "video/picture_filter.hpp"

#include <fmt/format.h>

#include <memory>
#include <utility>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace tarvane::decoder::video::detail {

namespace {

struct InOutDeleter {
  void operator()(AVFilterInOut* io) const noexcept { avfilter_inout_free(&io); }
};
using InOutPtr = std::unique_ptr<AVFilterInOut, InOutDeleter>;

}  // namespace

PictureFilter::PictureFilter(PictureFilter&& other) noexcept
    : chain_(std::move(other.chain_)),
      width_(other.width_),
      height_(other.height_),
      format_(other.format_),
      graph_(std::exchange(other.graph_, nullptr)),
      source_(std::exchange(other.source_, nullptr)),
      sink_(std::exchange(other.sink_, nullptr)) {}

PictureFilter& PictureFilter::operator=(PictureFilter&& other) noexcept {
  if (this != &other) {
    release();
    chain_ = std::move(other.chain_);
    width_ = other.width_;
    height_ = other.height_;
    format_ = other.format_;
    graph_ = std::exchange(other.graph_, nullptr);
    source_ = std::exchange(other.source_, nullptr);
    sink_ = std::exchange(other.sink_, nullptr);
  }
  return *this;
}

PictureFilter::~PictureFilter() { release(); }

void PictureFilter::release() {
  avfilter_graph_free(&graph_);
  source_ = nullptr;
  sink_ = nullptr;
}

std::expected<void, DecoderError> PictureFilter::build(const AVFrame& frame,
                                                       const std::string& chain) {
  release();
  graph_ = avfilter_graph_alloc();
  if (graph_ == nullptr) return std::unexpected(DecoderError::decode(AVERROR(ENOMEM)));
  // One thread: the decoder's own threads keep the cores busy.
  graph_->nb_threads = 1;
  const std::string source_args =
      fmt::format("video_size={}x{}:pix_fmt={}:time_base=1/1:pixel_aspect=1/1", frame.width,
                  frame.height, frame.format);
  if (const int rc = avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in",
                                                  source_args.c_str(), nullptr, graph_);
      rc < 0) {
    release();
    return std::unexpected(DecoderError::decode(rc));
  }
  if (const int rc = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out",
                                                  nullptr, nullptr, graph_);
      rc < 0) {
    release();
    return std::unexpected(DecoderError::decode(rc));
  }
  InOutPtr outputs(avfilter_inout_alloc());
  InOutPtr inputs(avfilter_inout_alloc());
  if (!outputs || !inputs) {
    release();
    return std::unexpected(DecoderError::decode(AVERROR(ENOMEM)));
  }
  outputs->name = av_strdup("in");
  outputs->filter_ctx = source_;
  inputs->name = av_strdup("out");
  inputs->filter_ctx = sink_;
  AVFilterInOut* in = inputs.release();
  AVFilterInOut* out = outputs.release();
  const int parsed = avfilter_graph_parse_ptr(graph_, chain.c_str(), &in, &out, nullptr);
  avfilter_inout_free(&in);
  avfilter_inout_free(&out);
  if (parsed < 0) {
    release();
    return std::unexpected(DecoderError::decode(parsed));
  }
  if (const int rc = avfilter_graph_config(graph_, nullptr); rc < 0) {
    release();
    return std::unexpected(DecoderError::decode(rc));
  }
  chain_ = chain;
  width_ = frame.width;
  height_ = frame.height;
  format_ = frame.format;
  return {};
}

std::expected<FramePtr, DecoderError> PictureFilter::run(const AVFrame& frame,
                                                         const std::string& chain) {
  if (graph_ == nullptr || chain != chain_ || frame.width != width_ || frame.height != height_ ||
      frame.format != format_) {
    if (auto built = build(frame, chain); !built) return std::unexpected(built.error());
  }
  FramePtr in(av_frame_clone(&frame));
  FramePtr out(av_frame_alloc());
  if (!in || !out) return std::unexpected(DecoderError::decode(AVERROR(ENOMEM)));
  if (const int rc = av_buffersrc_add_frame(source_, in.get()); rc < 0) {
    release();
    return std::unexpected(DecoderError::decode(rc));
  }
  if (const int rc = av_buffersink_get_frame(sink_, out.get()); rc < 0) {
    release();
    return std::unexpected(DecoderError::decode(rc));
  }
  out->pts = frame.pts;
  out->pkt_dts = frame.pkt_dts;
  out->best_effort_timestamp = frame.best_effort_timestamp;
  return out;
}

}  // namespace tarvane::decoder::video::detail
