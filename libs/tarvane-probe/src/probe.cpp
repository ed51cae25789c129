#include "tarvane/probe/probe.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "cut_short.hpp"
#include "declared_picture_size.hpp"
#include "tarvane/av/av_ptr.hpp"
#include "tarvane/probe/display_orientation.hpp"
#include "tarvane/probe/open_input.hpp"
#include "tarvane/probe/pixel_aspect.hpp"
#include "tarvane/support/utf8.hpp"

namespace tarvane::probe {

namespace {

constexpr Rational kMillisecondRate{1000, 1};
constexpr std::int64_t kStillImageMillis = 5000;

std::unexpected<ProbeError> from_open_error(const OpenInputError& error) {
  if (error.kind == OpenInputError::Kind::InvalidPath) {
    return std::unexpected(ProbeError::invalid_path());
  }
  return std::unexpected(ProbeError::open(error.av_error));
}

// Opens a decoder for the stream so that the reported size is the decoder's.
std::expected<av::CodecContextPtr, ProbeError> open_video_decoder(const AVStream& stream) {
  const AVCodec* decoder = avcodec_find_decoder(stream.codecpar->codec_id);
  av::CodecContextPtr ctx(avcodec_alloc_context3(decoder));
  if (!ctx) {
    return std::unexpected(ProbeError::open(AVERROR(ENOMEM)));
  }
  if (const int rc = avcodec_parameters_to_context(ctx.get(), stream.codecpar); rc < 0) {
    return std::unexpected(ProbeError::open(rc));
  }
  if (const int rc = avcodec_open2(ctx.get(), decoder, nullptr); rc < 0) {
    return std::unexpected(ProbeError::open(rc));
  }
  return ctx;
}

// The first picture of a still image: only a decoded picture carries the
// photo's EXIF orientation. Null when none decodes.
av::FramePtr first_picture(AVFormatContext& input, int stream_index, AVCodecContext& decoder) {
  av::FramePtr frame(av_frame_alloc());
  av::PacketPtr packet(av_packet_alloc());
  if (!frame || !packet) return nullptr;
  bool flushed = false;
  for (;;) {
    const int rc = avcodec_receive_frame(&decoder, frame.get());
    if (rc >= 0) return frame;
    if (rc != AVERROR(EAGAIN) || flushed) return nullptr;
    const int read = av_read_frame(&input, packet.get());
    if (read < 0) {
      flushed = true;
      avcodec_send_packet(&decoder, nullptr);
      continue;
    }
    if (packet->stream_index == stream_index) avcodec_send_packet(&decoder, packet.get());
    av_packet_unref(packet.get());
  }
}

std::string codec_name(const AVStream& stream) {
  const AVCodec* decoder = avcodec_find_decoder(stream.codecpar->codec_id);
  return decoder != nullptr ? decoder->name : "unknown";
}

std::int64_t positive_or_zero(std::int64_t value) { return value > 0 ? value : 0; }

// ⌊duration_us × num ÷ (den × 1,000,000)⌋ without overflow, capped at INT64_MAX.
std::int64_t frames_in(std::int64_t duration_us, Rational rate) {
  if (duration_us <= 0) return 0;
  const auto numerator =
      static_cast<unsigned __int128>(duration_us) * static_cast<unsigned __int128>(rate.num);
  const auto denominator =
      static_cast<unsigned __int128>(rate.den) * static_cast<unsigned __int128>(1'000'000);
  const auto frames = numerator / denominator;
  constexpr auto cap = static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(std::min(frames, cap));
}

// Whether the file holds a packet of the stream: one that records no length
// may still hold pictures or sound (a live recording), and one of a length
// may hold none (a recording stopped before its first sample).
bool holds_packet(AVFormatContext& input, int stream_index) {
  av::PacketPtr packet(av_packet_alloc());
  if (!packet) return true;  // unknown: the length decides, as before
  while (av_read_frame(&input, packet.get()) >= 0) {
    const bool found = packet->stream_index == stream_index;
    av_packet_unref(packet.get());
    if (found) return true;
  }
  return false;
}

bool is_too_large(PictureSize size) {
  return size.width > kMaxImageSide || size.height > kMaxImageSide ||
         std::uint64_t{size.width} * size.height > kMaxImagePixels;
}

std::unexpected<ProbeError> too_large(PictureSize size) {
  return std::unexpected(ProbeError::unsupported(fmt::format(
      "image is {} \u00d7 {} pixels, larger than the editor takes (at most {} megapixels and "
      "{} pixels a side)",
      size.width, size.height, kMaxImagePixels / 1'000'000, kMaxImageSide)));
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) {
             return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
           };
           return lower(x) == lower(y);
         });
}

// The refusal of a file whose index lists `stream`'s pictures or sound past
// its last byte, with where what is there ends; none for a whole file.
std::optional<ProbeError> cut_short(AVFormatContext& input, AVStream& stream, const char* ends) {
  const std::optional<double> readable = listed_beyond_end(input, stream);
  if (!readable) return std::nullopt;
  const double whole = static_cast<double>(positive_or_zero(input.duration)) / AV_TIME_BASE;
  return ProbeError::cut_short(fmt::format("{} at {:.1f} s of {:.1f} s", ends, *readable, whole),
                               *readable);
}

}  // namespace

std::optional<ProbeError> cut_short_refusal(const std::filesystem::path& path) {
  auto opened = open_input(path, StreamInfo::HeaderOnly);
  if (!opened) return std::nullopt;
  AVFormatContext& input = **opened;
  if (is_still_picture(input)) return std::nullopt;
  const int pictures = av_find_best_stream(&input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (pictures >= 0 && (input.streams[pictures]->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0)
    return cut_short(input, *input.streams[pictures], "its pictures end");
  const int sound = av_find_best_stream(&input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (sound >= 0) return cut_short(input, *input.streams[sound], "its sound ends");
  return std::nullopt;
}

bool is_image_path(const std::filesystem::path& path) {
  const std::string ext = path.extension().native();
  if (ext.size() < 2 || !support::is_valid_utf8(path.extension().native())) return false;
  const std::string_view bare = std::string_view(ext).substr(1);
  for (std::string_view image : {"png", "jpg", "jpeg", "webp"}) {
    if (ascii_iequals(bare, image)) return true;
  }
  return false;
}

std::expected<MediaInfo, ProbeError> probe(const std::filesystem::path& path) {
  auto opened = open_input(path);
  if (!opened) {
    return from_open_error(opened.error());
  }
  AVFormatContext* input = opened->get();

  // What the file holds decides, not its name: a PNG renamed to .mp4 is still
  // a picture, and an MP4 renamed to .png still a video.
  if (is_still_picture(*input)) {
    const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
      return std::unexpected(ProbeError::unsupported("image file has no decodable picture"));
    }
    const AVStream& stream = *input->streams[index];
    auto decoder = open_video_decoder(stream);
    if (!decoder) return std::unexpected(decoder.error());
    if ((*decoder)->width <= 0 || (*decoder)->height <= 0) {
      // FFmpeg drops the size of a picture it cannot decode: the header tells.
      const auto declared = declared_picture_size(path);
      if (declared && is_too_large(*declared)) return too_large(*declared);
      // FFmpeg's WebP reader takes the first picture of an animation and its
      // decoder decodes none.
      if (declares_animation(path)) {
        return std::unexpected(ProbeError::refused("Tarvane doesn't open animated WebP pictures"));
      }
      return std::unexpected(ProbeError::unsupported("zero image dimensions"));
    }
    const auto width = static_cast<std::uint32_t>((*decoder)->width);
    const auto height = static_cast<std::uint32_t>((*decoder)->height);
    if (is_too_large({width, height})) return too_large({width, height});
    Orientation orientation;
    if (const av::FramePtr picture = first_picture(*input, index, **decoder)) {
      orientation = picture_orientation(*input, stream, *picture);
    }
    return MediaInfo{
        .codec = codec_name(stream),
        .frame_rate = kMillisecondRate,
        .duration = kStillImageMillis,
        .width = orientation.shown_width(width, height),
        .height = orientation.shown_height(width, height),
        .has_audio = false,
        .is_image = true,
    };
  }

  bool has_audio = false;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    if (input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) has_audio = true;
  }

  const int index = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const bool album_art =
      index >= 0 && (input->streams[index]->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
  if (index < 0 || album_art) {
    if (!has_audio) {
      return std::unexpected(ProbeError::unsupported("no video or audio stream found"));
    }
    const int sound = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (sound >= 0) {
      if (auto cut = cut_short(*input, *input->streams[sound], "its sound ends"))
        return std::unexpected(*cut);
    }
    const std::int64_t millis = positive_or_zero(input->duration) / 1000;
    // A header can promise a length no sound follows (a download stopped
    // right after it).
    if (sound >= 0 && !holds_packet(*input, sound))
      return std::unexpected(ProbeError::refused("the file holds no sound"));
    return MediaInfo{
        .codec = "none",
        .frame_rate = kMillisecondRate,
        .duration = millis,
        .width = 0,
        .height = 0,
        .has_audio = true,
        .is_image = false,
    };
  }

  AVStream& stream = *input->streams[index];
  if (stream.codecpar->codec_type != AVMEDIA_TYPE_VIDEO) {
    return std::unexpected(ProbeError::unsupported("best stream is not video"));
  }
  if (auto cut = cut_short(*input, stream, "its pictures end")) return std::unexpected(*cut);
  // AVI stores only the order pictures are decoded in: of a codec that
  // reorders them (DivX, Xvid, H.264 with B-pictures) no picture's time can be
  // told before it is decoded, so a cut or a seek could land a picture or two
  // off. Its camera codecs (DV, Motion JPEG) do not reorder.
  if (std::string_view(input->iformat->name) == "avi" && stream.codecpar->video_delay > 0) {
    return std::unexpected(ProbeError::unsupported(
        "its pictures are stored out of order in AVI (as DivX and Xvid write them)"));
  }
  auto decoder = open_video_decoder(stream);
  if (!decoder) return std::unexpected(decoder.error());
  if ((*decoder)->width <= 0 || (*decoder)->height <= 0) {
    return std::unexpected(ProbeError::unsupported("zero video dimensions"));
  }
  Rational rate{stream.avg_frame_rate.num, stream.avg_frame_rate.den};
  if (rate.num <= 0 || rate.den <= 0) {
    rate = Rational{24, 1};
  }
  const std::int64_t frames = frames_in(input->duration, rate);
  if (frames == 0 && !holds_packet(*input, index))
    return std::unexpected(ProbeError::refused("the file holds no pictures"));
  // The size as shown: square pixels, turned upright.
  const auto width = square_pixel_width(static_cast<std::uint32_t>((*decoder)->width),
                                        stream_pixel_aspect(stream));
  const auto height = static_cast<std::uint32_t>((*decoder)->height);
  const Orientation orientation = stream_orientation(stream);
  return MediaInfo{
      .codec = codec_name(stream),
      .frame_rate = rate,
      .duration = frames,
      .width = orientation.shown_width(width, height),
      .height = orientation.shown_height(width, height),
      .has_audio = has_audio,
      .is_image = false,
  };
}

}  // namespace tarvane::probe
