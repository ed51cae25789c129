#pragma once
// The one way the editor opens a media file with FFmpeg.
//
// Media paths come from project files that people share, so a path must never
// make FFmpeg fetch a URL, follow a playlist or a concat list, or read a numbered
// image sequence. `open_input` therefore:
//   - refuses a path that is not valid UTF-8;
//   - refuses anything that is not an existing regular file (a FIFO or a device
//     would block or never end);
//   - opens "file:" followed by the absolute path, with the protocol whitelist
//     "file" and a demuxer whitelist of the formats the editor imports
//     (`kImportFormatWhitelist`);
//   - opens a PNG, JPEG or WebP picture, recognised by its first bytes, with
//     FFmpeg's single-picture reader of that format. Left to itself FFmpeg picks
//     its image-sequence reader for such names, which reads file patterns and
//     numbered siblings, and which the whitelist therefore refuses;
//   - reads the stream headers (avformat_find_stream_info);
//   - keeps FFmpeg's own lines off standard error meanwhile: a file that
//     cannot be opened is the caller's to say, in the user's words.
// The probe, the video decoders and the audio decoders all open files here.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tarvane/av/av_ptr.hpp"

namespace tarvane::probe {

// Demuxer names FFmpeg may choose for an imported file: MP4/MOV/M4A/M4V, Matroska
// and WebM, MPEG-TS (AVCHD's .mts and .m2ts among them), MXF (professional
// cameras), AVI, raw DV, MP3, WAV, AAC, FLAC, Ogg, and single PNG, JPEG and
// WebP pictures (the "_pipe" demuxers, which never look for sibling files).
// None of them opens another file. MPEG program streams (.mpg, .vob) are not
// among them: most of their pictures carry no presentation time, and a
// picture reached by a seek could not be told exactly.
inline constexpr std::string_view kImportFormatWhitelist =
    "mov,matroska,mpegts,mxf,avi,dv,mp3,wav,aac,flac,ogg,png_pipe,jpeg_pipe,webp_pipe";

struct OpenInputError {
  enum class Kind {
    // FFmpeg's one-time initialisation failed; `av_error` holds its outcome.
    InitFailed,
    // The path is not valid UTF-8.
    InvalidPath,
    // The file is missing, not a regular file, of a refused format, or FFmpeg
    // could not read it; `av_error` holds FFmpeg's (negative) error code.
    Open,
  };
  Kind kind;
  int av_error = 0;
};

// True when `input` was opened with one of the single-picture readers: the file
// is a still image, whatever its name says.
[[nodiscard]] bool is_still_picture(const AVFormatContext& input);

// The kind of file at `path` as FFmpeg knows it by its first bytes ("ASF",
// "BMP image", "raw AC-3"), when it is one FFmpeg reads but the editor does
// not open; nothing when FFmpeg does not know it or the editor opens it.
[[nodiscard]] std::optional<std::string> unopened_format(const std::filesystem::path& path);

// Whether an open reads the streams' information by decoding their first
// packets, or stops at what the container's header says (cheaper, for a
// look at the header or the index alone).
enum class StreamInfo { Read, HeaderOnly };

// Opens `path` as described above. The returned context has its stream
// information read (unless `info` says the header only); it is closed when
// the handle is dropped.
[[nodiscard]] std::expected<av::FormatContextPtr, OpenInputError> open_input(
    const std::filesystem::path& path, StreamInfo info = StreamInfo::Read);

}  // namespace tarvane::probe
