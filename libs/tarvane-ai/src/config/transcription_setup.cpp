#include "tarvane/ai/config/transcription_setup.hpp"

#include <fmt/format.h>

namespace tarvane::ai::config {

std::string no_speech_server_text(const std::filesystem::path& path) {
  return fmt::format(
      "No speech server is set up. Add a [transcription] table to {} (base_url + model; see the README for "
      "OpenAI, Speaches, LocalAI, vLLM and whisper.cpp), then try again.",
      path.string());
}

std::expected<TranscriptionSettings, TranscriptionRefusal> transcription_settings(const std::filesystem::path& path) {
  auto file = load(path);
  if (!file) return std::unexpected(TranscriptionRefusal{false, std::move(file.error())});
  if (!file->transcription) return std::unexpected(TranscriptionRefusal{true, no_speech_server_text(path)});
  const TranscriptionSection& t = *file->transcription;
  auto key = t.resolve_api_key();
  if (!key) return std::unexpected(TranscriptionRefusal{false, std::move(key.error())});
  return TranscriptionSettings{t.base_url, t.model, std::move(*key), t.language};
}

}  // namespace tarvane::ai::config
