// One transcription as the editor's "transcribe" job does it: the file's
// sound read at 16 kHz mono, cut into pieces inside pauses and sent to the
// speech server at BASE_URL, its words put back together. Run by
// bench/transcription.sh, which times it beside the server.
//
//   transcription_job FILE BASE_URL
//
// Prints the words and pieces heard on stderr; fails when none came back.

#include <atomic>
#include <cstdio>
#include <string>

#include "tarvane/ai/provider/media_transcription.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: transcription_job FILE BASE_URL\n");
    return 1;
  }
  const tarvane::ai::config::TranscriptionSettings settings{argv[2], "scripted", std::nullopt, std::nullopt};
  std::atomic<bool> cancel{false};
  auto transcript = tarvane::ai::providers::transcribe_media(argv[1], settings, cancel);
  if (!transcript) {
    std::fprintf(stderr, "transcription_job: %s\n", transcript.error().c_str());
    return 1;
  }
  std::fprintf(stderr, "%zu words\n", transcript->words.size());
  return transcript->words.empty() ? 1 : 0;
}
