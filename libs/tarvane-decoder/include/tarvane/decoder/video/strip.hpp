#pragma once
// Filmstrip pictures along a video clip, one per requested time.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <stop_token>

#include "tarvane/decoder/decoder_error.hpp"
#include "tarvane/decoder/video/rgba_image.hpp"

namespace tarvane::decoder::video {

// Receives a target's position in the request list and its picture.
using FilmstripSink = std::function<void(std::size_t position, RgbaImage image)>;

// Which picture a target time asks for: the one due at it, or the last one
// before it (where a stretch of source that plays backwards begins).
enum class FilmstripPick { due_at, before };

// Decodes one picture per target time (seconds, any order): the picture due
// at it, the last whose time is at or before it (the first picture for a
// target before it), as the preview shows it; with FilmstripPick::before the
// last whose time is before it. Serves targets in
// ascending time so that nearby ones decode forward instead of seeking. Each
// picture is fitted to max_width × max_height and handed to `sink` on the
// calling thread. A target past the end is clamped to 0.05 s before it; a
// target with no decodable frame reuses the last decoded one or is skipped.
// An empty list succeeds without opening the file. Errors: "zero strip
// dimensions", "no video stream found", Open, Demux, Decode, and
// DecoderError::stopped() when `stop` is requested before the last target
// (pictures already delivered stay delivered).
[[nodiscard]] std::expected<void, DecoderError> decode_filmstrip(const std::filesystem::path& path,
                                                                 std::span<const double> targets,
                                                                 std::uint32_t max_width,
                                                                 std::uint32_t max_height,
                                                                 const FilmstripSink& sink,
                                                                 const std::stop_token& stop = {},
                                                                 FilmstripPick pick = FilmstripPick::due_at);

}  // namespace tarvane::decoder::video
