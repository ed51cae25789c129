// libFuzzer harness of the project file's reader: every input is read with
// persist::project_from_string, the function every open calls (the UTF-8
// check, the one-pass event reader and its document, nlohmann's parser's
// message for a text that reader refuses, the legacy forms, the schema and
// the decoders). Whatever the text, the reader must come back with a project
// or a message, and:
// - the one-pass document is nlohmann's tree of the same text, value for
//   value, down to the kind of every number (or nlohmann refuses the text);
// - a text the reader refuses nlohmann's parser refuses too, but for a
//   byte-order mark (which that parser skips), nesting too deep and bytes
//   that are not UTF-8 (which that parser does not see after a NUL byte);
// - read in pieces on other threads, cut at places the input gives, the
//   text gives the same document or the same refusal;
// - a project it reads is written, and the written text reads back as the
//   same project, written byte for byte the same again.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "json_document.hpp"
#include "tarvane/models/persist.hpp"

namespace {

using json = nlohmann::json;
using tarvane::models::detail::Value;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "project reader fuzz: %s\n", what);
  std::abort();
}

bool same(const Value& v, const json& j) {
  using T = Value::Type;
  switch (v.type()) {
    case T::Null:
      return j.is_null();
    case T::Boolean:
      return j.is_boolean() && j.get<bool>() == v.get<bool>();
    case T::Signed:
      return j.is_number_integer() && !j.is_number_unsigned() &&
             j.get<std::int64_t>() == v.get<std::int64_t>();
    case T::Unsigned:
      return j.is_number_unsigned() && j.get<std::uint64_t>() == v.get<std::uint64_t>();
    case T::Float: {
      if (!j.is_number_float()) return false;
      const double a = j.get<double>();
      const double b = v.get<double>();
      return a == b || (a != a && b != b);
    }
    case T::String:
      return j.is_string() && j.get_ref<const std::string&>() == v.text();
    case T::Array: {
      if (!j.is_array() || j.size() != v.size()) return false;
      for (std::size_t i = 0; i < v.size(); ++i) {
        if (!same(v[i], j[i])) return false;
      }
      return true;
    }
    case T::Object: {
      if (!j.is_object() || j.size() != v.size()) return false;
      for (auto it = v.begin(); it != v.end(); ++it) {
        const auto at = j.find(std::string(it.key()));
        if (at == j.end() || !same(it.value(), *at)) return false;
      }
      return true;
    }
  }
  return false;
}

// The same value, member names and order too.
bool same_value(const Value& a, const Value& b) {
  if (a.type() != b.type() || a.name() != b.name() || a.size() != b.size()) return false;
  switch (a.type()) {
    case Value::Type::Array:
    case Value::Type::Object:
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same_value(a[i], b[i])) return false;
      }
      return true;
    case Value::Type::String:
      return a.text() == b.text();
    case Value::Type::Float:
      return a.get<double>() == b.get<double>() &&
             std::signbit(a.get<double>()) == std::signbit(b.get<double>());
    default:
      return a.get<std::uint64_t>() == b.get<std::uint64_t>() && a.get<bool>() == b.get<bool>();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  namespace persist = tarvane::models::persist;

  if (const auto document = tarvane::models::detail::read_json_document(text)) {
    json tree;
    try {
      tree = json::parse(text.begin(), text.end());
    } catch (const json::exception&) {
      fail("a text nlohmann refuses was read into a document");
    }
    if (!same((*document)->root(), tree)) fail("the document is not nlohmann's tree of the text");
  } else if (!document.error().starts_with("byte-order mark") &&
             !document.error().starts_with("stream did not contain valid UTF-8") &&
             !document.error().starts_with("recursion limit exceeded") &&
             json::accept(text.begin(), text.end())) {
    fail("a text nlohmann takes was refused");
  }

  if (size > 2) {
    // Cuts at a place the first byte picks and at the thirds.
    const std::size_t starts[] = {std::max<std::size_t>(1, data[0] * size / 256), size / 3,
                                  size * 2 / 3};
    const auto in_order = tarvane::models::detail::read_json_document_in_pieces(text, {});
    const auto in_pieces = tarvane::models::detail::read_json_document_in_pieces(text, starts);
    if (in_order.has_value() != in_pieces.has_value() ||
        (in_order ? !same_value((*in_order)->root(), (*in_pieces)->root())
                  : in_order.error() != in_pieces.error()))
      fail("the text read in pieces is not the text read in order");
  }

  const auto project = persist::project_from_string(text);
  if (!project) {
    if (project.error().message().empty()) fail("a refusal without a message");
    return 0;
  }
  const auto written = persist::project_to_string(*project);
  if (!written)
    return 0;  // a path that is not UTF-8 or a number that is not finite, refused by name
  const auto again = persist::project_from_string(*written);
  if (!again) fail("the written text of a project read is refused");
  const auto rewritten = persist::project_to_string(*again);
  if (!rewritten || *rewritten != *written) fail("the written text reads back as another project");
  return 0;
}
