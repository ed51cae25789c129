#pragma once
// Whether a file ends before what its index lists. A copy or a download that
// stopped early keeps whole an index written at the file's start (an MP4 made
// for the web), which then lists pictures that are not there: FFmpeg opens it
// with its full length, and every read past the cut fails. Told from the
// index alone, without decoding.

#include <optional>

extern "C" {
#include <libavformat/avformat.h>
}

namespace tarvane::probe {

// The time, in seconds after `stream`'s first picture or sound, of the
// earliest entry of its index whose bytes reach past the end of `input`'s
// file (what comes before it can all be read); none when
// every entry lies within it, or when the reader keeps no index of the stream
// or the file's size cannot be told.
[[nodiscard]] std::optional<double> listed_beyond_end(AVFormatContext& input, AVStream& stream);

}  // namespace tarvane::probe
