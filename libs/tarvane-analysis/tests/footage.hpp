#pragma once
// The footage the analysis tests read, made once per run by the ffmpeg tool:
//   shots.mp4    320x180, 30 fps, 390 frames of five cuts and a dissolve
//                (shot_scan_test.cpp says which)
//   one.mp4      320x180, 25 fps, 100 frames of one shot
//   flashes.mp4  the same lit by a camera flash every second and on its first and last frames
//   pan.mp4      320x180, 25 fps, 100 frames panning over a still picture
//   colours.mp4  1280x720, 25 fps, 25 frames of red then 25 of blue
//   tone.wav     sound only;  still.png  a picture

#include <filesystem>
#include <string>

namespace tarvane::analysis::testing {

std::filesystem::path media(const std::string& name);

}  // namespace tarvane::analysis::testing
