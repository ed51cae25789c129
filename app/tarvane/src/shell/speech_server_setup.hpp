#pragma once
// Whether the configuration file names a speech server: a [transcription]
// table in it. What the transcript panel asks before it says how to set one
// up; the table itself is read and checked by the job that transcribes.

#include <filesystem>

#include "shell/config_lookup.hpp"

namespace tarvane::shell {

// Not named when the file is missing or has no `transcription` table; a
// problem when it cannot be read as TOML.
[[nodiscard]] ConfigLookup look_for_speech_server(const std::filesystem::path& config);

}  // namespace tarvane::shell
