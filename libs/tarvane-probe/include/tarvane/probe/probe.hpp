#pragma once
// Reads a media file's container and stream headers (never decodes a picture)
// and reports what the media pool needs to add it.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>

#include "tarvane/probe/media_info.hpp"
#include "tarvane/probe/probe_error.hpp"

namespace tarvane::probe {

// True when the extension, compared without regard to ASCII case, is png, jpg,
// jpeg or webp. Files without an extension, or whose extension is not valid
// UTF-8, are never images.
[[nodiscard]] bool is_image_path(const std::filesystem::path& path);

// The largest still picture taken: 250 megapixels and 65535 pixels a side.
// FFmpeg decodes every picture within both (it cannot decode some beyond),
// and one decoded picture stays within about a gigabyte.
inline constexpr std::uint64_t kMaxImagePixels = 250'000'000;
inline constexpr std::uint32_t kMaxImageSide = 65'535;

// Probes the file. A still picture beyond those limits (by the size its
// header declares when FFmpeg cannot tell one) is refused with its size and
// the limits. The reported size is the picture as shown: a video whose
// display matrix or a photo whose EXIF orientation turns it a quarter turn
// reports width and height swapped (a photo's first picture is decoded for
// that; nothing else is). A file is a still image when it was opened with a
// single-picture reader, that is by its content (see `open_input`), whatever
// its extension. Still images last 5000 ms at 1000/1; audio-only files (and
// files whose only picture is album art) report codec "none" and their length
// in milliseconds; videos report their length in frames of their average rate.
// A file whose header gives no length and that holds no sound or no picture
// is refused as such ("the file holds no sound", "the file holds no
// pictures"); one that holds some reports a length of 0.
// Every FFmpeg object is released before it returns; nothing is logged.
[[nodiscard]] std::expected<MediaInfo, ProbeError> probe(const std::filesystem::path& path);

// The refusal `probe` gives a file cut short of what its index lists, told
// from the container's header and index alone (nothing is decoded), so that
// every file of a long project can be looked at before an export; none for a
// whole file, or one that cannot be opened (whose refusal is probe's).
[[nodiscard]] std::optional<ProbeError> cut_short_refusal(const std::filesystem::path& path);

}  // namespace tarvane::probe
