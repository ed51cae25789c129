#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "json_document.hpp"

#include "tarvane/models/project.hpp"

namespace tarvane::models::detail {

// Decodes a whole document; the error is the decoder's message.
std::expected<Project, std::string> decode_project(const Value& j);
// The two forms of a schema: a record (object or array) or a bare integer.
std::expected<ProjectSchema, std::string> decode_schema(const Value& j);

// The refusal of an id that two records of a kind share: "clip id 4 is used
// twice". The readers give it for two entries of one map, the value check
// (project_check.hpp) for two clips or tracks the model holds apart.
std::string used_twice(std::string_view kind, std::uint64_t id);

}  // namespace tarvane::models::detail
