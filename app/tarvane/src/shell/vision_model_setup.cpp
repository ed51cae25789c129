// names_vision_model: the configuration's [vision] table or [ai] vision key,
// looked for with toml++.

#include "shell/vision_model_setup.hpp"

#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include "tarvane/support/utf8.hpp"

namespace tarvane::shell {

bool names_vision_model(const std::filesystem::path& config) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(config, error)) return false;
  const toml::parse_result parsed = toml::parse_file(config.string());
  if (!parsed) return false;
  const toml::table& table = parsed.table();
  return table["vision"].is_table() || table["ai"]["vision"].value_or(false);
}

std::string vision_model_setup_text(const std::filesystem::path& config) {
  return "No model that takes pictures is set up yet. Add vision = true to the [ai] table of " +
         support::path_text(config) +
         " when its model takes pictures, or a [vision] table with the base_url and model of one "
         "(the README "
         "shows it for Ollama, LM Studio, llama.cpp's server and vLLM), then choose Describe "
         "footage.";
}

}  // namespace tarvane::shell
