#pragma once
// The steps before a transcription: read the configuration file, require its
// `[transcription]` table, resolve the key. Either the client's settings come
// out, or the text the user is shown.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "tarvane/ai/config/ai_config.hpp"

namespace tarvane::ai::config {

struct TranscriptionSettings {
  std::string base_url;
  std::string model;
  std::optional<std::string> api_key;  // resolved; absent: no Authorization header
  std::optional<std::string> language;
  friend bool operator==(const TranscriptionSettings&, const TranscriptionSettings&) = default;
};

struct TranscriptionRefusal {
  bool not_set_up = false;  // the file is missing or has no `[transcription]` table
  std::string text;
  friend bool operator==(const TranscriptionRefusal&, const TranscriptionRefusal&) = default;
};

// "No speech server is set up. Add a [transcription] table to {path}
// (base_url + model; see the README for OpenAI, Speaches, LocalAI, vLLM and
// whisper.cpp), then try again."
[[nodiscard]] std::string no_speech_server_text(const std::filesystem::path& path);

[[nodiscard]] std::expected<TranscriptionSettings, TranscriptionRefusal> transcription_settings(
    const std::filesystem::path& path);

}  // namespace tarvane::ai::config
