#pragma once
// Decoder and schema of every field kind, and the generic record decoder and schema
// builder driven by RecordInfo. Header-only templates; record_json.cpp instantiates
// them for the records.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "tarvane/ai/wire/decode_error.hpp"
#include "tarvane/ai/wire/wire_generator.hpp"
#include "wire/decode_text.hpp"
#include "wire/enum_info.hpp"
#include "wire/record_info.hpp"

namespace tarvane::ai::wire::detail {

using json = nlohmann::json;
template <class T>
using Result = std::expected<T, DecodeError>;

// Makes a schema admit null, for an optional field: a single "type" name becomes
// [name, "null"] (an "enum" gains null too), and a schema built from alternatives
// ("oneOf", "anyOf", ...) is wrapped as {"anyOf": [schema, {"type": "null"}]}.
[[nodiscard]] json nullable(json schema);

template <class T>
struct Codec;

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

// ---- scalars ------------------------------------------------------------------------------

// An integer 0..max written without fraction or exponent.
[[nodiscard]] inline Result<std::uint64_t> decode_unsigned(const json& v, std::uint64_t max,
                                                           std::string_view expected) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > max) return std::unexpected(value_error(v, expected));
    return u;
  }
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i < 0 || static_cast<std::uint64_t>(i) > max) {
      return std::unexpected(value_error(v, expected));
    }
    return static_cast<std::uint64_t>(i);
  }
  return std::unexpected(type_error(v, expected));
}

[[nodiscard]] inline json unsigned_schema(std::string_view format) {
  return json{{"type", "integer"}, {"format", format}, {"minimum", 0}};
}

template <>
struct Codec<std::uint64_t> {  // id
  static json schema() { return unsigned_schema("uint64"); }
  static Result<std::uint64_t> decode(json&& v) {
    return decode_unsigned(v, std::numeric_limits<std::uint64_t>::max(), "u64");
  }
};

template <>
struct Codec<std::uint32_t> {  // index
  static json schema() { return unsigned_schema("uint32"); }
  static Result<std::uint32_t> decode(json&& v) {
    auto u = decode_unsigned(v, std::numeric_limits<std::uint32_t>::max(), "u32");
    if (!u) return std::unexpected(std::move(u.error()));
    return static_cast<std::uint32_t>(*u);
  }
};

template <>
struct Codec<std::uint8_t> {  // colour channel
  static json schema() {
    auto s = unsigned_schema("uint8");
    s["maximum"] = 255;
    return s;
  }
  static Result<std::uint8_t> decode(json&& v) {
    auto u = decode_unsigned(v, 255, "u8");
    if (!u) return std::unexpected(std::move(u.error()));
    return static_cast<std::uint8_t>(*u);
  }
};

// Any JSON number as a double; integers convert to the nearest double. A non-finite
// value cannot come out of JSON text, but a value built in code could carry one, and no
// edit means anything with it.
[[nodiscard]] inline Result<double> decode_number(const json& v, std::string_view expected) {
  if (v.is_number_unsigned()) return static_cast<double>(v.get<std::uint64_t>());
  if (v.is_number_integer()) return static_cast<double>(v.get<std::int64_t>());
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d)) return std::unexpected(value_error(v, expected));
    return d;
  }
  return std::unexpected(type_error(v, expected));
}

template <>
struct Codec<double> {  // number
  static json schema() { return json{{"type", "number"}, {"format", "double"}}; }
  static Result<double> decode(json&& v) { return decode_number(v, "f64"); }
};

template <>
struct Codec<float> {  // size, inside the generator
  static json schema() { return json{{"type", "number"}, {"format", "float"}}; }
  static Result<float> decode(json&& v) {
    auto d = decode_number(v, "f32");
    if (!d) return std::unexpected(std::move(d.error()));
    // Outside the single-precision range the conversion has no value to give.
    if (std::fabs(*d) > static_cast<double>(std::numeric_limits<float>::max())) {
      return std::unexpected(value_error(v, "f32"));
    }
    return static_cast<float>(*d);
  }
};

template <>
struct Codec<bool> {  // flag
  static json schema() { return json{{"type", "boolean"}}; }
  static Result<bool> decode(json&& v) {
    if (!v.is_boolean()) return std::unexpected(type_error(v, "a boolean"));
    return v.get<bool>();
  }
};

template <>
struct Codec<std::string> {  // text
  static json schema() { return json{{"type", "string"}}; }
  static Result<std::string> decode(json&& v) {
    if (!v.is_string()) return std::unexpected(type_error(v, "a string"));
    return std::move(v.get_ref<std::string&>());
  }
};

template <>
struct Codec<std::vector<std::uint64_t>> {  // id list
  static json schema() {
    return json{{"type", "array"}, {"items", Codec<std::uint64_t>::schema()}};
  }
  static Result<std::vector<std::uint64_t>> decode(json&& v) {
    if (!v.is_array()) return std::unexpected(type_error(v, "a sequence"));
    auto& elements = v.get_ref<json::array_t&>();
    std::vector<std::uint64_t> ids;
    ids.reserve(elements.size());
    for (auto& element : elements) {
      auto id = Codec<std::uint64_t>::decode(std::move(element));
      if (!id) return std::unexpected(std::move(id.error()));
      ids.push_back(*id);
    }
    return ids;
  }
};

// Fixed-length arrays: the point [x, y] and the colours [r, g, b] and [r, g, b, a].
// Elements are read in order; a short array fails at the first missing element, a long
// one after all elements were read.
template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
  static json schema() {
    return json{{"type", "array"}, {"items", Codec<T>::schema()}, {"minItems", N}, {"maxItems", N}};
  }
  static Result<std::array<T, N>> decode(json&& v) {
    const std::string expected = "an array of length " + std::to_string(N);
    if (!v.is_array()) return std::unexpected(type_error(v, expected));
    auto& elements = v.get_ref<json::array_t&>();
    std::array<T, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
      if (i >= elements.size()) return std::unexpected(length_error(elements.size(), expected));
      auto element = Codec<T>::decode(std::move(elements[i]));
      if (!element) return std::unexpected(std::move(element.error()));
      out[i] = *element;
    }
    if (elements.size() > N) {
      // The four-channel colour sits inside the generator, whose reader words this case
      // differently from the record-level arrays.
      return std::unexpected(length_error(
          elements.size(), N == 4 ? element_count(N) + " in sequence" : "fewer elements in array"));
    }
    return out;
  }
};

template <class T>
struct Codec<std::optional<T>> {
  static json schema() { return nullable(Codec<T>::schema()); }
  static Result<std::optional<T>> decode(json&& v) {
    if (v.is_null()) return std::optional<T>{};
    auto value = Codec<T>::decode(std::move(v));
    if (!value) return std::unexpected(std::move(value.error()));
    return std::optional<T>(std::move(*value));
  }
};

// ---- enumerations ---------------------------------------------------------------------------

template <WireEnum E>
[[nodiscard]] std::optional<E> enum_lookup(std::string_view text) {
  const auto& names = EnumInfo<E>::names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text) return static_cast<E>(i);
  }
  return std::nullopt;
}

template <WireEnum E>
struct Codec<E> {
  using Info = EnumInfo<E>;

  // A value without help texts gives the plain string set; otherwise each described
  // value is a "const" alternative, after one "enum" alternative gathering the
  // undescribed values.
  static json schema() {
    bool any_described = false;
    for (auto d : Info::value_descriptions) any_described = any_described || !d.empty();
    if (!any_described) {
      json names = json::array();
      for (auto n : Info::names) names.push_back(n);
      return json{{"type", "string"}, {"enum", names}, {"description", Info::description}};
    }
    json one_of = json::array();
    json plain = json::array();
    for (std::size_t i = 0; i < Info::names.size(); ++i) {
      if (Info::value_descriptions[i].empty()) plain.push_back(Info::names[i]);
    }
    if (!plain.empty()) one_of.push_back(json{{"type", "string"}, {"enum", plain}});
    for (std::size_t i = 0; i < Info::names.size(); ++i) {
      if (Info::value_descriptions[i].empty()) continue;
      one_of.push_back(json{{"type", "string"},
                            {"const", Info::names[i]},
                            {"description", Info::value_descriptions[i]}});
    }
    return json{{"oneOf", one_of}, {"description", Info::description}};
  }

  // A name as a string, or an object with that name as its single member whose value
  // is null ({"opacity": null}).
  static Result<E> decode(json&& v) {
    const std::span<const std::string_view> names(Info::names);
    if (v.is_string()) {
      const auto& text = v.get_ref<const std::string&>();
      if (auto e = enum_lookup<E>(text)) return *e;
      return std::unexpected(unknown_variant(text, names));
    }
    if (v.is_object()) {
      const auto& members = v.get_ref<const json::object_t&>();
      if (members.size() != 1)
        return std::unexpected(value_error_text("map", "map with a single key"));
      const auto& [name, value] = *members.begin();
      const auto e = enum_lookup<E>(name);
      if (!e) return std::unexpected(unknown_variant(name, names));
      const bool unit =
          value.is_null() || (Info::empty_object_is_unit && value.is_object() && value.empty());
      if (!unit) return std::unexpected(type_error(value, "unit"));
      return *e;
    }
    return std::unexpected(type_error(v, "string or map"));
  }
};

// ---- records --------------------------------------------------------------------------------

template <class R, class F, std::size_t... I>
constexpr void for_each_field_impl(F&& f, std::index_sequence<I...>) {
  (f(std::get<I>(RecordInfo<R>::fields), std::integral_constant<std::size_t, I>{}), ...);
}

// Calls f(field, index) for every field of R in declaration order.
template <class R, class F>
constexpr void for_each_field(F&& f) {
  for_each_field_impl<R>(std::forward<F>(f), std::make_index_sequence<kFieldCount<R>>{});
}

template <class R>
constexpr std::size_t required_count() {
  std::size_t n = 0;
  for_each_field<R>([&](const auto& f, auto) {
    using T = typename std::decay_t<decltype(f)>::Type;
    if (!kIsOptional<T>) ++n;
  });
  return n;
}

// Object form: members in the order given (ascending name order for a JSON object);
// a member naming a field is decoded at once, any other is ignored unexamined; then the
// first required field not seen is reported.
template <class R, class Members>
Result<R> decode_members(Members& members) {
  R record{};
  std::array<bool, kFieldCount<R>> seen{};
  for (auto& [key, value] : members) {
    std::optional<DecodeError> error;
    for_each_field<R>([&](const auto& f, auto index) {
      if (error || f.name != std::string_view(key)) return;
      if (seen[index]) {
        // Cannot come from a parsed JSON object (names are unique there).
        error = duplicate_field(f.name);
        return;
      }
      seen[index] = true;
      using T = typename std::decay_t<decltype(f)>::Type;
      auto decoded = Codec<T>::decode(std::move(value));
      if (decoded) {
        record.*(f.member) = std::move(*decoded);
      } else {
        error = std::move(decoded.error());
      }
    });
    if (error) return std::unexpected(std::move(*error));
  }
  std::optional<DecodeError> missing;
  for_each_field<R>([&](const auto& f, auto index) {
    using T = typename std::decay_t<decltype(f)>::Type;
    if (!missing && !kIsOptional<T> && !seen[index]) missing = missing_field(f.name);
  });
  if (missing) return std::unexpected(std::move(*missing));
  return record;
}

// How an array with elements beyond the last field is reported.
enum class ExtraElements {
  FewerElementsInArray,  // records: "fewer elements in array"
  InSequence,            // generator alternatives: "{n} elements in sequence"
};

// Array form: element i is field i. `expecting` names the record for a too-short array
// ("struct AddClip", "struct variant WireGenerator::Shape").
template <class R>
Result<R> decode_elements(std::span<json> elements, std::string_view expecting,
                          ExtraElements extra) {
  R record{};
  std::optional<DecodeError> error;
  for_each_field<R>([&](const auto& f, auto index) {
    using T = typename std::decay_t<decltype(f)>::Type;
    if (error) return;
    if (index >= elements.size()) {
      // Required fields come first, so the optional tail may simply end.
      if (!kIsOptional<T>) {
        error = length_error(elements.size(),
                             std::string(expecting) + " with " + element_count(kFieldCount<R>));
      }
      return;
    }
    auto decoded = Codec<T>::decode(std::move(elements[index]));
    if (decoded) {
      record.*(f.member) = std::move(*decoded);
    } else {
      error = std::move(decoded.error());
    }
  });
  if (error) return std::unexpected(std::move(*error));
  if (elements.size() > kFieldCount<R>) {
    return std::unexpected(
        length_error(elements.size(), extra == ExtraElements::FewerElementsInArray
                                          ? std::string("fewer elements in array")
                                          : element_count(kFieldCount<R>) + " in sequence"));
  }
  return record;
}

template <class R>
Result<R> decode_record(json&& v) {
  const std::string expecting = "struct " + std::string(RecordInfo<R>::name);
  if (v.is_object()) return decode_members<R>(v.get_ref<json::object_t&>());
  if (v.is_array()) {
    return decode_elements<R>(v.get_ref<json::array_t&>(), expecting,
                              ExtraElements::FewerElementsInArray);
  }
  return std::unexpected(type_error(v, expecting));
}

// {"type": "object", "properties": {...}, "required": [...], "description": ...}
template <class R>
json record_schema() {
  json schema = json::object();
  schema["type"] = "object";
  for_each_field<R>([&](const auto& f, auto) {
    using T = typename std::decay_t<decltype(f)>::Type;
    json property = Codec<T>::schema();
    if (!f.description.empty()) property["description"] = f.description;
    schema["properties"][std::string(f.name)] = std::move(property);
    if (!kIsOptional<T>) schema["required"].push_back(f.name);
  });
  schema["description"] = RecordInfo<R>::description;
  return schema;
}

// A list of records, as ranges of remove_ranges: each element read as its record is.
template <class R>
  requires requires { RecordInfo<R>::fields; }
struct Codec<std::vector<R>> {
  static json schema() { return json{{"type", "array"}, {"items", record_schema<R>()}}; }
  static Result<std::vector<R>> decode(json&& v) {
    if (!v.is_array()) return std::unexpected(type_error(v, "a sequence"));
    auto& elements = v.get_ref<json::array_t&>();
    std::vector<R> out;
    out.reserve(elements.size());
    for (auto& element : elements) {
      auto record = decode_record<R>(std::move(element));
      if (!record) return std::unexpected(std::move(record.error()));
      out.push_back(std::move(*record));
    }
    return out;
  }
};

// ---- the generator --------------------------------------------------------------------------

template <>
struct Codec<WireGenerator> {
  static json schema();
  static Result<WireGenerator> decode(json&& v);
};

}  // namespace tarvane::ai::wire::detail
