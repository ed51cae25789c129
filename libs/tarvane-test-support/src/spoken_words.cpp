/*
 * Builds a media file in which given words are spoken at given times, by running espeak-ng and
 * ffmpeg as child processes. Each word is synthesised, stripped of silence and then decoded to
 * measure it, so the returned end times come from real samples. The trimmed clips become numbered
 * ffmpeg inputs, which one filter graph delays and mixes into the output.
 */
#include "tarvane/testing/spoken_words.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "tarvane/decoder/audio/audio_decoder.hpp"

extern char** environ;

namespace tarvane::testing {

// Returns the child's exit code, or -1 if it could not be started or waited for, or was ended by a
// signal.
int run_quietly(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // The pointers borrow from argv, which outlives the spawn call.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

std::expected<double, std::string> length_of(const std::filesystem::path& path) {
  auto decoder = decoder::audio::AudioDecoder::open(path, 48'000);
  if (!decoder) return std::unexpected("could not decode " + path.string());
  std::vector<float> buffer(8192);
  std::size_t frames = 0;
  for (;;) {
    auto n = decoder->read(buffer);
    if (!n) return std::unexpected("could not decode " + path.string());
    if (*n == 0) break;
    frames += *n;
  }
  return static_cast<double>(frames) / 48'000.0;
}

}  // namespace

std::expected<SpokenWordsFile, std::string> make_spoken_words(const std::filesystem::path& out,
                                                              const std::vector<std::string>& words,
                                                              const std::vector<double>& starts, double seconds,
                                                              const std::vector<std::string>& video_args) {
  if (words.size() != starts.size() || words.empty()) return std::unexpected("one start per word");
  SpokenWordsFile file{out, {}, seconds};
  std::vector<std::string> argv{"ffmpeg", "-nostdin", "-y", "-loglevel", "error"};
  std::string graph;
  std::string mix;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Names come from the output's stem and the word index, so two outputs with one stem in the
    // same directory would overwrite each other's clips.
    const auto raw = out.parent_path() / fmt::format("{}-word{}-raw.wav", out.stem().string(), i);
    const auto cut = out.parent_path() / fmt::format("{}-word{}.wav", out.stem().string(), i);
    if (run_quietly({"espeak-ng", "-w", raw.string(), words[i]}) != 0) return std::unexpected("espeak-ng failed");
    // silenceremove cuts only the front here, so the clip is reversed to cut its tail and reversed
    // back. Leading silence would otherwise make the word sound later than its start.
    const std::string trim =
        "silenceremove=start_periods=1:start_threshold=-45dB,areverse,"
        "silenceremove=start_periods=1:start_threshold=-45dB,areverse,aresample=48000";
    if (run_quietly({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-i", raw.string(), "-af", trim, "-ac", "1",
                     cut.string()}) != 0)
      return std::unexpected("ffmpeg could not trim a word");
    auto length = length_of(cut);
    if (!length) return std::unexpected(length.error());
    file.words.push_back({words[i], starts[i], starts[i] + *length});
    argv.insert(argv.end(), {"-i", cut.string()});
    // Input i must be word i's clip. A first word at 1.25 s gives "[0]adelay=1250:all=1[w0];".
    graph += fmt::format("[{}]adelay={}:all=1[w{}];", i, static_cast<long long>(std::llround(starts[i] * 1000)), i);
    mix += fmt::format("[w{}]", i);
  }
  // normalize=0 keeps ffmpeg from scaling the words down as their number grows; apad fills the
  // track with silence up to the full length.
  graph += fmt::format("{}amix=inputs={}:normalize=0:duration=longest,apad=whole_dur={}[speech]", mix, words.size(),
                       seconds);
  // These follow the word clips so that the clips keep inputs 0 upwards; with two words, the video
  // is mapped as "2:v".
  argv.insert(argv.end(), video_args.begin(), video_args.end());
  argv.insert(argv.end(), {"-filter_complex", graph, "-map", "[speech]"});
  if (!video_args.empty()) argv.insert(argv.end(), {"-map", fmt::format("{}:v", words.size())});
  argv.insert(argv.end(), {"-ar", "48000", "-ac", "2", "-t", fmt::format("{}", seconds), out.string()});
  if (run_quietly(argv) != 0) return std::unexpected("ffmpeg could not place the words");
  return file;
}

}  // namespace tarvane::testing
