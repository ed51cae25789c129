#pragma once
// Video fixtures made once per test executable by the ffmpeg tool.
//
// The "grey" clips are 64x48, 25 fps, 50 frames, a keyframe every 12 frames,
// and frame N is a flat picture of luma 16 + 4N, so a decoded picture tells
// which frame it is. "fall.mp4" is grey.mp4's stream setup with frame N at
// luma 216 - 4N. "motion.mp4" is a moving test picture with the same stream
// setup (B-pictures, a keyframe every 12 frames). "vfr.mp4" has the grey
// pictures at a variable rate: picture N at vfr_time(N) seconds. "pq.mp4"
// is HDR10 of one flat colour, kPqColour in SDR.

#include <filesystem>
#include <string>

namespace tarvane::decoder::video::testing {

// The folder holding the fixtures, made on first use and removed at exit.
std::filesystem::path media_dir();
inline std::filesystem::path media(const std::string& name) { return media_dir() / name; }

inline constexpr int kGreyFrames = 50;
inline constexpr int kGreyGop = 12;
inline int grey_luma(int frame) { return 16 + 4 * frame; }
inline constexpr int kVfrPictures = 40;
inline constexpr int kPqColour[3] = {0xC0, 0x30, 0x20};
inline double vfr_time(int picture) { return 0.05 * picture + (picture % 2 == 1 ? 0.02 : 0.0); }

// The frame index whose luma is nearest to `luma`.
int frame_of_luma(double luma);

}  // namespace tarvane::decoder::video::testing
