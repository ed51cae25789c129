#pragma once
// The project file: one UTF-8 JSON document, written byte for byte the same
// for equal projects.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "tarvane/models/model_error.hpp"
#include "tarvane/models/project.hpp"
#include "tarvane/models/project_schema.hpp"

namespace tarvane::models::persist {

// A failed write: the OS error (if any) and a message.
struct IoError {
  std::error_code code;
  std::string message;
  friend bool operator==(const IoError&, const IoError&) = default;
};

// Serialises the project (schema stamped current, extensions kept) to the
// document text including the final newline. Fails, touching nothing, for a
// media path that is not UTF-8 ("path contains invalid UTF-8 characters") or
// a float that is not finite.
[[nodiscard]] std::expected<std::string, IoError> project_to_string(const Project& project);

// Writes the document through a temporary file in the same folder that is
// flushed, synced and renamed over `path`; the old file stays intact when
// anything fails. The file keeps the mode it had (a new one gets the
// umask's), or gets exactly `mode` when one is given.
[[nodiscard]] std::expected<void, IoError> write_project(
    const Project& project, const std::filesystem::path& path,
    std::optional<std::filesystem::perms> mode = std::nullopt);

// Parses and decodes a document (schema checks, legacy forms) and raises the
// identifier counters past the ids it holds.
[[nodiscard]] std::expected<Project, ModelError> project_from_string(std::string_view text);
// With `text`, the file's bytes as they were read are left there: a caller
// that must later tell whether the file changed holds on to them instead of
// reading the file a second time.
[[nodiscard]] std::expected<Project, ModelError> read_project(const std::filesystem::path& path,
                                                              std::string* text = nullptr);

}  // namespace tarvane::models::persist

template <>
struct fmt::formatter<tarvane::models::persist::IoError> : fmt::formatter<std::string_view> {
  template <class Ctx>
  auto format(const tarvane::models::persist::IoError& e, Ctx& ctx) const {
    return fmt::formatter<std::string_view>::format(e.message, ctx);
  }
};
