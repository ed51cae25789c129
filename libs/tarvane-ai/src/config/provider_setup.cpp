/*
 * Turns a loaded configuration into the address, model and key for a provider, or into a refusal
 * with its text. The overloads taking just a path load the file and hand the result on. Both
 * settings functions check in the same order: load error, missing section, then key lookup.
 */
#include "tarvane/ai/config/provider_setup.hpp"

#include <fmt/format.h>

#include "tarvane/ai/config/ai_config.hpp"

namespace tarvane::ai::config {

std::string not_configured_text(const std::filesystem::path& path) {
  return fmt::format(
      "No AI provider configured. Add an [ai] table to {} (base_url + model), then send again.",
      path.string());
}

// False for a missing file, which loads as an empty ConfigFile, and for one that fails to load.
// The key is not looked up, so provider_settings can still refuse after true.
bool is_configured(const std::filesystem::path& path) {
  const auto file = load(path);
  return file.has_value() && file->ai.has_value();
}

std::expected<ProviderSettings, SetupRefusal> provider_settings(const std::filesystem::path& path) {
  return provider_settings(load(path), path);
}

std::expected<ProviderSettings, SetupRefusal> provider_settings(
    std::expected<ConfigFile, std::string> file, const std::filesystem::path& path) {
  if (!file) return std::unexpected(SetupRefusal{false, std::move(file.error())});
  if (!file->ai) return std::unexpected(SetupRefusal{true, not_configured_text(path)});
  // Success may hold no key, when the section names none; that is passed on.
  auto key = file->ai->resolve_api_key();
  if (!key) return std::unexpected(SetupRefusal{false, std::move(key.error())});
  return ProviderSettings{std::move(file->ai->base_url), std::move(file->ai->model),
                          std::move(*key)};
}

std::string no_vision_text(const std::filesystem::path& path) {
  return fmt::format(
      "The configured model takes no pictures: set vision = true in [ai], or add a [vision] table "
      "(base_url + model) to {}, then try again.",
      path.string());
}

std::expected<ProviderSettings, SetupRefusal> vision_settings(std::expected<ConfigFile, std::string> file,
                                                              const std::filesystem::path& path) {
  if (!file) return std::unexpected(SetupRefusal{false, std::move(file.error())});
  // [vision] wins even when [ai] has vision = true. The pointer refers into `file`, so it must not
  // outlive this call.
  const AiSection* section = file->vision ? &*file->vision : file->ai && file->ai->vision ? &*file->ai : nullptr;
  // The flag is true without [ai], false when [ai] merely lacks vision = true.
  if (section == nullptr) return std::unexpected(SetupRefusal{!file->ai, no_vision_text(path)});
  auto key = section->resolve_api_key();
  if (!key) return std::unexpected(SetupRefusal{false, std::move(key.error())});
  return ProviderSettings{section->base_url, section->model, std::move(*key)};
}

std::expected<ProviderSettings, SetupRefusal> vision_settings(const std::filesystem::path& path) {
  return vision_settings(load(path), path);
}

}  // namespace tarvane::ai::config
