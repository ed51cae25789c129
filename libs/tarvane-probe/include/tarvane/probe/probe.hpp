#pragma once
// Reads a media file's container and stream headers (never decodes a picture)
// and reports what the media pool needs to add it.

#include <expected>
#include <filesystem>

#include "tarvane/probe/media_info.hpp"
#include "tarvane/probe/probe_error.hpp"

namespace tarvane::probe {

// True when the extension, compared without regard to ASCII case, is png, jpg,
// jpeg or webp. Files without an extension, or whose extension is not valid
// UTF-8, are never images.
[[nodiscard]] bool is_image_path(const std::filesystem::path& path);

// Probes the file. The reported size is the picture as shown: a video whose
// display matrix or a photo whose EXIF orientation turns it a quarter turn
// reports width and height swapped (a photo's first picture is decoded for
// that; nothing else is). A file is a still image when it was opened with a
// single-picture reader, that is by its content (see `open_input`), whatever
// its extension. Still images last 5000 ms at 1000/1; audio-only files (and
// files whose only picture is album art) report codec "none" and their length
// in milliseconds; videos report their length in frames of their average rate.
// Every FFmpeg object is released before it returns; nothing is logged.
[[nodiscard]] std::expected<MediaInfo, ProbeError> probe(const std::filesystem::path& path);

}  // namespace tarvane::probe
