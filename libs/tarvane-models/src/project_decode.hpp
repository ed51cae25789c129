#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tarvane/models/project.hpp"

namespace tarvane::models::detail {

// Decodes a whole document; the error is the decoder's message.
std::expected<Project, std::string> decode_project(const nlohmann::json& j);
// The two forms of a schema: a record (object or array) or a bare integer.
std::expected<ProjectSchema, std::string> decode_schema(const nlohmann::json& j);

// Parts of a document, decoded as decode_project decodes them where they
// occur: what the streamed reader hands over whole (project_stream.hpp).
std::expected<ProjectMetadata, std::string> decode_metadata(const nlohmann::json& j);
std::expected<Generator, std::string> decode_generator(const nlohmann::json& j);
std::expected<Param, std::string> decode_param(const nlohmann::json& j);
std::expected<Vec2Param, std::string> decode_vec2_param(const nlohmann::json& j);
std::expected<CropRect, std::string> decode_crop(const nlohmann::json& j);
std::expected<std::vector<EffectInstance>, std::string> decode_effects(const nlohmann::json& j);
std::expected<std::vector<std::int64_t>, std::string> decode_beats(const nlohmann::json& j);
std::expected<std::vector<Transition>, std::string> decode_transitions(const nlohmann::json& j);
std::expected<std::vector<Marker>, std::string> decode_markers(const nlohmann::json& j);
std::expected<CanvasSettings, std::string> decode_canvas(const nlohmann::json& j);
// The file's name of track kind `index` ("Video", ...; empty past the last).
std::string_view track_kind_name(std::size_t index);

// The refusal of an id that two records of a kind share: "clip id 4 is used
// twice". The readers give it for two entries of one map, the value check
// (project_check.hpp) for two clips or tracks the model holds apart.
std::string used_twice(std::string_view kind, std::uint64_t id);

}  // namespace tarvane::models::detail
