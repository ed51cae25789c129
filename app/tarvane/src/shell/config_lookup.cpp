// look_into_config: the configuration parsed with toml++, or why it cannot be.

#include "shell/config_lookup.hpp"

#include <fmt/format.h>

#include "tarvane/support/utf8.hpp"

namespace tarvane::shell {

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

}  // namespace tarvane::shell
