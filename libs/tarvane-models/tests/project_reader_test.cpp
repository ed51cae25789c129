// The project reader reads the text in one pass into its document, which is
// nlohmann's tree of the text, value for value, and the model read is written
// and read back as itself. A text the reader refuses nlohmann's parser
// refuses too, and says why (persist_test checks what the user reads of it).

#include "json_document.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <cmath>
#include <functional>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "project_decode.hpp"
#include "tarvane/support/utf8.hpp"
#include "test_support.hpp"

namespace tarvane::models {
namespace {

using json = nlohmann::json;
using namespace test;

std::string written(const Project& p) { return *persist::project_to_string(p); }

// The document as nlohmann's tree, to set beside the tree nlohmann parses.
json tree_of(const detail::Value& v) {
  using T = detail::Value::Type;
  switch (v.type()) {
    case T::Null: return nullptr;
    case T::Boolean: return v.get<bool>();
    case T::Signed: return v.get<std::int64_t>();
    case T::Unsigned: return v.get<std::uint64_t>();
    case T::Float: return v.get<double>();
    case T::String: return v.get<std::string>();
    case T::Array: {
      json out = json::array();
      for (const auto& e : v) out.push_back(tree_of(e));
      return out;
    }
    case T::Object: {
      json out = json::object();
      for (auto it = v.begin(); it != v.end(); ++it) {
        EXPECT_FALSE(out.contains(it.key())) << it.key();
        out[std::string(it.key())] = tree_of(it.value());
      }
      return out;
    }
  }
  return nullptr;
}

// The same type and value, down to the kind of every number.
void expect_same_tree(const json& a, const json& b) {
  ASSERT_EQ(a.type(), b.type()) << a.dump() << " / " << b.dump();
  if (a.is_object()) {
    ASSERT_EQ(a.size(), b.size());
    for (auto it = a.begin(); it != a.end(); ++it) {
      ASSERT_TRUE(b.contains(it.key())) << it.key();
      expect_same_tree(it.value(), b[it.key()]);
    }
  } else if (a.is_array()) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) expect_same_tree(a[i], b[i]);
  } else {
    EXPECT_EQ(a, b);
  }
}

// The writer's text with `edit` applied to its tree, written back in the
// tree's own member order (sorted by name).
std::string edited(const Project& p, const std::function<void(json&)>& edit) {
  json j = json::parse(written(p));
  edit(j);
  return j.dump(1);
}

// `text` with the first `what` replaced by `by`.
std::string with(std::string text, std::string_view what, std::string_view by) {
  const auto at = text.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  if (at != std::string::npos) text.replace(at, what.size(), by);
  return text;
}

// A long timeline as the editor writes it: media clips end to end on a video
// and an audio track, some keyframed, faded, linked or with effects.
Project long_project() {
  Fixture f(100'000);
  for (int i = 0; i < 200; ++i) {
    const ClipId v = f.add(f.video, i * 10, 48, i * 48);
    const ClipId a = f.add(f.audio, i * 10, 48, i * 48);
    Clip& c = *f.project.clip_mut(v);
    c.link = static_cast<std::uint64_t>(i + 1);
    f.project.clip_mut(a)->link = static_cast<std::uint64_t>(i + 1);
    if (i % 3 == 0) c.volume = Param::keyframed({{0, 0.2f, {}}, {24, 1.0f, Easing::ease_in()}});
    if (i % 5 == 0) c.effects.push_back({"glow", {{"threshold", Param::constant(0.55f)}}});
    if (i % 7 == 0) c.fade_in = 5;
    if (i % 11 == 0) c.transform.position = Vec2Param::constant({0.25f, -0.5f});
  }
  return f.project;
}

TEST(ProjectReader, ReadsEveryDocumentInOnePassAsNlohmannsTreeReads) {
  const Project rich = rich_project();
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"an empty project", written(Project::new_("untitled", {24, 1}))},
      {"every record and optional member", written(rich)},
      {"a long timeline", written(long_project())},
      {"members in another order", edited(rich, [](json&) {})},
      {"members the records do not have",
       edited(rich,
              [](json& j) {
                j["future"] = {{"deep", json::array({1, {{"x", nullptr}}})}};
                j["timeline"]["tracks"][0][1]["clips"][0][1]["later"] = "kept out";
                j["media"][0][1]["codec"] = json::array();
              })},
      {"escapes, a surrogate pair, a negative zero and an exponent",
       with(with(with(edited(rich,
                             [](json& j) {
                               j["name"] = "@";
                               json& clip = j["timeline"]["tracks"][0][1]["clips"][0][1];
                               clip["fade_in"] = 7;
                               clip["transform"]["scale"] = 2.5;
                             }),
                      "\"@\"", R"("tab\t \"q\" \\ \/ \u00e9 \ud83c\udfac")"),
                 "\"fade_in\": 7", "\"fade_in\": -0"),
            "\"scale\": 2.5", "\"scale\": 25E-1")},
      {"an integer past the 64-bit range and numbers below the smallest double",
       with(with(with(edited(rich,
                             [](json& j) {
                               json& transform =
                                   j["timeline"]["tracks"][0][1]["clips"][0][1]["transform"];
                               transform["scale"] = 2.5;
                               transform["opacity"] = 0.75;
                               transform["rotation"] = 12.5;
                             }),
                      "\"scale\": 2.5", "\"scale\": 18446744073709551616"),
                 "\"opacity\": 0.75", "\"opacity\": 1e-400"),
            "\"rotation\": 12.5", "\"rotation\": -0.0000001e-999999999999")},
      {"zeros after the document, and anything after them", written(rich) + std::string(3, '\0') + "}x"},
      {"a generator by its bare name, a scale written as an integer",
       edited(rich,
              [](json& j) {
                json& clip = j["timeline"]["tracks"][0][1]["clips"][0][1];
                clip["content"] = {{"Generated", "Sticker"}};
                clip["transform"]["scale"] = 2;
                clip["link"] = nullptr;
              })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto document = detail::read_json_document(c.text);
    ASSERT_TRUE(document.has_value()) << document.error();
    expect_same_tree(tree_of((*document)->root()), json::parse(c.text));
    const auto read = persist::project_from_string(c.text);
    ASSERT_TRUE(read.has_value()) << read.error().message();
    const auto again = persist::project_from_string(written(*read));
    ASSERT_TRUE(again.has_value()) << again.error().message();
    EXPECT_EQ(*again, *read);
  }
}

TEST(ProjectReader, OtherFormsAndFaultsGiveNlohmannsTreeOrMessage) {
  const Project rich = rich_project();
  const std::string text = written(rich);
  const auto clip = [](json& j) -> json& { return j["timeline"]["tracks"][0][1]["clips"][0][1]; };
  std::string deep = "[]";
  for (int i = 0; i < 130; ++i) deep = "[" + deep + "]";
  // The name a placeholder, for writing into the text what a writer would not.
  const std::string named = edited(rich, [](json& j) { j["name"] = "@"; });
  const std::string numbered = edited(rich, [](json& j) { j["id"] = 424242; });
  std::string twice = text;
  twice.insert(twice.find("\"id\""), "\"name\": \"again\", ");
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"the legacy envelope", fmt::format(R"({{"project": {}, "version": 2}})", text)},
      {"schema_version", edited(rich, [](json& j) { j["schema_version"] = j["schema"]; j.erase("schema"); })},
      {"a bare schema number", edited(rich, [](json& j) { j["schema"] = 2; })},
      {"a record as an array", edited(rich, [&](json& j) { clip(j)["timeline"]["start"] = json::array({0, {{"num", 24}, {"den", 1}}}); })},
      {"a member twice", twice},
      {"a value out of range", edited(rich, [](json& j) { j["media"][0][1]["width"] = 5'000'000'000LL; })},
      {"a wrong type", edited(rich, [&](json& j) { clip(j)["reversed"] = 1; })},
      {"a missing member", edited(rich, [&](json& j) { clip(j).erase("timeline"); })},
      {"an unknown track kind", edited(rich, [](json& j) { j["timeline"]["tracks"][0][1]["kind"] = "video"; })},
      {"a map entry of three", edited(rich, [](json& j) { j["media"][0].push_back(1); })},
      {"deep nesting", edited(rich, [&](json& j) { j["deep"] = json::parse(deep); })},
      {"nesting of 32 levels", edited(rich, [](json& j) {
         json deeper = json::array();
         for (int level = 1; level < 31; ++level) deeper = json::array({deeper});
         j["deep"] = deeper;
       })},
      {"a clip id twice in a track", edited(rich, [](json& j) {
         json& clips = j["timeline"]["tracks"][0][1]["clips"];
         clips.push_back(clips[0]);
       })},
      {"a track id twice", edited(rich, [](json& j) { j["timeline"]["tracks"].push_back(j["timeline"]["tracks"][0]); })},
      {"a byte-order mark", "\xEF\xBB\xBF" + text},
      {"a syntax error", text.substr(0, text.size() / 2)},
      {"a trailing comma", text.substr(0, text.rfind('}')) + ",}"},
      {"a zero before the end", text.substr(0, text.rfind('}')) + '\0' + "}"},
      {"a lone surrogate", with(named, "\"@\"", R"("\udc00")")},
      {"a number past the 64-bit range", with(numbered, "424242", "18446744073709551616")},
      {"a number past the largest double", with(numbered, "424242", "1E400")},
      {"a long integer past the largest double", with(numbered, "424242", "1" + std::string(400, '0'))},
      {"a leading zero", with(numbered, "424242", "01")},
      {"a control character in a string", with(named, "\"@\"", "\"a\x01b\"")},
      {"not an object", "[1, 2]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto document = detail::read_json_document(c.text);
    json tree;
    std::string message;
    try {
      tree = json::parse(c.text);
    } catch (const json::exception& e) {
      message = e.what();
    }
    if (document) {
      ASSERT_TRUE(message.empty()) << message;
      expect_same_tree(tree_of((*document)->root()), tree);
    } else if (!message.empty()) {
      EXPECT_TRUE(message.ends_with(document.error())) << message << " / " << document.error();
    } else {
      // Refused before nlohmann's parser: the byte-order mark and deep nesting.
      EXPECT_TRUE(document.error().starts_with("byte-order mark") ||
                  document.error().starts_with("recursion limit exceeded"))
          << document.error();
    }
  }
}

// A string left open to the end of a long file is refused in a message of a
// few lines: nlohmann's words and place, and the start and the end of what was
// read, cut between characters.
TEST(ProjectReader, AStringLeftOpenIsQuotedByItsStartAndEnd) {
  std::string accents;
  for (int i = 0; i < 50'000; ++i) accents += "\u00e9";
  const std::string cases[] = {
      "{\"name\": \"start" + std::string(100'000, 'c') + "end",
      "{\"name\": \"" + accents + "x",
      "{\"name\": \"x" + accents,
  };
  for (const auto& text : cases) {
    const auto document = detail::read_json_document(text);
    ASSERT_FALSE(document);
    std::string message;
    try {
      [[maybe_unused]] const json tree = json::parse(text);
    } catch (const json::exception& e) {
      message = e.what();
    }
    const std::string& said = document.error();
    const std::size_t quoted = said.find("last read: '") + 12;
    SCOPED_TRACE(said);
    EXPECT_LT(said.size(), 300u);
    EXPECT_TRUE(support::is_valid_utf8(said));
    EXPECT_TRUE(message.find(said.substr(0, quoted)) != std::string::npos)
        << message.substr(0, 300);
    EXPECT_TRUE(said.ends_with(text.substr(text.size() - 20) + "'"));
    EXPECT_EQ(said.substr(quoted, 3), text.substr(9, 3));
    EXPECT_NE(said.find("…"), std::string::npos);
  }
}

// What `read` gives on a thread that may run on one core only.
template <class F>
auto on_one_core(F read) {
  std::optional<decltype(read())> out;
  std::thread one([&] {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(sched_getcpu(), &set);
    EXPECT_EQ(pthread_setaffinity_np(pthread_self(), sizeof set, &set), 0);
    out.emplace(read());
  });
  one.join();
  return std::move(*out);
}

// A long track's clips are decoded on several threads: the same project as
// on one, and for a fault anywhere in the list the same refusal, the line
// included.
TEST(ProjectReader, ReadsALongTrackOnSeveralThreadsAsOnOne) {
  Fixture f(100'000);
  for (int i = 0; i < 520; ++i) f.add(f.video, i * 10, 48, i * 48);
  const Project p = f.project;
  const auto clips = [](json& j) -> json& { return j["timeline"]["tracks"][0][1]["clips"]; };
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"every clip plain", written(p)},
      {"a wrong type early", edited(p, [&](json& j) { clips(j)[2][1]["reversed"] = 1; })},
      {"a wrong type late",
       edited(p, [&](json& j) { clips(j)[500][1]["timeline"]["start"]["value"] = "a"; })},
      {"a clip id twice late", edited(p, [&](json& j) { clips(j)[510][0] = clips(j)[480][0]; })},
      {"ids out of order", edited(p, [&](json& j) { std::swap(clips(j)[100], clips(j)[500]); })},
      {"an entry that is not a pair", edited(p, [&](json& j) { clips(j)[490].push_back(1); })},
      {"a negative id", edited(p, [&](json& j) { clips(j)[320][0] = -4; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = persist::project_from_string(c.text);
    const auto one = on_one_core([&] { return persist::project_from_string(c.text); });
    ASSERT_EQ(read.has_value(), one.has_value());
    if (read) {
      EXPECT_EQ(*read, *one);
    } else {
      EXPECT_EQ(read.error().message(), one.error().message());
    }
  }
  EXPECT_EQ(persist::project_from_string(written(p))->timeline.clip_index.size(), 520u);
}

// The same value, down to the kind of every number and the order of members.
bool same_value(const detail::Value& a, const detail::Value& b) {
  using T = detail::Value::Type;
  if (a.type() != b.type() || a.name() != b.name() || a.size() != b.size()) return false;
  switch (a.type()) {
    case T::Array:
    case T::Object:
      for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same_value(a[i], b[i])) return false;
      }
      return true;
    case T::String:
      return a.text() == b.text();
    case T::Float:
      return a.get<double>() == b.get<double>() &&
             std::signbit(a.get<double>()) == std::signbit(b.get<double>());
    default:
      return a.get<std::uint64_t>() == b.get<std::uint64_t>() && a.get<bool>() == b.get<bool>();
  }
}

// Each text read in pieces on other threads, cut anywhere, is the text read
// in order: the same document, or the same refusal. The cuts fall inside
// texts and numbers, between an item and its comma, inside items of every
// depth; a piece reads items from texts that only look like them, and items
// whose nesting passes the limit only where they are put.
TEST(ProjectReader, ReadsAlikeInPiecesWhereverTheTextIsCut) {
  const Project rich = rich_project();
  const std::string long_text = written(long_project());
  const auto late = [&](std::string_view what) {
    std::string text = written(rich);
    return text.insert(text.find("\"id\"", text.size() * 9 / 10), what);
  };
  // An item that nests `depth` containers deep (the root counted), beside plain ones.
  const auto nesting = [](int depth) {
    std::string deep = "0";
    for (int level = 3; level < depth; ++level) deep = "[" + deep + "]";
    return fmt::format(R"({{"a": [[1, 0], [2, {}], [3, 0]], "b": [[4, [5]], [6]]}})", deep);
  };
  struct Case {
    std::string name;
    std::string text;
  };
  std::vector<Case> cases = {
      {"a long timeline", long_text},
      {"texts and lists that look like items",
       edited(rich,
              [](json& j) {
                j["name"] = "x\", [1, {\"y\": [2, [3]]}], [4, \"";
                j["more"] = json::array(
                    {json::array({1, "\", [2, 3]"}), json::array({4, json::array({5, 6})}), 7});
              })},
      {"a member twice in a late item", late("\"kf\": [[1, 2.5], [3, 4]], \"kf\": [[5, 6]], ")},
      {"a byte that is not UTF-8 late in the text", late("\xff")},
      {"a syntax error late in the text", late("[1, ")},
      {"a lone surrogate late in the text", late(R"("\udc00": 1, )")},
      {"a text that ends inside an item at a list's start", R"([[1, 0], [2, [)"},
      {"a text that ends after an item's comma", R"([[1, 0], [2, 3], )"},
  };
  for (int depth = 28; depth <= 33; ++depth)
    cases.push_back({fmt::format("nesting {} deep", depth), nesting(depth)});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto in_order = detail::read_json_document_in_pieces(c.text, {});
    const std::size_t n = c.text.size();
    std::vector<std::vector<std::size_t>> cuts = {
        {n / 4, n / 2, n * 3 / 4}, {1, 2, 3}, {n / 3, n / 3 + 1}};
    for (std::size_t at = 1; at < n; at += n < 1000 ? 1 : n / 60 + 7) cuts.push_back({at});
    for (const auto& starts : cuts) {
      SCOPED_TRACE(fmt::format("cut at {}", fmt::join(starts, ", ")));
      const auto in_pieces = detail::read_json_document_in_pieces(c.text, starts);
      ASSERT_EQ(in_pieces.has_value(), in_order.has_value());
      if (in_order) {
        EXPECT_TRUE(same_value((*in_pieces)->root(), (*in_order)->root()));
      } else {
        EXPECT_EQ(in_pieces.error(), in_order.error());
      }
    }
  }
}

}  // namespace
}  // namespace tarvane::models
