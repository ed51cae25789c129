#pragma once
// The format stamp of a project document.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace tarvane::models {

struct ModelError;

struct ProjectSchema {
  std::uint32_t version = 0;
  std::string kind;
  // Carried from reading to writing unchanged, never interpreted.
  std::vector<std::string> extensions;

  // {version 2, kind "tarvane.project", no extensions}.
  [[nodiscard]] static ProjectSchema current();

  // Kind exactly "tarvane.project" and version 1 or 2; otherwise
  // UnsupportedSchema {found: *this, expected: current()}.
  [[nodiscard]] std::expected<void, ModelError> check_supported() const;

  friend bool operator==(const ProjectSchema&, const ProjectSchema&) = default;
};

inline constexpr std::uint32_t kCurrentSchemaVersion = 2;
inline constexpr const char* kProjectKind = "tarvane.project";

// `ProjectSchema { version: 2, kind: "tarvane.project", extensions: [] }`.
[[nodiscard]] std::string debug_text(const ProjectSchema& schema);

}  // namespace tarvane::models
