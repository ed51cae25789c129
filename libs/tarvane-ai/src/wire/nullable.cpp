/*
 * Rewrites a JSON schema so that it also accepts null, editing simple schemas in place and
 * wrapping composed ones in an "anyOf" with a null branch.
 */
#include "wire/codec.hpp"

namespace tarvane::ai::wire::detail {
namespace {

// Looks at "type" alone, so an entry that admits null in another way counts as not admitting it.
bool admits_null(const json& schema) {
  if (!schema.is_object() || !schema.contains("type")) return false;
  const auto& type = schema["type"];
  if (type == "null") return true;
  return type.is_array() && std::find(type.begin(), type.end(), json("null")) != type.end();
}

}  // namespace

json nullable(json schema) {
  if (schema.is_boolean()) {
    // True already accepts null; false accepts nothing, so null is the one value left.
    return schema.get<bool>() ? schema : json{{"type", "null"}};
  }
  // Already nullable: a lone "anyOf" one of whose entries admits null.
  if (schema.size() == 1 && schema.contains("anyOf") && schema["anyOf"].is_array() &&
      !schema["anyOf"].empty()) {
    for (const auto& entry : schema["anyOf"]) {
      if (admits_null(entry)) return schema;
    }
  }
  // These keywords apply together with "type", so widening "type" alone could still leave null
  // refused by them.
  for (const char* key : {"if", "allOf", "anyOf", "oneOf", "$ref"}) {
    if (schema.contains(key)) {
      return json{{"anyOf", json::array({std::move(schema), json{{"type", "null"}}})}};
    }
  }
  if (schema.contains("type")) {
    auto& type = schema["type"];
    if (type.is_string() && type != "null") {
      type = json::array({type, "null"});
    } else if (type.is_array() && std::find(type.begin(), type.end(), json("null")) == type.end()) {
      type.push_back("null");
    }
  }
  // A "const" or "enum" restricts values whatever "type" says, so null has to be listed there too:
  // const "text" becomes enum ["text", null].
  if (schema.contains("const")) {
    json value = std::move(schema["const"]);
    schema.erase("const");
    if (!value.is_null()) schema["enum"] = json::array({std::move(value), nullptr});
  } else if (schema.contains("enum") && schema["enum"].is_array()) {
    auto& values = schema["enum"];
    if (std::find(values.begin(), values.end(), json(nullptr)) == values.end()) {
      values.push_back(nullptr);
    }
  }
  return schema;
}

}  // namespace tarvane::ai::wire::detail
