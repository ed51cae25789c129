#pragma once

#include <expected>
#include <string>

#include <nlohmann/json.hpp>

#include "tarvane/models/project.hpp"

namespace tarvane::models::detail {

// Decodes a whole document; the error is the decoder's message.
std::expected<Project, std::string> decode_project(const nlohmann::json& j);
// The two forms of a schema: a record (object or array) or a bare integer.
std::expected<ProjectSchema, std::string> decode_schema(const nlohmann::json& j);

}  // namespace tarvane::models::detail
