/*
 * Holds compile-time tables that tie the JSON field names of the argument records to C++ members
 * and help texts. A RecordInfo specialization lists its fields with field(), which deduces the
 * record and member types and packs them into a Field; the entries sit in a tuple because their
 * types can differ. Code that walks the tuple can read or write a record through the member
 * pointers without naming its members. The generator alternatives add a tag that tells them apart
 * on the wire, and kFieldCount reads the number of fields back from the tuple.
 */
#pragma once
// The one description of every argument record: its name, its help text and its fields
// (name, member, help text) in declaration order. A field is optional exactly when its
// member is a std::optional. Schemas and decoders are generated from this table; the
// help texts are what the model reads, so they are exact.

#include <cstddef>
#include <string_view>
#include <tuple>

#include "tarvane/ai/wire/clip_records.hpp"
#include "tarvane/ai/wire/speech_records.hpp"
#include "tarvane/ai/wire/timeline_records.hpp"
#include "tarvane/ai/wire/wire_generator.hpp"

namespace tarvane::ai::wire::detail {

// One row of a record's table. Record and Type repeat the template arguments so that generic code
// can ask a row for its member type, for instance to see whether it is a std::optional, without
// taking the pointer type apart.
template <class R, class T>
struct Field {
  using Record = R;
  using Type = T;
  // The key as it stands in the JSON, which need not equal the member's name: RemoveRanges binds
  // "clip_id" to its member clip. As a view, it must refer to text that lives as long as the
  // table, such as a literal.
  std::string_view name;
  // Reaches the value inside a record object, as in record.*member. A change of the member to or
  // from std::optional carries through to Type and so changes whether the field is required.
  T R::*member;
  std::string_view description;  // empty: the field has no help text of its own
};

// Exists for type deduction: from &AddClip::track both R and T follow, so the tables needn't spell
// them out. A pointer into a different record would still compile as a row, so check the record
// name when copying one.
template <class R, class T>
constexpr Field<R, T> field(std::string_view name, T R::*member,
                            std::string_view description = {}) {
  return {name, member, description};
}

// Left undefined, so using a record without a specialization is a compile error rather than an
// empty field list.
template <class R>
struct RecordInfo;

// Help texts shared by several records.
inline constexpr std::string_view kTargetTrack = "Target track id.";
// Shared with the two source texts below by AddClip, RippleInsert, InsertClip and OverwriteClip,
// so a change here alters what the model reads for all four.
inline constexpr std::string_view kMediaId = "Media pool id of the source file.";
inline constexpr std::string_view kSourceStart = "In-point within the source media, in seconds.";
inline constexpr std::string_view kSourceDuration =
    "Length of the source range to use, in seconds.";
inline constexpr std::string_view kClipStart = "Where the clip begins on the timeline, in seconds.";
inline constexpr std::string_view kEffectIndex =
    "Index of the effect in the clip's chain (0 = first).";
// For SetParamKeyframe and SetParamConstant, which have both a value and a position field. The
// text tells the model when this one is ignored.
inline constexpr std::string_view kScalarValue =
    "New value for `scale` / `rotation` / `opacity`. Ignored for\n`position`.";
// Four channels, for Solid and Shape. The canvas background has three and no alpha, so SetCanvas
// brings its own text.
inline constexpr std::string_view kFillColor =
    "Fill color as `[red, green, blue, alpha]`, each 0-255.";
// A macro because it is joined to the literal before it by adjacent string concatenation, which a
// string_view constant can't take part in. It begins with a line break, so the examples start on
// their own line after "e.g.". They spell out tags and field names of the generator tables below
// and must change with them.
#define TARVANE_GENERATOR_EXAMPLES                                                              \
  "\n`{\"type\": \"text\", \"content\": \"Hello\"}`,\n`{\"type\": \"solid\", \"rgba\": [0, 0, " \
  "0, 255]}`, or\n`{\"type\": \"shape\", \"shape\": \"ellipse\", \"rgba\": [255, 0, 0, 255]}`."

// ---- generator alternatives ------------------------------------------------------------

template <>
struct RecordInfo<WireGenerator::Text> {
  static constexpr std::string_view name = "WireGenerator::Text";
  // Has to equal an entry of kTags in the generator decoder. The schema demands this text as a
  // constant while the decoder compares against its own list, so changing one of them alone makes
  // the decoder refuse what the schema asks for.
  static constexpr std::string_view tag = "text";
  static constexpr std::string_view description =
      "A title / text layer (rendered with the default style; styling is\npreserved when "
      "replacing the text of an existing text clip).";
  static constexpr auto fields =
      std::make_tuple(field("content", &WireGenerator::Text::content, "The text to display."));
};

template <>
struct RecordInfo<WireGenerator::Solid> {
  static constexpr std::string_view name = "WireGenerator::Solid";
  static constexpr std::string_view tag = "solid";
  static constexpr std::string_view description = "A solid color fill covering the canvas.";
  // The tag has no row among the fields. The schema adds "type" by itself and the decoder takes it
  // out before the other members are decoded, so the generator tables list content alone.
  static constexpr auto fields =
      std::make_tuple(field("rgba", &WireGenerator::Solid::rgba, kFillColor));
};

template <>
struct RecordInfo<WireGenerator::Shape> {
  static constexpr std::string_view name = "WireGenerator::Shape";
  static constexpr std::string_view tag = "shape";
  static constexpr std::string_view description = "A filled vector shape centered on the canvas.";
  // The tag "shape" and the field "shape" are separate members of one object: "type": "shape"
  // picks this alternative, and "shape": "ellipse" picks the geometry within it. Sizes are
  // measured against a canvas 1080 pixels tall, so a height of 540 is half the canvas height.
  static constexpr auto fields = std::make_tuple(
      field("shape", &WireGenerator::Shape::shape),
      field("rgba", &WireGenerator::Shape::rgba, kFillColor),
      field("width", &WireGenerator::Shape::width,
            "Width in reference pixels (1080px-tall canvas). Omit to keep the\nclip's current "
            "size when editing an existing shape."),
      field("height", &WireGenerator::Shape::height,
            "Height in reference pixels. Omit to keep the clip's current size."));
};

// The generator is a choice between alternatives and has no RecordInfo of its own, so its name and
// help text stand as plain constants.
inline constexpr std::string_view kGeneratorName = "WireGenerator";
inline constexpr std::string_view kGeneratorDescription =
    "Synthetic clip content the agent may create.";

// ---- timeline, track, marker and canvas edits --------------------------------------------

template <>
struct RecordInfo<AddTrack> {
  static constexpr std::string_view name = "AddTrack";
  static constexpr std::string_view description = "Add a track to the timeline stack.";
  // The index counts from the bottom: with three tracks, 0 puts the new one beneath them, and
  // leaving it out puts it above. The row for kind passes no text and gets the empty default.
  static constexpr auto fields = std::make_tuple(
      field("kind", &AddTrack::kind),
      field("name", &AddTrack::name, "Display name, e.g. \"V2\" or \"Music\"."),
      field("index", &AddTrack::index,
            "Stack position (0 = bottom layer, composited first). Omit to add on\ntop of the "
            "stack."));
};

template <>
struct RecordInfo<AddClip> {
  static constexpr std::string_view name = "AddClip";
  static constexpr std::string_view description =
      "Place a trimmed range of imported media on a video or audio track.";
  // The range is in source time and the place in timeline time. With source_start 5,
  // source_duration 3 and start 10, seconds 5 to 8 of the file play from 10 to 13 on the timeline
  // at normal speed.
  static constexpr auto fields = std::make_tuple(
      field("track", &AddClip::track, kTargetTrack), field("media", &AddClip::media, kMediaId),
      field("source_start", &AddClip::source_start, kSourceStart),
      field("source_duration", &AddClip::source_duration, kSourceDuration),
      field("start", &AddClip::start, kClipStart));
};

template <>
struct RecordInfo<AddGenerated> {
  static constexpr std::string_view name = "AddGenerated";
  static constexpr std::string_view description =
      "Place a generated clip (text, solid color, shape) on a matching track.";
  // Takes a duration where AddClip takes a source range, since generated content has no file range
  // to give it a length. The pairing of content and track kind stands in the help text because a
  // table row has no means to express it.
  static constexpr auto fields = std::make_tuple(
      field("track", &AddGenerated::track,
            "Target track id. Text goes on text tracks; solids and shapes go on\nsticker "
            "(overlay) tracks."),
      field("generator", &AddGenerated::generator,
            "The content to generate, as a tagged object — e.g." TARVANE_GENERATOR_EXAMPLES),
      field("start", &AddGenerated::start, kClipStart),
      field("duration", &AddGenerated::duration, "Clip length on the timeline, in seconds."));
};

template <>
struct RecordInfo<SplitClip> {
  static constexpr std::string_view name = "SplitClip";
  static constexpr std::string_view description =
      "Split a clip at a timeline position into two abutting clips.";
  // For a clip from 2 to 6, a cut at 3 gives 2 to 3 and 3 to 6. The ends 2 and 6 are excluded
  // because they would leave one part with no length.
  static constexpr auto fields = std::make_tuple(
      field("clip", &SplitClip::clip),
      field("at", &SplitClip::at,
            "Timeline position of the cut, in seconds. Must fall strictly inside\nthe clip."));
};

template <>
struct RecordInfo<TrimClip> {
  static constexpr std::string_view name = "TrimClip";
  static constexpr std::string_view description =
      "Re-place / trim a clip to a new timeline range. Trimming the head of a\nmedia clip "
      "advances its source in-point to match (like dragging a trim\nhandle).";
  // Both values are new absolute ones, not changes. To cut 2 seconds off the head of a clip at 10
  // with length 5, send start 12 and duration 3; at normal speed the source in-point moves on by 2
  // seconds.
  static constexpr auto fields = std::make_tuple(
      field("clip", &TrimClip::clip),
      field("start", &TrimClip::start, "New timeline start of the clip, in seconds."),
      field("duration", &TrimClip::duration, "New clip length, in seconds."));
};

template <>
struct RecordInfo<MoveClip> {
  static constexpr std::string_view name = "MoveClip";
  static constexpr std::string_view description =
      "Move a clip to a track at a new start time, keeping its duration.";
  static constexpr auto fields =
      std::make_tuple(field("clip", &MoveClip::clip),
                      field("to_track", &MoveClip::to_track,
                            "Destination track id (may be the clip's current track)."),
                      field("start", &MoveClip::start, "New timeline start, in seconds."));
};

template <>
struct RecordInfo<RemoveClip> {
  static constexpr std::string_view name = "RemoveClip";
  // Unlike RippleDelete, later clips stay put. With clips at 0 to 4, 4 to 6 and 6 to 9, removing
  // the middle one leaves 4 to 6 empty.
  static constexpr std::string_view description = "Remove a clip, leaving a gap where it sat.";
  static constexpr auto fields = std::make_tuple(field("clip", &RemoveClip::clip));
};

template <>
struct RecordInfo<RemoveTrack> {
  static constexpr std::string_view name = "RemoveTrack";
  static constexpr std::string_view description = "Remove a track and any clips still on it.";
  static constexpr auto fields = std::make_tuple(field("track", &RemoveTrack::track));
};

template <>
struct RecordInfo<SetTrackEnabled> {
  static constexpr std::string_view name = "SetTrackEnabled";
  static constexpr std::string_view description =
      "Toggle whether a visual track contributes to the composite.";
  // The field enabled is the wanted state, not a request to flip it, so sending the same value
  // twice asks for the same result. The muted and locked records below work alike.
  static constexpr auto fields = std::make_tuple(field("track", &SetTrackEnabled::track),
                                                 field("enabled", &SetTrackEnabled::enabled));
};

template <>
struct RecordInfo<SetTrackMuted> {
  static constexpr std::string_view name = "SetTrackMuted";
  static constexpr std::string_view description = "Toggle whether an audio track is silenced.";
  static constexpr auto fields =
      std::make_tuple(field("track", &SetTrackMuted::track), field("muted", &SetTrackMuted::muted));
};

template <>
struct RecordInfo<SetTrackLocked> {
  static constexpr std::string_view name = "SetTrackLocked";
  static constexpr std::string_view description =
      "Toggle whether a track's clips are editable (selection / move / trim).";
  static constexpr auto fields = std::make_tuple(field("track", &SetTrackLocked::track),
                                                 field("locked", &SetTrackLocked::locked));
};

template <>
struct RecordInfo<RippleDelete> {
  static constexpr std::string_view name = "RippleDelete";
  // Deleting a clip at 4 to 6 moves one that starts at 6 back to 4. What is said about linked
  // clips and text tracks holds for the main video track, so keep that limit when editing the
  // text.
  static constexpr std::string_view description =
      "Remove a clip and slide later clips on its track left to close the gap. On the main "
      "video track (the lowest one) the clips linked to those that move, such as their "
      "detached sounds, move with them, and the captions and titles of unlocked text "
      "tracks follow: those over the clip go with it, later ones move left too.";
  static constexpr auto fields = std::make_tuple(field("clip", &RippleDelete::clip));
};

template <>
struct RecordInfo<ShiftClips> {
  static constexpr std::string_view name = "ShiftClips";
  static constexpr std::string_view description =
      "Shift every clip on a track that starts at or after `from` by `delta`\nseconds "
      "(negative shifts left). Rejected if a left shift would collide\nwith an earlier clip "
      "or push a clip before time 0.";
  // With from 10 and delta -2, a clip starting at 10 moves to 8 while one that starts at 7 stays.
  // If that one ends at 9, the two would overlap and the shift is refused.
  static constexpr auto fields =
      std::make_tuple(field("track", &ShiftClips::track),
                      field("from", &ShiftClips::from,
                            "Clips starting at or after this timeline position (seconds) shift."),
                      field("delta", &ShiftClips::delta, "Signed shift amount in seconds."));
};

template <>
struct RecordInfo<ShiftForward> {
  static constexpr std::string_view name = "ShiftForward";
  static constexpr std::string_view description =
      "Shift every clip on every track that starts at or after `from` by\n`delta` seconds, with "
      "the clips linked to them (negative shifts left).\nRejected if a moved clip would start "
      "before 0 or collide with a clip\nthat stays, or lies on a locked track.";
  // Has no track field because it applies across the timeline; ShiftClips is the form limited to
  // one track. The sign gives the direction, so a delta of -1.5 moves clips left in spite of the
  // record's name.
  static constexpr auto fields = std::make_tuple(
      field("from", &ShiftForward::from,
            "Clips starting at or after this timeline position (seconds) shift,\non every track."),
      field("delta", &ShiftForward::delta, "Signed shift amount in seconds."));
};

template <>
struct RecordInfo<RollEdit> {
  static constexpr std::string_view name = "RollEdit";
  static constexpr std::string_view description =
      "Move the cut between a clip and the clip that starts where it ends on\nits track: one "
      "grows as the other shrinks, the track keeps its length.";
  // For clips at 0 to 4 and 4 to 10, the new cut has to lie between 0 and 10, both excluded. A
  // value of 6 gives lengths of 6 and 4, still 10 in total. The right clip isn't named because it
  // follows from where the left one ends.
  static constexpr auto fields = std::make_tuple(
      field("clip", &RollEdit::clip, "Id of the clip before the cut."),
      field("at", &RollEdit::at,
            "New timeline position of the cut, in seconds; strictly inside the\ntwo clips together."));
};

template <>
struct RecordInfo<SlipClip> {
  static constexpr std::string_view name = "SlipClip";
  static constexpr std::string_view description =
      "Move a media clip's pictures under its fixed place and length: it shows\nanother part of "
      "its file; its keyframes stay on their pictures.";
  // The sign follows the pictures, not the source in-point: moving them right by 1 second brings
  // material from 1 second earlier in the file to the clip's start, so at normal speed a positive
  // offset lowers the in-point.
  static constexpr auto fields = std::make_tuple(
      field("clip", &SlipClip::clip),
      field("offset", &SlipClip::offset,
            "Signed seconds the pictures move on the timeline; positive shows\nearlier pictures."));
};

template <>
struct RecordInfo<SlideClip> {
  static constexpr std::string_view name = "SlideClip";
  static constexpr std::string_view description =
      "Move a clip to a new start on its track while the clips touching its two\nends trim to "
      "keep touching it; the track keeps its length.";
  // The neighbors absorb the move. With clips at 0 to 4, 4 to 6 and 6 to 10, a start of 5
  // stretches the first to 5, puts the middle one at 5 to 7 and cuts the last to 7 to 10.
  static constexpr auto fields =
      std::make_tuple(field("clip", &SlideClip::clip),
                      field("start", &SlideClip::start, "New timeline start of the clip, in seconds."));
};

template <>
struct RecordInfo<RippleInsert> {
  static constexpr std::string_view name = "RippleInsert";
  static constexpr std::string_view description =
      "Insert a trimmed range of media at a timeline position, first shifting\nevery clip at "
      "or after that position right to make room.";
  // The field at is both the place of the new clip and the boundary of the shift. Three seconds
  // inserted at 10 send a clip that starts at 10 to 13.
  static constexpr auto fields = std::make_tuple(
      field("track", &RippleInsert::track, "Target track id (video or audio)."),
      field("media", &RippleInsert::media, kMediaId),
      field("source_start", &RippleInsert::source_start, kSourceStart),
      field("source_duration", &RippleInsert::source_duration, kSourceDuration),
      field("at", &RippleInsert::at, "Timeline position of the insert, in seconds."));
};

template <>
struct RecordInfo<LinkClips> {
  static constexpr std::string_view name = "LinkClips";
  static constexpr std::string_view description =
      "Put two or more clips into one link group: linked clips select, move,\nand trim "
      "together. Replaces any previous links on those clips.";
  // The minimum of two ids is stated in words alone, since a row carries a name, a member and a
  // text but no count.
  static constexpr auto fields = std::make_tuple(
      field("clips", &LinkClips::clips, "Ids of the clips to link (at least two)."));
};

template <>
struct RecordInfo<AddMarker> {
  static constexpr std::string_view name = "AddMarker";
  static constexpr std::string_view description =
      "Drop a named, colored marker on the timeline ruler — an anchor for\nnavigation and for "
      "aligning edits (\"cut at the marker\", beat sync).";
  // Leaving out name or color asks for a default here, while in SetMarker the same omission keeps
  // what is there, so the two records can't share these texts.
  static constexpr auto fields = std::make_tuple(
      field("at", &AddMarker::at, "Timeline position of the marker, in seconds."),
      field("name", &AddMarker::name,
            "Short label shown beside the flag (e.g. \"Drop\", \"Beat 1\"). Omit for\nan "
            "unnamed marker."),
      field("color", &AddMarker::color, "Flag color. Omit to cycle the palette automatically."));
};

template <>
struct RecordInfo<RemoveMarker> {
  static constexpr std::string_view name = "RemoveMarker";
  static constexpr std::string_view description = "Remove a timeline marker.";
  static constexpr auto fields =
      std::make_tuple(field("marker", &RemoveMarker::marker, "The marker to remove."));
};

template <>
struct RecordInfo<SetMarker> {
  static constexpr std::string_view name = "SetMarker";
  static constexpr std::string_view description =
      "Move, rename, or recolor an existing timeline marker. Omitted fields\nkeep their "
      "current value.";
  // Omission and an empty label are different requests: leaving name out keeps the label, and
  // sending an empty one clears it. The member therefore has to tell an absent value from an empty
  // one.
  static constexpr auto fields = std::make_tuple(
      field("marker", &SetMarker::marker, "The marker to change."),
      field("at", &SetMarker::at, "New timeline position in seconds. Omit to keep the position."),
      field("name", &SetMarker::name, "New label (\"\" clears it). Omit to keep the name."),
      field("color", &SetMarker::color, "New flag color. Omit to keep the color."));
};

template <>
struct RecordInfo<SetCanvas> {
  static constexpr std::string_view name = "SetCanvas";
  static constexpr std::string_view description =
      "Set the project canvas: the aspect-ratio preset the composite renders\nat, and/or the "
      "background color shown where no clip covers the canvas.\nOmitted fields keep their "
      "current value.";
  // The presets quoted in the text have to match EnumInfo<WireCanvasAspect>::names by hand; a
  // preset added there would stay unmentioned here.
  static constexpr auto fields = std::make_tuple(
      field("aspect", &SetCanvas::aspect,
            "Canvas aspect preset: \"auto\" follows the footage; \"16:9\", \"9:16\",\n\"1:1\", "
            "\"4:5\", and \"21:9\" fix the shape (clips re-fit automatically).\nOmit to keep "
            "the current preset."),
      field("background", &SetCanvas::background,
            "Canvas background color as `[red, green, blue]`, each 0-255. Omit\nto keep the "
            "current background."));
};

// ---- clip content, look, keyframes, speed and audio --------------------------------------

template <>
struct RecordInfo<SetGenerator> {
  static constexpr std::string_view name = "SetGenerator";
  static constexpr std::string_view description =
      "Replace a generated clip's content (edit a title's text, recolor a\nshape). Rejected "
      "for media-backed clips. Replacing the text of a text\nclip keeps its current styling.";
  // Uses the same example macro as AddGenerated, so both tools show the model the same object
  // forms. The tagged object is complete in itself: changing a color still means sending its type.
  static constexpr auto fields = std::make_tuple(
      field("clip", &SetGenerator::clip, "The generated clip to modify."),
      field("generator", &SetGenerator::generator,
            "The replacement content, as a tagged object — e.g." TARVANE_GENERATOR_EXAMPLES));
};

// The validator does not look at the clip's track for a transform, so the help text
// must not promise a refusal on audio tracks.
template <>
struct RecordInfo<SetClipTransform> {
  static constexpr std::string_view name = "SetClipTransform";
  static constexpr std::string_view description =
      "Change a clip's placement on the canvas. Omitted fields keep their\ncurrent value. "
      "Rejected for clips on audio tracks.";
  // Offsets are fractions of the canvas measured from its center: on a canvas 1920 wide,
  // position_x 0.25 moves the content 480 pixels right. The anchors are fractions of the content
  // itself, counted from its left and top edges, so there 0.5 and not 0 is the center.
  static constexpr auto fields = std::make_tuple(
      field("clip", &SetClipTransform::clip),
      field("position_x", &SetClipTransform::position_x,
            "Horizontal offset of the content center from the canvas center, as a\nfraction of "
            "canvas width (+ is right; 0.5 puts the center on the\nright edge)."),
      field("position_y", &SetClipTransform::position_y,
            "Vertical offset of the content center from the canvas center, as a\nfraction of "
            "canvas height (+ is down)."),
      field("anchor_x", &SetClipTransform::anchor_x,
            "Horizontal anchor within the content bounds (0 = left, 0.5 = center)."),
      field("anchor_y", &SetClipTransform::anchor_y,
            "Vertical anchor within the content bounds (0 = top, 0.5 = center)."),
      field("scale", &SetClipTransform::scale,
            "Uniform scale; 1.0 fits the content inside the canvas (100%)."),
      field("rotation", &SetClipTransform::rotation,
            "Clockwise rotation in degrees about the content center."),
      field("opacity", &SetClipTransform::opacity,
            "Layer opacity, 0.0 (transparent) to 1.0 (opaque)."));
};

template <>
struct RecordInfo<SetClipCrop> {
  static constexpr std::string_view name = "SetClipCrop";
  static constexpr std::string_view description =
      "Crop a clip to a sub-region of its frame and/or mirror it. Crop values\nare the "
      "fractions trimmed off each edge (left 0.25 removes the left\nquarter); the kept region "
      "aspect-fits the canvas exactly like the full\nframe did, so cropping never moves the "
      "layer. Omitted fields keep\ntheir current value. Rejected for clips on audio tracks.";
  // The crop values are cuts from their own edges, not coordinates: left 0.25 with right 0.25
  // keeps the middle half of the width. Zero and omission differ, as 0 brings an edge back and
  // omission leaves its crop as it is.
  static constexpr auto fields = std::make_tuple(
      field("clip", &SetClipCrop::clip),
      field("left", &SetClipCrop::left,
            "Fraction of the frame width trimmed off the left edge (0–1). Omit\nto keep the "
            "current value; 0 restores the edge."),
      field("top", &SetClipCrop::top,
            "Fraction of the frame height trimmed off the top edge (0–1)."),
      field("right", &SetClipCrop::right,
            "Fraction of the frame width trimmed off the right edge (0–1)."),
      field("bottom", &SetClipCrop::bottom,
            "Fraction of the frame height trimmed off the bottom edge (0–1)."),
      field("flip_h", &SetClipCrop::flip_h,
            "Mirror the content left-right. Omit to keep the current state."),
      field("flip_v", &SetClipCrop::flip_v,
            "Mirror the content top-bottom. Omit to keep the current state."));
};

template <>
struct RecordInfo<AddEffect> {
  static constexpr std::string_view name = "AddEffect";
  static constexpr std::string_view description =
      "Add a visual effect to the end of a clip's effect chain. Effects run on\nthe placed "
      "layer before it composites, in chain order. Use\n`describe_project` to see a clip's "
      "current effects and their indices.\nRejected for clips on audio tracks.";
  // Has no index field because a new effect goes to the end of the chain. On a chain of two it
  // gets index 2, the number RemoveEffect and SetEffectParam then take.
  static constexpr auto fields =
      std::make_tuple(field("clip", &AddEffect::clip),
                      field("effect", &AddEffect::effect,
                            "Effect id from the catalog, e.g. `gaussian_blur` or `vignette`."));
};

template <>
struct RecordInfo<RemoveEffect> {
  static constexpr std::string_view name = "RemoveEffect";
  static constexpr std::string_view description =
      "Remove an effect from a clip's chain by its position (0 = the first\neffect). See "
      "`describe_project` for the current chain order.";
  // Positions close up after a removal: once index 0 of three effects is gone, the former 1 is 0,
  // so several removals by old indices have to run from the highest down.
  static constexpr auto fields = std::make_tuple(
      field("clip", &RemoveEffect::clip), field("index", &RemoveEffect::index, kEffectIndex));
};

// Effect parameters are outside the keyframe tools' vocabulary (WireClipParam), and an
// out-of-range value is refused rather than clamped: the help texts say so.
template <>
struct RecordInfo<SetEffectParam> {
  static constexpr std::string_view name = "SetEffectParam";
  static constexpr std::string_view description =
      "Set one parameter of an effect already on a clip to a fixed value. The\nvalue is "
      "range-checked against the catalog. Effect parameters cannot be\nkeyframed.";
  static constexpr auto fields = std::make_tuple(
      field("clip", &SetEffectParam::clip), field("index", &SetEffectParam::index, kEffectIndex),
      field("param", &SetEffectParam::param,
            "Parameter name, e.g. `radius` (gaussian_blur) or `amount` (vignette)."),
      field("value", &SetEffectParam::value,
            "New value (must lie within the parameter's catalog range)."));
};

template <>
struct RecordInfo<AddTransition> {
  static constexpr std::string_view name = "AddTransition";
  static constexpr std::string_view description =
      "Add a transition at the junction where `clip` abuts the next clip on its\ntrack. "
      "`clip` must butt directly against a following clip (same track, the\nnext clip starts "
      "exactly where this one ends). Rejected for clips on audio\ntracks and clips with no "
      "abutting neighbor.";
  // The junction is fixed by where the named clip ends: one ending at 8 needs a neighbor starting
  // at exactly 8 on the same track. The record carries no length; SetTransition is the one that
  // sets it.
  static constexpr auto fields =
      std::make_tuple(field("clip", &AddTransition::clip),
                      field("transition", &AddTransition::transition,
                            "Transition id from the catalog, e.g. `crossfade` or `dip_to_black`."));
};

template <>
struct RecordInfo<RemoveTransition> {
  static constexpr std::string_view name = "RemoveTransition";
  static constexpr std::string_view description =
      "Remove the transition at `clip`'s right junction. See `describe_project`\nfor which "
      "clips currently carry one.";
  static constexpr auto fields = std::make_tuple(field("clip", &RemoveTransition::clip));
};

template <>
struct RecordInfo<SetTransition> {
  static constexpr std::string_view name = "SetTransition";
  static constexpr std::string_view description =
      "Set the duration (in seconds) of the transition at `clip`'s right junction.\nThe "
      "window is centered on the cut.";
  // Since the window is centered, 1 second at a cut at 10 runs from 9.5 to 10.5, half of it on
  // each side. The clip named is the one left of the cut.
  static constexpr auto fields =
      std::make_tuple(field("clip", &SetTransition::clip),
                      field("seconds", &SetTransition::seconds,
                            "New window length in seconds (must be positive)."));
};

template <>
struct RecordInfo<SetParamKeyframe> {
  static constexpr std::string_view name = "SetParamKeyframe";
  static constexpr std::string_view description =
      "Add or replace a keyframe on one animatable clip property, making the\nproperty animate "
      "over time. The first keyframe on a property turns its\nfixed value into a curve.";
  // The param decides which input counts: position reads the pair, and the scalar properties read
  // value. A row can't make one field depend on another, so that rule lives in the help texts.
  // Easing shapes the stretch after this keyframe, not the one before it.
  static constexpr auto fields = std::make_tuple(
      field("clip", &SetParamKeyframe::clip), field("param", &SetParamKeyframe::param),
      field("at", &SetParamKeyframe::at,
            "Timeline position of the keyframe, in seconds. Must fall inside the\nclip."),
      field("value", &SetParamKeyframe::value, kScalarValue),
      field("position", &SetParamKeyframe::position,
            "New `[x, y]` for `position` (fractions of canvas size from center,\n+x right, +y "
            "down). Ignored for scalar params."),
      field("easing", &SetParamKeyframe::easing,
            "Interpolation toward the next keyframe. Defaults to linear."));
};

template <>
struct RecordInfo<RemoveParamKeyframe> {
  static constexpr std::string_view name = "RemoveParamKeyframe";
  static constexpr std::string_view description =
      "Remove the keyframe at exactly a timeline position on one property.\nRemoving the last "
      "keyframe freezes the property at that value.";
  // The time has to hit the keyframe exactly: for one at 2.5, a request for 2.49 doesn't name it.
  // Removing the last keyframe ends the animation as SetParamConstant does, but keeps that
  // keyframe's value instead of taking a new one.
  static constexpr auto fields = std::make_tuple(
      field("clip", &RemoveParamKeyframe::clip), field("param", &RemoveParamKeyframe::param),
      field("at", &RemoveParamKeyframe::at,
            "Timeline position of the keyframe to remove, in seconds."));
};

template <>
struct RecordInfo<SetParamConstant> {
  static constexpr std::string_view name = "SetParamConstant";
  static constexpr std::string_view description =
      "Set one animatable property to a fixed value, removing all its\nkeyframes (stops the "
      "animation).";
  static constexpr auto fields = std::make_tuple(
      field("clip", &SetParamConstant::clip), field("param", &SetParamConstant::param),
      field("value", &SetParamConstant::value, kScalarValue),
      field("position", &SetParamConstant::position,
            "New `[x, y]` for `position`. Ignored for scalar params."));
};

template <>
struct RecordInfo<SetClipSpeed> {
  static constexpr std::string_view name = "SetClipSpeed";
  static constexpr std::string_view description =
      "Change a media clip's constant playback speed and/or direction. The clip\nkeeps its "
      "timeline start and source footage; its timeline length\nre-derives from the speed (a "
      "2x clip takes half the time). Audio\ntime-stretches to match (pitch preserved by "
      "default; see set_clip_pitch).\nNot valid for generated clips (text/solid/shape).";
  // Timeline length is source length divided by speed: 10 seconds of footage take 5 at 2.0 and 200
  // at the lower limit of 0.05. Direction has its own field, so playing backwards doesn't take a
  // negative speed.
  static constexpr auto fields = std::make_tuple(
      field("clip", &SetClipSpeed::clip, "The media clip to retime."),
      field("speed", &SetClipSpeed::speed,
            "Playback rate multiplier: 2.0 plays at double speed (half as long on\nthe "
            "timeline), 0.5 is half-speed slow motion. Allowed range 0.05 to\n100. Omit to keep "
            "the current speed."),
      field("reversed", &SetClipSpeed::reversed,
            "Play the clip's footage backwards. Omit to keep the current\ndirection."));
};

template <>
struct RecordInfo<SetSpeedCurve> {
  static constexpr std::string_view name = "SetSpeedCurve";
  static constexpr std::string_view description =
      "Apply (or clear) a speed ramp on a media clip, so its playback speed\nvaries across its "
      "length following a named preset instead of a single\nconstant speed. The clip keeps "
      "its source footage; its timeline\nlength re-derives from the ramp's average speed. The "
      "audio time-stretches\nalong the ramp. Not valid for generated clips.";
  // Leaving out preset clears the ramp, unlike records such as SetClipSpeed, where omission keeps
  // the current value. Length follows the average speed: 10 seconds of footage on a ramp that
  // averages 2 take 5.
  static constexpr auto fields = std::make_tuple(
      field("clip", &SetSpeedCurve::clip, "The media clip to ramp."),
      field("preset", &SetSpeedCurve::preset,
            "Named ramp preset: \"ramp_up\" (slow→fast), \"ramp_down\" (fast→slow),\n\"montage\" "
            "(fast/slow/fast), \"hero\" (dip to slow-mo on the action),\n\"bullet\" (fast / hard "
            "slow / fast). Omit or set null to clear the ramp\nback to a constant speed."));
};

template <>
struct RecordInfo<SetClipPitch> {
  static constexpr std::string_view name = "SetClipPitch";
  static constexpr std::string_view description =
      "Lock or unlock the pitch of a retimed media clip. When\npreserved (the default), the "
      "audio time-stretches and keeps its original\npitch; when not, pitch rides the playback "
      "speed — the \"chipmunk\" effect on\na sped-up clip, a deep growl on a slowed one. Only "
      "affects sound on a\nretimed clip (a speed change, reverse, or ramp). Not valid for "
      "generated\nclips.";
  // Matters once the clip is retimed: at speed 2.0, false lets the sound rise by an octave, while
  // true keeps the pitch it was recorded at.
  static constexpr auto fields = std::make_tuple(
      field("clip", &SetClipPitch::clip, "The media clip whose pitch handling to set."),
      field("preserve_pitch", &SetClipPitch::preserve_pitch,
            "True keeps the original pitch (time-stretch); false lets the pitch\nfollow the "
            "playback speed."));
};

template <>
struct RecordInfo<SetClipAudio> {
  static constexpr std::string_view name = "SetClipAudio";
  static constexpr std::string_view description =
      "Set a clip's audio mix: a constant volume gain plus linear fade-in/out\nramps. Volume "
      "1.0 is unchanged, 0.0 mutes, 2.0 doubles (max 10). Fades\nare seconds of ramp at the "
      "clip's head/tail. A video clip keeps its own\nsound, so target it directly; only when a "
      "clip's audio was separated onto a\nlinked audio lane do you target that clip instead.";
  // Fades are measured inward from the clip's ends: on a clip from 10 to 20, fade_in 2 ramps from
  // 10 to 12 and fade_out 3 from 17 to 20. Zero removes a fade and omission keeps it, so the
  // members have to tell the two apart.
  static constexpr auto fields = std::make_tuple(
      field("clip", &SetClipAudio::clip,
            "The media clip to adjust — a video clip with sound, or an audio clip."),
      field("volume", &SetClipAudio::volume,
            "Gain multiplier: 0.0 mutes, 1.0 keeps the recorded level, up to a\nmaximum of 10. "
            "Omit to keep the current volume."),
      field("fade_in", &SetClipAudio::fade_in,
            "Fade-in duration in seconds from the clip's start (0 removes the\nfade). Omit to "
            "keep the current fade-in."),
      field("fade_out", &SetClipAudio::fade_out,
            "Fade-out duration in seconds ending at the clip's end (0 removes the\nfade). Omit "
            "to keep the current fade-out."));
};

template <>
struct RecordInfo<SetDenoise> {
  static constexpr std::string_view name = "SetDenoise";
  // Gives the same rule as SetClipAudio for which clip to target once a sound has its own lane;
  // the two texts need to stay in agreement.
  static constexpr std::string_view description =
      "Turn noise reduction on or off for a media clip.\nRuns the clip's audio through a "
      "speech-preserving denoiser that suppresses\nsteady background noise — fan hum, hiss, "
      "air-conditioning, room tone — while\nkeeping voice. Best on clips with a constant "
      "background drone. A video clip\nkeeps its own sound, so target it directly; only when "
      "its audio was\nseparated onto a linked audio lane do you target that clip instead. "
      "Not\nvalid for generated clips.";
  static constexpr auto fields = std::make_tuple(
      field("clip", &SetDenoise::clip, "The media clip to clean."),
      field("denoise", &SetDenoise::denoise, "True turns noise reduction on, false off."));
};

template <>
struct RecordInfo<Duck> {
  static constexpr std::string_view name = "Duck";
  static constexpr std::string_view description =
      "Duck the music clips under the voice clips (sidechain ducking). The\neditor measures "
      "how loud the voice clips are in the speech band and writes\nvolume keyframes that dip "
      "the music while the voice talks, recovering in\nthe gaps. The result is ordinary, "
      "editable volume automation on each music\nclip. Target the clips that carry the sound "
      "by id — a video clip with\naudio, or an audio clip.";
  // The amount is what is taken away, not what is left: 0.66 leaves about 0.34 of the level. The
  // defaults are mere text here, since a Field has no place for one, so code that applies them
  // must hold the same 0.66, 0.08 and 0.32.
  static constexpr auto fields = std::make_tuple(
      field("voice", &Duck::voice,
            "Ids of the voice / narration clips that drive the ducking (at least\none)."),
      field("music", &Duck::music, "Ids of the music / background clips to duck (at least one)."),
      field("amount", &Duck::amount,
            "How far to dip the music while the voice plays: 0.0 leaves it alone,\n1.0 ducks to "
            "silence. Defaults to 0.66 (about a third of the level\nstays)."),
      field("attack", &Duck::attack,
            "Seconds for the music to dip once the voice starts (the \"grab\").\nDefaults to "
            "0.08."),
      field("release", &Duck::release,
            "Seconds for the music to recover once the voice stops. Defaults to\n0.32."));
};

template <>
struct RecordInfo<DetectBeats> {
  static constexpr std::string_view name = "DetectBeats";
  static constexpr std::string_view description =
      "Detect the beat positions of a media clip's audio. The\neditor runs onset/tempo "
      "analysis and drops a beat grid the timeline magnet\nsnaps clip edges to — the substrate "
      "for beat-synced cutting. Target a\nmedia-backed clip with sound — a video clip with "
      "audio, or an audio clip.";
  static constexpr auto fields =
      std::make_tuple(field("clip", &DetectBeats::clip, "Id of the media clip to analyze."));
};

template <>
struct RecordInfo<InsertClip> {
  static constexpr std::string_view name = "InsertClip";
  static constexpr std::string_view description =
      "Insert a range of media at a point of a track, cutting the clip there\nand pushing "
      "what follows (and its linked clips) along.";
  // Has the same five fields as RippleInsert but treats the point differently. With a clip from 8
  // to 12 and 3 seconds inserted at 10, this tool cuts the clip and moves its second half to 13;
  // RippleInsert shifts clips that start at 10 or later.
  static constexpr auto fields = std::make_tuple(
      field("track", &InsertClip::track, "Target track id (video or audio)."),
      field("media", &InsertClip::media, kMediaId),
      field("source_start", &InsertClip::source_start, kSourceStart),
      field("source_duration", &InsertClip::source_duration, kSourceDuration),
      field("at", &InsertClip::at, "Timeline position of the insert, in seconds."));
};

template <>
struct RecordInfo<OverwriteClip> {
  static constexpr std::string_view name = "OverwriteClip";
  static constexpr std::string_view description =
      "Lay a range of media over a track from a point; what lies there (and\nits linked "
      "clips) gives way.";
  static constexpr auto fields = std::make_tuple(
      field("track", &OverwriteClip::track, "Target track id (video or audio)."),
      field("media", &OverwriteClip::media, kMediaId),
      field("source_start", &OverwriteClip::source_start, kSourceStart),
      field("source_duration", &OverwriteClip::source_duration, kSourceDuration),
      field("at", &OverwriteClip::at, "Timeline position the range starts at, in seconds."));
};

template <>
struct RecordInfo<SyncBySound> {
  static constexpr std::string_view name = "SyncBySound";
  static constexpr std::string_view description =
      "Line up recordings of one scene by their sound: the first clip stays,\nthe "
      "others move (with their linked clips) to where their sound meets it.";
  // Order matters in this list: the first id is the reference that stays put, so putting another
  // clip first lines up the same sounds at a different place on the timeline.
  static constexpr auto fields = std::make_tuple(field(
      "clips", &SyncBySound::clips,
      "Ids of the media clips with sound to line up (at least two); the first\nstays where it is."));
};

template <>
struct RecordInfo<DetachAudio> {
  static constexpr std::string_view name = "DetachAudio";
  static constexpr std::string_view description =
      "Take a video clip's own sound out onto a linked audio clip\nof the same file and "
      "timing; the picture no longer plays it.";
  // Once detached, the sound belongs to the new linked clip, so later volume or noise reduction
  // edits have to name that clip and not the video clip.
  static constexpr auto fields =
      std::make_tuple(field("clip", &DetachAudio::clip, "Id of the video clip whose sound to detach."));
};

// ---- what the footage says --------------------------------------------------------------

template <>
struct RecordInfo<TimeSpan> {
  static constexpr std::string_view name = "TimeSpan";
  static constexpr std::string_view description = "A span of the timeline, in seconds.";
  // Gives two end points, where TrimClip gives a start and a length: a span from 2 to 3.5 covers
  // 1.5 seconds.
  static constexpr auto fields =
      std::make_tuple(field("start", &TimeSpan::start, "Where the span starts, in timeline seconds."),
                      field("end", &TimeSpan::end, "Where it ends, in timeline seconds (after start)."));
};

template <>
struct RecordInfo<RemoveRanges> {
  static constexpr std::string_view name = "RemoveRanges";
  static constexpr std::string_view description =
      "Cut spans of a media clip out and close the gaps (a ripple cut); its\nlinked clips (its "
      "sound) are cut alike.";
  // The JSON name clip_id differs from the member clip, so the model sends the one and C++ code
  // reads the other. Taking out 2 to 3 and 5 to 6 shortens the clip by 2 seconds in total.
  static constexpr auto fields = std::make_tuple(
      field("clip_id", &RemoveRanges::clip, "Id of the media clip to cut."),
      field("ranges", &RemoveRanges::ranges,
            "The spans to take out, in timeline seconds as get_transcript gives\nthem (at least one)."));
};

template <>
struct RecordInfo<AddCaptions> {
  static constexpr std::string_view name = "AddCaptions";
  static constexpr std::string_view description =
      "Caption text clips from the words the clips say, timed as they are\nheard on the timeline.";
  // Omission widens the request to the whole timeline rather than leaving something unchanged. The
  // JSON name clip_ids is bound to the member clips.
  static constexpr auto fields = std::make_tuple(field(
      "clip_ids", &AddCaptions::clips, "Ids of the clips to caption; omit for the whole timeline."));
};

template <>
struct RecordInfo<RemovePauses> {
  static constexpr std::string_view name = "RemovePauses";
  static constexpr std::string_view description =
      "Find the pauses of the clips' sound from its level and cut them out,\nkeeping a margin on "
      "each side.";
  // The margin is kept on both sides, so a cut is the pause minus twice the margin: with the
  // defaults, a quiet stretch of 0.6 seconds loses 0.4. A margin of half of min_pause would leave
  // nothing to cut from the shortest pauses.
  static constexpr auto fields = std::make_tuple(
      field("clip_ids", &RemovePauses::clips, "Ids of the media clips; omit for every clip with sound."),
      field("min_pause", &RemovePauses::min_pause,
            "Seconds of quiet that count as a pause. Defaults to 0.6."),
      field("margin", &RemovePauses::margin,
            "Seconds of the pause kept on each side of the cut. Defaults to 0.1."));
};

#undef TARVANE_GENERATOR_EXAMPLES

// Counts the rows from the tuple's type, so it can size arrays at compile time and follows along
// when a field is added. For AddClip it is 5.
template <class R>
inline constexpr std::size_t kFieldCount = std::tuple_size_v<decltype(RecordInfo<R>::fields)>;

}  // namespace tarvane::ai::wire::detail
