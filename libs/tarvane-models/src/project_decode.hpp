#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "json_document.hpp"

#include "tarvane/models/project.hpp"

namespace tarvane::models::detail {

// Decodes a whole document. A refusal names the record and key at fault and
// what is expected there: "Clip 9 on track 4: `speed.den` should be a whole
// number from -2147483648 to 2147483647, not the text "2"", with " (line N)"
// when the document points into `text`, the file it was read from.
std::expected<Project, std::string> decode_project(const Value& j, std::string_view text = {});
// The two forms of a schema: a record (object or array) or a bare integer;
// refused as "`schema` should be …".
std::expected<ProjectSchema, std::string> decode_schema(const Value& j, std::string_view text = {});

// The refusal of an id that two records of a kind share: "clip id 4 is used
// twice". The readers give it for two entries of one map, the value check
// (project_check.hpp) for two clips or tracks the model holds apart.
std::string used_twice(std::string_view kind, std::uint64_t id);

}  // namespace tarvane::models::detail
