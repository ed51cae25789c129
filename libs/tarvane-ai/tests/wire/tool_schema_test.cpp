// The tool catalogue and the JSON Schemas the model reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tarvane/ai/wire/record_json.hpp"
#include "tarvane/ai/wire/tool_catalog.hpp"

namespace tarvane::ai::wire {
namespace {

using json = nlohmann::json;

// Drops the whitespace outside strings, so an indented listing compares byte for byte
// with a compact dump().
std::string minify(std::string_view text) {
  // Holds the result of a one-pass scan with a single piece of state: whether the current
  // character lies inside a JSON string. Inside, each character is kept, so "Short label" keeps
  // its space; outside, `"at": {` becomes `"at":{`.
  std::string out;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      out += c;
      // An escape is copied as a pair and its second character is never tested. In \"Drop\" the
      // quote after the backslash therefore does not end the string; without this the state would
      // flip and spaces in the rest of the description would be dropped. The input must not end on
      // a backslash inside a string.
      if (c == '\\') {
        out += text[++i];
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
      out += c;
    } else if (c != ' ' && c != '\n') {
      // Only the space and the newline count as whitespace here. A listing indented with tabs
      // would keep them and no longer match a dump.
      out += c;
    }
  }
  return out;
}

// Linear search by exact name. The result is a reference into the caller's vector, so the vector
// must outlive it; the tests keep the catalogue in a named local for that reason rather than
// passing a temporary.
const ToolSpec& tool(const std::vector<ToolSpec>& tools, std::string_view name) {
  const auto it =
      std::find_if(tools.begin(), tools.end(), [&](const ToolSpec& t) { return t.name == name; });
  // Throwing puts the missing name in the failure message and avoids dereferencing end(). An
  // ASSERT macro cannot be used here, because it returns void and this function returns a
  // reference.
  if (it == tools.end()) throw std::runtime_error("no tool " + std::string(name));
  return *it;
}

// Compares whole schemas as text, so member order, spelling and escapes all count, not just the
// JSON value.
TEST(ToolSchema, AddMarkerIsExactlyTheDocumentedSchema) {
  // In a raw string, \n and \" stay as backslash pairs, which is also how dump() writes a line
  // break or a quote within a string. The members are listed alphabetically at each level, the
  // order in which nlohmann::json stores and prints object keys, so new entries must be put in
  // that order too.
  const std::string documented = R"({
  "description": "Drop a named, colored marker on the timeline ruler — an anchor for\nnavigation and for aligning edits (\"cut at the marker\", beat sync).",
  "properties": {
    "at": {
      "description": "Timeline position of the marker, in seconds.",
      "format": "double",
      "type": "number"
    },
    "color": {
      "description": "Flag color. Omit to cycle the palette automatically.",
      "enum": ["teal", "blue", "purple", "pink", "red", "orange", "yellow", "green", null],
      "type": ["string", "null"]
    },
    "name": {
      "description": "Short label shown beside the flag (e.g. \"Drop\", \"Beat 1\"). Omit for\nan unnamed marker.",
      "type": ["string", "null"]
    }
  },
  "required": ["at"],
  "title": "AddMarker",
  "type": "object"
})";
  // The listing leaves out $schema, so it is spliced in as the first member. substr(1) cuts the
  // listing's own opening brace, because the prefix already supplies one; `{"description":...`
  // thus continues as `{"$schema":"...","description":...`.
  const std::string expected = "{\"$schema\":\"https://json-schema.org/draft/2020-12/schema\"," +
                               minify(documented).substr(1);
  const auto tools = tool_catalog();
  // The same text is expected by two routes, through the catalogue entry and straight from the
  // record type, so the catalogue may not alter what root_schema produces.
  EXPECT_EQ(tool(tools, "add_marker").parameters.dump(), expected);
  EXPECT_EQ(root_schema<AddMarker>().dump(), expected);
}

// Guards the names, their order and the prose of the catalogue. Adding, removing or moving a tool
// means updating the count here, the name list and the shape table further down together.
TEST(ToolSchema, CatalogueHasTheEditToolsInOrder) {
  const auto tools = tool_catalog();
  // ASSERT rather than EXPECT: a wrong size ends the test before the loop indexes TOOL_NAMES by
  // catalogue position and before front() and back() are read.
  ASSERT_EQ(tools.size(), 49u);
  std::set<std::string_view> unique;
  for (std::size_t i = 0; i < tools.size(); ++i) {
    EXPECT_EQ(tools[i].name, TOOL_NAMES[i]);
    // Inserting a name twice leaves the set unchanged, so one duplicate among 49 tools would give
    // a size of 48 below.
    unique.insert(tools[i].name);
    // Descriptions are single paragraphs without double quotes.
    EXPECT_EQ(tools[i].description.find('"'), std::string_view::npos) << tools[i].name;
    EXPECT_EQ(tools[i].description.find('\n'), std::string_view::npos) << tools[i].name;
  }
  EXPECT_EQ(unique.size(), 49u);
  EXPECT_EQ(tools.front().name, "add_track");
  EXPECT_EQ(tools.back().name, "remove_pauses");
  EXPECT_EQ(tool(tools, "add_track").description,
            "Add a track to the timeline stack (video, audio, text, or sticker overlay lane).");
  EXPECT_EQ(tool(tools, "detect_beats").description,
            "Detect beat positions on a media clip's audio (onset/tempo analysis) and store them "
            "as beat markers the timeline magnet snaps clip edges to \u2014 use this to set up "
            "beat-synced cuts. Target a media-backed clip with sound \u2014 a video clip with "
            "audio, or an audio clip. Not valid for generated clips.");
  const auto speed_curve = tool(tools, "set_speed_curve").description;
  // The single quotes are part of the searched text, so the preset has to appear as a quoted
  // value; the bare word hero in a sentence would not satisfy the check.
  for (auto preset : {"'ramp_up'", "'ramp_down'", "'montage'", "'hero'", "'bullet'"}) {
    EXPECT_NE(speed_curve.find(preset), std::string_view::npos) << preset;
  }
  // Nothing in the vocabulary reaches a file: no file-operation tool, no path argument.
  for (const auto& t : tools) {
    // These are substring matches on the tool name, not whole words. A harmless new name such as
    // "upload_x" would fail on "load", so choose names with that in mind.
    for (auto word : {"save", "open", "import", "relink", "export", "load"}) {
      EXPECT_EQ(t.name.find(word), std::string_view::npos) << t.name;
    }
    // Visits the top-level arguments of each tool; members nested inside an argument, such as
    // those of a generator object, are not looked at.
    for (const auto& [field, schema] : t.parameters["properties"].items()) {
      // Also matched as substrings: an argument called "direction" would be rejected because of
      // "dir", and "profile" because of "file".
      for (auto word : {"path", "file", "dir", "url"}) {
        EXPECT_EQ(field.find(word), std::string::npos) << t.name << "." << field;
      }
    }
  }
}

// This tool is built by its own function and is not an entry of tool_catalog(): the shape table
// has no row for it, and a catalogue tool without a row fails there.
TEST(ToolSchema, DescribeProjectTakesNoArguments) {
  const auto describe = describe_project_tool();
  EXPECT_EQ(describe.name, "describe_project");
  EXPECT_EQ(describe.description,
            "Get the current state of the project: tracks, clips with ids and times in seconds, "
            "the media pool, and the user's selection and playhead. Call this whenever you are "
            "unsure about ids or timing.");
  // Unlike the catalogue schemas, this one has no $schema, title or description. With no
  // arguments, properties is still present as an empty object, not null and not left out.
  EXPECT_EQ(describe.parameters.dump(), R"({"properties":{},"type":"object"})");
}

// A short signature of a property schema: types, format, enum size, items, lengths,
// alternatives.
std::string sig(const json& s) {
  // Alternatives are handled before type is read, since such a schema carries no type of its own.
  // Exactly two are read: for the canvas aspect the first yields "oneOf2" and the second "null",
  // giving "anyOf(oneOf2,null)".
  if (s.contains("anyOf")) return "anyOf(" + sig(s["anyOf"][0]) + "," + sig(s["anyOf"][1]) + ")";
  // Reduces the alternatives to their number, so a track kind with four constants gives "oneOf4".
  // What they contain is checked separately in EnumerationsAndGeneratorInPlace.
  if (s.contains("oneOf")) return "oneOf" + std::to_string(s["oneOf"].size());
  std::string out;
  // A type is either one string or an array of strings. The array form is joined in its given
  // order, so ["number","null"] becomes "number|null" and a swapped order would show up as a
  // difference.
  if (s["type"].is_string()) {
    out = s["type"].get<std::string>();
  } else {
    for (const auto& t : s["type"]) out += (out.empty() ? "" : "|") + t.get<std::string>();
  }
  if (s.contains("format")) out += "/" + s["format"].get<std::string>();
  // The count includes a null entry: eight marker colors plus null give "enum9", and four easings
  // plus null give "enum5".
  if (s.contains("enum")) out += " enum" + std::to_string(s["enum"].size());
  // Recurses into the element schema. A nullable pair of doubles builds up as "array|null", then
  // "<number/double>", then "[2,2]" from the length limits. An element that is an object shows as
  // just "object", without its members.
  if (s.contains("items")) out += "<" + sig(s["items"]) + ">";
  // Relies on maxItems being present whenever minItems is, because both are read once the first is
  // found.
  if (s.contains("minItems")) out += "[" + s["minItems"].dump() + "," + s["maxItems"].dump() + "]";
  return out;
}

// Checks each catalogue entry against a hand-written table using compact signatures. Details that
// sig() leaves out, such as minimum and the descriptions, do not make this test fail.
TEST(ToolSchema, EveryToolHasItsRecordShape) {
  // required is a vector because its order is compared too, while properties is a map, so the
  // order in which a row lists them does not matter.
  struct Shape {
    std::string title;
    std::vector<std::string> required;
    std::map<std::string, std::string> properties;
  };
  // Shorthand for the signatures sig() produces; the text must match its output exactly, including
  // the "|" and "/" separators.
  const std::string id = "integer/uint64";
  const std::string num = "number/double";
  const std::string opt_num = "number|null/double";
  const std::string opt_flag = "boolean|null";
  const std::string clip_param = "oneOf5";
  const std::string generator = "oneOf3";
  // Keyed by tool name, so row order is free. Throughout the table a property is missing from the
  // required list exactly when its signature admits null; in add_track, for example, index is
  // "integer|null/uint32" and only kind and name are required.
  const std::map<std::string, Shape> shapes = {
      {"add_track",
       {"AddTrack",
        {"kind", "name"},
        {{"kind", "oneOf4"}, {"name", "string"}, {"index", "integer|null/uint32"}}}},
      {"add_clip",
       {"AddClip",
        {"track", "media", "source_start", "source_duration", "start"},
        {{"track", id},
         {"media", id},
         {"source_start", num},
         {"source_duration", num},
         {"start", num}}}},
      {"add_generated",
       {"AddGenerated",
        {"track", "generator", "start", "duration"},
        {{"track", id}, {"generator", generator}, {"start", num}, {"duration", num}}}},
      {"set_generator",
       {"SetGenerator", {"clip", "generator"}, {{"clip", id}, {"generator", generator}}}},
      {"set_clip_transform",
       {"SetClipTransform",
        {"clip"},
        {{"clip", id},
         {"position_x", opt_num},
         {"position_y", opt_num},
         {"anchor_x", opt_num},
         {"anchor_y", opt_num},
         {"scale", opt_num},
         {"rotation", opt_num},
         {"opacity", opt_num}}}},
      {"set_clip_crop",
       {"SetClipCrop",
        {"clip"},
        {{"clip", id},
         {"left", opt_num},
         {"top", opt_num},
         {"right", opt_num},
         {"bottom", opt_num},
         {"flip_h", opt_flag},
         {"flip_v", opt_flag}}}},
      {"add_effect", {"AddEffect", {"clip", "effect"}, {{"clip", id}, {"effect", "string"}}}},
      {"remove_effect",
       {"RemoveEffect", {"clip", "index"}, {{"clip", id}, {"index", "integer/uint32"}}}},
      {"set_effect_param",
       {"SetEffectParam",
        {"clip", "index", "param", "value"},
        {{"clip", id}, {"index", "integer/uint32"}, {"param", "string"}, {"value", num}}}},
      {"add_transition",
       {"AddTransition", {"clip", "transition"}, {{"clip", id}, {"transition", "string"}}}},
      {"remove_transition", {"RemoveTransition", {"clip"}, {{"clip", id}}}},
      {"set_transition", {"SetTransition", {"clip", "seconds"}, {{"clip", id}, {"seconds", num}}}},
      {"set_param_keyframe",
       {"SetParamKeyframe",
        {"clip", "param", "at"},
        {{"clip", id},
         {"param", clip_param},
         {"at", num},
         {"value", opt_num},
         {"position", "array|null<number/double>[2,2]"},
         {"easing", "string|null enum5"}}}},
      {"remove_param_keyframe",
       {"RemoveParamKeyframe",
        {"clip", "param", "at"},
        {{"clip", id}, {"param", clip_param}, {"at", num}}}},
      {"set_param_constant",
       {"SetParamConstant",
        {"clip", "param"},
        {{"clip", id},
         {"param", clip_param},
         {"value", opt_num},
         {"position", "array|null<number/double>[2,2]"}}}},
      {"set_clip_speed",
       {"SetClipSpeed", {"clip"}, {{"clip", id}, {"speed", opt_num}, {"reversed", opt_flag}}}},
      {"set_speed_curve", {"SetSpeedCurve", {"clip"}, {{"clip", id}, {"preset", "string|null"}}}},
      {"set_clip_pitch",
       {"SetClipPitch", {"clip", "preserve_pitch"}, {{"clip", id}, {"preserve_pitch", "boolean"}}}},
      {"set_clip_audio",
       {"SetClipAudio",
        {"clip"},
        {{"clip", id}, {"volume", opt_num}, {"fade_in", opt_num}, {"fade_out", opt_num}}}},
      {"set_denoise", {"SetDenoise", {"clip", "denoise"}, {{"clip", id}, {"denoise", "boolean"}}}},
      {"duck",
       {"Duck",
        {"voice", "music"},
        {{"voice", "array<" + id + ">"},
         {"music", "array<" + id + ">"},
         {"amount", opt_num},
         {"attack", opt_num},
         {"release", opt_num}}}},
      {"detect_beats", {"DetectBeats", {"clip"}, {{"clip", id}}}},
      {"detach_audio", {"DetachAudio", {"clip"}, {{"clip", id}}}},
      {"sync_by_sound", {"SyncBySound", {"clips"}, {{"clips", "array<" + id + ">"}}}},
      {"split_clip", {"SplitClip", {"clip", "at"}, {{"clip", id}, {"at", num}}}},
      {"roll_edit", {"RollEdit", {"clip", "at"}, {{"clip", id}, {"at", num}}}},
      {"slip_clip", {"SlipClip", {"clip", "offset"}, {{"clip", id}, {"offset", num}}}},
      {"slide_clip", {"SlideClip", {"clip", "start"}, {{"clip", id}, {"start", num}}}},
      {"shift_forward", {"ShiftForward", {"from", "delta"}, {{"from", num}, {"delta", num}}}},
      {"remove_ranges",
       {"RemoveRanges", {"clip_id", "ranges"}, {{"clip_id", id}, {"ranges", "array<object>"}}}},
      {"add_captions", {"AddCaptions", {}, {{"clip_ids", "array|null<" + id + ">"}}}},
      {"remove_pauses",
       {"RemovePauses",
        {},
        {{"clip_ids", "array|null<" + id + ">"}, {"min_pause", opt_num}, {"margin", opt_num}}}},
      {"trim_clip",
       {"TrimClip",
        {"clip", "start", "duration"},
        {{"clip", id}, {"start", num}, {"duration", num}}}},
      {"move_clip",
       {"MoveClip",
        {"clip", "to_track", "start"},
        {{"clip", id}, {"to_track", id}, {"start", num}}}},
      {"remove_clip", {"RemoveClip", {"clip"}, {{"clip", id}}}},
      {"remove_track", {"RemoveTrack", {"track"}, {{"track", id}}}},
      {"set_track_enabled",
       {"SetTrackEnabled", {"track", "enabled"}, {{"track", id}, {"enabled", "boolean"}}}},
      {"set_track_muted",
       {"SetTrackMuted", {"track", "muted"}, {{"track", id}, {"muted", "boolean"}}}},
      {"set_track_locked",
       {"SetTrackLocked", {"track", "locked"}, {{"track", id}, {"locked", "boolean"}}}},
      {"ripple_delete", {"RippleDelete", {"clip"}, {{"clip", id}}}},
      {"shift_clips",
       {"ShiftClips", {"track", "from", "delta"}, {{"track", id}, {"from", num}, {"delta", num}}}},
      {"ripple_insert",
       {"RippleInsert",
        {"track", "media", "source_start", "source_duration", "at"},
        {{"track", id},
         {"media", id},
         {"source_start", num},
         {"source_duration", num},
         {"at", num}}}},
      {"link_clips", {"LinkClips", {"clips"}, {{"clips", "array<" + id + ">"}}}},
      {"insert_clip",
       {"InsertClip",
        {"track", "media", "source_start", "source_duration", "at"},
        {{"track", id}, {"media", id}, {"source_start", num}, {"source_duration", num}, {"at", num}}}},
      {"overwrite_clip",
       {"OverwriteClip",
        {"track", "media", "source_start", "source_duration", "at"},
        {{"track", id}, {"media", id}, {"source_start", num}, {"source_duration", num}, {"at", num}}}},
      {"add_marker",
       {"AddMarker",
        {"at"},
        {{"at", num}, {"name", "string|null"}, {"color", "string|null enum9"}}}},
      {"remove_marker", {"RemoveMarker", {"marker"}, {{"marker", id}}}},
      {"set_marker",
       {"SetMarker",
        {"marker"},
        {{"marker", id},
         {"at", opt_num},
         {"name", "string|null"},
         {"color", "string|null enum9"}}}},
      {"set_canvas",
       {"SetCanvas",
        {},
        {{"aspect", "anyOf(oneOf2,null)"}, {"background", "array|null<integer/uint8>[3,3]"}}}},
  };
  const auto tools = tool_catalog();
  // Equal sizes complement the lookup below: at() catches a tool without a row, and this catches a
  // row left behind for a tool that is gone.
  ASSERT_EQ(shapes.size(), tools.size());
  for (const auto& t : tools) {
    // Adds the tool name to any failure reported within this iteration, since the expectations
    // below do not print it themselves.
    SCOPED_TRACE(std::string(t.name));
    // at() throws for a name the table lacks, which ends the test instead of comparing against an
    // empty shape.
    const auto& shape = shapes.at(std::string(t.name));
    const auto& p = t.parameters;
    EXPECT_EQ(p["title"], shape.title);
    EXPECT_EQ(p["$schema"], "https://json-schema.org/draft/2020-12/schema");
    EXPECT_EQ(p["type"], "object");
    EXPECT_TRUE(p["description"].is_string());
    // When no argument is mandatory the key must be absent, not an empty array. This covers
    // add_captions, remove_pauses and set_canvas.
    if (shape.required.empty()) {
      EXPECT_FALSE(p.contains("required"));
    } else {
      EXPECT_EQ(p["required"], json(shape.required));
    }
    std::map<std::string, std::string> properties;
    for (const auto& [name, schema] : p["properties"].items()) properties[name] = sig(schema);
    // Comparing whole maps catches a missing property, an extra one and a changed signature in a
    // single check.
    EXPECT_EQ(properties, shape.properties);
    // Members of the root and nothing else; enumerations written in place.
    std::set<std::string> keys;
    for (const auto& [key, value] : p.items()) keys.insert(key);
    // required is the one root member that may be absent, and it was checked above. Erasing it
    // lets the same five-key set hold for all tools; erasing a key that is not there does nothing.
    keys.erase("required");
    EXPECT_EQ(keys,
              (std::set<std::string>{"$schema", "description", "properties", "title", "type"}));
    // The searches run over the complete serialized schema, so nested members are covered, and so
    // are the words of the descriptions.
    const auto text = p.dump();
    EXPECT_EQ(text.find("$defs"), std::string::npos);
    EXPECT_EQ(text.find("$ref"), std::string::npos);
    EXPECT_EQ(text.find("Wire"), std::string::npos);
    // rfind with position 0 can match only at the start, which makes this a prefix test. $schema
    // comes first because "$" sorts before the letters that begin the other keys.
    EXPECT_EQ(text.rfind("{\"$schema\":", 0), 0u);
  }
}

// Pins the text of the nested schemas that sig() collapses to a count. Adjacent raw literals are
// joined into one expected string, so a break between two pieces adds no character.
TEST(ToolSchema, EnumerationsAndGeneratorInPlace) {
  const auto tools = tool_catalog();
  // An undescribed enumeration field shows the enumeration's own help text.
  EXPECT_EQ(
      tool(tools, "add_track").parameters["properties"]["kind"].dump(),
      R"({"description":"Track lane categories the agent may create or target.\n\nThe engine has more kinds (effect / filter / adjustment lanes); they are\nplaceholders that render nothing today, so the agent cannot create them.","oneOf":[)"
      R"({"const":"video","description":"Footage and other imported picture media.","type":"string"},)"
      R"({"const":"audio","description":"Imported sound media.","type":"string"},)"
      R"({"const":"text","description":"Titles and captions.","type":"string"},)"
      R"({"const":"sticker","description":"Graphic overlays: solid colors and shapes.","type":"string"}]})");
  // Here the field has its own description, which stands beside anyOf, while the enumeration's
  // help stays inside the first alternative. The five fixed ratios share one enum and "auto"
  // stands apart because it carries a description, hence two alternatives rather than six.
  EXPECT_EQ(
      tool(tools, "set_canvas").parameters["properties"]["aspect"].dump(),
      R"({"anyOf":[{"description":"Canvas aspect-ratio presets the agent may pick.","oneOf":[)"
      R"({"enum":["16:9","9:16","1:1","4:5","21:9"],"type":"string"},)"
      R"({"const":"auto","description":"Follow the footage: canvas shape and size derive from the largest\nvideo media on the timeline (the default).","type":"string"}]},)"
      R"({"type":"null"}],"description":"Canvas aspect preset: \"auto\" follows the footage; \"16:9\", \"9:16\",\n\"1:1\", \"4:5\", and \"21:9\" fix the shape (clips re-fit automatically).\nOmit to keep the current preset."})");
  // Omission is expressed by null in both places, as the last enum entry and as the second type.
  EXPECT_EQ(
      tool(tools, "set_param_keyframe").parameters["properties"]["easing"].dump(),
      R"({"description":"Interpolation toward the next keyframe. Defaults to linear.",)"
      R"("enum":["linear","ease_in","ease_out","ease_in_out",null],"type":["string","null"]})");
  const auto param = tool(tools, "remove_param_keyframe").parameters["properties"]["param"];
  EXPECT_EQ(param["description"], "An animatable clip property the keyframe commands can address.");
  // Index 4 is the last of the five alternatives, so this fixes the position of "volume" as well
  // as its presence.
  EXPECT_EQ(param["oneOf"][4]["const"], "volume");

  const auto generator = tool(tools, "set_generator").parameters["properties"]["generator"];
  // Just the opening words are compared. The two generator arguments offer the same number of
  // alternatives but are introduced differently, so each must keep the description of its own
  // field.
  EXPECT_EQ(generator["description"].get<std::string>().rfind(
                "The replacement content, as a tagged object", 0),
            0u);
  EXPECT_EQ(tool(tools, "add_generated")
                .parameters["properties"]["generator"]["description"]
                .get<std::string>()
                .rfind("The content to generate, as a tagged object", 0),
            0u);
  // Stops the test if the count is off, before elements 0 and 2 are read.
  ASSERT_EQ(generator["oneOf"].size(), 3u);
  EXPECT_EQ(
      generator["oneOf"][0].dump(),
      R"({"description":"A title / text layer (rendered with the default style; styling is\npreserved when replacing the text of an existing text clip).",)"
      R"("properties":{"content":{"description":"The text to display.","type":"string"},"type":{"const":"text","type":"string"}},)"
      R"("required":["type","content"],"type":"object"})");
  // Shapes are expected third, so reordering the alternatives breaks these checks. width and
  // height are not in the required list, and the width check shows the matching nullable type.
  const auto shape = generator["oneOf"][2];
  EXPECT_EQ(shape["required"], json({"type", "shape", "rgba"}));
  EXPECT_EQ(
      shape["properties"]["shape"].dump(),
      R"({"description":"Geometry of a generated shape clip.","enum":["rectangle","ellipse"],"type":"string"})");
  EXPECT_EQ(shape["properties"]["width"]["type"], json({"number", "null"}));
  // Shape sizes are expected as "float", whereas the numeric tool arguments in the table above are
  // "double".
  EXPECT_EQ(shape["properties"]["height"]["format"], "float");
  EXPECT_EQ(shape["properties"]["rgba"]["maxItems"], 4);
}

// Covers what the signatures skip: the minimum of unsigned ids, the place of each member in the
// output, and line breaks inside descriptions.
TEST(ToolSchema, MemberOrderAndLineBreaks) {
  const auto tools = tool_catalog();
  EXPECT_EQ(tool(tools, "add_clip").parameters["properties"]["track"].dump(),
            R"({"description":"Target track id.","format":"uint64","minimum":0,"type":"integer"})");
  // The clip argument has no description key at all, which shows that an undescribed plain field
  // omits the member instead of printing an empty string.
  EXPECT_EQ(
      tool(tools, "remove_clip").parameters.dump(),
      R"({"$schema":"https://json-schema.org/draft/2020-12/schema","description":"Remove a clip, leaving a gap where it sat.",)"
      R"("properties":{"clip":{"format":"uint64","minimum":0,"type":"integer"}},"required":["clip"],"title":"RemoveClip","type":"object"})");
  const auto at =
      tool(tools, "split_clip").parameters["properties"]["at"]["description"].get<std::string>();
  // Argument descriptions keep their line breaks, in contrast to the tool descriptions, which must
  // be a single line. This one has a single break, between "inside" and "the clip."
  EXPECT_EQ(std::count(at.begin(), at.end(), '\n'), 1);
  EXPECT_NE(at.find("inside\nthe clip."), std::string::npos);
  // Each call builds afresh and the same: two tools sharing an enumeration carry their
  // own copies.
  EXPECT_EQ(tool_catalog(), tools);
  // Compares by value, order and the closing null included, so the two marker tools cannot drift
  // apart in the colors they offer.
  EXPECT_EQ(tool(tools, "add_marker").parameters["properties"]["color"]["enum"],
            tool(tools, "set_marker").parameters["properties"]["color"]["enum"]);
}

}  // namespace
}  // namespace tarvane::ai::wire
