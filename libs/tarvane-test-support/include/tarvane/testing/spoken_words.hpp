#pragma once
// Speech at known times for the tests: each word spoken by espeak-ng on its
// own, its silence before and after cut away, and placed in silence at the
// time the test asks for.

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvane::testing {

struct PlacedWord {
  std::string text;
  double start = 0;  // seconds, as asked
  double end = 0;    // seconds, start + the spoken word's length
};

struct SpokenWordsFile {
  std::filesystem::path path;
  std::vector<PlacedWord> words;
  double seconds = 0;
};

// Makes `out` (its container from its extension) of `seconds` of sound with
// each of `words` spoken at its start in `starts`; `video_args` (ffmpeg
// input and output options, such as a test picture) are added for a file
// with pictures. The error is what failed.
[[nodiscard]] std::expected<SpokenWordsFile, std::string> make_spoken_words(
    const std::filesystem::path& out, const std::vector<std::string>& words, const std::vector<double>& starts,
    double seconds, const std::vector<std::string>& video_args = {});

// Runs `argv` with no input and its output thrown away; its exit status, or
// -1 when it could not run.
int run_quietly(const std::vector<std::string>& argv);

}  // namespace tarvane::testing
