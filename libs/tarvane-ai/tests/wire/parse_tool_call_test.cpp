// Tool names, the generator hint, and re-pointing a plan's edits at live ids.

#include "tarvane/ai/wire/parse_tool_call.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tarvane/ai/wire/tool_catalog.hpp"
#include "wire/wire_test_support.hpp"

namespace tarvane::ai::wire {
namespace {

using json = nlohmann::json;

// The tool list as it must appear in the error text, in catalogue order. It is written out by hand
// instead of being joined from TOOL_NAMES, so adding, renaming or reordering an edit tool fails
// the test below until this string is changed as well.
const std::string kAvailable =
    "add_track, add_clip, add_generated, set_generator, set_clip_transform, set_clip_crop, "
    "add_effect, remove_effect, set_effect_param, add_transition, remove_transition, "
    "set_transition, set_param_keyframe, remove_param_keyframe, set_param_constant, "
    "set_clip_speed, set_speed_curve, set_clip_pitch, set_clip_audio, set_denoise, duck, "
    "detect_beats, split_clip, trim_clip, move_clip, remove_clip, remove_track, "
    "set_track_enabled, set_track_muted, set_track_locked, ripple_delete, shift_clips, "
    "ripple_insert, link_clips, add_marker, remove_marker, set_marker, set_canvas, detach_audio, sync_by_sound, "
    "insert_clip, overwrite_clip, "
    "roll_edit, slip_clip, slide_clip, shift_forward, remove_ranges, add_captions, remove_pauses";

// Names are matched exactly: a different case or a space at either end makes a name unknown. Names
// such as `save_project` and `export` get the same refusal and are absent from the list of
// available tools.
TEST(ParseToolCall, UnknownToolNamesListEveryEditTool) {
  for (const std::string name :
       {"Add_Track", "add_track ", " add_track", "describe_project", "", "save_project", "export",
        "open_project", "import_media", "relink_media"}) {
    // These arguments would be valid for add_track, so near misses like `Add_Track` can be refused
    // for their name alone.
    auto result = parse_tool_call(name, json::object({{"kind", "video"}, {"name", "V"}}));
    ASSERT_FALSE(result.has_value()) << name;
    EXPECT_EQ(result.error(), "unknown tool '" + name + "'; available tools: " + kAvailable);
  }
}

TEST(ParseToolCall, GeneratorHintFollowsEveryErrorOfTheGeneratorTools) {
  // GENERATOR_HINT holds the text without the leading space and the parentheses, so this string is
  // three characters longer than the 185 checked below.
  const std::string hint =
      " ('generator' must be a tagged object: {\"type\": \"text\", \"content\": \"Hello\"} or "
      "{\"type\": \"solid\", \"rgba\": [0, 0, 0, 255]} or {\"type\": \"shape\", \"shape\": "
      "\"ellipse\", \"rgba\": [255, 0, 0, 255]})";
  EXPECT_EQ(GENERATOR_HINT.size(), 185u);
  // The complaint here is about `track`, yet the hint still follows: it depends on the tool, not
  // on which field failed. The wrong type is also reported ahead of the missing fields.
  auto result = parse_tool_call("add_generated", json::parse(R"({"track": "a"})"));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(),
            "invalid arguments for add_generated: invalid type: string \"a\", expected u64" + hint);
  result = parse_tool_call("set_generator", json::parse(R"({"clip": 1})"));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(),
            "invalid arguments for set_generator: missing field `generator`" + hint);
  // The same bad `track` in a tool that takes no generator gives the same message with no hint.
  result = parse_tool_call("add_clip", json::parse(R"({"track": "a"})"));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(),
            "invalid arguments for add_clip: invalid type: string \"a\", expected u64");
  // invalid_arguments is called directly here, which pins the prefix without a decode.
  EXPECT_EQ(invalid_arguments("duck", DecodeError("missing field `voice`")),
            "invalid arguments for duck: missing field `voice`");
}

// Ties three orders together: the name at position i in TOOL_NAMES must decode to the alternative
// at index i of the edit variant, and that edit must report the same name. The argument rows are
// matched by position only, so a new tool needs its row at the same place.
TEST(ParseToolCall, EveryToolNameParsesToItsOwnAlternative) {
  // Minimal valid arguments per tool, in catalogue order.
  const char* arguments[] = {
      R"({"kind": "video", "name": "V"})",
      R"({"track": 1, "media": 1, "source_start": 0, "source_duration": 1, "start": 0})",
      R"({"track": 1, "generator": {"type": "text", "content": "x"}, "start": 0, "duration": 1})",
      R"({"clip": 1, "generator": ["text", "x"]})",
      R"({"clip": 1})",
      R"({"clip": 1})",
      R"({"clip": 1, "effect": "vignette"})",
      R"({"clip": 1, "index": 0})",
      R"({"clip": 1, "index": 0, "param": "amount", "value": 0.5})",
      R"({"clip": 1, "transition": "slide"})",
      R"({"clip": 1})",
      R"({"clip": 1, "seconds": 1})",
      R"({"clip": 1, "param": "scale", "at": 0, "value": 2})",
      R"({"clip": 1, "param": "scale", "at": 0})",
      R"({"clip": 1, "param": "scale", "value": 2})",
      R"({"clip": 1})",
      R"({"clip": 1})",
      R"({"clip": 1, "preserve_pitch": true})",
      R"({"clip": 1})",
      R"({"clip": 1, "denoise": true})",
      R"({"voice": [1], "music": [2]})",
      R"({"clip": 1})",
      R"({"clip": 1, "at": 1})",
      R"({"clip": 1, "start": 0, "duration": 1})",
      R"({"clip": 1, "to_track": 1, "start": 0})",
      R"({"clip": 1})",
      R"({"track": 1})",
      R"({"track": 1, "enabled": true})",
      R"({"track": 1, "muted": true})",
      R"({"track": 1, "locked": true})",
      R"({"clip": 1})",
      R"({"track": 1, "from": 0, "delta": 1})",
      R"({"track": 1, "media": 1, "source_start": 0, "source_duration": 1, "at": 0})",
      R"({"clips": [1, 2]})",
      R"({"at": 0})",
      R"({"marker": 1})",
      R"({"marker": 1})",
      R"({})",
      R"({"clip": 1})",
      R"({"clips": [1, 2]})",
      R"({"track": 1, "media": 1, "source_start": 0, "source_duration": 1, "at": 0})",
      R"({"track": 1, "media": 1, "source_start": 0, "source_duration": 1, "at": 0})",
      R"({"clip": 1, "at": 1})",
      R"({"clip": 1, "offset": -1})",
      R"({"clip": 1, "start": 2})",
      R"({"from": 1, "delta": -0.5})",
      R"({"clip_id": 1, "ranges": [{"start": 1, "end": 2}]})",
      R"({})",
      R"({"clip_ids": [1], "min_pause": 0.8})",
  };
  // A tool added without a row stops the build here, and the loop below can index the array
  // without running past its end.
  static_assert(std::size(arguments) == kEditToolCount);
  for (std::size_t i = 0; i < kEditToolCount; ++i) {
    auto edit = parse_tool_call(TOOL_NAMES[i], json::parse(arguments[i]));
    ASSERT_TRUE(edit.has_value()) << TOOL_NAMES[i] << ": " << edit.error();
    EXPECT_EQ(edit->index(), i);
    EXPECT_EQ(edit->tool_name(), TOOL_NAMES[i]);
  }
}

// Key 5 is in all three maps with a different target in each (105, 205, 305), so a lookup in the
// wrong map shows up in the result. RemoveMarker{5} must become 305, while in SetEffectParam{5, 5,
// ...} the clip becomes 105 and the effect index stays 5.
TEST(RemapIds, ReplacesOnlyIdsOfTheirOwnKind) {
  const IdMap clips = {{10, 110}, {11, 111}, {5, 105}};
  const IdMap tracks = {{20, 120}, {5, 205}};
  const IdMap markers = {{30, 130}, {5, 305}};
  struct Case {
    WireEdit before;
    WireEdit after;
  };
  // An id with no entry in its map is kept, not dropped or refused: LinkClips 10, 99, 11 becomes
  // 110, 99, 111. Numbers that are not ids stay as well, such as the index of AddTrack and the
  // time of AddMarker, even when they equal a key.
  const std::vector<Case> cases = {
      {MoveClip{10, 20, 1.0}, MoveClip{110, 120, 1.0}},
      // to_track equals a clip key but not a track key: unchanged.
      {MoveClip{10, 11, 1.0}, MoveClip{110, 11, 1.0}},
      {LinkClips{{10, 99, 11}}, LinkClips{{110, 99, 111}}},
      {Duck{{10, 7}, {99, 11}, 0.5, {}, {}}, Duck{{110, 7}, {99, 111}, 0.5, {}, {}}},
      // The media id stays even when it equals a key of every map.
      {AddClip{20, 5, 0, 1, 0}, AddClip{120, 5, 0, 1, 0}},
      {RippleInsert{5, 5, 0, 1, 0}, RippleInsert{205, 5, 0, 1, 0}},
      {ShiftClips{20, 0, 1}, ShiftClips{120, 0, 1}},
      {SetTrackMuted{20, true}, SetTrackMuted{120, true}},
      {AddGenerated{5, {}, 0, 1}, AddGenerated{205, {}, 0, 1}},
      {SetMarker{30, 1.0, {}, {}}, SetMarker{130, 1.0, {}, {}}},
      {RemoveMarker{5}, RemoveMarker{305}},
      {SetEffectParam{5, 5, "amount", 0.5}, SetEffectParam{105, 5, "amount", 0.5}},
      {SplitClip{10, 2}, SplitClip{110, 2}},
      {RippleDelete{12}, RippleDelete{12}},
      {AddTrack{WireTrackKind::Video, "V", 5u}, AddTrack{WireTrackKind::Video, "V", 5u}},
      {AddMarker{5, {}, {}}, AddMarker{5, {}, {}}},
      {SetCanvas{}, SetCanvas{}},
      {DetachAudio{10}, DetachAudio{110}},
      {SyncBySound{{10, 99, 11}}, SyncBySound{{110, 99, 111}}},
      {InsertClip{20, 5, 0, 1, 0}, InsertClip{120, 5, 0, 1, 0}},
      {OverwriteClip{5, 5, 0, 1, 0}, OverwriteClip{205, 5, 0, 1, 0}},
  };
  // Each case is copied because remap_ids changes the edit in place and the table is const.
  for (auto c : cases) {
    SCOPED_TRACE(std::string(c.before.tool_name()));
    c.before.remap_ids(clips, tracks, markers);
    EXPECT_EQ(c.before, c.after);
  }
}

// Feeds one argument object to every tool and relies on unknown members being ignored, so each
// tool picks out the member it knows. A tool whose required fields are not met fails to decode and
// is skipped.
TEST(RemapIds, EveryClipToolRewritesItsClip) {
  const IdMap clips = {{1, 101}};
  const IdMap none;
  for (std::size_t i = 0; i < kEditToolCount; ++i) {
    auto edit = parse_tool_call(TOOL_NAMES[i], json::parse(R"({"clip": 1, "clips": [1]})"));
    if (!edit) continue;  // tools needing more arguments are covered above
    edit->remap_ids(clips, none, none);
    std::visit(
        [&](const auto& record) {
          // Records without a `clip` member, such as LinkClips with its `clips`, compile to an
          // empty branch and are not checked here. The condition has to depend on the lambda's
          // parameter type, or record.clip would not compile for them.
          if constexpr (requires { record.clip; }) {
            EXPECT_EQ(record.clip, 101u) << TOOL_NAMES[i];
          }
        },
        static_cast<const WireEditVariant&>(*edit));
  }
}

}  // namespace
}  // namespace tarvane::ai::wire
