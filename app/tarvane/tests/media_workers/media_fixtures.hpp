#pragma once
// Tiny media files made with the ffmpeg tool, once per test run, in a
// temporary folder removed at exit.

#include <filesystem>
#include <string>

namespace tarvane::workers::testing {

struct MediaFixtures {
  std::filesystem::path dir;
  std::filesystem::path video;  // 160x90, 1 s, 25 fps, with a 440 Hz tone
  std::filesystem::path image;  // 160x90 PNG
  std::filesystem::path tone;   // 440 Hz mono sine, 2 s, 48 kHz
  std::filesystem::path dc;     // stereo constant 0.5, 1 s, 48 kHz (exact in 16 bits)
  std::filesystem::path dc2;    // as dc, a different file of other length (0.5 s)
};

// Makes the files on first use; fails the calling test when ffmpeg fails.
const MediaFixtures& media();

// Runs ffmpeg with `args` (after "-y -loglevel error"); true on success.
bool run_ffmpeg(const std::string& args);

}  // namespace tarvane::workers::testing
