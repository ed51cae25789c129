// Enumerations (string or single-member object) and the internally tagged generator.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "tarvane/ai/wire/record_json.hpp"

namespace tarvane::ai::wire {
namespace {

using json = nlohmann::json;

// One row of a decode table: a JSON text and the outcome it must give. A string literal in a row
// lands in the message alternative, a T in the value alternative. T must not be std::string
// itself, because run asks for std::get_if<T>, which needs that type to occur just once in the
// variant.
template <class T>
struct DecodeCase {
  std::string input;
  std::variant<T, std::string> expected;  // value, or the decoder's message
};

// Works through the table in order. Each input must be well-formed JSON, since json::parse throws
// otherwise; the step under test is the one from a parsed value to T. A failed ASSERT leaves this
// helper but not the calling test, so the remaining rows are skipped while a later run call in the
// same test still executes.
template <class T>
void run(const std::vector<DecodeCase<T>>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    auto result = from_json<T>(json::parse(c.input));
    if (const auto* value = std::get_if<T>(&c.expected)) {
      // Stopping here on failure keeps the next line from dereferencing a result that holds an
      // error.
      ASSERT_TRUE(result.has_value()) << result.error();
      EXPECT_TRUE(*result == *value);
    } else {
      ASSERT_FALSE(result.has_value());
      // The whole message is compared, so a changed backtick or a reordered name list fails the
      // row.
      EXPECT_EQ(result.error().message(), std::get<std::string>(c.expected));
    }
  }
}

// An enumeration is written as its name, or as an object with that name as its one key and null as
// the value. Objects with no key and with two keys get the same message. Names are matched with
// their case, so `Opacity` is unknown.
TEST(EnumDecode, ClipParam) {
  const std::string names = "one of `position`, `scale`, `rotation`, `opacity`, `volume`";
  run<WireClipParam>({
      {R"("opacity")", WireClipParam::Opacity},
      {R"({"opacity": null})", WireClipParam::Opacity},
      {R"({"opacity": 1})", "invalid type: integer `1`, expected unit"},
      {R"({"opacity": {}})", "invalid type: map, expected unit"},
      {R"({"opacity": true})", "invalid type: boolean `true`, expected unit"},
      {R"({})", "invalid value: map, expected map with a single key"},
      {R"({"opacity": null, "scale": null})", "invalid value: map, expected map with a single key"},
      // The name is looked up before the value is examined.
      {R"({"gain": 1})", "unknown variant `gain`, expected " + names},
      {R"("Opacity")", "unknown variant `Opacity`, expected " + names},
      {R"(3)", "invalid type: integer `3`, expected string or map"},
      {R"([ "opacity" ])", "invalid type: sequence, expected string or map"},
      {R"(null)", "invalid type: null, expected string or map"},
  });
}

TEST(EnumDecode, OtherEnumerations) {
  run<WireEasing>({
      {R"("ease_in")", WireEasing::EaseIn},
      {R"("ease_in_out")", WireEasing::EaseInOut},
      {R"("Ease_In")",
       "unknown variant `Ease_In`, expected one of `linear`, `ease_in`, `ease_out`, `ease_in_out`"},
  });
  // The wire names are ratios with a colon; `16x9`, which resembles the enumerator, is unknown.
  // The object form works for these names too, as {"21:9": null} shows.
  run<WireCanvasAspect>({
      {R"("16:9")", WireCanvasAspect::Ratio16x9},
      {R"("auto")", WireCanvasAspect::Auto},
      {R"({"21:9": null})", WireCanvasAspect::Ratio21x9},
      {R"("16x9")",
       "unknown variant `16x9`, expected one of `auto`, `16:9`, `9:16`, `1:1`, `4:5`, `21:9`"},
  });
  run<WireTrackKind>({
      {R"("sticker")", WireTrackKind::Sticker},
      {R"("adjustment")",
       "unknown variant `adjustment`, expected one of `video`, `audio`, `text`, `sticker`"},
  });
  // WireShape takes an empty object as well as null for the unit value, while WireClipParam above
  // refuses {"opacity": {}}. An object with a member, such as {"r": 1}, is still refused. With two
  // names the message joins them by `or` and drops `one of`.
  run<WireShape>({
      {R"("ellipse")", WireShape::Ellipse},
      {R"({"ellipse": {}})", WireShape::Ellipse},
      {R"({"ellipse": null})", WireShape::Ellipse},
      {R"({"ellipse": {"r": 1}})", "invalid type: map, expected unit"},
      {R"("circle")", "unknown variant `circle`, expected `rectangle` or `ellipse`"},
      {R"(1)", "invalid type: integer `1`, expected string or map"},
  });
}

// wire_name gives the spelling used in JSON, display_name a capitalised one: `Sticker` here
// against `sticker` in the decoder's list.
TEST(EnumDecode, NamesAndDisplayNames) {
  EXPECT_EQ(wire_name(WireCanvasAspect::Ratio9x16), "9:16");
  EXPECT_EQ(wire_name(WireEasing::EaseOut), "ease_out");
  EXPECT_EQ(wire_name(WireMarkerColor::Orange), "orange");
  EXPECT_EQ(display_name(WireTrackKind::Sticker), "Sticker");
  EXPECT_EQ(display_name(WireMarkerColor::Teal), "Teal");
}

WireGenerator text(std::string content) {
  return WireGenerator{WireGenerator::Text{std::move(content)}};
}
WireGenerator solid(Rgba8 rgba) { return WireGenerator{WireGenerator::Solid{rgba}}; }
// Sizes left out stay empty optionals, which is the expected result both for an absent `width` and
// for an explicit null.
WireGenerator shape(WireShape s, Rgba8 rgba, std::optional<float> w = {},
                    std::optional<float> h = {}) {
  return WireGenerator{WireGenerator::Shape{s, rgba, w, h}};
}

// The tag is settled before the fields are read: {"content": 5, "type": "caption"} complains about
// `caption`, not about the 5. Unknown members such as `style` are ignored.
TEST(GeneratorDecode, TaggedObjectsAndArrays) {
  const Rgba8 red = {255, 0, 0, 255};
  const std::string tags = "one of `text`, `solid`, `shape`";
  // In the array form the tag comes first and is not counted in reported lengths: ["text"] has
  // length 0 and ["text", "Hi", 3] has length 2. Trailing optional sizes may be left out, so a
  // shape with just its name and colour decodes. A short colour and a long one get different
  // messages. The width 1e300 is a finite double but too large for a float, hence an invalid value
  // rather than an invalid type.
  run<WireGenerator>({
      {R"({"type": "solid", "rgba": [0, 0, 0, 255]})", solid({0, 0, 0, 255})},
      {R"(["solid", [0, 0, 0, 255]])", solid({0, 0, 0, 255})},
      {R"({"rgba": [0, 0, 0, 255]})", "missing field `type`"},
      {R"({"type": "solid"})", "missing field `rgba`"},
      {R"({"type": "Solid", "rgba": [0, 0, 0, 255]})", "unknown variant `Solid`, expected " + tags},
      {R"({"type": 1})", "invalid type: integer `1`, expected variant identifier"},
      {R"("solid")",
       "invalid type: string \"solid\", expected internally tagged enum WireGenerator"},
      {R"(null)", "invalid type: null, expected internally tagged enum WireGenerator"},
      {R"({"type": "shape", "shape": "ellipse", "rgba": [255, 0, 0, 255]})",
       shape(WireShape::Ellipse, red)},
      {R"({"type": "shape", "shape": "rectangle", "rgba": [255, 0, 0, 255], "width": 320, "height": 90.5})",
       shape(WireShape::Rectangle, red, 320.0f, 90.5f)},
      {R"({"type": "shape", "shape": {"ellipse": {}}, "rgba": [255, 0, 0, 255], "width": null})",
       shape(WireShape::Ellipse, red)},
      {R"({"type": "shape", "shape": {"ellipse": null}, "rgba": [255, 0, 0, 255]})",
       shape(WireShape::Ellipse, red)},
      {R"({"type": "shape", "shape": 1, "rgba": [255, 0, 0, 255]})",
       "invalid type: integer `1`, expected string or map"},
      {R"({"type": "shape", "shape": "circle", "rgba": [255, 0, 0, 255]})",
       "unknown variant `circle`, expected `rectangle` or `ellipse`"},
      {R"({"type": "shape", "shape": "ellipse", "rgba": [255, 0, 0, 255], "width": "wide"})",
       "invalid type: string \"wide\", expected f32"},
      {R"({"type": "shape", "shape": "ellipse", "rgba": [255, 0, 0, 255], "width": 1e300})",
       "invalid value: floating point `1" + std::string(300, '0') + ".0`, expected f32"},
      {R"({"type": "shape", "rgba": [255, 0, 0, 255]})", "missing field `shape`"},
      {R"({"type": "text", "content": "Hi", "style": "bold"})", text("Hi")},
      {R"({"content": 5, "type": "caption"})", "unknown variant `caption`, expected " + tags},
      {R"({"content": 5, "type": "text"})", "invalid type: integer `5`, expected a string"},
      {R"([])", "missing field `type`"},
      {R"(["text"])",
       "invalid length 0, expected struct variant WireGenerator::Text with 1 element"},
      {R"(["text", "Hi"])", text("Hi")},
      {R"(["text", "Hi", 3])", "invalid length 2, expected 1 element in sequence"},
      {R"(["shape", "ellipse", [255, 0, 0, 255]])", shape(WireShape::Ellipse, red)},
      {R"(["shape", "ellipse"])",
       "invalid length 1, expected struct variant WireGenerator::Shape with 4 elements"},
      {R"(["shape", "ellipse", [255, 0, 0, 255], 100, 50, 1])",
       "invalid length 5, expected 4 elements in sequence"},
      {R"([7, "Hi"])", "invalid type: integer `7`, expected variant identifier"},
      {R"({"type": "solid", "rgba": [0, 0, 0]})",
       "invalid length 3, expected an array of length 4"},
      {R"({"type": "solid", "rgba": [0, 0, 0, 0, 0]})",
       "invalid length 5, expected 4 elements in sequence"},
      {R"({"type": "solid", "rgba": [0, 0, 0, 256]})", "invalid value: integer `256`, expected u8"},
      {R"({"type": "solid", "rgba": [0, 0, 0, -1]})", "invalid value: integer `-1`, expected u8"},
      {R"({"type": "solid", "rgba": [0, 0, 0, 0.5]})",
       "invalid type: floating point `0.5`, expected u8"},
      {R"({"type": "solid", "rgba": "red"})",
       "invalid type: string \"red\", expected an array of length 4"},
  });
}

}  // namespace
}  // namespace tarvane::ai::wire
