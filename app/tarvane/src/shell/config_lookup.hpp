#pragma once
// The configuration file as the window's panels look into it before a job
// reads it: whether it names a speech server (a [transcription] table) or a
// chat model that takes pictures (a [vision] table, or `vision = true` in
// [ai]), and, for a file that is there but cannot be read as TOML, why in
// words, so that a panel does not ask the user to set up what is set up with
// a typo. The tables themselves are read and checked by the jobs.

#include <filesystem>
#include <string>

namespace tarvane::shell {

struct ConfigLookup {
  bool named = false;   // the file names what was looked for
  std::string problem;  // why the file could not be read; empty when it could, or is missing
};

[[nodiscard]] ConfigLookup look_for_speech_server(const std::filesystem::path& config);
[[nodiscard]] ConfigLookup look_for_vision_model(const std::filesystem::path& config);

}  // namespace tarvane::shell
