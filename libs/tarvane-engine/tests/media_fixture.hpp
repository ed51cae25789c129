#pragma once
// Small media files made by the ffmpeg tool at test time, and readers of what
// an export wrote (ffprobe fields, decoded audio).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tarvane::engine::test_support {

inline bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

inline std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// Output of a shell command, trailing newline removed.
inline std::string output_of(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// A 160x90 H.264 clip of one colour at 24 fps with a 440 Hz tone (AAC) of
// the lavfi sine's amplitude 1/8; `audio_filter` shapes the tone.
inline std::filesystem::path make_clip(const std::filesystem::path& dir, const std::string& name,
                                       const std::string& color, double seconds,
                                       const std::string& audio_filter = "anull",
                                       const std::string& extra = "") {
  const auto path = dir / name;
  const std::string command =
      "ffmpeg -nostdin -y -v error -f lavfi -i color=c=" + color +
      ":s=160x90:r=24:d=" + std::to_string(seconds) +
      " -f lavfi -i sine=frequency=440:sample_rate=48000:duration=" + std::to_string(seconds) +
      " -af " + audio_filter + " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -ac 2 " +
      extra + " " + quoted(path);
  EXPECT_TRUE(run(command)) << command;
  return path;
}

// One ffprobe field of the first stream of `kind` ("v" or "a").
inline std::string probe_field(const std::filesystem::path& file, const std::string& kind,
                               const std::string& field) {
  return output_of("ffprobe -v error -select_streams " + kind + ":0 -show_entries stream=" + field +
                   " -of default=nw=1:nk=1 " + quoted(file));
}

// The file's audio decoded to interleaved stereo floats at 48 kHz.
inline std::vector<float> decoded_audio(const std::filesystem::path& file,
                                        const std::filesystem::path& dir) {
  const auto raw = dir / "decoded.f32";
  EXPECT_TRUE(run("ffmpeg -nostdin -y -v error -i " + quoted(file) +
                  " -map 0:a:0 -f f32le -ac 2 -ar 48000 " + quoted(raw)));
  std::ifstream in(raw, std::ios::binary);
  std::vector<float> samples;
  float v = 0;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
  return samples;
}

// The colour (red, green, blue) of pixel (x, y) in every video frame of the file.
inline std::vector<std::array<int, 3>> pixel_per_frame(const std::filesystem::path& file, int x,
                                                       int y, const std::filesystem::path& dir) {
  const auto raw = dir / "pixels.rgb";
  EXPECT_TRUE(run("ffmpeg -nostdin -y -v error -i " + quoted(file) + " -map 0:v:0 -vf format=rgb24,crop=1:1:" +
                  std::to_string(x) + ":" + std::to_string(y) + " -f rawvideo -pix_fmt rgb24 " +
                  quoted(raw)));
  std::ifstream in(raw, std::ios::binary);
  std::vector<std::array<int, 3>> pixels;
  unsigned char rgb[3];
  while (in.read(reinterpret_cast<char*>(rgb), 3)) pixels.push_back({rgb[0], rgb[1], rgb[2]});
  return pixels;
}

// The RMS level in dB of the file's audio over seconds [from, to), as the
// ffmpeg tool's astats filter measures it over both channels.
inline double astats_rms_db(const std::filesystem::path& file, double from, double to) {
  const std::string line = output_of("ffmpeg -nostdin -hide_banner -i " + quoted(file) +
                                     " -map 0:a:0 -af atrim=start=" + std::to_string(from) +
                                     ":end=" + std::to_string(to) +
                                     ",astats=measure_perchannel=none -f null - 2>&1 | grep 'RMS level dB'");
  const auto colon = line.rfind(':');
  return colon == std::string::npos ? 0.0 : std::stod(line.substr(colon + 1));
}

// Root mean square of both channels over seconds [from, to).
inline double rms(const std::vector<float>& samples, double from, double to) {
  const auto a = static_cast<std::size_t>(from * 48000) * 2;
  const auto b = std::min(samples.size(), static_cast<std::size_t>(to * 48000) * 2);
  if (b <= a) return 0.0;
  double sum = 0;
  for (std::size_t i = a; i < b; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  return std::sqrt(sum / static_cast<double>(b - a));
}

}  // namespace tarvane::engine::test_support
