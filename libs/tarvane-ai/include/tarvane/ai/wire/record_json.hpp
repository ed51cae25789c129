#pragma once
// Decoding of tool-call arguments into the argument records, and the JSON Schema each
// record gives of itself. Both are generated from one description per record (field
// names, kinds, optional marks, help texts), so the schema the model reads and the
// decoder that checks its calls cannot drift apart.
//
// Decoding checks form only, never the project: which members are required, which JSON
// kinds each accepts, integer ranges of ids (u64), indexes (u32) and colour channels
// (u8), exact lengths of points and colours, finite numbers. The first problem ends the
// decoding with one message in the JSON reader's wording; members are visited in
// ascending byte order of their names, unknown members are ignored, missing required
// members are reported last. An array is accepted too and read by position.

#include <expected>
#include <nlohmann/json.hpp>
#include <string_view>

#include "tarvane/ai/wire/decode_error.hpp"
#include "tarvane/ai/wire/wire_edit.hpp"

namespace tarvane::ai::wire {

// Defined for the 42 argument records, the six enumerations and WireGenerator. The value
// is consumed: texts and lists move into the result.
template <class T>
[[nodiscard]] std::expected<T, DecodeError> from_json(nlohmann::json value);

// The record's own object schema: "type" "object", "properties", "required" (when any
// member is required) and "description". Defined for the 42 argument records.
template <class R>
[[nodiscard]] nlohmann::json json_schema();

// The record's root schema (draft 2020-12): json_schema() plus "title" (the record's
// name) and "$schema". Every enumeration and generator is written in place, so the
// schema has no "$defs" or "$ref". Built afresh on every call.
template <class R>
[[nodiscard]] nlohmann::json root_schema();

// The meta-schema identifier written as "$schema".
inline constexpr std::string_view kDraft202012 = "https://json-schema.org/draft/2020-12/schema";

}  // namespace tarvane::ai::wire
