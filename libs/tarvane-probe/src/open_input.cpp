#include "tarvane/probe/open_input.hpp"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tarvane/av/ffmpeg_init.hpp"
#include "tarvane/support/utf8.hpp"

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

namespace tarvane::probe {

namespace {

// The single-picture reader for a file that starts with a PNG, JPEG or WebP
// signature; null for anything else.
const AVInputFormat* still_picture_format(const std::filesystem::path& path) {
  std::array<char, 12> head{};
  std::ifstream in(path, std::ios::binary);
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  const auto got = static_cast<std::size_t>(in.gcount());
  const auto starts_with = [&](std::string_view magic, std::size_t at = 0) {
    return got >= at + magic.size() && std::memcmp(head.data() + at, magic.data(), magic.size()) == 0;
  };
  if (starts_with("\x89PNG\r\n\x1a\n")) return av_find_input_format("png_pipe");
  if (starts_with("\xff\xd8\xff")) return av_find_input_format("jpeg_pipe");
  if (starts_with("RIFF") && starts_with("WEBP", 8)) return av_find_input_format("webp_pipe");
  return nullptr;
}

std::unexpected<OpenInputError> open_failure(int av_error) {
  return std::unexpected(OpenInputError{OpenInputError::Kind::Open, av_error});
}

}  // namespace

std::optional<std::string> unopened_format(const std::filesystem::path& path) {
  // As much as FFmpeg itself looks at first, with the zeroed padding it wants.
  constexpr std::size_t kHead = 1 << 20;
  std::vector<unsigned char> head(kHead + AVPROBE_PADDING_SIZE, 0);
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(kHead));
  const auto got = static_cast<int>(in.gcount());
  if (got <= 0) return std::nullopt;
  // No name: the content alone decides, as when the file is opened.
  AVProbeData data{};
  data.filename = "";
  data.buf = head.data();
  data.buf_size = got;
  int score = AVPROBE_SCORE_RETRY;
  const AVInputFormat* format = av_probe_input_format2(&data, 1, &score);
  if (format == nullptr || format->name == nullptr) return std::nullopt;
  const std::string whitelist(kImportFormatWhitelist);
  if (av_match_list(format->name, whitelist.c_str(), ',') != 0) return std::nullopt;
  const std::string_view name = format->name;
  if (name.ends_with("_pipe")) {
    std::string stem(name.substr(0, name.size() - 5));
    for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return stem + " image";
  }
  const std::string_view long_name = format->long_name != nullptr ? format->long_name : name;
  return std::string(long_name.substr(0, long_name.find(" (")));
}

bool is_still_picture(const AVFormatContext& input) {
  if (input.iformat == nullptr) return false;
  const std::string_view name = input.iformat->name;
  return name == "png_pipe" || name == "jpeg_pipe" || name == "webp_pipe";
}

std::expected<av::FormatContextPtr, OpenInputError> open_input(const std::filesystem::path& path,
                                                               StreamInfo info) {
  if (auto init = av::ensure_ffmpeg_initialised(); !init) {
    return std::unexpected(OpenInputError{OpenInputError::Kind::InitFailed, init.error()});
  }
  if (!support::is_valid_utf8(path.native())) {
    return std::unexpected(OpenInputError{OpenInputError::Kind::InvalidPath, 0});
  }
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(path, ec).lexically_normal();
  if (ec || path.empty()) {
    return open_failure(AVERROR(ENOENT));
  }
  const auto status = std::filesystem::status(absolute, ec);
  if (ec || !std::filesystem::exists(status)) {
    return open_failure(AVERROR(ENOENT));
  }
  if (!std::filesystem::is_regular_file(status)) {
    return open_failure(AVERROR(EINVAL));
  }

  // The "file:" prefix keeps a name such as "http://..." or "concat:a|b" a plain
  // local path; the whitelists stop nested opens of other protocols and formats.
  const std::string url = "file:" + absolute.native();
  const std::string formats(kImportFormatWhitelist);
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "format_whitelist", formats.c_str(), 0);
  AVFormatContext* raw = nullptr;
  // A file that is no media, or a damaged one, is said so by the caller in
  // the user's words, not in FFmpeg's own lines too ("moov atom not found").
  const av::QuietFfmpegLog quiet;
  const int rc =
      avformat_open_input(&raw, url.c_str(), still_picture_format(absolute), &options);
  av_dict_free(&options);
  if (rc < 0) {
    return open_failure(rc);  // FFmpeg frees the context on failure.
  }
  av::FormatContextPtr input(raw);
  if (info == StreamInfo::HeaderOnly) return input;
  if (const int found = avformat_find_stream_info(input.get(), nullptr); found < 0) {
    return open_failure(found);
  }
  return input;
}

}  // namespace tarvane::probe
