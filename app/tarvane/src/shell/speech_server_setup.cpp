// names_speech_server: the configuration's [transcription] table, looked for with toml++.

#include "shell/speech_server_setup.hpp"

#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

namespace tarvane::shell {

bool names_speech_server(const std::filesystem::path& config) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(config, error)) return false;
  const toml::parse_result parsed = toml::parse_file(config.string());
  return parsed && parsed.table()["transcription"].is_table();
}

}  // namespace tarvane::shell
