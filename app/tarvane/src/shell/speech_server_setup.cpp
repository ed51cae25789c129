// look_for_speech_server: the configuration's [transcription] table.

#include "shell/speech_server_setup.hpp"

namespace tarvane::shell {

ConfigLookup look_for_speech_server(const std::filesystem::path& config) {
  return look_into_config(
      config, [](const toml::table& table) { return table["transcription"].is_table(); });
}

}  // namespace tarvane::shell
