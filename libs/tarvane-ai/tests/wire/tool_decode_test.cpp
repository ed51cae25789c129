// Tool-call JSON in, exact record or exact error text out, for every edit tool.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "tarvane/ai/wire/parse_tool_call.hpp"
#include "wire/wire_test_support.hpp"

namespace tarvane::ai::wire {
namespace {

using json = nlohmann::json;

// One tool call and its outcome. Rows wrap the record in WireEdit(...) to select the value
// alternative; a bare string literal selects the message.
struct Case {
  std::string tool;
  std::string arguments;  // JSON text
  // The decoded edit, or the decoder's message (the test adds "invalid arguments for
  // {tool}: " and, for the generator tools, the hint).
  std::variant<WireEdit, std::string> expected;
};

// Rebuilds the full text that parse_tool_call returns from the decoder's message alone, so the
// rows need not repeat the prefix. For split_clip and "missing field `clip`" it gives "invalid
// arguments for split_clip: missing field `clip`".
std::string full_error(const std::string& tool, const std::string& message) {
  std::string text = "invalid arguments for " + tool + ": " + message;
  // These two tools carry the hint after every decode error, whatever the complaint is. A further
  // tool with a generator argument would have to be added here if it gets the hint too.
  if (tool == "add_generated" || tool == "set_generator") {
    text += " (" + std::string(GENERATOR_HINT) + ")";
  }
  return text;
}

// Sends each row through parse_tool_call, the same entry point for every tool, and compares either
// the whole record or the whole error. A failed ASSERT ends this helper, so the rows after it are
// not tried.
void run(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool + " " + c.arguments);
    // json::parse shapes some results before the decoder sees them. A repeated key keeps its last
    // value, so {"clip": 1, "clip": 4, "at": 2} arrives with clip 4. An integer too large for 64
    // bits arrives as a floating point number. Malformed text would throw here, so rows must hold
    // valid JSON.
    auto result = parse_tool_call(c.tool, json::parse(c.arguments));
    if (const auto* edit = std::get_if<WireEdit>(&c.expected)) {
      // Must stop on failure, since the lines below dereference the result.
      ASSERT_TRUE(result.has_value()) << result.error();
      EXPECT_EQ(*result, *edit);
      // Checks that the edit reports the name it was called by, which comparing the records does
      // not show.
      EXPECT_EQ(result->tool_name(), c.tool);
    } else {
      ASSERT_FALSE(result.has_value());
      // The match is exact, so rows pin the wording, the quoting and the order in which names are
      // listed.
      EXPECT_EQ(result.error(), full_error(c.tool, std::get<std::string>(c.expected)));
    }
  }
}

const Rgba8 kRed = {255, 0, 0, 255};

// Covers the two ways to write arguments. An object is read by member name; an array is read by
// position in field order, and its trailing optional fields may be left out. So ["audio", "Music"]
// decodes without an index, ["audio"] is too short because `name` is required, and four elements
// are too many. The expected count of 3 in the message includes the optional index.
TEST(ToolDecode, TrackTools) {
  // The integer limits are tested from both sides. An index of 4294967295 fits u32 and 4294967296
  // is an invalid value. A track of 18446744073709551615 fits u64, but one more is parsed as a
  // double, so the error is an invalid type and shows the rounded 18446744073709552000.0. Booleans
  // are not converted from 0 or from the string "true".
  run({
      {"add_track", R"({"kind": "audio", "name": "Music"})",
       WireEdit(AddTrack{WireTrackKind::Audio, "Music", std::nullopt})},
      {"add_track", R"({"kind": {"sticker": null}, "name": "", "index": 0})",
       WireEdit(AddTrack{WireTrackKind::Sticker, "", 0u})},
      {"add_track", R"(["audio", "Music"])", WireEdit(AddTrack{WireTrackKind::Audio, "Music", {}})},
      {"add_track", R"(["text", "T", 4294967295])",
       WireEdit(AddTrack{WireTrackKind::Text, "T", 4294967295u})},
      {"add_track", R"({"kind": "audio"})", "missing field `name`"},
      {"add_track", R"(["audio", "Music", 0, 1])",
       "invalid length 4, expected fewer elements in array"},
      {"add_track", R"(["audio"])", "invalid length 1, expected struct AddTrack with 3 elements"},
      {"add_track", R"({"kind": null, "name": "V2"})",
       "invalid type: null, expected string or map"},
      {"add_track", R"({"kind": "overlay", "name": "V2"})",
       "unknown variant `overlay`, expected one of `video`, `audio`, `text`, `sticker`"},
      {"add_track", R"({"kind": "effect", "name": "V2"})",
       "unknown variant `effect`, expected one of `video`, `audio`, `text`, `sticker`"},
      {"add_track", R"({"kind": "video", "name": "V2", "index": 4294967296})",
       "invalid value: integer `4294967296`, expected u32"},
      {"remove_track", R"({"track": 18446744073709551615})",
       WireEdit(RemoveTrack{18446744073709551615u})},
      {"remove_track", R"({"track": 18446744073709551616})",
       "invalid type: floating point `18446744073709552000.0`, expected u64"},
      {"set_track_enabled", R"({"track": 2, "enabled": false})",
       WireEdit(SetTrackEnabled{2, false})},
      {"set_track_enabled", R"({"track": 2, "enabled": 0})",
       "invalid type: integer `0`, expected a boolean"},
      {"set_track_muted", R"({"track": 2, "muted": true})", WireEdit(SetTrackMuted{2, true})},
      {"set_track_muted", R"({"track": 2, "muted": "true"})",
       "invalid type: string \"true\", expected a boolean"},
      {"set_track_locked", R"({"track": 7, "locked": true})", WireEdit(SetTrackLocked{7, true})},
      {"set_track_locked", R"({"locked": true})", "missing field `track`"},
  });
}

// Shows which of several problems is reported. Members that are present are checked before missing
// ones are looked for: {"at": "x"} complains about the string, not about the absent `clip`. The
// parsed object keeps its keys sorted, so in {"start": "a", "clip": "b"} `clip` is met first and
// "b" is named. Likewise `duration` comes before `start` in the trim_clip row with two booleans.
// When several fields are missing, the first one in the record is named, as in {"duration": 1}.
TEST(ToolDecode, PlacementTools) {
  // Ids take integers only. 4.0 and 1e3 are refused as an invalid type although they are whole
  // numbers, while -1 has the right type but is out of range and so is an invalid value. Unknown
  // members like `note` are ignored, and since names are matched with their case, `Clip` counts as
  // unknown and `clip` as missing. Decoding does not judge meaning: a start of -0.5 is accepted,
  // and link_clips keeps an empty list and the repeated id in [3, 1, 3] as given.
  run({
      {"add_clip",
       R"({"track": 1, "media": 2, "source_start": 0.5, "source_duration": 3, "start": 10})",
       WireEdit(AddClip{1, 2, 0.5, 3.0, 10.0})},
      {"add_clip", R"([1, 2, 0, 1, 2])", WireEdit(AddClip{1, 2, 0, 1, 2})},
      {"add_clip", R"([1, 2])", "invalid length 2, expected struct AddClip with 5 elements"},
      {"add_clip",
       R"({"track": 1, "media": -2, "source_start": 0, "source_duration": 1, "start": 0})",
       "invalid value: integer `-2`, expected u64"},
      {"add_generated",
       R"({"track": 3, "generator": {"type": "text", "content": "Hi"}, "start": 0, "duration": 2})",
       WireEdit(AddGenerated{3, WireGenerator{WireGenerator::Text{"Hi"}}, 0, 2})},
      {"add_generated", R"([3, ["solid", [0, 0, 0, 255]], 1, 2])",
       WireEdit(AddGenerated{3, WireGenerator{WireGenerator::Solid{{0, 0, 0, 255}}}, 1, 2})},
      // The hint is appended even when the complaint is not about the generator.
      {"add_generated",
       R"({"generator": {"type": "solid", "rgba": [0, 0, 0, 255]}, "start": 0, "duration": 1})",
       "missing field `track`"},
      {"add_generated",
       R"({"track": 3, "generator": {"type": "solid", "rgba": [0, 0, 0, 255]}, "start": "0", "duration": 1})",
       "invalid type: string \"0\", expected f64"},
      {"set_generator",
       R"({"clip": 9, "generator": {"type": "shape", "shape": "ellipse", "rgba": [255, 0, 0, 255], "width": 320}})",
       WireEdit(SetGenerator{
           9, WireGenerator{WireGenerator::Shape{WireShape::Ellipse, kRed, 320.0f, {}}}})},
      {"set_generator", R"({"clip": 9, "generator": "solid"})",
       "invalid type: string \"solid\", expected internally tagged enum WireGenerator"},
      {"split_clip", R"({"clip": 4, "at": 2})", WireEdit(SplitClip{4, 2.0})},
      {"split_clip", R"([4, 2])", WireEdit(SplitClip{4, 2.0})},
      {"split_clip", R"({"clip": 4, "at": 2, "note": 7})", WireEdit(SplitClip{4, 2.0})},
      {"split_clip", R"({"clip": 1, "clip": 4, "at": 2})", WireEdit(SplitClip{4, 2.0})},
      {"split_clip", R"([4])", "invalid length 1, expected struct SplitClip with 2 elements"},
      {"split_clip", R"([4, 2, 0])", "invalid length 3, expected fewer elements in array"},
      {"split_clip", R"("4")", "invalid type: string \"4\", expected struct SplitClip"},
      {"split_clip", R"(null)", "invalid type: null, expected struct SplitClip"},
      {"split_clip", R"({"at": "x"})", "invalid type: string \"x\", expected f64"},
      {"split_clip", R"({"at": 2})", "missing field `clip`"},
      {"split_clip", R"({"Clip": 4, "at": 2})", "missing field `clip`"},
      {"trim_clip", R"({"clip": 5, "start": 1.25, "duration": 0.5})",
       WireEdit(TrimClip{5, 1.25, 0.5})},
      {"trim_clip", R"({"clip": 5, "start": true, "duration": false})",
       "invalid type: boolean `false`, expected f64"},
      {"trim_clip", R"({"duration": 1})", "missing field `clip`"},
      {"move_clip", R"({"clip": 5, "to_track": 2, "start": -0.5})", WireEdit(MoveClip{5, 2, -0.5})},
      {"move_clip", R"({"to_track": 1})", "missing field `clip`"},
      {"move_clip", R"({"start": "a", "clip": "b"})", "invalid type: string \"b\", expected u64"},
      {"move_clip", R"({"clip": 5, "to_track": 2, "start": "2s"})",
       "invalid type: string \"2s\", expected f64"},
      {"move_clip", R"("move")", "invalid type: string \"move\", expected struct MoveClip"},
      {"remove_clip", R"({"clip": 8})", WireEdit(RemoveClip{8})},
      {"remove_clip", R"({"clip": 4.0})", "invalid type: floating point `4.0`, expected u64"},
      {"remove_clip", R"({"clip": 7.0})", "invalid type: floating point `7.0`, expected u64"},
      {"remove_clip", R"({"clip": 1e3})", "invalid type: floating point `1000.0`, expected u64"},
      {"remove_clip", R"({"clip": -1})", "invalid value: integer `-1`, expected u64"},
      {"remove_clip", R"({"clip": "4"})", "invalid type: string \"4\", expected u64"},
      {"remove_clip", R"([])", "invalid length 0, expected struct RemoveClip with 1 element"},
      {"ripple_delete", R"({"clip": 3})", WireEdit(RippleDelete{3})},
      {"ripple_delete", R"({"clip": [3]})", "invalid type: sequence, expected u64"},
      {"shift_clips", R"({"track": 1, "from": 2, "delta": -0.5})",
       WireEdit(ShiftClips{1, 2.0, -0.5})},
      {"shift_clips", R"({"track": 1, "from": 2})", "missing field `delta`"},
      {"ripple_insert",
       R"({"track": 1, "media": 3, "source_start": 0, "source_duration": 2.5, "at": 4})",
       WireEdit(RippleInsert{1, 3, 0, 2.5, 4})},
      {"ripple_insert",
       R"({"track": 1, "media": 3, "source_start": 0, "source_duration": {}, "at": 4})",
       "invalid type: map, expected f64"},
      {"insert_clip", R"({"track": 1, "media": 3, "source_start": 0.5, "source_duration": 2, "at": 4})",
       WireEdit(InsertClip{1, 3, 0.5, 2, 4})},
      {"overwrite_clip", R"({"track": 1, "media": 3, "source_start": 0, "source_duration": 2, "at": 1})",
       WireEdit(OverwriteClip{1, 3, 0, 2, 1})},
      {"overwrite_clip", R"({"track": 1, "media": 3, "source_start": 0, "at": 1})",
       "missing field `source_duration`"},
      {"link_clips", R"({"clips": [3, 1, 3]})", WireEdit(LinkClips{{3, 1, 3}})},
      {"link_clips", R"({"clips": []})", WireEdit(LinkClips{})},
      {"link_clips", R"({"clips": 3})", "invalid type: integer `3`, expected a sequence"},
      {"link_clips", R"({"clips": [1, -3]})", "invalid value: integer `-3`, expected u64"},
  });
}

// Optional fields treat null like an absent member, so an AddMarker with null name and color
// equals one built with empty optionals. That holds for fields only: null in place of the whole
// argument object is refused. An optional enumeration still follows the enumeration rules, so
// {"red": null} is accepted as a color and {} is not.
TEST(ToolDecode, MarkerAndCanvasTools) {
  // All fields of set_canvas are optional, so both {} and [] decode to an empty SetCanvas, whereas
  // remove_clip refuses []. The background takes exactly three numbers that fit u8. A fourth one
  // is reported as "expected fewer elements in array", which differs from the wording for an
  // overlong `rgba` inside a generator, so the two texts cannot be shared.
  run({
      {"add_marker", R"({"at": 1.5, "name": null, "color": null})",
       WireEdit(AddMarker{1.5, {}, {}})},
      {"add_marker", R"({"at": 1, "name": "Drop", "color": {"red": null}})",
       WireEdit(AddMarker{1.0, "Drop", WireMarkerColor::Red})},
      {"add_marker", R"([2, "Beat 1", "green"])",
       WireEdit(AddMarker{2.0, "Beat 1", WireMarkerColor::Green})},
      {"add_marker", R"({"at": 1, "color": {}})",
       "invalid value: map, expected map with a single key"},
      {"add_marker", R"({"at": 1, "color": "Red"})",
       "unknown variant `Red`, expected one of `teal`, `blue`, `purple`, `pink`, `red`, `orange`, "
       "`yellow`, `green`"},
      {"add_marker", R"(5)", "invalid type: integer `5`, expected struct AddMarker"},
      {"add_marker", R"(null)", "invalid type: null, expected struct AddMarker"},
      {"remove_marker", R"({"marker": 12})", WireEdit(RemoveMarker{12})},
      {"remove_marker", R"({"id": 12})", "missing field `marker`"},
      {"set_marker", R"({"marker": 12, "name": ""})", WireEdit(SetMarker{12, {}, "", {}})},
      {"set_marker", R"({"marker": 12, "at": 3, "color": "teal"})",
       WireEdit(SetMarker{12, 3.0, {}, WireMarkerColor::Teal})},
      {"set_marker", R"({"marker": 12, "name": 5})",
       "invalid type: integer `5`, expected a string"},
      {"set_canvas", R"({})", WireEdit(SetCanvas{})},
      {"set_canvas", R"([])", WireEdit(SetCanvas{})},
      {"set_canvas", R"({"aspect": "16:9", "background": [10, 20, 30]})",
       WireEdit(SetCanvas{WireCanvasAspect::Ratio16x9, Rgb8{10, 20, 30}})},
      {"set_canvas", R"({"aspect": null, "background": null})", WireEdit(SetCanvas{})},
      {"set_canvas", R"({"aspect": "16x9"})",
       "unknown variant `16x9`, expected one of `auto`, `16:9`, `9:16`, `1:1`, `4:5`, `21:9`"},
      {"set_canvas", R"({"background": [0, 0, 256]})", "invalid value: integer `256`, expected u8"},
      {"set_canvas", R"({"background": [0, 0]})",
       "invalid length 2, expected an array of length 3"},
      {"set_canvas", R"({"background": [0, 0, 0, 0]})",
       "invalid length 4, expected fewer elements in array"},
      {"set_canvas", R"({"background": [0, 0, 0.5]})",
       "invalid type: floating point `0.5`, expected u8"},
      {"set_canvas", R"({"background": "#000000"})",
       "invalid type: string \"#000000\", expected an array of length 3"},
  });
}

// Most fields of the transform and crop records are optional. The expected values name just the
// fields that are set; the others keep their empty defaults, which must equal what the decoder
// leaves for absent and null members. The array row fills all eight transform fields and so pins
// their order.
TEST(ToolDecode, LookTools) {
  // Effect names are plain strings at this stage: `no_such_effect` decodes without complaint, so a
  // caller cannot take a decoded AddEffect as proof that the effect exists. The effect index is
  // u32 and is tested below zero, above the limit and with a fraction. `seconds` is required, so
  // null is refused there, unlike `rotation` in the first row.
  run({
      {"set_clip_transform", R"({"clip": 2, "opacity": 0.5, "rotation": null})",
       WireEdit(SetClipTransform{.clip = 2, .opacity = 0.5})},
      {"set_clip_transform", R"([2, 0.1, 0.2, 0.5, 0.5, 2, 90, 1])",
       WireEdit(SetClipTransform{2, 0.1, 0.2, 0.5, 0.5, 2.0, 90.0, 1.0})},
      {"set_clip_transform", R"({"clip": 2, "scale": "big"})",
       "invalid type: string \"big\", expected f64"},
      {"set_clip_crop", R"({"clip": 2, "right": 0.5, "flip_h": true})",
       WireEdit(SetClipCrop{.clip = 2, .right = 0.5, .flip_h = true})},
      {"set_clip_crop", R"({"clip": 2, "flip_v": 1})",
       "invalid type: integer `1`, expected a boolean"},
      {"add_effect", R"({"clip": 2, "effect": "gaussian_blur"})",
       WireEdit(AddEffect{2, "gaussian_blur"})},
      {"add_effect", R"({"clip": 2, "effect": "no_such_effect"})",
       WireEdit(AddEffect{2, "no_such_effect"})},
      {"add_effect", R"({"clip": 2, "effect": ["blur"]})",
       "invalid type: sequence, expected a string"},
      {"remove_effect", R"({"clip": 2, "index": 0})", WireEdit(RemoveEffect{2, 0})},
      {"remove_effect", R"({"clip": 2, "index": 4294967296})",
       "invalid value: integer `4294967296`, expected u32"},
      {"remove_effect", R"({"clip": 2, "index": -1})", "invalid value: integer `-1`, expected u32"},
      {"remove_effect", R"({"clip": 2, "index": 1.5})",
       "invalid type: floating point `1.5`, expected u32"},
      {"set_effect_param", R"({"clip": 2, "index": 1, "param": "radius", "value": 12})",
       WireEdit(SetEffectParam{2, 1, "radius", 12.0})},
      {"set_effect_param", R"({"clip": 2, "index": 1, "param": "radius"})",
       "missing field `value`"},
      {"add_transition", R"({"clip": 2, "transition": "crossfade"})",
       WireEdit(AddTransition{2, "crossfade"})},
      {"add_transition", R"({"clip": 2})", "missing field `transition`"},
      {"remove_transition", R"({"clip": 2})", WireEdit(RemoveTransition{2})},
      {"remove_transition", R"({"clip": true})", "invalid type: boolean `true`, expected u64"},
      {"set_transition", R"({"clip": 2, "seconds": 0.5})", WireEdit(SetTransition{2, 0.5})},
      {"set_transition", R"({"clip": 2, "seconds": null})", "invalid type: null, expected f64"},
  });
}

// `value` and `position` are separate optional fields, and the decoder does not tie either one to
// `param`. [1, "volume", 3] decodes with neither set, and a malformed `position` is refused even
// when `param` is `opacity`. A decoded keyframe therefore may still lack the value its parameter
// needs.
TEST(ToolDecode, KeyframeTools) {
  // A position is an array of exactly two numbers; an object with x and y is refused, and one
  // wrong element is reported by its own type error. `param` is required, so null fails with the
  // enumeration's message, while a null `easing` just leaves the optional empty. `radius` is
  // unknown here although set_effect_param takes it, because that tool reads `param` as a free
  // string.
  run({
      {"set_param_keyframe",
       R"({"clip": 1, "param": "opacity", "at": 2, "value": 0.5, "easing": "ease_in"})",
       WireEdit(SetParamKeyframe{1, WireClipParam::Opacity, 2.0, 0.5, {}, WireEasing::EaseIn})},
      {"set_param_keyframe",
       R"({"clip": 1, "param": {"position": null}, "at": 0, "position": [0.25, -0.5], "easing": null})",
       WireEdit(SetParamKeyframe{1, WireClipParam::Position, 0.0, {}, Point{0.25, -0.5}, {}})},
      {"set_param_keyframe", R"([1, "volume", 3])",
       WireEdit(SetParamKeyframe{1, WireClipParam::Volume, 3.0, {}, {}, {}})},
      {"set_param_keyframe", R"({"clip": 1, "param": "opacity", "at": 2, "position": [1]})",
       "invalid length 1, expected an array of length 2"},
      {"set_param_keyframe", R"({"clip": 1, "param": "opacity", "at": 2, "position": [1, 2, 3]})",
       "invalid length 3, expected fewer elements in array"},
      {"set_param_keyframe", R"({"clip": 1, "param": "opacity", "at": 2, "position": [1, "2"]})",
       "invalid type: string \"2\", expected f64"},
      {"set_param_keyframe",
       R"({"clip": 1, "param": "opacity", "at": 2, "position": {"x": 1, "y": 2}})",
       "invalid type: map, expected an array of length 2"},
      {"set_param_keyframe", R"({"clip": 1, "param": null, "at": 2})",
       "invalid type: null, expected string or map"},
      {"set_param_keyframe", R"({"clip": 1, "param": "opacity", "at": 2, "easing": "Ease_In"})",
       "unknown variant `Ease_In`, expected one of `linear`, `ease_in`, `ease_out`, `ease_in_out`"},
      {"set_param_keyframe", R"({"clip": 1, "param": "opacity", "at": 2, "easing": "bezier"})",
       "unknown variant `bezier`, expected one of `linear`, `ease_in`, `ease_out`, `ease_in_out`"},
      {"remove_param_keyframe", R"({"clip": 1, "param": "scale", "at": 1.5})",
       WireEdit(RemoveParamKeyframe{1, WireClipParam::Scale, 1.5})},
      {"remove_param_keyframe", R"({"clip": 1, "param": "radius", "at": 1.5})",
       "unknown variant `radius`, expected one of `position`, `scale`, `rotation`, `opacity`, "
       "`volume`"},
      {"set_param_constant", R"({"clip": 1, "param": "rotation", "value": -90})",
       WireEdit(SetParamConstant{1, WireClipParam::Rotation, -90.0, {}})},
      {"set_param_constant", R"({"clip": 1, "value": 1})", "missing field `param`"},
  });
}

// Sets required and optional fields side by side. `denoise` is required, so null is an invalid
// type, while a null `preset` or `volume` means not given. In the array form null also holds a
// place: [3, null, 0.5] leaves the first optional field empty, fills the second and omits the
// third.
TEST(ToolDecode, SpeedAndAudioTools) {
  // In duck both lists are required but may be empty, so {"voice": [], "music": [2]} decodes. A
  // bad element is reported by its own type, without its position in the list. [[1]] is read as
  // the array form with a single field, hence length 1 against the 5 fields of Duck. Unknown
  // members are skipped even when they hold nested values, as `note` does for set_denoise.
  run({
      {"set_clip_speed", R"({"clip": 1})", WireEdit(SetClipSpeed{1, {}, {}})},
      {"set_clip_speed", R"({"clip": 1, "speed": 2, "reversed": true})",
       WireEdit(SetClipSpeed{1, 2.0, true})},
      {"set_clip_speed", R"({"clip": 1, "speed": "fast"})",
       "invalid type: string \"fast\", expected f64"},
      {"set_speed_curve", R"({"clip": 1, "preset": "hero"})", WireEdit(SetSpeedCurve{1, "hero"})},
      {"set_speed_curve", R"({"clip": 1, "preset": null})", WireEdit(SetSpeedCurve{1, {}})},
      {"set_speed_curve", R"({"clip": 1, "preset": 3})",
       "invalid type: integer `3`, expected a string"},
      {"set_clip_pitch", R"({"clip": 1, "preserve_pitch": false})",
       WireEdit(SetClipPitch{1, false})},
      {"set_clip_pitch", R"({"clip": 1})", "missing field `preserve_pitch`"},
      {"set_clip_audio", R"({"clip": 3, "volume": null})", WireEdit(SetClipAudio{3, {}, {}, {}})},
      {"set_clip_audio", R"({"clip": 3})", WireEdit(SetClipAudio{3, {}, {}, {}})},
      {"set_clip_audio", R"([3, null, 0.5])", WireEdit(SetClipAudio{3, {}, 0.5, {}})},
      {"set_clip_audio", R"({"clip": 3, "fade_out": [1]})", "invalid type: sequence, expected f64"},
      {"set_denoise", R"({"clip": 3, "denoise": true, "note": [1, {"x": 2}]})",
       WireEdit(SetDenoise{3, true})},
      {"set_denoise", R"({"clip": 3, "denoise": null})", "invalid type: null, expected a boolean"},
      {"duck", R"({"voice": [1], "music": [2, 3], "amount": 0.5})",
       WireEdit(Duck{{1}, {2, 3}, 0.5, {}, {}})},
      {"duck", R"({"voice": [], "music": [2]})", WireEdit(Duck{{}, {2}, {}, {}, {}})},
      {"duck", R"({"voice": [1, "2"], "music": [2]})", "invalid type: string \"2\", expected u64"},
      {"duck", R"({"voice": 1, "music": [2]})", "invalid type: integer `1`, expected a sequence"},
      {"duck", R"({"voice": [1]})", "missing field `music`"},
      {"duck", R"([[1]])", "invalid length 1, expected struct Duck with 5 elements"},
      {"detect_beats", R"({"clip": 6})", WireEdit(DetectBeats{6})},
      {"detach_audio", R"({"clip": 6})", WireEdit(DetachAudio{6})},
      {"sync_by_sound", R"({"clips": [4, 2]})", WireEdit(SyncBySound{{4, 2}})},
      {"sync_by_sound", R"({"clips": 4})", "invalid type: integer `4`, expected a sequence"},
      {"detach_audio", R"({"clip": -1})", "invalid value: integer `-1`, expected u64"},
      {"detect_beats", R"({})", "missing field `clip`"},
  });
}

// Numbers: integers become doubles, negative zero and fractions pass through.
TEST(ToolDecode, NumbersAcceptIntegersAndFloats) {
  // `at` is written as a JSON integer but the field is a double. The clip id 0 is accepted as
  // well; decoding does not reserve it.
  auto edit = parse_tool_call("split_clip", json::parse(R"({"clip": 0, "at": 2})"));
  ASSERT_TRUE(edit.has_value());
  // std::get throws if the edit holds another record. The reference points into `edit`, so it must
  // not be used after the assignment below replaces that record.
  const auto& split = std::get<SplitClip>(*edit);
  EXPECT_EQ(split.at, 2.0);
  edit = parse_tool_call("shift_clips", json::parse(R"({"track": 1, "from": 0, "delta": -0.5})"));
  ASSERT_TRUE(edit.has_value());
  // The exact comparison is sound because -0.5 has an exact binary representation.
  EXPECT_EQ(std::get<ShiftClips>(*edit).delta, -0.5);
}

// A value built in code (not parsed from text) can carry what JSON text cannot; it is
// refused like any other bad value rather than reaching validation.
TEST(ToolDecode, RefusesNonFiniteNumbersBuiltInCode) {
  // The list of key and value pairs becomes a JSON object. Infinity has to be placed in it
  // directly, as JSON has no literal for it.
  json args = {{"clip", 1}, {"at", std::numeric_limits<double>::infinity()}};
  auto edit = parse_tool_call("split_clip", std::move(args));
  ASSERT_FALSE(edit.has_value());
  // The type is right and the number is not, so this is an invalid value. The text `inf` comes
  // from the description of the found value.
  EXPECT_EQ(edit.error(),
            "invalid arguments for split_clip: invalid value: floating point `inf`, expected f64");

  // `speed` is optional, but optional covers only absent and null: a NaN that is present is
  // refused, not treated as not given.
  json nan_args = {{"clip", 1}, {"speed", std::nan("")}};
  edit = parse_tool_call("set_clip_speed", std::move(nan_args));
  ASSERT_FALSE(edit.has_value());
  EXPECT_EQ(
      edit.error(),
      "invalid arguments for set_clip_speed: invalid value: floating point `NaN`, expected f64");

  // A code-built signed integer that is not negative is still a valid id.
  json signed_id = {{"clip", static_cast<std::int64_t>(5)}};
  // The library stores this number as a signed integer, whereas parsing "5" from text gives an
  // unsigned one. The decoder has to accept both kinds for an id and refuse only those below zero.
  edit = parse_tool_call("remove_clip", std::move(signed_id));
  ASSERT_TRUE(edit.has_value());
  EXPECT_EQ(std::get<RemoveClip>(*edit).clip, 5u);
}

}  // namespace
}  // namespace tarvane::ai::wire
