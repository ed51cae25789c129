#pragma once

#include <string>

#include "tarvane/models/project.hpp"

namespace tarvane::models::detail {

enum class EncodeFailure { None, PathNotUtf8, NonFinite };

// Appends the document (without the final newline) to `out`.
// `schema` is written in place of the project's own.
EncodeFailure encode_project(const Project& project, const ProjectSchema& schema, std::string& out);

}  // namespace tarvane::models::detail
