#pragma once
// The configuration steps the assistant takes before each prompt: read the file,
// require an `[ai]` table, resolve the key. Either the client's settings come out, or
// the exact chat row that stops the prompt.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "tarvane/ai/config/ai_config.hpp"

namespace tarvane::ai::config {

// What the chat-completion client is built from.
struct ProviderSettings {
  std::string base_url;
  std::string model;
  std::optional<std::string> api_key;  // resolved; absent: no Authorization header

  friend bool operator==(const ProviderSettings&, const ProviderSettings&) = default;
};

// Why a prompt cannot run, as the error row the user sees.
struct SetupRefusal {
  // True when the file is missing or has no `[ai]` table: the assistant then marks
  // itself as not configured. False for a file that cannot be read or parsed and for a
  // key that cannot be resolved.
  bool no_ai_table = false;
  std::string chat_text;

  friend bool operator==(const SetupRefusal&, const SetupRefusal&) = default;
};

// "No AI provider configured. Add an [ai] table to {path} (base_url + model), then send again."
[[nodiscard]] std::string not_configured_text(const std::filesystem::path& path);

// Whether the file has an `[ai]` table; a file that cannot be read or parsed counts
// as not configured. What the assistant shows when it starts.
[[nodiscard]] bool is_configured(const std::filesystem::path& path);

// load(path), then the `[ai]` table, then its key. Read or parse failures and an unset
// key variable give their texts unchanged.
[[nodiscard]] std::expected<ProviderSettings, SetupRefusal> provider_settings(
    const std::filesystem::path& path);
// The same steps for a file already read from `path`.
[[nodiscard]] std::expected<ProviderSettings, SetupRefusal> provider_settings(
    std::expected<ConfigFile, std::string> file, const std::filesystem::path& path);

// "The configured model takes no pictures: set vision = true in [ai], or add a [vision]
// table (base_url + model) to {path}, then try again."
[[nodiscard]] std::string no_vision_text(const std::filesystem::path& path);

// The chat service that takes pictures: the `[vision]` table when there is one, else
// `[ai]` when it says `vision = true`; its key resolved as for `[ai]`. Read or parse
// failures and an unset key variable give their texts unchanged; a file with neither
// gives no_vision_text (no_ai_table set when it has no [ai] either).
[[nodiscard]] std::expected<ProviderSettings, SetupRefusal> vision_settings(
    std::expected<ConfigFile, std::string> file, const std::filesystem::path& path);
[[nodiscard]] std::expected<ProviderSettings, SetupRefusal> vision_settings(const std::filesystem::path& path);

}  // namespace tarvane::ai::config
