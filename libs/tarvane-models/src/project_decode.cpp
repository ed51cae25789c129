// The project file's document (json_document.hpp) to typed records: the one
// place that says what the file holds and in which forms. The decoders check
// form and range only; no cross-record invariant is checked here. A refusal
// names the record (clip, track, media item) and the key at fault and says
// what is expected there in plain words.
#include "project_decode.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "read_threads.hpp"
#include "tarvane/support/try.hpp"

namespace tarvane::models::detail {

namespace {

using json = Value;
template <class T>
using D = std::expected<T, std::string>;
using Fail = std::unexpected<std::string>;

// A refusal is said of the value at fault: "`timeline.start.value` should be
// a whole number, not the text "a"". While it travels out of the decoders it
// is a predicate ("should be …", "is missing"), after the path of keys that
// lead to it (ended by kPathEnd) once a record names it, and after the record
// it lies in ("Clip 9 on track 4", ended by kLeadEnd).
constexpr char kPathEnd = '\x1f';
constexpr char kLeadEnd = '\x1e';

// Where the innermost member at fault starts in the file's text, when the
// document points into it: the line is said with the refusal.
thread_local const char* failure_place = nullptr;

std::string describe(const json& j) {
  switch (j.type()) {
    case Value::Type::Null: return "null";
    case Value::Type::Boolean: return fmt::format("`{}`", j.get<bool>());
    case Value::Type::Signed: return fmt::format("the number {}", j.get<std::int64_t>());
    case Value::Type::Unsigned: return fmt::format("the number {}", j.get<std::uint64_t>());
    case Value::Type::Float: {
      // A whole number written with a point keeps it ("24.0"): said as "24"
      // it would read as the whole number the refusal asks for.
      std::string number = fmt::format("{}", j.get<double>());
      if (number.find_first_of(".ein") == std::string::npos) number += ".0";
      return fmt::format("the number {}", number);
    }
    case Value::Type::String: return fmt::format("the text \"{}\"", j.text());
    case Value::Type::Array: return j.size() == 1 ? "a list of 1 value" : fmt::format("a list of {} values", j.size());
    case Value::Type::Object: return "an object";
  }
  return "a value";
}

Fail invalid_type(const json& j, std::string_view expected) {
  return Fail(fmt::format("should be {}, not {}", expected, describe(j)));
}
Fail invalid_value(const json& j, std::string_view expected) { return invalid_type(j, expected); }
Fail invalid_length(std::size_t n, std::string_view expected) {
  return Fail(fmt::format("should be {}, not a list of {} {}", expected, n, n == 1 ? "value" : "values"));
}
Fail missing(std::string_view key) { return Fail(fmt::format("`{}`{}is missing", key, kPathEnd)); }

// The refusal `error` of the value of member `key` (`member` itself, when
// there is one), said of that member.
std::string of_key(std::string_view key, const json* member, std::string error) {
  // Said of a record or of the whole document already.
  if (error.find(kLeadEnd) != std::string::npos || error.starts_with(kPathEnd)) return error;
  if (failure_place == nullptr && member != nullptr && !member->name().empty()) failure_place = member->name().data();
  const auto end = error.find(kPathEnd);
  if (end == std::string::npos) return fmt::format("`{}`{}{}", key, kPathEnd, error);
  // "`inner`…" becomes "`key.inner`…".
  return fmt::format("`{}.{}", key, std::string_view(error).substr(1));
}

template <class T>
D<T> keyed(std::string_view key, const json* member, D<T> r) {
  if (!r) return Fail(of_key(key, member, std::move(r.error())));
  return r;
}

// A refusal inside the record `lead` names ("Clip 9"); a record around it
// ("on track 4") is added to the lead.
std::string in_record(std::string_view lead, std::string error) {
  if (error.find(kLeadEnd) == std::string::npos && !error.starts_with(kPathEnd))
    return fmt::format("{}{}{}", lead, kLeadEnd, error);
  return error;
}

// What the user reads: "Clip 9 on track 4: `speed` should be …".
std::string said(std::string error) {
  std::string_view rest = error;
  std::string_view lead;
  if (const auto end = rest.find(kLeadEnd); end != std::string_view::npos) {
    lead = rest.substr(0, end);
    rest.remove_prefix(end + 1);
  }
  const auto path = rest.find(kPathEnd);
  // Said of the record (or the whole document) itself.
  if (path == std::string_view::npos) return fmt::format("{} {}", lead.empty() ? "the project" : lead, rest);
  const std::string_view subject = rest.substr(0, path);
  const std::string_view predicate = rest.substr(path + 1);
  std::string out = lead.empty() ? std::string() : fmt::format("{}: ", lead);
  out += subject.empty() ? std::string(predicate) : fmt::format("{} {}", subject, predicate);
  return out;
}

// ---- primitives ----

// A whole number past the range of T, however it is written (1e+30 too),
// is said to be too large or too small: the name of what is expected may
// give no range ("a whole number").
template <class T>
D<T> integer(const json& j, std::string_view name) {
  const auto past = [&j, name](bool large) {
    return Fail(fmt::format("should be {}, not {}, which is too {}", name, describe(j),
                            large ? "large" : "small"));
  };
  if (j.is_number_unsigned()) {
    const auto v = j.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return past(true);
    return static_cast<T>(v);
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if constexpr (std::is_signed_v<T>) {
      if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min())) return past(false);
      if (v > static_cast<std::int64_t>(std::numeric_limits<T>::max())) return past(true);
      return static_cast<T>(v);
    } else {
      return past(false);
    }
  }
  if (j.is_number_float()) {
    // Compared as long doubles, which hold every 64-bit bound exactly.
    const auto d = static_cast<long double>(j.get<double>());
    if (std::isfinite(d) && std::trunc(d) == d) {
      if (d > static_cast<long double>(std::numeric_limits<T>::max())) return past(true);
      if (d < static_cast<long double>(std::numeric_limits<T>::min())) return past(false);
    }
  }
  return invalid_type(j, name);
}

D<std::uint64_t> u64(const json& j) { return integer<std::uint64_t>(j, "a whole number, 0 or more"); }
D<std::int64_t> i64(const json& j) { return integer<std::int64_t>(j, "a whole number"); }
D<std::int32_t> i32(const json& j) {
  return integer<std::int32_t>(j, "a whole number from -2147483648 to 2147483647");
}
D<std::uint32_t> u32(const json& j) { return integer<std::uint32_t>(j, "a whole number from 0 to 4294967295"); }
D<std::uint8_t> u8(const json& j) { return integer<std::uint8_t>(j, "a whole number from 0 to 255"); }

D<float> f32(const json& j) {
  if (!j.is_number()) return invalid_type(j, "a number");
  const double d = j.get<double>();
  const auto f = static_cast<float>(d);
  // A magnitude beyond the 32-bit range would become an infinity that the
  // writer could never put back into a file.
  if (!std::isfinite(f)) return invalid_value(j, "a number no larger than 3.4e38");
  return f;
}

D<bool> boolean(const json& j) {
  if (!j.is_boolean()) return invalid_type(j, "`true` or `false`");
  return j.get<bool>();
}

D<std::string> text(const json& j) {
  if (!j.is_string()) return invalid_type(j, "a text in double quotes");
  return j.get<std::string>();
}

// ---- records ----

struct FieldSpec {
  std::string_view key;
  bool required;
};

// The members of a record, with their keys: nullptr marks an absent field.
template <std::size_t N>
struct Fields {
  std::array<const json*, N> at{};
  std::array<std::string_view, N> keys{};
  const json* operator[](std::size_t i) const { return at[i]; }
  // The decoding `r` of field i, a refusal said of that field.
  template <class T>
  D<T> of(std::size_t i, D<T> r) const {
    return keyed(keys[i], at[i], std::move(r));
  }
};

// Gathers the members of a record from its object form or from the array of
// its values in key order (a record is "an object" to the user, whatever
// `struct_name` the code gives it).
template <std::size_t N>
D<Fields<N>> record(const json& j, std::string_view /*struct_name*/, const std::array<FieldSpec, N>& fields) {
  Fields<N> out;
  for (std::size_t i = 0; i < N; ++i) out.keys[i] = fields[i].key;
  if (j.is_object()) {
    // The writer puts the members in the fields' order: each is looked for
    // from the field after the last one found, then from the first.
    std::size_t next = 0;
    for (const json& member : j) {
      std::size_t i = next;
      while (i < N && !member.named(fields[i].key)) ++i;
      if (i == N) {
        i = 0;
        while (i < next && !member.named(fields[i].key)) ++i;
        if (i == next) continue;
      }
      out.at[i] = &member;
      next = i + 1;
    }
    for (std::size_t i = 0; i < N; ++i) {
      if (fields[i].required && out.at[i] == nullptr) return missing(fields[i].key);
    }
    return out;
  }
  if (j.is_array()) {
    const std::size_t n = j.size();
    const auto whole = [] { return fmt::format("an object, or a list of its {} values", N); };
    for (std::size_t i = 0; i < N; ++i) {
      if (i < n) {
        out.at[i] = &j[i];
      } else if (fields[i].required) {
        return invalid_length(n, whole());
      }
    }
    if (n > N) return invalid_length(n, whole());
    return out;
  }
  return invalid_type(j, "an object");
}

// ---- enumerations ----

std::string expected_names(std::span<const std::string_view> names) {
  if (names.size() == 1) return fmt::format("`{}`", names[0]);
  if (names.size() == 2) return fmt::format("`{}` or `{}`", names[0], names[1]);
  std::string out = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += fmt::format("`{}`", names[i]);
  }
  return out;
}

constexpr std::string_view kOneName = "a name in double quotes, or an object with one member";

Fail unknown_name(std::string_view name, std::span<const std::string_view> names) {
  return Fail(fmt::format("should be {}, not `{}`", expected_names(names), name));
}

// A plain enumeration: its name, or an object {name: null}.
template <class E, std::size_t N>
D<E> plain_enum(const json& j, const std::array<std::string_view, N>& names) {
  std::string_view name;
  if (j.is_string()) {
    name = j.text();
  } else if (j.is_object()) {
    if (j.size() != 1) return invalid_value(j, kOneName);
    name = j.begin().key();
    if (!j.begin().value().is_null())
      return Fail(of_key(name, &j.begin().value(), invalid_type(j.begin().value(), "null").error()));
  } else {
    return invalid_type(j, kOneName);
  }
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<E>(i);
  }
  return unknown_name(name, names);
}

constexpr std::array<std::string_view, 7> kTrackKinds{"Video", "Audio", "Text", "Sticker", "Effect", "Filter", "Adjustment"};
constexpr std::array<std::string_view, 8> kColors{"teal", "blue", "purple", "pink", "red", "orange", "yellow", "green"};
constexpr std::array<std::string_view, 6> kAspects{"auto", "16:9", "9:16", "1:1", "4:5", "21:9"};
constexpr std::array<std::string_view, 2> kShapes{"Rectangle", "Ellipse"};
constexpr std::array<std::string_view, 4> kCases{"Normal", "Upper", "Lower", "Title"};
constexpr std::array<std::string_view, 3> kAlignH{"Left", "Center", "Right"};
constexpr std::array<std::string_view, 3> kAlignV{"Top", "Middle", "Bottom"};

// A data-carrying enumeration: a bare name (unit variants only) or an object
// with exactly one key. Gives the variant index and its body (nullptr for a
// bare name).
struct Tagged {
  std::size_t index;
  const json* body;
};

template <std::size_t N>
D<Tagged> tagged_enum(const json& j, const std::array<std::string_view, N>& names,
                      const std::array<std::string_view, N>& kinds /* "unit", "struct", "newtype" */) {
  std::string_view name;
  const json* body = nullptr;
  if (j.is_string()) {
    name = j.text();
  } else if (j.is_object()) {
    if (j.size() != 1) return invalid_value(j, kOneName);
    name = j.begin().key();
    body = &j.begin().value();
  } else {
    return invalid_type(j, kOneName);
  }
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] != name) continue;
    if (body == nullptr && kinds[i] != "unit") {
      return Fail(fmt::format("should be an object {{\"{}\": …}} with what it holds, not the name `{}` alone", name, name));
    }
    if (body != nullptr && kinds[i] == "unit" && !body->is_null())
      return Fail(of_key(name, body, invalid_type(*body, "null").error()));
    if (body != nullptr && kinds[i] == "struct" && body->is_array())
      return Fail(of_key(name, body, invalid_type(*body, "an object").error()));
    return Tagged{i, body};
  }
  return unknown_name(name, names);
}

// ---- maps ----

// Calls `entry(key_node, value_node)` for every [key, value] pair.
template <class F>
D<bool> map_entries(const json& j, F&& entry) {
  if (!j.is_array()) return invalid_type(j, "a list of [key, value] pairs");
  for (const json& e : j) {
    if (!e.is_array() || e.size() != 2) return invalid_type(e, "a [key, value] pair");
    auto r = entry(e[0], e[1]);
    if (!r) return Fail(std::move(r.error()));
  }
  return true;
}

// ---- time ----

D<Rational> rational(const json& j) {
  auto f = record<2>(j, "Rational", {{{"num", true}, {"den", true}}});
  if (!f) return Fail(f.error());
  Rational r;
  r.num = TARVANE_TRY((*f).of(0, i32(*(*f)[0])));
  r.den = TARVANE_TRY((*f).of(1, i32(*(*f)[1])));
  return r;
}

D<RationalTime> rational_time(const json& j) {
  auto f = record<2>(j, "RationalTime", {{{"value", true}, {"rate", true}}});
  if (!f) return Fail(f.error());
  RationalTime t;
  t.value = TARVANE_TRY((*f).of(0, i64(*(*f)[0])));
  t.rate = TARVANE_TRY((*f).of(1, rational(*(*f)[1])));
  return t;
}

D<TimeRange> time_range(const json& j) {
  auto f = record<2>(j, "TimeRange", {{{"start", true}, {"duration", true}}});
  if (!f) return Fail(f.error());
  TimeRange r;
  r.start = TARVANE_TRY((*f).of(0, rational_time(*(*f)[0])));
  r.duration = TARVANE_TRY((*f).of(1, rational_time(*(*f)[1])));
  return r;
}

// ---- colours and vectors ----

template <std::size_t N>
D<std::array<std::uint8_t, N>> channels(const json& j) {
  const auto expected = [] { return fmt::format("a list of {} whole numbers from 0 to 255", N); };
  if (!j.is_array()) return invalid_type(j, expected());
  if (j.size() != N) return invalid_length(j.size(), expected());
  std::array<std::uint8_t, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = TARVANE_TRY(u8(j[i]));
  return out;
}

D<Vec2> vec2(const json& j) {
  if (!j.is_array() || j.size() != 2) return invalid_type(j, "a pair of numbers [x, y]");
  Vec2 v;
  v.x = TARVANE_TRY(f32(j[0]));
  v.y = TARVANE_TRY(f32(j[1]));
  return v;
}

D<float> param_value(const json& j, float*) { return f32(j); }
D<Vec2> param_value(const json& j, Vec2*) { return vec2(j); }

// ---- params ----

D<Easing> easing(const json& j) {
  static constexpr std::array<std::string_view, 5> names{"linear", "ease_in", "ease_out", "ease_in_out", "bezier"};
  static constexpr std::array<std::string_view, 5> kinds{"unit", "unit", "unit", "unit", "newtype"};
  auto t = tagged_enum(j, names, kinds);
  if (!t) return Fail(t.error());
  Easing e;
  e.kind = static_cast<Easing::Kind>(t->index);
  if (e.kind != Easing::Kind::Bezier) return e;
  const json* body = t->body;
  const json* points = nullptr;
  if (body->is_object()) {
    auto it = body->find("points");
    if (it == body->end()) return Fail(of_key("bezier", body, missing("points").error()));
    points = &*it;
  } else if (body->is_array() && body->size() == 1) {
    points = &(*body)[0];
  } else {
    return Fail(of_key("bezier", body, invalid_type(*body, "an object {\"points\": [x1, y1, x2, y2]}").error()));
  }
  if (!points->is_array() || points->size() != 4)
    return Fail(of_key("bezier", body, invalid_type(*points, "a list of 4 numbers").error()));
  for (std::size_t i = 0; i < 4; ++i) e.points[i] = TARVANE_TRY(f32((*points)[i]));
  return e;
}

template <class V>
D<BasicKeyframe<V>> keyframe(const json& j) {
  const json* t = nullptr;
  const json* v = nullptr;
  const json* e = nullptr;
  const json* own = nullptr;
  const json* ducking = nullptr;
  if (j.is_object()) {
    if (auto it = j.find("t"); it != j.end()) t = &*it;
    if (auto it = j.find("v"); it != j.end()) v = &*it;
    if (auto it = j.find("e"); it != j.end()) e = &*it;
    if (auto it = j.find("own"); it != j.end()) own = &*it;
    if (auto it = j.find("ducking"); it != j.end()) ducking = &*it;
  } else if (j.is_array() && j.size() >= 2 && j.size() <= 3) {
    t = &j[0];
    v = &j[1];
    if (j.size() == 3) e = &j[2];
  } else {
    return invalid_type(j, "a keyframe: an object {\"t\": …, \"v\": …} or a list [t, v]");
  }
  if (t == nullptr) return missing("t");
  if (v == nullptr) return missing("v");
  BasicKeyframe<V> k;
  k.t = TARVANE_TRY(keyed("t", t, i64(*t)));
  k.v = TARVANE_TRY(keyed("v", v, param_value(*v, static_cast<V*>(nullptr))));
  if (e != nullptr) k.e = TARVANE_TRY(keyed("e", e, easing(*e)));
  if (own != nullptr) k.own = TARVANE_TRY(keyed("own", own, param_value(*own, static_cast<V*>(nullptr))));
  if (ducking != nullptr) k.ducking = TARVANE_TRY(keyed("ducking", ducking, boolean(*ducking)));
  return k;
}

template <class V>
D<BasicParam<V>> param(const json& j) {
  if (j.is_object()) {
    auto kf = j.find("kf");
    if (kf != j.end() && kf->is_array()) {
      typename BasicParam<V>::Keyframes list;
      list.reserve(kf->size());
      for (const json& e : *kf) {
        auto k = keyframe<V>(e);
        // Said of the keyframe's member at fault, the line leading to it.
        if (!k) return Fail(of_key("kf", &*kf, std::move(k.error())));
        list.push_back(*k);
      }
      return BasicParam<V>::keyframed(std::move(list));
    }
    if (kf != j.end()) return Fail(of_key("kf", &*kf, invalid_type(*kf, "a list of keyframes").error()));
  }
  if (auto c = param_value(j, static_cast<V*>(nullptr))) return BasicParam<V>::constant(*c);
  return invalid_type(j, std::is_same_v<V, float> ? "a number, or an object with its keyframes under `kf`"
                                                  : "a pair of numbers [x, y], or an object with its keyframes under `kf`");
}

// ---- clip-level records ----

D<TextStyle> text_style(const json& j) {
  auto f = record<15>(j, "TextStyle",
                      {{{"font", false}, {"size", false}, {"bold", false}, {"italic", false}, {"underline", false},
                        {"case", false}, {"fill", false}, {"letter_spacing", false}, {"line_spacing", false},
                        {"align_h", false}, {"align_v", false}, {"wrap", false}, {"stroke", false},
                        {"background", false}, {"shadow", false}}});
  if (!f) return Fail(f.error());
  const auto& v = *f;
  TextStyle s;
  if (v[0]) s.font = TARVANE_TRY(v.of(0, text(*v[0])));
  if (v[1]) s.size = TARVANE_TRY(v.of(1, f32(*v[1])));
  if (v[2]) s.bold = TARVANE_TRY(v.of(2, boolean(*v[2])));
  if (v[3]) s.italic = TARVANE_TRY(v.of(3, boolean(*v[3])));
  if (v[4]) s.underline = TARVANE_TRY(v.of(4, boolean(*v[4])));
  if (v[5]) s.case_ = TARVANE_TRY(v.of(5, plain_enum<TextCase>(*v[5], kCases)));
  if (v[6]) s.fill = TARVANE_TRY(v.of(6, channels<4>(*v[6])));
  if (v[7]) s.letter_spacing = TARVANE_TRY(v.of(7, f32(*v[7])));
  if (v[8]) s.line_spacing = TARVANE_TRY(v.of(8, f32(*v[8])));
  if (v[9]) s.align_h = TARVANE_TRY(v.of(9, plain_enum<TextAlignH>(*v[9], kAlignH)));
  if (v[10]) s.align_v = TARVANE_TRY(v.of(10, plain_enum<TextAlignV>(*v[10], kAlignV)));
  if (v[11]) s.wrap = TARVANE_TRY(v.of(11, boolean(*v[11])));
  if (v[12] && !v[12]->is_null()) {
    auto g = record<2>(*v[12], "TextStroke", {{{"rgba", true}, {"width", true}}});
    if (!g) return Fail(g.error());
    TextStroke st;
    st.rgba = TARVANE_TRY((*g).of(0, channels<4>(*(*g)[0])));
    st.width = TARVANE_TRY((*g).of(1, f32(*(*g)[1])));
    s.stroke = st;
  }
  if (v[13] && !v[13]->is_null()) {
    auto g = record<2>(*v[13], "TextBackground", {{{"rgba", true}, {"radius", true}}});
    if (!g) return Fail(g.error());
    TextBackground b;
    b.rgba = TARVANE_TRY((*g).of(0, channels<4>(*(*g)[0])));
    b.radius = TARVANE_TRY((*g).of(1, f32(*(*g)[1])));
    s.background = b;
  }
  if (v[14] && !v[14]->is_null()) {
    auto g = record<3>(*v[14], "TextShadow", {{{"rgba", true}, {"blur", true}, {"distance", true}}});
    if (!g) return Fail(g.error());
    TextShadow sh;
    sh.rgba = TARVANE_TRY((*g).of(0, channels<4>(*(*g)[0])));
    sh.blur = TARVANE_TRY((*g).of(1, f32(*(*g)[1])));
    sh.distance = TARVANE_TRY((*g).of(2, f32(*(*g)[2])));
    s.shadow = sh;
  }
  return s;
}

D<Generator> generator(const json& j) {
  static constexpr std::array<std::string_view, 7> names{"Text", "SolidColor", "Shape", "Sticker",
                                                         "Effect", "Filter", "Adjustment"};
  static constexpr std::array<std::string_view, 7> kinds{"struct", "struct", "struct", "unit", "unit", "unit", "unit"};
  auto t = tagged_enum(j, names, kinds);
  if (!t) return Fail(t.error());
  const json* body = t->body;
  auto require_object = [&](std::string_view name) -> D<bool> {
    if (!body->is_object()) return Fail(of_key(name, body, invalid_type(*body, "an object").error()));
    return true;
  };
  switch (t->index) {
    case 0: {
      if (auto ok = require_object("Text"); !ok) return Fail(ok.error());
      Generator::Text g;
      auto c = body->find("content");
      if (c == body->end()) return Fail(of_key("Text", body, missing("content").error()));
      g.content = TARVANE_TRY(keyed("Text", body, keyed("content", &*c, text(*c))));
      if (auto s = body->find("style"); s != body->end())
        g.style = TARVANE_TRY(keyed("Text", body, keyed("style", &*s, text_style(*s))));
      return Generator{std::move(g)};
    }
    case 1: {
      if (auto ok = require_object("SolidColor"); !ok) return Fail(ok.error());
      Generator::SolidColor g;
      auto c = body->find("rgba");
      if (c == body->end()) return Fail(of_key("SolidColor", body, missing("rgba").error()));
      g.rgba = TARVANE_TRY(keyed("SolidColor", body, keyed("rgba", &*c, channels<4>(*c))));
      return Generator{g};
    }
    case 2: {
      if (auto ok = require_object("Shape"); !ok) return Fail(ok.error());
      Generator::Shape g;
      auto s = body->find("shape");
      if (s == body->end()) return Fail(of_key("Shape", body, missing("shape").error()));
      const auto member = [&](std::string_view key, const json& at, auto r) {
        return keyed("Shape", body, keyed(key, &at, std::move(r)));
      };
      g.shape = TARVANE_TRY(member("shape", *s, plain_enum<Shape>(*s, kShapes)));
      if (auto it = body->find("rgba"); it != body->end()) g.rgba = TARVANE_TRY(member("rgba", *it, channels<4>(*it)));
      if (auto it = body->find("width"); it != body->end()) g.width = TARVANE_TRY(member("width", *it, f32(*it)));
      if (auto it = body->find("height"); it != body->end()) g.height = TARVANE_TRY(member("height", *it, f32(*it)));
      return Generator{g};
    }
    case 3: return Generator{Generator::Sticker{}};
    case 4: return Generator{Generator::Effect{}};
    case 5: return Generator{Generator::Filter{}};
    default: return Generator{Generator::Adjustment{}};
  }
}

D<ClipSource> clip_source(const json& j) {
  static constexpr std::array<std::string_view, 2> names{"Media", "Generated"};
  static constexpr std::array<std::string_view, 2> kinds{"struct", "newtype"};
  auto t = tagged_enum(j, names, kinds);
  if (!t) return Fail(t.error());
  if (t->index == 1) {
    Generator g;
    g = TARVANE_TRY(keyed("Generated", t->body, generator(*t->body)));
    return ClipSource{std::move(g)};
  }
  const json& body = *t->body;
  if (!body.is_object()) return Fail(of_key("Media", &body, invalid_type(body, "an object").error()));
  auto m = body.find("media");
  if (m == body.end()) return Fail(of_key("Media", &body, missing("media").error()));
  auto s = body.find("source");
  if (s == body.end()) return Fail(of_key("Media", &body, missing("source").error()));
  ClipSource::Media media;
  std::uint64_t id = 0;
  id = TARVANE_TRY(keyed("Media", &body, keyed("media", &*m, u64(*m))));
  media.media = MediaId{id};
  media.source = TARVANE_TRY(keyed("Media", &body, keyed("source", &*s, time_range(*s))));
  return ClipSource{media};
}

D<AnimatedTransform> animated_transform(const json& j) {
  auto f = record<5>(j, "AnimatedTransform",
                     {{{"position", false}, {"anchor_point", false}, {"scale", false}, {"rotation", false},
                       {"opacity", false}}});
  if (!f) return Fail(f.error());
  const auto& v = *f;
  AnimatedTransform t;
  if (v[0]) t.position = TARVANE_TRY(v.of(0, param<Vec2>(*v[0])));
  if (v[1]) t.anchor_point = TARVANE_TRY(v.of(1, param<Vec2>(*v[1])));
  if (v[2]) t.scale = TARVANE_TRY(v.of(2, param<float>(*v[2])));
  if (v[3]) t.rotation = TARVANE_TRY(v.of(3, param<float>(*v[3])));
  if (v[4]) t.opacity = TARVANE_TRY(v.of(4, param<float>(*v[4])));
  return t;
}

D<CropRect> crop_rect(const json& j) {
  auto f = record<4>(j, "CropRect", {{{"x", true}, {"y", true}, {"w", true}, {"h", true}}});
  if (!f) return Fail(f.error());
  CropRect c;
  c.x = TARVANE_TRY((*f).of(0, f32(*(*f)[0])));
  c.y = TARVANE_TRY((*f).of(1, f32(*(*f)[1])));
  c.w = TARVANE_TRY((*f).of(2, f32(*(*f)[2])));
  c.h = TARVANE_TRY((*f).of(3, f32(*(*f)[3])));
  return c;
}

D<EffectInstance> effect_instance(const json& j) {
  auto f = record<2>(j, "EffectInstance", {{{"effect_id", true}, {"params", false}}});
  if (!f) return Fail(f.error());
  EffectInstance e;
  e.effect_id = TARVANE_TRY((*f).of(0, text(*(*f)[0])));
  if ((*f)[1]) {
    auto ok = map_entries(*(*f)[1], [&](const json& k, const json& v) -> D<bool> {
      std::string key;
      key = TARVANE_TRY(text(k));
      Param p;
      p = TARVANE_TRY(keyed(key, nullptr, param<float>(v)));
      e.params.insert_or_assign(std::move(key), std::move(p));
      return true;
    });
    if (!ok) return Fail(of_key("params", (*f)[1], std::move(ok.error())));
  }
  return e;
}

template <class T, class F>
D<std::vector<T>> list(const json& j, F&& element) {
  if (!j.is_array()) return invalid_type(j, "a list");
  std::vector<T> out;
  out.reserve(j.size());
  for (const json& e : j) {
    auto v = element(e);
    if (!v) return Fail(std::move(v.error()));
    out.push_back(std::move(*v));
  }
  return out;
}

D<MulticamAngle> multicam_angle(const json& j) {
  auto f = record<2>(j, "MulticamAngle", {{{"media", true}, {"origin", true}}});
  if (!f) return Fail(f.error());
  MulticamAngle a;
  std::uint64_t id = 0;
  id = TARVANE_TRY((*f).of(0, u64(*(*f)[0])));
  a.media = MediaId{id};
  a.origin = TARVANE_TRY((*f).of(1, rational_time(*(*f)[1])));
  return a;
}

D<Multicam> multicam(const json& j) {
  auto f = record<4>(j, "Multicam", {{{"group", true}, {"angles", true}, {"angle", true}, {"audio_angle", true}}});
  if (!f) return Fail(f.error());
  const auto& v = *f;
  Multicam m;
  m.group = TARVANE_TRY(v.of(0, u64(*v[0])));
  m.angles = TARVANE_TRY(v.of(1, list<MulticamAngle>(*v[1], multicam_angle)));
  m.angle = TARVANE_TRY(v.of(2, u32(*v[2])));
  m.audio_angle = TARVANE_TRY(v.of(3, u32(*v[3])));
  return m;
}

// The key tick of a speed curve at its clip's end.
D<std::int64_t> key_span(const json& j) {
  const std::int64_t v = TARVANE_TRY(i64(j));
  if (v < 1) return invalid_value(j, "a positive number of speed ramp key ticks");
  return v;
}

D<CutFrom> cut_from(const json& j) {
  auto f = record<11>(j, "CutFrom",
                      {{{"source", true}, {"speed_curve", true}, {"length", true}, {"offset", true},
                        {"part_source", true}, {"part_curve", true}, {"part_length", true}, {"speed", true},
                        {"reversed", true}, {"speed_curve_span", false}, {"part_span", false}}});
  if (!f) return Fail(f.error());
  const auto& v = *f;
  CutFrom w;
  w.source = TARVANE_TRY(v.of(0, time_range(*v[0])));
  w.speed_curve = TARVANE_TRY(v.of(1, param<float>(*v[1])));
  w.length = TARVANE_TRY(v.of(2, i64(*v[2])));
  w.offset = TARVANE_TRY(v.of(3, i64(*v[3])));
  w.part_source = TARVANE_TRY(v.of(4, time_range(*v[4])));
  w.part_curve = TARVANE_TRY(v.of(5, param<float>(*v[5])));
  w.part_length = TARVANE_TRY(v.of(6, i64(*v[6])));
  w.speed = TARVANE_TRY(v.of(7, rational(*v[7])));
  w.reversed = TARVANE_TRY(v.of(8, boolean(*v[8])));
  if (v[9]) w.speed_curve_span = TARVANE_TRY(v.of(9, key_span(*v[9])));
  if (v[10]) w.part_span = TARVANE_TRY(v.of(10, key_span(*v[10])));
  return w;
}

D<Clip> clip(const json& j) {
  auto f = record<22>(j, "Clip",
                      {{{"id", true}, {"content", true}, {"timeline", true}, {"link", false}, {"transform", false},
                        {"speed", false}, {"reversed", false}, {"speed_curve", false}, {"preserve_pitch", false},
                        {"volume", false}, {"fade_in", false}, {"fade_out", false}, {"denoise", false},
                        {"crop", false}, {"flip_h", false}, {"flip_v", false}, {"effects", false},
                        {"beats", false}, {"audio_detached", false}, {"multicam", false},
                        {"speed_curve_span", false}, {"cut_from", false}}});
  if (!f) return Fail(f.error());
  const auto& v = *f;
  Clip c;
  std::uint64_t id = 0;
  id = TARVANE_TRY(v.of(0, u64(*v[0])));
  c.id = ClipId{id};
  c.content = TARVANE_TRY(v.of(1, clip_source(*v[1])));
  c.timeline = TARVANE_TRY(v.of(2, time_range(*v[2])));
  if (v[3] && !v[3]->is_null()) c.link = TARVANE_TRY(v.of(3, u64(*v[3])));
  if (v[4]) c.transform = TARVANE_TRY(v.of(4, animated_transform(*v[4])));
  if (v[5]) c.speed = TARVANE_TRY(v.of(5, rational(*v[5])));
  if (v[6]) c.reversed = TARVANE_TRY(v.of(6, boolean(*v[6])));
  if (v[7]) c.speed_curve = TARVANE_TRY(v.of(7, param<float>(*v[7])));
  if (v[8]) c.preserve_pitch = TARVANE_TRY(v.of(8, boolean(*v[8])));
  if (v[9]) c.volume = TARVANE_TRY(v.of(9, param<float>(*v[9])));
  if (v[10]) c.fade_in = TARVANE_TRY(v.of(10, i64(*v[10])));
  if (v[11]) c.fade_out = TARVANE_TRY(v.of(11, i64(*v[11])));
  if (v[12]) c.denoise = TARVANE_TRY(v.of(12, boolean(*v[12])));
  if (v[13]) c.crop = TARVANE_TRY(v.of(13, crop_rect(*v[13])));
  if (v[14]) c.flip_h = TARVANE_TRY(v.of(14, boolean(*v[14])));
  if (v[15]) c.flip_v = TARVANE_TRY(v.of(15, boolean(*v[15])));
  if (v[16]) c.effects = TARVANE_TRY(v.of(16, list<EffectInstance>(*v[16], effect_instance)));
  if (v[17]) c.beats = TARVANE_TRY(v.of(17, list<std::int64_t>(*v[17], i64)));
  if (v[18]) c.audio_detached = TARVANE_TRY(v.of(18, boolean(*v[18])));
  if (v[19]) c.multicam = TARVANE_TRY(v.of(19, multicam(*v[19])));
  if (v[20]) c.speed_curve_span = TARVANE_TRY(v.of(20, key_span(*v[20])));
  if (v[21]) c.cut_from = TARVANE_TRY(v.of(21, cut_from(*v[21])));
  return c;
}

// ---- project-level records ----

D<TranscriptWord> transcript_word(const json& j) {
  auto f = record<3>(j, "TranscriptWord", {{{"text", true}, {"start_us", true}, {"end_us", true}}});
  if (!f) return Fail(f.error());
  TranscriptWord w;
  w.text = TARVANE_TRY((*f).of(0, text(*(*f)[0])));
  w.start_us = TARVANE_TRY((*f).of(1, i64(*(*f)[1])));
  w.end_us = TARVANE_TRY((*f).of(2, i64(*(*f)[2])));
  if (w.start_us < 0 || w.end_us < w.start_us) return invalid_value(*(*f)[2], "a word ending at or after its start");
  return w;
}

D<Transcript> transcript(const json& j) {
  auto f = record<2>(j, "Transcript", {{{"language", false}, {"words", true}}});
  if (!f) return Fail(f.error());
  Transcript t;
  if ((*f)[0]) t.language = TARVANE_TRY((*f).of(0, text(*(*f)[0])));
  t.words = TARVANE_TRY((*f).of(1, list<TranscriptWord>(*(*f)[1], transcript_word)));
  return t;
}

D<float> unit_measure(const json& j) {
  const float v = TARVANE_TRY(f32(j));
  if (v < 0 || v > 1) return invalid_value(j, "a measure from 0 to 1");
  return v;
}

D<Shot> shot(const json& j) {
  auto f = record<5>(j, "Shot",
                     {{{"start", true}, {"end", true}, {"steadiness", true}, {"sharpness", true},
                       {"description", false}}});
  if (!f) return Fail(f.error());
  Shot s;
  s.start = TARVANE_TRY((*f).of(0, i64(*(*f)[0])));
  s.end = TARVANE_TRY((*f).of(1, i64(*(*f)[1])));
  if (s.start < 0 || s.end <= s.start) return invalid_value(*(*f)[1], "a shot ending after its start");
  s.steadiness = TARVANE_TRY((*f).of(2, unit_measure(*(*f)[2])));
  s.sharpness = TARVANE_TRY((*f).of(3, unit_measure(*(*f)[3])));
  if ((*f)[4]) s.description = TARVANE_TRY((*f).of(4, text(*(*f)[4])));
  return s;
}

D<AnalysisRef> media_analysis(const json& j) {
  auto f = record<5>(j, "MediaAnalysis",
                     {{{"size", true},
                       {"mtime_ns", true},
                       {"transcript", false},
                       {"shots", false},
                       {"shots_failure", false}}});
  if (!f) return Fail(f.error());
  MediaAnalysis a;
  a.fingerprint.size = TARVANE_TRY((*f).of(0, u64(*(*f)[0])));
  a.fingerprint.mtime_ns = TARVANE_TRY((*f).of(1, i64(*(*f)[1])));
  if ((*f)[2]) a.transcript = TARVANE_TRY((*f).of(2, transcript(*(*f)[2])));
  if ((*f)[3]) a.shots = TARVANE_TRY((*f).of(3, list<Shot>(*(*f)[3], shot)));
  if ((*f)[4]) a.shots_failure = TARVANE_TRY((*f).of(4, text(*(*f)[4])));
  return AnalysisRef(std::move(a));
}

D<MediaSource> media_source(const json& j) {
  auto f = record<9>(j, "MediaSource",
                     {{{"id", true}, {"path", true}, {"width", true}, {"height", true}, {"frame_rate", true},
                       {"duration", true}, {"has_audio", true}, {"is_image", false}, {"analysis", false}}});
  if (!f) return Fail(f.error());
  const auto& v = *f;
  MediaSource m;
  std::uint64_t id = 0;
  id = TARVANE_TRY(v.of(0, u64(*v[0])));
  m.id = MediaId{id};
  std::string path;
  path = TARVANE_TRY(v.of(1, text(*v[1])));
  m.path = std::filesystem::path(std::move(path));
  m.width = TARVANE_TRY(v.of(2, u32(*v[2])));
  m.height = TARVANE_TRY(v.of(3, u32(*v[3])));
  m.frame_rate = TARVANE_TRY(v.of(4, rational(*v[4])));
  m.duration = TARVANE_TRY(v.of(5, rational_time(*v[5])));
  m.has_audio = TARVANE_TRY(v.of(6, boolean(*v[6])));
  if (v[7]) m.is_image = TARVANE_TRY(v.of(7, boolean(*v[7])));
  if (v[8]) m.analysis = TARVANE_TRY(v.of(8, media_analysis(*v[8])));
  return m;
}

D<Transition> transition(const json& j) {
  auto f = record<4>(j, "Transition",
                     {{{"left", true}, {"right", true}, {"transition_id", true}, {"duration", true}}});
  if (!f) return Fail(f.error());
  Transition t;
  std::uint64_t id = 0;
  id = TARVANE_TRY((*f).of(0, u64(*(*f)[0])));
  t.left = ClipId{id};
  id = TARVANE_TRY((*f).of(1, u64(*(*f)[1])));
  t.right = ClipId{id};
  t.transition_id = TARVANE_TRY((*f).of(2, text(*(*f)[2])));
  t.duration = TARVANE_TRY((*f).of(3, i64(*(*f)[3])));
  return t;
}

// A list of clips long enough to be decoded on several threads, each
// thread given this many at least.
constexpr std::size_t kClipsPerThread = 128;

// The clips of a track's list (its [id, clip] entries, in order), decoded
// on several threads at once; nullopt when the list is short, or when it is
// not plain: an entry refused, ids not ascending (one may be used twice), or
// a place noted for a refusal's line. The caller then decodes the list in
// order, which says what is wrong as it always has.
std::optional<std::vector<std::optional<Clip>>> clips_at_once(const json& list) {
  if (!list.is_array()) return std::nullopt;
  const std::size_t n = list.size();
  const std::size_t threads = read_threads(n, kClipsPerThread);
  if (threads < 2) return std::nullopt;
  std::vector<std::optional<Clip>> clips(n);
  // The list is cut into parts, taken in turn: a thread that starts late
  // takes fewer, or none. The caller waits for the parts taken, never for
  // a thread that has not started (which then finds none left and ends).
  struct Parts {
    std::size_t count = 0;
    std::atomic<std::size_t> next = 0;
    std::atomic<std::size_t> finished = 0;
    std::atomic<bool> plain = true;
  };
  const auto parts = std::make_shared<Parts>();
  parts->count = threads * 4;
  const auto decode = [list = &list, clips = &clips, n](Parts& p) {
    for (std::size_t part = p.next++; part < p.count; part = p.next++) {
      failure_place = nullptr;
      try {
        for (std::size_t i = n * part / p.count; i < n * (part + 1) / p.count && p.plain; ++i) {
          const json& e = (*list)[i];
          if (!e.is_array() || e.size() != 2 || !e[0].is_number_unsigned()) {
            p.plain = false;
            break;
          }
          auto c = clip(e[1]);
          if (!c || failure_place != nullptr) {
            p.plain = false;
            break;
          }
          (*clips)[i].emplace(std::move(*c));
        }
      } catch (...) {
        p.plain = false;
      }
      failure_place = nullptr;
      p.finished.fetch_add(1);
      p.finished.notify_all();
    }
  };
  try {
    for (std::size_t i = 1; i < threads; ++i) std::thread([parts, decode] { decode(*parts); }).detach();
  } catch (const std::system_error&) {
    // The threads there are decode them all.
  }
  // The calling thread decodes some of them too: its place noted so far is
  // its own again after.
  const char* const noted = std::exchange(failure_place, nullptr);
  decode(*parts);
  for (std::size_t f = parts->finished.load(); f != parts->count; f = parts->finished.load())
    parts->finished.wait(f);
  failure_place = noted;
  if (!parts->plain) return std::nullopt;
  for (std::size_t i = 1; i < n; ++i) {
    if (list[i][0].get<std::uint64_t>() <= list[i - 1][0].get<std::uint64_t>()) return std::nullopt;
  }
  return clips;
}

D<Track> track(const json& j) {
  auto f = record<9>(j, "Track",
                     {{{"id", true}, {"kind", true}, {"name", true}, {"enabled", true}, {"muted", true},
                       {"locked", false}, {"duck_source", false}, {"clips", true}, {"transitions", false}}});
  if (!f) return Fail(f.error());
  const auto& v = *f;
  Track t;
  std::uint64_t id = 0;
  id = TARVANE_TRY(v.of(0, u64(*v[0])));
  t.id = TrackId{id};
  t.kind = TARVANE_TRY(v.of(1, plain_enum<TrackKind>(*v[1], kTrackKinds)));
  t.name = TARVANE_TRY(v.of(2, text(*v[2])));
  t.enabled = TARVANE_TRY(v.of(3, boolean(*v[3])));
  t.muted = TARVANE_TRY(v.of(4, boolean(*v[4])));
  if (v[5]) t.locked = TARVANE_TRY(v.of(5, boolean(*v[5])));
  if (v[6]) t.duck_source = TARVANE_TRY(v.of(6, boolean(*v[6])));
  auto at_once = clips_at_once(*v[7]);
  if (at_once) {
    for (std::size_t i = 0; i < at_once->size(); ++i)
      t.clips.insert_or_assign(ClipId{(*v[7])[i][0].get<std::uint64_t>()}, std::move(*(*at_once)[i]));
  }
  auto ok = at_once ? D<bool>(true) : map_entries(*v[7], [&](const json& k, const json& val) -> D<bool> {
    std::uint64_t cid = 0;
    cid = TARVANE_TRY(keyed("clips", v[7], u64(k)));
    auto c = clip(val);
    if (!c) return Fail(in_record(fmt::format("Clip {}", cid), std::move(c.error())));
    // One of the two would be kept without a word.
    if (t.clips.contains(ClipId{cid})) return Fail(fmt::format("{}{}", kPathEnd, used_twice("clip", cid)));
    t.clips.insert_or_assign(ClipId{cid}, std::move(*c));
    return true;
  });
  if (!ok) return Fail(of_key("clips", v[7], std::move(ok.error())));
  if (v[8]) t.transitions = TARVANE_TRY(v.of(8, list<Transition>(*v[8], transition)));
  return t;
}

D<Marker> marker(const json& j) {
  auto f = record<4>(j, "Marker", {{{"id", true}, {"tick", true}, {"name", true}, {"color", true}}});
  if (!f) return Fail(f.error());
  Marker m;
  std::uint64_t id = 0;
  id = TARVANE_TRY((*f).of(0, u64(*(*f)[0])));
  m.id = MarkerId{id};
  m.tick = TARVANE_TRY((*f).of(1, rational_time(*(*f)[1])));
  m.name = TARVANE_TRY((*f).of(2, text(*(*f)[2])));
  m.color = TARVANE_TRY((*f).of(3, plain_enum<MarkerColor>(*(*f)[3], kColors)));
  return m;
}

D<CanvasSettings> canvas(const json& j) {
  auto f = record<3>(j, "CanvasSettings", {{{"aspect", false}, {"background", false}, {"size", false}}});
  if (!f) return Fail(f.error());
  CanvasSettings c;
  if ((*f)[0]) c.aspect = TARVANE_TRY((*f).of(0, plain_enum<CanvasAspect>(*(*f)[0], kAspects)));
  if ((*f)[1]) c.background = TARVANE_TRY((*f).of(1, channels<3>(*(*f)[1])));
  if ((*f)[2]) {
    const json& size = *(*f)[2];
    constexpr std::string_view kSize = "a width and a height from 2 to 16384";
    const auto refuse = [&] { return Fail(of_key("size", &size, invalid_value(size, kSize).error())); };
    if (!size.is_array() || size.size() != 2) return refuse();
    c.width = TARVANE_TRY(keyed("size", &size, u32(size[0])));
    c.height = TARVANE_TRY(keyed("size", &size, u32(size[1])));
    if (c.width < 2 || c.height < 2 || c.width > kLargestCanvasSide || c.height > kLargestCanvasSide) {
      return Fail(of_key("size", &size, fmt::format("should be {}, not {} × {}", kSize, c.width, c.height)));
    }
  }
  return c;
}

// A refusal inside track `id`: "Track 4: …", or "Clip 9 on track 4: …".
std::string on_track(std::uint64_t id, std::string error) {
  const auto lead = error.find(kLeadEnd);
  if (lead != std::string::npos && error.starts_with("Clip "))
    return fmt::format("{} on track {}{}", std::string_view(error).substr(0, lead), id, std::string_view(error).substr(lead));
  return in_record(fmt::format("Track {}", id), std::move(error));
}

// Where each clip of `tracks` is, built in one pass. A clip id that two
// tracks hold (which the project's check refuses) is the later track's.
SharedItemsMap<ClipId, TrackId> clip_index_of(const std::map<TrackId, Track>& tracks) {
  std::vector<std::pair<ClipId, TrackId>> index;
  std::size_t clips = 0;
  for (const auto& [track_id, track] : tracks) clips += track.clips.size();
  index.reserve(clips);
  for (const auto& [track_id, track] : tracks) {
    for (const auto& [clip_id, clip] : track.clips) index.emplace_back(clip_id, track_id);
  }
  const auto by_clip = &std::pair<ClipId, TrackId>::first;
  if (!std::ranges::is_sorted(index, {}, by_clip)) std::ranges::stable_sort(index, {}, by_clip);
  // The last of each run of one id.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < index.size(); ++i) {
    if (i + 1 < index.size() && index[i + 1].first == index[i].first) continue;
    index[kept++] = index[i];
  }
  index.resize(kept);
  return SharedItemsMap<ClipId, TrackId>::from_ascending(std::move(index));
}

D<Timeline> timeline(const json& j) {
  auto f = record<7>(j, "Timeline",
                     {{{"frame_rate", true}, {"tracks", true}, {"order", true}, {"clip_index", true},
                       {"markers", false}, {"canvas", false}, {"main_track", false}}});
  if (!f) return Fail(f.error());
  const auto& v = *f;
  Timeline t;
  t.frame_rate = TARVANE_TRY(v.of(0, rational(*v[0])));
  auto ok = map_entries(*v[1], [&](const json& k, const json& val) -> D<bool> {
    std::uint64_t id = 0;
    id = TARVANE_TRY(keyed("tracks", v[1], u64(k)));
    auto tr = track(val);
    if (!tr) return Fail(on_track(id, std::move(tr.error())));
    if (!t.tracks.try_emplace(TrackId{id}, std::move(*tr)).second)
      return Fail(fmt::format("{}{}", kPathEnd, used_twice("track", id)));
    return true;
  });
  if (!ok) return Fail(of_key("tracks", v[1], std::move(ok.error())));
  t.order = TARVANE_TRY(v.of(2, list<TrackId>(*v[2], [](const json& e) -> D<TrackId> {
    auto id = u64(e);
    if (!id) return Fail(id.error());
    return TrackId{*id};
  })));
  // The index is what the tracks hold: the file's is only checked for its
  // form. A file whose index leaves clips out or names another track for
  // them (written by hand or by another program) opened, and every edit of
  // such a clip was then ignored as if it were not on the timeline.
  ok = map_entries(*v[3], [&](const json& k, const json& val) -> D<bool> {
    (void)TARVANE_TRY(keyed("clip_index", v[3], u64(k)));
    (void)TARVANE_TRY(keyed("clip_index", v[3], u64(val)));
    return true;
  });
  if (!ok) return Fail(of_key("clip_index", v[3], std::move(ok.error())));
  t.clip_index = clip_index_of(t.tracks);
  if (v[4]) t.markers = TARVANE_TRY(v.of(4, list<Marker>(*v[4], marker)));
  if (v[5]) t.canvas = TARVANE_TRY(v.of(5, canvas(*v[5])));
  if (v[6]) {
    std::uint64_t id = 0;
    id = TARVANE_TRY(v.of(6, u64(*v[6])));
    t.main_track = TrackId{id};
  }
  return t;
}

D<ProjectMetadata> metadata(const json& j) {
  auto f = record<2>(j, "ProjectMetadata", {{{"description", false}, {"author", false}}});
  if (!f) return Fail(f.error());
  ProjectMetadata m;
  if ((*f)[0]) m.description = TARVANE_TRY((*f).of(0, text(*(*f)[0])));
  if ((*f)[1] && !(*f)[1]->is_null()) m.author = TARVANE_TRY((*f).of(1, text(*(*f)[1])));
  return m;
}

D<ProjectSchema> schema_record(const json& j) {
  auto f = record<3>(j, "ProjectSchema", {{{"version", true}, {"kind", true}, {"extensions", false}}});
  if (!f) return Fail(f.error());
  ProjectSchema s;
  s.version = TARVANE_TRY((*f).of(0, u32(*(*f)[0])));
  s.kind = TARVANE_TRY((*f).of(1, text(*(*f)[1])));
  if ((*f)[2]) s.extensions = TARVANE_TRY((*f).of(2, list<std::string>(*(*f)[2], text)));
  return s;
}

}  // namespace

std::string used_twice(std::string_view kind, std::uint64_t id) { return fmt::format("{} id {} is used twice", kind, id); }

namespace {

D<Project> project_value(const json& j);

D<ProjectSchema> schema_value(const json& j) {
  if (j.is_object() || j.is_array()) return schema_record(j);
  if (j.is_number_integer()) {
    if (auto v = u32(j)) return ProjectSchema{*v, kProjectKind, {}};
  }
  return invalid_type(j, "a whole number, or an object with `version` and `kind`");
}

// The refusal said, with the line of the member at fault when the document
// points into `text`.
std::string told(std::string error, std::string_view text) {
  std::string out = said(std::move(error));
  const char* place = failure_place;
  failure_place = nullptr;
  if (place != nullptr && !text.empty() && place >= text.data() && place < text.data() + text.size()) {
    const auto line = 1 + std::count(text.data(), place, '\n');
    out += fmt::format(" (line {})", line);
  }
  return out;
}

}  // namespace

std::expected<ProjectSchema, std::string> decode_schema(const json& j, std::string_view text) {
  failure_place = nullptr;
  auto schema = schema_value(j);
  if (!schema) return Fail(told(of_key(j.name().empty() ? "schema" : j.name(), &j, std::move(schema.error())), text));
  return schema;
}

std::expected<Project, std::string> decode_project(const json& j, std::string_view text) {
  failure_place = nullptr;
  auto project = project_value(j);
  if (!project) return Fail(told(std::move(project.error()), text));
  return project;
}

namespace {

D<Project> project_value(const json& j) {
  if (j.is_object() && j.contains("schema") && j.contains("schema_version")) {
    return Fail(fmt::format("has both `schema` and `schema_version`, where one is expected"));
  }
  Fields<6> v;
  if (j.is_object() && !j.contains("schema") && j.contains("schema_version")) {
    // "schema_version" is the other name of the "schema" member.
    auto f = record<6>(j, "Project",
                       {{{"schema_version", true}, {"id", true}, {"name", true}, {"metadata", true}, {"media", true},
                         {"timeline", true}}});
    if (!f) return Fail(f.error());
    v = *f;
  } else {
    auto f = record<6>(j, "Project",
                       {{{"schema", true}, {"id", true}, {"name", true}, {"metadata", true}, {"media", true},
                         {"timeline", true}}});
    if (!f) return Fail(f.error());
    v = *f;
  }
  Project p;
  p.schema = TARVANE_TRY(v.of(0, schema_value(*v[0])));
  p.id = TARVANE_TRY(v.of(1, u64(*v[1])));
  p.name = TARVANE_TRY(v.of(2, text(*v[2])));
  p.metadata = TARVANE_TRY(v.of(3, metadata(*v[3])));
  auto ok = map_entries(*v[4], [&](const json& k, const json& val) -> D<bool> {
    std::uint64_t id = 0;
    id = TARVANE_TRY(keyed("media", v[4], u64(k)));
    auto m = media_source(val);
    if (!m) return Fail(in_record(fmt::format("Media item {}", id), std::move(m.error())));
    p.media_pool.insert_or_assign(MediaId{id}, std::move(*m));
    return true;
  });
  if (!ok) return Fail(of_key("media", v[4], std::move(ok.error())));
  p.timeline = TARVANE_TRY(v.of(5, timeline(*v[5])));
  return p;
}

}  // namespace

}  // namespace tarvane::models::detail
