// look_for_speech_server and look_for_vision_model: the configuration parsed
// with toml++, or why it cannot be.

#include "shell/config_lookup.hpp"

#include <fmt/format.h>

#include <functional>

#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include "tarvane/support/utf8.hpp"

namespace tarvane::shell {
namespace {

// `names` asked of the file's tables; not named and no problem when the
// file is missing.
ConfigLookup look_into_config(const std::filesystem::path& config,
                              const std::function<bool(const toml::table&)>& names) {
  std::error_code error;
  if (!std::filesystem::exists(config, error)) return {};
  if (!std::filesystem::is_regular_file(config, error))
    return {false, fmt::format("{} is not a file", support::path_text(config))};
  const toml::parse_result parsed = toml::parse_file(config.string());
  if (!parsed) {
    const toml::parse_error& why = parsed.error();
    return {false,
            fmt::format("{}: line {}, column {}: {}", support::path_text(config),
                        why.source().begin.line, why.source().begin.column, why.description())};
  }
  return {names(parsed.table()), {}};
}

}  // namespace

ConfigLookup look_for_speech_server(const std::filesystem::path& config) {
  return look_into_config(
      config, [](const toml::table& table) { return table["transcription"].is_table(); });
}

ConfigLookup look_for_vision_model(const std::filesystem::path& config) {
  return look_into_config(config, [](const toml::table& table) {
    return table["vision"].is_table() || table["ai"]["vision"].value_or(false);
  });
}

}  // namespace tarvane::shell
