#pragma once
// Whether the configuration file names a speech server: a [transcription]
// table in it. What the transcript panel asks before it says how to set one
// up; the table itself is read and checked by the job that transcribes.

#include <filesystem>

namespace tarvane::shell {

// False when the file is missing, unreadable, not TOML, or has no
// `transcription` table.
[[nodiscard]] bool names_speech_server(const std::filesystem::path& config);

}  // namespace tarvane::shell
