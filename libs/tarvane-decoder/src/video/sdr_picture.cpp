#include "video/sdr_picture.hpp"

#include <fmt/format.h>

#include <string>
#include <utility>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace tarvane::decoder::video::detail {

namespace {

// zscale's names of the source's colour description; BT.2020, the HDR
// formats' own, where the stream does not say.
const char* transfer_name(int transfer) {
  return transfer == AVCOL_TRC_ARIB_STD_B67 ? "arib-std-b67" : "smpte2084";
}
const char* primaries_name(int primaries) {
  switch (primaries) {
    case AVCOL_PRI_BT709: return "709";
    case AVCOL_PRI_SMPTE432: return "smpte432";
    default: return "2020";
  }
}
const char* matrix_name(int matrix) {
  switch (matrix) {
    case AVCOL_SPC_BT709: return "709";
    case AVCOL_SPC_BT2020_CL: return "2020_cl";
    default: return "2020_ncl";
  }
}

struct InOutDeleter {
  void operator()(AVFilterInOut* io) const noexcept { avfilter_inout_free(&io); }
};
using InOutPtr = std::unique_ptr<AVFilterInOut, InOutDeleter>;

}  // namespace

bool is_hdr_transfer(int transfer) {
  return transfer == AVCOL_TRC_SMPTE2084 || transfer == AVCOL_TRC_ARIB_STD_B67;
}

bool is_hdr(const AVFrame& frame) { return is_hdr_transfer(frame.color_trc); }

SdrConverter::SdrConverter(SdrConverter&& other) noexcept
    : key_(other.key_),
      graph_(std::exchange(other.graph_, nullptr)),
      source_(std::exchange(other.source_, nullptr)),
      sink_(std::exchange(other.sink_, nullptr)) {}

SdrConverter& SdrConverter::operator=(SdrConverter&& other) noexcept {
  if (this != &other) {
    release();
    key_ = other.key_;
    graph_ = std::exchange(other.graph_, nullptr);
    source_ = std::exchange(other.source_, nullptr);
    sink_ = std::exchange(other.sink_, nullptr);
  }
  return *this;
}

SdrConverter::~SdrConverter() { release(); }

void SdrConverter::release() {
  avfilter_graph_free(&graph_);
  source_ = nullptr;
  sink_ = nullptr;
}

std::expected<void, DecoderError> SdrConverter::build(const Key& key) {
  release();
  graph_ = avfilter_graph_alloc();
  if (graph_ == nullptr) return std::unexpected(DecoderError::decode(AVERROR(ENOMEM)));
  // One thread: the decoder's own threads keep the cores busy.
  graph_->nb_threads = 1;
  const std::string source_args = fmt::format("video_size={}x{}:pix_fmt={}:time_base=1/1:pixel_aspect=1/1",
                                              key.width, key.height, key.format);
  if (const int rc = avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in",
                                                  source_args.c_str(), nullptr, graph_);
      rc < 0) {
    release();
    return std::unexpected(DecoderError::decode(rc));
  }
  if (const int rc =
          avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph_);
      rc < 0) {
    release();
    return std::unexpected(DecoderError::decode(rc));
  }
  // Linear light with SDR white at 203 nits and BT.709 primaries, then the
  // BT.709 transfer and matrix in limited range: the editor's own YUV.
  const std::string chain = fmt::format(
      "zscale=tin={}:pin={}:min={}:rin={}:t=linear:npl=203:p=709,format=gbrpf32le,"
      "zscale=tin=linear:pin=709:min=gbr:t=709:m=709:r=limited,format=yuv420p",
      transfer_name(key.transfer), primaries_name(key.primaries), matrix_name(key.matrix),
      key.range == AVCOL_RANGE_JPEG ? "full" : "limited");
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
  key_ = key;
  return {};
}

std::expected<FramePtr, DecoderError> SdrConverter::convert(const AVFrame& frame) {
  const Key key{frame.width, frame.height, frame.format, frame.color_trc, frame.color_primaries, frame.colorspace,
                frame.color_range};
  if (graph_ == nullptr || !(key == key_)) {
    if (auto built = build(key); !built) return std::unexpected(built.error());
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
  out->colorspace = AVCOL_SPC_BT709;
  out->color_primaries = AVCOL_PRI_BT709;
  out->color_trc = AVCOL_TRC_BT709;
  out->color_range = AVCOL_RANGE_MPEG;
  out->pts = frame.pts;
  out->pkt_dts = frame.pkt_dts;
  out->best_effort_timestamp = frame.best_effort_timestamp;
  return out;
}

}  // namespace tarvane::decoder::video::detail
