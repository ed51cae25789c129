#pragma once
// The configuration file as the window's panels look into it before a job
// reads it (whether it names a speech server, or a chat model that takes
// pictures): what they found, and for a file that is there but cannot be
// read as TOML, why in words, so that a panel does not ask the user to set
// up what is set up with a typo.

#include <filesystem>
#include <functional>
#include <string>

#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

namespace tarvane::shell {

struct ConfigLookup {
  bool named = false;   // the file names what was looked for
  std::string problem;  // why the file could not be read; empty when it could, or is missing
};

// `names` asked of the file's tables; not named and no problem when the
// file is missing.
[[nodiscard]] ConfigLookup look_into_config(const std::filesystem::path& config,
                                            const std::function<bool(const toml::table&)>& names);

}  // namespace tarvane::shell
