#include "tarvane/encoder/exporter.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "output_file.hpp"
#include "tarvane/av/av_ptr.hpp"
#include "tarvane/av/ffmpeg_init.hpp"
#include "tarvane/encoder/h264_encoder.hpp"
#include "tarvane/encoder/movie_note.hpp"
#include "tarvane/encoder/piece_join.hpp"
#include "tarvane/support/log.hpp"
#include "tarvane/support/temporary_files.hpp"
#include "tarvane/support/utf8.hpp"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

namespace tarvane::encoder {
namespace {

constexpr const char* kLogTarget = "tarvane_encoder::export";
constexpr std::int64_t kAudioBitRate = 192'000;

// An output context and the file it writes: closes the file (when opened) and
// frees the context.
struct OutputDeleter {
  void operator()(AVFormatContext* ctx) const noexcept {
    if (!ctx) return;
    if (ctx->pb && !(ctx->oformat->flags & AVFMT_NOFILE)) avio_closep(&ctx->pb);
    avformat_free_context(ctx);
  }
};
using OutputPtr = std::unique_ptr<AVFormatContext, OutputDeleter>;

struct AudioPart {
  av::CodecContextPtr context;
  int stream_index = 0;
  AVRational encoder_tb{1, 48'000};
  AVRational stream_tb{1, 48'000};
  int frame_size = 1024;
  std::vector<float> pending;
  std::int64_t samples_written = 0;
  std::int64_t start = 0;  // the first sample's place against the first picture
};

}  // namespace

struct Exporter::Impl {
  std::filesystem::path path;       // the destination
  std::filesystem::path temporary;  // what is written until finish() renames it
  OutputPtr output;
  av::CodecContextPtr video;
  const char* video_encoder = "";
  int video_stream = 0;
  AVRational video_encoder_tb{1, 1};
  AVRational video_stream_tb{1, 1};
  std::uint64_t frames_written = 0;  // pictures handed to the encoder
  // The first picture's number in the whole export, and the pictures handed
  // to the encoder as a piece's context (their packets are dropped).
  std::uint64_t first_number = 0;
  std::uint64_t context_before = 0;
  std::uint64_t kept_frames = UINT64_MAX;  // of a piece: the pictures written
  std::uint64_t keyframe_interval = 1;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  AVPixelFormat pix_fmt = AV_PIX_FMT_YUV420P;
  av::SwsContextPtr scaler;
  std::uint32_t scaler_width = 0;
  std::uint32_t scaler_height = 0;
  std::optional<AudioPart> audio;
  av::PacketPtr packet;
  // The pictures handed to the encoder, written over for every frame: the
  // encoder copies what it keeps, so a new picture a frame would only churn
  // the allocator.
  av::FramePtr input;
  av::FramePtr converted;
  bool finished = false;

  // `kept` as a writable picture of `format` and the size given, made anew
  // only when it has none of that shape or the encoder still holds it.
  std::expected<AVFrame*, EncoderError> input_frame(AVPixelFormat format, std::uint32_t w,
                                                    std::uint32_t h, av::FramePtr& kept);

  // Encodes a YUV 4:2:0 picture, scaled first when its size or format is not the
  // output's.
  std::expected<void, EncoderError> encode_picture(AVFrame& picture);
  std::expected<void, EncoderError> drain(AVCodecContext* ctx, int stream, AVRational encoder_tb,
                                          AVRational stream_tb);
  std::expected<void, EncoderError> encode_audio_frame(const float* interleaved, int samples);
  // The pictures the movie holds.
  [[nodiscard]] std::uint64_t frames_in_movie() const {
    return std::min(frames_written - std::min(frames_written, context_before), kept_frames);
  }
  // Frees the encoders and closes the file.
  void release() {
    input.reset();
    converted.reset();
    scaler.reset();
    audio.reset();
    video.reset();
    output.reset();
    packet.reset();
  }
  // Closes and removes the temporary file; the destination is never touched.
  void discard() noexcept {
    const bool had_file = output != nullptr;
    release();
    if (had_file) ::unlink(temporary.c_str());
  }
  std::expected<void, EncoderError> put_in_place();
  // A failure of the system on the output file names the destination.
  [[nodiscard]] EncoderError write_error(int av_error) const {
    return EncoderError::write(av_error, path.string());
  }
  // A failed muxer call: the output file's own error when writing it failed
  // (the muxer reports what the file said), else the muxer's.
  [[nodiscard]] EncoderError muxer_error(int rc) const {
    const int io = output && output->pb ? output->pb->error : 0;
    if (EncoderError::is_system_error(io)) return write_error(io);
    return EncoderError::muxer(rc);
  }
};

namespace {

std::expected<AudioPart, EncoderError> open_audio(AVFormatContext* output, std::uint32_t rate,
                                                  bool global_header) {
  if (rate == 0) return std::unexpected(EncoderError::unsupported("zero audio sample rate"));
  if (rate > INT_MAX) return std::unexpected(EncoderError::open(AVERROR(EINVAL)));
  const AVCodec* codec = avcodec_find_encoder_by_name("aac");
  if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (!codec) return std::unexpected(EncoderError::unsupported("no AAC encoder available"));
  AudioPart part;
  part.context.reset(avcodec_alloc_context3(codec));
  if (!part.context) return std::unexpected(EncoderError::open(AVERROR(ENOMEM)));
  AVCodecContext* ctx = part.context.get();
  ctx->sample_rate = static_cast<int>(rate);
  ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  if (int rc = av_channel_layout_copy(&ctx->ch_layout, &stereo); rc < 0)
    return std::unexpected(EncoderError::open(rc));
  ctx->time_base = AVRational{1, static_cast<int>(rate)};
  ctx->bit_rate = kAudioBitRate;
  if (global_header) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (int rc = avcodec_open2(ctx, codec, nullptr); rc < 0) return std::unexpected(EncoderError::open(rc));
  AVStream* stream = avformat_new_stream(output, nullptr);
  if (!stream) return std::unexpected(EncoderError::open(AVERROR(ENOMEM)));
  if (int rc = avcodec_parameters_from_context(stream->codecpar, ctx); rc < 0)
    return std::unexpected(EncoderError::open(rc));
  stream->time_base = ctx->time_base;
  part.stream_index = stream->index;
  part.encoder_tb = ctx->time_base;
  part.frame_size = ctx->frame_size > 0 ? ctx->frame_size : 1024;
  return part;
}

}  // namespace

std::expected<Exporter, EncoderError> Exporter::open(const std::filesystem::path& path,
                                                     const EncoderSettings& settings) {
  if (auto init = av::ensure_ffmpeg_initialised(); !init)
    return std::unexpected(EncoderError::open(init.error()));
  if (settings.width == 0 || settings.height == 0 || settings.width % 2 != 0 || settings.height % 2 != 0)
    return std::unexpected(EncoderError::unsupported("export dimensions must be non-zero and even"));
  if (settings.fps_num < 1 || settings.fps_den < 1)
    return std::unexpected(EncoderError::unsupported("export frame rate must be positive"));
  if (!support::is_valid_utf8(path.native())) return std::unexpected(EncoderError::unsupported("path is not valid UTF-8"));

  std::error_code ec;
  auto absolute = std::filesystem::absolute(path, ec).lexically_normal();
  if (ec || path.empty()) return std::unexpected(EncoderError::open(AVERROR(ENOENT)));
  // Through a symbolic link the file it points to is replaced, not the link.
  if (std::filesystem::is_symlink(absolute, ec)) {
    auto resolved = std::filesystem::weakly_canonical(absolute, ec);
    if (!ec) absolute = std::move(resolved);
  }
  // A folder there would refuse the renaming only after the last picture.
  if (std::filesystem::is_directory(absolute, ec))
    return std::unexpected(EncoderError::write(AVERROR(EISDIR), absolute.string()));
  // The renaming at the end would replace a file this user may not write:
  // refused as writing it in place would be.
  if (::faccessat(AT_FDCWD, absolute.c_str(), W_OK, AT_EACCESS) != 0 &&
      (errno == EACCES || errno == EPERM || errno == EROFS)) {
    return std::unexpected(EncoderError::write(AVERROR(errno), absolute.string()));
  }

  auto impl = std::make_unique<Impl>();
  impl->path = absolute;
  impl->temporary = support::sibling_temporary(absolute);
  impl->width = settings.width;
  impl->height = settings.height;
  impl->packet.reset(av_packet_alloc());
  if (!impl->packet) return std::unexpected(EncoderError::open(AVERROR(ENOMEM)));

  AVFormatContext* raw_output = nullptr;
  int rc = avformat_alloc_output_context2(&raw_output, nullptr, nullptr, absolute.c_str());
  if (rc < 0 || !raw_output) return std::unexpected(EncoderError::open(rc < 0 ? rc : AVERROR(EINVAL)));
  impl->output.reset(raw_output);
  AVFormatContext* output = raw_output;
  // Muxers that open files of their own (segments, playlists, image sequences)
  // could be steered by the name to write elsewhere: only single-file containers.
  if (output->oformat->flags & AVFMT_NOFILE)
    return std::unexpected(EncoderError::unsupported("export container must write a single file"));
  output->protocol_whitelist = av_strdup("file");
  if (!output->protocol_whitelist) return std::unexpected(EncoderError::open(AVERROR(ENOMEM)));
  {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    // The container still follows the destination's name (above); the bytes
    // go to the temporary file beside it.
    const std::string url = "file:" + impl->temporary.string();
    rc = avio_open2(&output->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) {
      return std::unexpected(EncoderError::is_system_error(rc) ? impl->write_error(rc)
                                                               : EncoderError::open(rc));
    }
  }
  // From here on a failure leaves the temporary file: the exporter removes it.
  Exporter exporter(std::move(impl));
  Impl& self = *exporter.impl_;
  auto fail = [&](EncoderError e) -> std::expected<Exporter, EncoderError> {
    exporter.abandon();
    return std::unexpected(std::move(e));
  };
  const bool global_header = (output->oformat->flags & AVFMT_GLOBALHEADER) != 0;

  VideoParams params{settings.width,    settings.height, settings.fps_num, settings.fps_den,
                     settings.bit_rate, settings.crf,    global_header};
  auto opened = open_h264_encoder(settings.prefer_hardware, params);
  if (!opened) return fail(opened.error());
  self.video = std::move(opened->context);
  self.video_encoder = opened->candidate.codec->name;
  self.pix_fmt = opened->candidate.pix_fmt;
  self.video_encoder_tb = self.video->time_base;

  AVStream* stream = avformat_new_stream(output, nullptr);
  if (!stream) return fail(EncoderError::open(AVERROR(ENOMEM)));
  if (rc = avcodec_parameters_from_context(stream->codecpar, self.video.get()); rc < 0)
    return fail(EncoderError::open(rc));
  stream->time_base = self.video->time_base;
  stream->avg_frame_rate = self.video->framerate;
  self.video_stream = stream->index;

  if (settings.audio) {
    auto audio = open_audio(output, settings.sample_rate, global_header);
    if (!audio) return fail(audio.error());
    self.audio = std::move(*audio);
    self.audio->start = std::min<std::int64_t>(settings.audio_start, 0);
  }

  const std::int64_t per_grid = (kKeyframeSeconds * settings.fps_num + settings.fps_den / 2) / settings.fps_den;
  self.keyframe_interval = static_cast<std::uint64_t>(std::max<std::int64_t>(per_grid, 1));
  if (settings.piece) {
    const EncoderSettings::Piece& piece = *settings.piece;
    self.context_before = std::min(piece.context_before, piece.first);
    self.first_number = piece.first - self.context_before;
    self.kept_frames = piece.end - piece.first;
  }
  // The note by which a later join knows the movie for one of this program's.
  const std::string note = settings.piece ? piece_note(*settings.piece) : std::string(kMovieNote);
  av_dict_set(&output->metadata, "comment", note.c_str(), 0);
  if (rc = avformat_write_header(output, nullptr); rc < 0) return fail(self.muxer_error(rc));
  self.video_stream_tb = output->streams[self.video_stream]->time_base;
  if (self.audio) self.audio->stream_tb = output->streams[self.audio->stream_index]->time_base;
  return exporter;
}

Exporter::Exporter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Exporter::Exporter(Exporter&&) noexcept = default;
Exporter& Exporter::operator=(Exporter&& other) noexcept {
  if (this != &other) {
    if (impl_ && !impl_->finished) impl_->discard();
    impl_ = std::move(other.impl_);
  }
  return *this;
}

Exporter::~Exporter() {
  // Without finish() the movie is incomplete: only its temporary file goes.
  if (impl_ && !impl_->finished) impl_->discard();
}

void Exporter::abandon() noexcept {
  if (!impl_ || impl_->finished) return;
  impl_->finished = true;
  impl_->discard();
}

std::expected<void, EncoderError> Exporter::Impl::put_in_place() {
  return encoder::put_in_place(temporary, path);
}

const std::filesystem::path& Exporter::path() const { return impl_->path; }

const char* Exporter::video_encoder_name() const { return impl_->video_encoder; }

std::expected<void, EncoderError> Exporter::Impl::drain(AVCodecContext* ctx, int stream,
                                                        AVRational encoder_tb, AVRational stream_tb) {
  while (true) {
    int rc = avcodec_receive_packet(ctx, packet.get());
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return {};
    if (rc < 0) return std::unexpected(EncoderError::encode(rc));
    // A piece's context pictures only shaped the encoder's choices.
    if (ctx == video.get() &&
        (packet->pts < 0 || static_cast<std::uint64_t>(packet->pts) >= kept_frames)) {
      av_packet_unref(packet.get());
      continue;
    }
    packet->stream_index = stream;
    av_packet_rescale_ts(packet.get(), encoder_tb, stream_tb);
    rc = av_interleaved_write_frame(output.get(), packet.get());
    av_packet_unref(packet.get());
    if (rc < 0) return std::unexpected(muxer_error(rc));
  }
}

std::expected<AVFrame*, EncoderError> Exporter::Impl::input_frame(AVPixelFormat format,
                                                                  std::uint32_t w, std::uint32_t h,
                                                                  av::FramePtr& kept) {
  if (kept && kept->format == format && kept->width == static_cast<int>(w) &&
      kept->height == static_cast<int>(h)) {
    if (int rc = av_frame_make_writable(kept.get()); rc < 0)
      return std::unexpected(EncoderError::encode(rc));
    return kept.get();
  }
  av::FramePtr frame(av_frame_alloc());
  if (!frame) return std::unexpected(EncoderError::encode(AVERROR(ENOMEM)));
  frame->format = format;
  frame->width = static_cast<int>(w);
  frame->height = static_cast<int>(h);
  if (int rc = av_frame_get_buffer(frame.get(), 32); rc < 0)
    return std::unexpected(EncoderError::encode(rc));
  kept = std::move(frame);
  return kept.get();
}

namespace {

// Zero and odd sizes are refused as well: 4:2:0 chroma of an odd size would
// not cover the picture.
bool planes_fit(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> y,
                std::span<const std::uint8_t> u, std::span<const std::uint8_t> v) {
  const std::uint64_t luma = static_cast<std::uint64_t>(width) * height;
  const std::uint64_t chroma = static_cast<std::uint64_t>(width / 2) * (height / 2);
  return width != 0 && height != 0 && width % 2 == 0 && height % 2 == 0 && width <= INT_MAX &&
         height <= INT_MAX && y.size() == luma && u.size() == chroma && v.size() == chroma;
}

// Lets go of what kept a plane lent to the encoder.
void let_go(void* owner, std::uint8_t* /*data*/) { delete static_cast<std::shared_ptr<const void>*>(owner); }

}  // namespace

std::expected<void, EncoderError> Exporter::write_video(std::uint32_t width, std::uint32_t height,
                                                        std::span<const std::uint8_t> y,
                                                        std::span<const std::uint8_t> u,
                                                        std::span<const std::uint8_t> v) {
  Impl& self = *impl_;
  if (self.finished) return std::unexpected(EncoderError::unsupported("export is already finished"));
  if (!planes_fit(width, height, y, u, v))
    return std::unexpected(EncoderError::unsupported(fmt::format("yuv plane sizes mismatch for {}x{}", width, height)));

  auto frame = self.input_frame(AV_PIX_FMT_YUV420P, width, height, self.input);
  if (!frame) return std::unexpected(frame.error());
  const std::span<const std::uint8_t> planes[3] = {y, u, v};
  for (int p = 0; p < 3; ++p) {
    const std::size_t row = p == 0 ? width : width / 2;
    const std::size_t rows = p == 0 ? height : height / 2;
    for (std::size_t r = 0; r < rows; ++r)
      std::memcpy((*frame)->data[p] + r * static_cast<std::size_t>((*frame)->linesize[p]),
                  planes[p].data() + r * row, row);
  }
  return self.encode_picture(**frame);
}

std::expected<void, EncoderError> Exporter::write_video(std::uint32_t width, std::uint32_t height,
                                                        std::span<const std::uint8_t> y,
                                                        std::span<const std::uint8_t> u,
                                                        std::span<const std::uint8_t> v,
                                                        std::shared_ptr<const void> owner) {
  Impl& self = *impl_;
  if (self.finished) return std::unexpected(EncoderError::unsupported("export is already finished"));
  if (!planes_fit(width, height, y, u, v))
    return std::unexpected(EncoderError::unsupported(fmt::format("yuv plane sizes mismatch for {}x{}", width, height)));

  av::FramePtr frame(av_frame_alloc());
  if (!frame) return std::unexpected(EncoderError::encode(AVERROR(ENOMEM)));
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = static_cast<int>(width);
  frame->height = static_cast<int>(height);
  const std::span<const std::uint8_t> planes[3] = {y, u, v};
  for (int p = 0; p < 3; ++p) {
    // Each plane's buffer keeps the owner; the encoder only reads it.
    auto* holder = new std::shared_ptr<const void>(owner);
    frame->buf[p] = av_buffer_create(const_cast<std::uint8_t*>(planes[p].data()), planes[p].size(), let_go, holder,
                                     AV_BUFFER_FLAG_READONLY);
    if (!frame->buf[p]) {
      delete holder;
      return std::unexpected(EncoderError::encode(AVERROR(ENOMEM)));
    }
    frame->data[p] = frame->buf[p]->data;
    frame->linesize[p] = static_cast<int>(p == 0 ? width : width / 2);
  }
  return self.encode_picture(*frame);
}

std::expected<void, EncoderError> Exporter::Impl::encode_picture(AVFrame& picture) {
  AVFrame* frame = &picture;
  const auto w = static_cast<std::uint32_t>(picture.width);
  const auto h = static_cast<std::uint32_t>(picture.height);
  if (w != width || h != height || pix_fmt != AV_PIX_FMT_YUV420P) {
    if (!scaler || scaler_width != w || scaler_height != h) {
      const int flags = (w == width && h == height) ? SWS_BILINEAR : SWS_AREA;
      scaler.reset(sws_getContext(static_cast<int>(w), static_cast<int>(h), AV_PIX_FMT_YUV420P,
                                  static_cast<int>(width), static_cast<int>(height), pix_fmt, flags, nullptr,
                                  nullptr, nullptr));
      if (!scaler) return std::unexpected(EncoderError::encode(AVERROR(EINVAL)));
      scaler_width = w;
      scaler_height = h;
    }
    auto out = input_frame(pix_fmt, width, height, converted);
    if (!out) return std::unexpected(out.error());
    if (int rc = sws_scale_frame(scaler.get(), *out, frame); rc < 0) return std::unexpected(EncoderError::encode(rc));
    frame = *out;
  }
  frame->color_range = AVCOL_RANGE_MPEG;
  frame->color_primaries = AVCOL_PRI_BT709;
  frame->color_trc = AVCOL_TRC_BT709;
  frame->colorspace = AVCOL_SPC_BT709;
  const std::uint64_t number = first_number + frames_written;
  frame->pts = static_cast<std::int64_t>(frames_written) - static_cast<std::int64_t>(context_before);
  // Keyframes on the whole export's grid, and where a piece's written
  // pictures begin and end.
  const bool key = number % keyframe_interval == 0 || frames_written == context_before ||
                   (kept_frames != UINT64_MAX && frames_written == context_before + kept_frames);
  frame->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
  if (int rc = avcodec_send_frame(video.get(), frame); rc < 0) return std::unexpected(EncoderError::encode(rc));
  ++frames_written;
  return drain(video.get(), video_stream, video_encoder_tb, video_stream_tb);
}

std::expected<void, EncoderError> Exporter::Impl::encode_audio_frame(const float* interleaved, int samples) {
  AudioPart& a = *audio;
  av::FramePtr frame(av_frame_alloc());
  if (!frame) return std::unexpected(EncoderError::encode(AVERROR(ENOMEM)));
  frame->format = AV_SAMPLE_FMT_FLTP;
  frame->nb_samples = samples;
  frame->sample_rate = a.context->sample_rate;
  if (int rc = av_channel_layout_copy(&frame->ch_layout, &a.context->ch_layout); rc < 0)
    return std::unexpected(EncoderError::encode(rc));
  if (int rc = av_frame_get_buffer(frame.get(), 0); rc < 0) return std::unexpected(EncoderError::encode(rc));
  auto* left = reinterpret_cast<float*>(frame->data[0]);
  auto* right = reinterpret_cast<float*>(frame->data[1]);
  for (int i = 0; i < samples; ++i) {
    left[i] = interleaved[2 * i];
    right[i] = interleaved[2 * i + 1];
  }
  frame->pts = a.start + a.samples_written;
  a.samples_written += samples;
  if (int rc = avcodec_send_frame(a.context.get(), frame.get()); rc < 0)
    return std::unexpected(EncoderError::encode(rc));
  return drain(a.context.get(), a.stream_index, a.encoder_tb, a.stream_tb);
}

std::expected<void, EncoderError> Exporter::write_audio(std::span<const float> samples) {
  Impl& self = *impl_;
  if (self.finished) return std::unexpected(EncoderError::unsupported("export is already finished"));
  if (!self.audio) return std::unexpected(EncoderError::unsupported("export was created without an audio track"));
  if (samples.size() % 2 != 0)
    return std::unexpected(EncoderError::unsupported("audio buffer is not whole interleaved stereo frames"));
  AudioPart& a = *self.audio;
  a.pending.insert(a.pending.end(), samples.begin(), samples.end());
  const std::size_t whole = static_cast<std::size_t>(a.frame_size) * 2;
  std::size_t done = 0;
  std::expected<void, EncoderError> result;
  while (a.pending.size() - done >= whole) {
    result = self.encode_audio_frame(a.pending.data() + done, a.frame_size);
    done += whole;
    if (!result) break;
  }
  a.pending.erase(a.pending.begin(), a.pending.begin() + static_cast<std::ptrdiff_t>(done));
  return result;
}

std::expected<ExportStats, EncoderError> Exporter::finish() {
  Impl& self = *impl_;
  const ExportStats stats{self.frames_in_movie(), self.width, self.height};
  if (self.finished) return stats;
  self.finished = true;
  auto run = [&]() -> std::expected<void, EncoderError> {
    if (int rc = avcodec_send_frame(self.video.get(), nullptr); rc < 0)
      return std::unexpected(EncoderError::encode(rc));
    if (auto d = self.drain(self.video.get(), self.video_stream, self.video_encoder_tb, self.video_stream_tb); !d)
      return d;
    if (self.audio) {
      AudioPart& a = *self.audio;
      if (!a.pending.empty()) {
        if (auto e = self.encode_audio_frame(a.pending.data(), static_cast<int>(a.pending.size() / 2)); !e) return e;
        a.pending.clear();
      }
      if (int rc = avcodec_send_frame(a.context.get(), nullptr); rc < 0)
        return std::unexpected(EncoderError::encode(rc));
      if (auto d = self.drain(a.context.get(), a.stream_index, a.encoder_tb, a.stream_tb); !d) return d;
    }
    if (int rc = av_write_trailer(self.output.get()); rc < 0)
      return std::unexpected(self.muxer_error(rc));
    // A write error met while closing the file is a failed export too.
    if (int rc = avio_closep(&self.output->pb); rc < 0) {
      return std::unexpected(EncoderError::is_system_error(rc) ? self.write_error(rc)
                                                               : EncoderError::muxer(rc));
    }
    return self.put_in_place();
  };
  auto result = run();
  if (!result) {
    self.discard();
    return std::unexpected(result.error());
  }
  self.release();
  support::logger(kLogTarget)->debug("exported timeline frames={} width={} height={}", stats.frames, stats.width, stats.height);
  return stats;
}

}  // namespace tarvane::encoder
