#pragma once
// Test fixtures for the audio half: a temporary folder per test, media files
// made by the ffmpeg tool (or written directly as float WAV), and small signal
// measures.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvane::decoder::audio::testing {

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Runs a program found on PATH with the given arguments (no shell) and
// returns its exit status; standard output and error are discarded.
int run_tool(const std::vector<std::string>& argv);

// ffmpeg -y -hide_banner -loglevel error <args...> <out>; fails the test when it fails.
void make_with_ffmpeg(const std::vector<std::string>& args, const std::filesystem::path& out);

// Writes interleaved 32-bit float samples as a WAV file.
void write_float_wav(const std::filesystem::path& out, const std::vector<float>& interleaved,
                     std::uint32_t rate, std::uint16_t channels);

// Reads the whole file through AudioDecoder at `rate` (interleaved stereo).
std::vector<float> decode_all(const std::filesystem::path& path, std::uint32_t rate);

// Frequency of the strongest sine in one channel, by counting upward zero crossings.
double zero_crossing_frequency(const std::vector<float>& interleaved, std::size_t channel, std::uint32_t rate);

}  // namespace tarvane::decoder::audio::testing
