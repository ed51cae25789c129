#pragma once
// One-shot pictures: still images and video thumbnails. Each call opens the
// file itself (software decoding only) and can run on any thread.

#include <cstdint>
#include <expected>
#include <filesystem>

#include "tarvane/decoder/decoder_error.hpp"
#include "tarvane/decoder/video/rgba_image.hpp"
#include "tarvane/probe/display_orientation.hpp"

struct AVFrame;

namespace tarvane::decoder::video {

// Pictures are turned upright as a video's display matrix or a photo's EXIF
// orientation asks.
//
// The picture of an image file, reduced to fit max_width × max_height (never
// enlarged, aspect kept, each side rounded and at least 1). Errors:
// "zero image dimensions requested", "no decodable picture in image file",
// "no decodable video frames", Open, Demux, Decode.
[[nodiscard]] std::expected<RgbaImage, DecoderError> decode_still_image(
    const std::filesystem::path& path, std::uint32_t max_width, std::uint32_t max_height);

// A representative picture of a video: the keyframe at or before a tenth of its
// length (at most 3 s), fitted like a still image. Errors: "zero thumbnail
// dimensions", "no video stream found", "no decodable video frames", Open,
// Demux, Decode.
[[nodiscard]] std::expected<RgbaImage, DecoderError> decode_thumbnail(
    const std::filesystem::path& path, std::uint32_t max_width, std::uint32_t max_height);

// Converts a decoded frame to RGBA in square pixels (its stored pixels being
// `pixel_aspect` wide, `probe::square_pixel_width`), turned as `orientation`
// says (upright) and reduced by min(max_w ÷ w, max_h ÷ h, 1), w × h being the
// size as shown; a PQ or HLG picture is tone-mapped into the editor's SDR
// picture first.
[[nodiscard]] std::expected<RgbaImage, DecoderError> fit_to_rgba(
    const AVFrame& frame, std::uint32_t max_width, std::uint32_t max_height,
    probe::Orientation orientation = {}, AVRational pixel_aspect = {1, 1});

}  // namespace tarvane::decoder::video
