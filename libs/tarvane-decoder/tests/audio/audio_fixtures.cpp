/*
 * Builds audio inputs for tests and measures what the decoder returns for them. Inputs come either
 * from an ffmpeg child process or from a hand-written WAV header followed by raw floats. Decoding
 * gathers the stereo output into one vector, which the frequency measure can then take. Failures
 * surface as gtest failures or as plain return values, not as exceptions thrown here on purpose.
 */
#include "audio/audio_fixtures.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

#include "tarvane/decoder/audio/audio_decoder.hpp"

extern char** environ;

namespace tarvane::decoder::audio::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarvane-audio-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer. If it fails, path_ stays
  // empty and the destructor removes nothing.
  if (char* made = mkdtemp(pattern.data())) path_ = made;
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

int run_tool(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // The pointers borrow from argv's strings, which outlive the spawn call.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  // A child ended by a signal has no exit status, so it gives -1, as a failed spawn or wait does.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void make_with_ffmpeg(const std::vector<std::string>& args, const std::filesystem::path& out) {
  std::vector<std::string> argv{"ffmpeg", "-nostdin", "-y", "-hide_banner", "-loglevel", "error"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(out.string());
  // ASSERT_EQ returns from this function only; the calling test runs on unless it checks for a
  // fatal failure.
  ASSERT_EQ(run_tool(argv), 0) << "ffmpeg failed making " << out;
}

namespace {
void put_u32(std::ofstream& f, std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); }
void put_u16(std::ofstream& f, std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); }
}  // namespace

void write_float_wav(const std::filesystem::path& out, const std::vector<float>& interleaved,
                     std::uint32_t rate, std::uint16_t channels) {
  std::ofstream f(out, std::ios::binary);
  const auto data_bytes = static_cast<std::uint32_t>(interleaved.size() * sizeof(float));
  f.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36. Four floats give 36 + 16 = 52.
  put_u32(f, 36 + data_bytes);
  f.write("WAVEfmt ", 8);
  put_u32(f, 16);
  put_u16(f, 3);  // IEEE float
  put_u16(f, channels);
  put_u32(f, rate);
  put_u32(f, rate * channels * 4);
  put_u16(f, static_cast<std::uint16_t>(channels * 4));
  put_u16(f, 32);
  f.write("data", 4);
  put_u32(f, data_bytes);
  f.write(reinterpret_cast<const char*>(interleaved.data()), data_bytes);
}

std::vector<float> decode_all(const std::filesystem::path& path, std::uint32_t rate) {
  std::vector<float> all;
  auto decoder = AudioDecoder::open(path, rate);
  EXPECT_TRUE(decoder.has_value());
  if (!decoder) return all;
  std::vector<float> chunk(8192);
  for (;;) {
    auto got = decoder->read(chunk);
    EXPECT_TRUE(got.has_value());
    if (!got || *got == 0) break;
    // read counts stereo frames, so 100 frames append 200 floats; the rest of the chunk is stale.
    all.insert(all.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(*got * 2));
  }
  return all;
}

double zero_crossing_frequency(const std::vector<float>& interleaved, std::size_t channel, std::uint32_t rate) {
  const std::size_t frames = interleaved.size() / 2;
  std::size_t first = 0, last = 0, crossings = 0;
  for (std::size_t i = 1; i < frames; ++i) {
    // Taking zero as the upper side counts a crossing that lands exactly on a zero sample once.
    if (interleaved[(i - 1) * 2 + channel] < 0.0f && interleaved[i * 2 + channel] >= 0.0f) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0;
  // N crossings span N - 1 periods: crossings at frames 48, 96 and 144 at 48000 Hz give 2 * 48000
  // / 96 = 1000 Hz.
  return static_cast<double>(crossings - 1) * rate / static_cast<double>(last - first);
}

}  // namespace tarvane::decoder::audio::testing
