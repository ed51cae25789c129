#pragma once
// What the probe reports about a media file.

#include <cstdint>
#include <string>

namespace tarvane::probe {

// A frame rate as FFmpeg gives it (numerator / denominator); the importer turns
// it into the model's rational.
struct Rational {
  std::int32_t num = 0;
  std::int32_t den = 1;
  friend bool operator==(const Rational&, const Rational&) = default;
};

struct MediaInfo {
  // FFmpeg decoder name of the video (or image) stream ("h264", "png"),
  // "unknown" when FFmpeg has no decoder for it, "none" for audio-only files.
  std::string codec;
  // Average frame rate of the video stream (24/1 when the file gives none);
  // 1000/1 for still images and audio-only files, so that `duration` counts
  // milliseconds for them.
  Rational frame_rate;
  // Length in units of `frame_rate`: frames for a video, milliseconds for
  // images (always 5000) and audio-only files.
  std::int64_t duration = 0;
  // The picture as shown, turned upright (see `Orientation`).
  std::uint32_t width = 0;   // 0 for audio-only files
  std::uint32_t height = 0;  // 0 for audio-only files
  bool has_audio = false;
  bool is_image = false;

  friend bool operator==(const MediaInfo&, const MediaInfo&) = default;
};

}  // namespace tarvane::probe
