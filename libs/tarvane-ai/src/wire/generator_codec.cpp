/*
 * Builds the schema of WireGenerator and decodes its two JSON forms, an object with a "type"
 * member or an array whose first element is the tag. Both paths resolve the tag to an index with
 * decode_tag, hand the remaining values to the record decoder of that alternative, and lift the
 * result into WireGenerator with wrap. Decoding moves values out of the JSON passed in, so its
 * contents can't be relied on afterwards.
 */
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "wire/codec.hpp"

namespace tarvane::ai::wire::detail {
namespace {

// The positions are the case numbers of both switches in decode: 0 text, 1 solid, and 2 through
// the default. A fourth tag would also land in the default and be decoded as a shape until it gets
// its own case.
constexpr std::array<std::string_view, 3> kTags = {"text", "solid", "shape"};

// The tag "type": a string naming an alternative.
Result<std::size_t> decode_tag(const json& v) {
  if (!v.is_string()) return std::unexpected(type_error(v, "variant identifier"));
  const auto& text = v.get_ref<const std::string&>();
  for (std::size_t i = 0; i < kTags.size(); ++i) {
    if (kTags[i] == text) return i;
  }
  return std::unexpected(unknown_variant(text, kTags));
}

template <class Alt>
Result<WireGenerator> wrap(Result<Alt> alt) {
  if (!alt) return std::unexpected(std::move(alt.error()));
  return WireGenerator{std::move(*alt)};
}

template <class Alt>
json alternative_schema() {
  json schema = record_schema<Alt>();
  schema["properties"]["type"] = json{{"type", "string"}, {"const", RecordInfo<Alt>::tag}};
  // Puts "type" ahead of the record's own required names. If the record has none, looking up
  // "required" yields null and the loop does nothing.
  json required = json::array({"type"});
  for (auto& name : schema["required"]) required.push_back(std::move(name));
  schema["required"] = std::move(required);
  return schema;
}

}  // namespace

json Codec<WireGenerator>::schema() {
  return json{{"oneOf", json::array({alternative_schema<WireGenerator::Text>(),
                                     alternative_schema<WireGenerator::Solid>(),
                                     alternative_schema<WireGenerator::Shape>()})},
              {"description", kGeneratorDescription}};
}

// Internally tagged: the tag is found first, whatever the member order, and the other
// members are set aside until the alternative is known. Tag problems are therefore
// reported before problems of any other member.
Result<WireGenerator> Codec<WireGenerator>::decode(json&& v) {
  if (v.is_object()) {
    auto& members = v.get_ref<json::object_t&>();
    std::optional<std::size_t> tag;
    std::vector<std::pair<std::string_view, json>> rest;
    rest.reserve(members.size());
    for (auto& [name, value] : members) {
      if (name == "type") {
        auto t = decode_tag(value);
        if (!t) return std::unexpected(std::move(t.error()));
        tag = *t;
      } else {
        // The value is moved, but the name is a view of the key, which v keeps alive until decode
        // returns.
        rest.emplace_back(name, std::move(value));
      }
    }
    if (!tag) return std::unexpected(missing_field("type"));
    switch (*tag) {
      case 0:
        return wrap(decode_members<WireGenerator::Text>(rest));
      case 1:
        return wrap(decode_members<WireGenerator::Solid>(rest));
      default:
        return wrap(decode_members<WireGenerator::Shape>(rest));
    }
  }
  if (v.is_array()) {
    auto& elements = v.get_ref<json::array_t&>();
    if (elements.empty()) return std::unexpected(missing_field("type"));
    auto tag = decode_tag(elements.front());
    if (!tag) return std::unexpected(std::move(tag.error()));
    // The empty check above keeps this size from wrapping around. For ["solid", [0, 0, 0, 255]]
    // the tag is 1 and rest holds the one color element.
    const std::span<json> rest(elements.data() + 1, elements.size() - 1);
    switch (*tag) {
      case 0:
        return wrap(decode_elements<WireGenerator::Text>(rest, "struct variant WireGenerator::Text",
                                                         ExtraElements::InSequence));
      case 1:
        return wrap(decode_elements<WireGenerator::Solid>(
            rest, "struct variant WireGenerator::Solid", ExtraElements::InSequence));
      default:
        return wrap(decode_elements<WireGenerator::Shape>(
            rest, "struct variant WireGenerator::Shape", ExtraElements::InSequence));
    }
  }
  return std::unexpected(type_error(v, "internally tagged enum WireGenerator"));
}

}  // namespace tarvane::ai::wire::detail
