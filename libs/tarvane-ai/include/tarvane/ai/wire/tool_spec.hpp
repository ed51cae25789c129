#pragma once
// One tool offered to the language model: the name it calls, the paragraph it reads,
// and the JSON Schema of its arguments.

#include <nlohmann/json.hpp>
#include <string_view>

namespace tarvane::ai::wire {

struct ToolSpec {
  // Constants of the program (static storage); never allocated or freed.
  std::string_view name;
  std::string_view description;
  // The JSON Schema (draft 2020-12) of the arguments; always an object. Object members
  // are kept in ascending byte order of their keys, so a dump() is deterministic.
  nlohmann::json parameters;

  friend bool operator==(const ToolSpec&, const ToolSpec&) = default;
};

}  // namespace tarvane::ai::wire
