// Telling a movie this program wrote from any other file, by its note.

#include "tarvane/encoder/movie_note.hpp"

#include <string>
#include <system_error>

#include "tarvane/av/av_ptr.hpp"
#include "tarvane/av/ffmpeg_init.hpp"
#include "tarvane/encoder/piece_join.hpp"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace tarvane::encoder {

bool is_movie_note(std::string_view text) {
  return text == kMovieNote || read_piece_note(text).has_value();
}

bool carries_movie_note(const std::filesystem::path& path) {
  if (!av::ensure_ffmpeg_initialised()) return false;
  std::error_code error;
  const auto absolute = std::filesystem::absolute(path, error);
  if (error || !std::filesystem::is_regular_file(absolute, error)) return false;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  AVFormatContext* raw = nullptr;
  const std::string url = "file:" + absolute.string();
  // Any file may be asked about: one that is no movie is simply not one.
  const av::QuietFfmpegLog quiet;
  const int rc = avformat_open_input(&raw, url.c_str(), av_find_input_format("mp4"), &options);
  av_dict_free(&options);
  if (rc < 0) return false;
  const av::FormatContextPtr input(raw);
  const AVDictionaryEntry* comment = av_dict_get(input->metadata, "comment", nullptr, 0);
  return comment != nullptr && is_movie_note(comment->value);
}

}  // namespace tarvane::encoder
