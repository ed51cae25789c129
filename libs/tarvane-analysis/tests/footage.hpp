#pragma once
// The footage the analysis tests read, made once per run by the ffmpeg tool:
//   shots.mp4    320x180, 30 fps, 390 frames of five cuts and a dissolve
//                (shot_scan_test.cpp says which)
//   one.mp4      320x180, 25 fps, 100 frames of one shot
//   flashes.mp4  the same lit by a camera flash every second and on its first and last frames
//   pan.mp4      320x180, 25 fps, 100 frames panning over a still picture
//   colours.mp4  1280x720, 25 fps, 25 frames of red then 25 of blue
//   tone.wav     sound only;  still.png  a picture
// and on demand by `made` and `dissolve`.

#include <filesystem>
#include <string>

namespace tarvane::analysis::testing {

std::filesystem::path media(const std::string& name);

// `name`.mp4 made from the lavfi filter graph `graph` (its last output
// unlabelled), once per name; an empty path when the ffmpeg tool failed.
std::filesystem::path made(const std::string& name, const std::string& graph);

// 320x180 at `rate` fps: 2 s of the lavfi source `first` (testsrc2,
// rgbtestsrc, ...), a 1 s dissolve into `second` from frame 2 × rate on,
// then 2 s of it. Made once per name; an empty path when the ffmpeg tool
// failed.
std::filesystem::path dissolve(const std::string& first, const std::string& second, int rate);

}  // namespace tarvane::analysis::testing
