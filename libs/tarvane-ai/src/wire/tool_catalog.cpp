/*
 * Builds the tool descriptions handed to a language model: a name, a text and a JSON Schema for
 * the arguments. The edit tools come from tool_catalog, which joins three lists by position: the
 * tool names, the descriptions and the alternatives of the edit variant. The remaining tools,
 * which read the project, look at footage or split at shots, have one function each and a schema
 * written by hand. Several edit descriptions send the model to describe_project or get_transcript,
 * so a caller that offers the catalogue should offer those tools with it.
 */
#include "tarvane/ai/wire/tool_catalog.hpp"

#include <fmt/format.h>

#include <array>
#include <cstdlib>
#include <utility>

#include "tarvane/ai/wire/record_json.hpp"

namespace tarvane::ai::wire {
namespace {

// What the model reads about each edit tool, in catalogue order. These are fixed texts,
// not derived from the effect or transition catalogues they mention.
constexpr std::array<std::string_view, kEditToolCount> kDescriptions = {
    // 1. add_track
    "Add a track to the timeline stack (video, audio, text, or sticker overlay lane).",
    // 2. add_clip
    "Place a trimmed range of an imported media file on a video or audio track. "
    "Times are in seconds.",
    // 3. add_generated
    "Place a generated clip (text title, solid color, or shape) on a matching track. "
    "Times are in seconds.",
    // 4. set_generator
    "Replace a generated clip's content: change a title's text (styling preserved) "
    "or recolor a solid/shape. Not valid for media clips.",
    // 5. set_clip_transform
    "Change a clip's placement on the canvas: position, scale, rotation, opacity. "
    "Omitted fields keep their current value. Not valid on audio tracks.",
    // 6. set_clip_crop
    "Crop a clip to a sub-region of its frame (fractions trimmed off each edge; 0 "
    "restores an edge) and/or mirror it with flip_h / flip_v. Omitted fields keep "
    "their current value. Not valid on audio tracks.",
    // 7. add_effect
    "Add a visual effect to a clip's effect chain. Available effects: gaussian_blur "
    "(param 'radius'), vignette (param 'amount'). Effects render on the placed "
    "layer, in chain order. Not valid on audio tracks.",
    // 8. remove_effect
    "Remove an effect from a clip's chain by its index (0 = first). See "
    "describe_project for a clip's current effects.",
    // 9. set_effect_param
    "Set a parameter of an effect on a clip to a value (e.g. gaussian_blur 'radius', "
    "vignette 'amount'). Use describe_project to see effect indices and current "
    "params.",
    // 10. add_transition
    "Add a transition at the cut where a clip meets the next clip on its track. "
    "Available transitions: crossfade, dip_to_black, dip_to_white, wipe_left, "
    "wipe_right, wipe_up, wipe_down, slide. The clip must butt directly against a "
    "following clip. Not valid on audio tracks.",
    // 11. remove_transition
    "Remove the transition at a clip's right cut. See describe_project for which "
    "clips carry one.",
    // 12. set_transition
    "Set the duration in seconds of the transition at a clip's right cut (centered "
    "on the cut).",
    // 13. set_param_keyframe
    "Add or replace a keyframe on a clip property (position, scale, rotation, "
    "opacity) at a timeline position in seconds, animating it over time. Use 'value' "
    "for scalar params, 'position' for position.",
    // 14. remove_param_keyframe
    "Remove the keyframe at a timeline position (seconds) on a clip property. "
    "Removing the last keyframe freezes the property at that value.",
    // 15. set_param_constant
    "Set a clip property to a fixed value and remove all its keyframes (stops its "
    "animation).",
    // 16. set_clip_speed
    "Change a media clip's playback speed (2.0 = double speed, 0.5 = slow motion) "
    "and/or play it in reverse. The clip's timeline length re-derives from the "
    "speed; its audio time-stretches to match (pitch preserved by default). The clips "
    "linked to it, such as its detached sound, are retimed alike. With the editor's "
    "magnet on, a retime on the main video track moves the clips after it, with their "
    "linked clips, by its change in length, so the track stays packed; otherwise they "
    "stay where they are. Not valid for generated clips.",
    // 17. set_speed_curve
    "Apply a speed ramp to a media clip so its speed varies across the clip's "
    "length. Presets: 'ramp_up' (slow to fast), 'ramp_down' (fast to slow), "
    "'montage' (fast, slow, fast), 'hero' (slow motion on the action), 'bullet' "
    "(fast, hard slow, fast); omit the preset to clear the ramp. The clip's timeline "
    "length re-derives from the ramp's average speed and its audio time-stretches "
    "along the ramp; the clips linked to it, such as its detached sound, take the same "
    "ramp. The clips after it move or stay as for set_clip_speed. Not valid for generated "
    "clips.",
    // 18. set_clip_pitch
    "Lock or unlock a retimed media clip's pitch. preserve_pitch true (default) "
    "keeps the original pitch while time-stretching; false lets pitch follow speed "
    "(the chipmunk effect when sped up). Only affects a clip that is retimed (speed "
    "change, reverse, or ramp). Not valid for generated clips.",
    // 19. set_clip_audio
    "Set a clip's volume (0.0 mutes, 1.0 unchanged, 2.0 doubles) and/or "
    "fade-in/fade-out durations in seconds. Omitted fields keep their current value. "
    "A video clip keeps its own sound, so target it directly.",
    // 20. set_denoise
    "Turn noise reduction on or off for a media clip: runs its audio through a "
    "speech-preserving denoiser that suppresses steady background noise (hum, hiss, "
    "air-conditioning, room tone) while keeping voice. Use on clips with a constant "
    "background drone. A video clip keeps its own sound, so target it directly. Not "
    "valid for generated clips.",
    // 21. duck
    "Duck music clips under voice/narration clips (sidechain): measures speech-band "
    "loudness on the voice clips and writes volume keyframes that dip the music "
    "while the voice talks, recovering in the gaps. amount 0..1 sets how far it dips "
    "(default ~0.66). Pass the clip ids that carry the sound for both lists (a video "
    "clip with audio, or an audio clip). The result is ordinary, editable volume "
    "automation.",
    // 22. detect_beats
    "Detect beat positions on a media clip's audio (onset/tempo analysis) and store "
    "them as beat markers the timeline magnet snaps clip edges to — use this to set "
    "up beat-synced cuts. Target a media-backed clip with sound — a video clip with "
    "audio, or an audio clip. Not valid for generated clips.",
    // 23. split_clip
    "Split a clip at a timeline position (seconds) into two abutting clips. The clips "
    "linked to it that the position crosses, such as its detached sound, split there too, "
    "and the parts after the cut are linked to each other.",
    // 24. trim_clip
    "Re-place / trim a clip to a new timeline start and duration in seconds. "
    "Trimming a media clip's head advances its source in-point. The clips linked to it "
    "keep their places (a J-cut or L-cut): trim a detached sound as well to end it with "
    "its picture.",
    // 25. move_clip
    "Move a clip to a track at a new start time (seconds), keeping its duration. The clips "
    "linked to it stay where they are: move a detached sound by as much to keep it in "
    "step with its picture.",
    // 26. remove_clip
    "Remove a clip, leaving a gap where it sat. The clips linked to it stay (a detached "
    "sound plays on under the gap, as under a cutaway laid there): remove them as well to "
    "take the sound out too.",
    // 27. remove_track
    "Remove a track and any clips still on it.",
    // 28. set_track_enabled
    "Show or hide a visual track in the composite.",
    // 29. set_track_muted
    "Mute or unmute an audio track.",
    // 30. set_track_locked
    "Lock or unlock a track's clips against editing.",
    // 31. ripple_delete
    "Remove a clip, and the clips linked to it such as its detached sound, and slide later "
    "clips on its track left to close the gap. On the main "
    "video track (the lowest one) the clips linked to those that move, such as their "
    "detached sounds, move with them, and the captions and titles of unlocked text "
    "tracks follow: those over the clip go with it, later ones move left too.",
    // 32. shift_clips
    "Shift every clip on a track starting at/after a position by a signed number of "
    "seconds. On the main video track (the lowest one) the clips linked to those that "
    "move, such as their detached sounds, move with them.",
    // 33. ripple_insert
    "Insert a trimmed range of media at a timeline position, shifting later clips "
    "right to make room; on the main video track (the lowest one) the clips linked to "
    "those, such as their detached sounds, move with them. Times are in seconds.",
    // 34. link_clips
    "Link two or more clips so they select, move, and trim together in the timeline, and "
    "split, slip, slide and ripple-delete together here (replaces their previous links).",
    // 35. add_marker
    "Drop a named, colored marker on the timeline ruler at a position in seconds. "
    "Omit color to cycle the palette.",
    // 36. remove_marker
    "Remove a ruler marker by id.",
    // 37. set_marker
    "Move, rename, or recolor a ruler marker. Omitted fields keep their current "
    "value.",
    // 38. set_canvas
    "Set the project canvas: aspect ratio preset ('auto' follows the footage; "
    "'16:9', '9:16', '1:1', '4:5', '21:9' reshape it) and/or the background color "
    "shown where no clip covers the canvas. Omitted fields keep their current value.",
    // 39. detach_audio
    "Detach a video clip's own sound onto an audio clip of its own: the same file, "
    "source range, speed, ramp, reverse, pitch, volume and fades, at the same place, "
    "on the nearest free audio track below (or a new one), linked to the picture, "
    "which no longer plays it. Then trim or move the audio clip alone, e.g. for a "
    "J-cut or L-cut. Only for a video clip that still plays its own sound.",
    // 40. sync_by_sound
    "Line up clips of one scene from several cameras or recorders by their sound: "
    "the first clip stays, and each other one moves, with the clips linked to it, "
    "until its sound meets the first one's to the sample, or that of another clip "
    "placed so (two camera clips inside one long recorder take line up through it; a "
    "clip that would then start before 0 starts at 0 with its head trimmed). Pass media "
    "clips with sound (video clips with audio, or audio clips) at their own speed; "
    "refused when a clip's sound has nothing in common with the others'.",
    // 41. insert_clip
    "Insert a marked range of a media item at a timeline position on a track: a clip "
    "there is cut at that point, and everything after it on the track moves right by "
    "the range's length, together with the clips linked to what moves (its detached "
    "sound stays in step). Times are in seconds.",
    // 42. overwrite_clip
    "Lay a marked range of a media item over a track from a timeline position: what "
    "lies there for the range's length (and the clips linked to it, such as its "
    "detached sound) gives way; nothing else moves. Times are in seconds.",
    // 43. roll_edit
    "Move the cut between a clip and the clip right after it on its track to a new "
    "position in seconds: the one grows as the other shrinks and the track keeps its "
    "length (a roll). Both must touch, and each file must have the pictures the new cut "
    "asks for. Roll a picture's cut without its detached sound for a J-cut or L-cut.",
    // 44. slip_clip
    "Slip a media clip: its place and length stay, its pictures move by a signed number "
    "of seconds (positive shows earlier pictures of the file, negative later ones), its "
    "keyframes staying on their pictures. The clips linked to it, such as its detached "
    "sound, slip with it, and the captions over the main video track follow its words. "
    "The files must have the pictures and sound. Not valid for generated clips or still "
    "images.",
    // 45. slide_clip
    "Slide a clip to a new start (seconds) between its neighbours: it keeps its content "
    "and the clips touching its two ends trim to keep touching it, so the track keeps its "
    "length. A side with a gap keeps the gap, which the move must fit. The clips linked to "
    "it, such as its detached sound, slide with it by as much, and the captions over the "
    "main video track stay on their words.",
    // 46. shift_forward
    "Shift everything from a timeline position on, on every track at once, by a signed "
    "number of seconds: each clip that starts at or after the position moves, and so do "
    "the clips linked to it (a detached sound starting earlier stays in step). Rejected "
    "where a moved clip would start before 0 or overlap a clip that stays, and where a "
    "track holding a clip that would move is locked.",
    // 47. remove_ranges
    "Cut spans of a media clip out of the timeline and close each gap (a ripple cut): each "
    "span goes out of every track that is not locked and everything after it moves left, so "
    "pictures, their sounds and other recordings stay in step. Give the spans in timeline "
    "seconds, as get_transcript gives the words' times: to cut a sentence, take the start of "
    "its first word and the end of its last. A span may run on into the clips that join the "
    "clip end to end on its track (the pieces of an earlier cut), and goes out of them too.",
    // 48. add_captions
    "Make caption text clips from the words the clips say (get_transcript), on a text track, "
    "timed as the words are heard on the timeline: at most two lines of 42 characters, a new "
    "caption at each sentence end and at each pause of 0.5 s or more. Omit clip_ids to caption "
    "the whole timeline. Only clips whose files have transcripts have words.",
    // 49. remove_pauses
    "Find the pauses in the clips' sound from its level (no transcript needed) and cut each "
    "one longer than min_pause seconds (0.6 unless given) out of the timeline, keeping margin "
    "seconds (0.1 unless given) of it beside the sound on each side (a pause at a clip's start "
    "or end is cut to that end), on every track that is not locked. A pause is a time when "
    "every one of the clips is quiet, so one speaker's silence never cuts another's words; "
    "omit clip_ids for every clip with sound (lock a music track to leave it out).",
};

// The edit tools take clip, track and marker ids, and this tool is where the model learns them.
// The last sentence asks it to call again when unsure, because ids and times read earlier can be
// out of date after an edit.
constexpr std::string_view kDescribeProjectDescription =
    "Get the current state of the project: tracks, clips with ids and times in "
    "seconds, the media pool, and the user's selection and playhead. Call this "
    "whenever you are unsure about ids or timing.";

// Two clocks appear in this text and must stay apart: start and end are places on the timeline,
// source_start and source_end are places in the media file. For a clip at normal speed that sits
// at 10 s and begins 4 s into its file, a shot at 6 to 8 s of the file has start 12 and end 14.
// add_clip and ripple_insert take the file times, 6 and 8. The field names are quoted to the
// model, so they have to match the result it gets.
constexpr std::string_view kGetShotsDescription =
    "Get every shot of a video clip's footage that the clip shows, in timeline order: each "
    "with start and end (timeline seconds; start_frames and end_frames in timeline frames), "
    "source_start and source_end (seconds in the media file, for add_clip or ripple_insert), "
    "steadiness and sharpness (0 to 1, higher is steadier or sharper) and, when the footage "
    "was described, a description of what the shot shows. Shot changes are found in the "
    "background after import; the project description lists a few shots per clip.";

// The note on ids lets the model go on using the id it already holds, which afterwards means the
// first shot only. With two shot changes inside the clip there are three clips, and the two later
// ones have ids the model has yet to learn.
constexpr std::string_view kSplitAtShotsDescription =
    "Split a video clip at every shot change inside it, so each shot becomes a clip of its own "
    "(the first keeps the clip's id); clips linked to it split with it.";

// Tells the model that the picture comes in the next message, so that it does not look for it in
// the tool's own answer. The position is on the timeline and not an offset into the clip: two
// seconds into a clip that starts at 10 s is 12.
constexpr std::string_view kLookAtDescription =
    "Look at the picture a video clip shows at a timeline position (seconds): it is shown to you "
    "in the next message, as a small picture. Use it to see what a shot shows before you choose it.";

// The times are timeline seconds, the unit remove_ranges asks for, so the model can pass them on
// without converting. If a sentence's first word starts at 3.2 and its last word ends at 5.0, the
// span to cut is 3.2 to 5.0. The word "transcribed" is quoted as a mark in the project
// description, so the two must use the same spelling. The last sentence warns of the wait, which
// lets the model prefer clips that already have words.
constexpr std::string_view kGetTranscriptDescription =
    "Get the words a clip says, as they are heard on the timeline: each {word, start, end} in "
    "timeline seconds, in order, after the clip's cuts and speed changes. Give start and end "
    "(timeline seconds) for only the words heard between them. Clips marked \"transcribed\" in "
    "the project description have their words; for another clip the file is sent to the speech "
    "server first, which takes a while.";

// The argument schema shared by the tools that work on one clip: an object with a required
// clip_id. The minimum of 0 fits the unsigned 64-bit ids the edits use. Each call returns a new
// value, so a caller can add properties or change the description without touching the schema of
// another tool. json::array states that required is a list, which leaves nothing to how the
// library reads a brace list holding a single string.
nlohmann::json clip_id_schema() {
  return nlohmann::json{{"type", "object"},
                        {"properties", {{"clip_id", {{"type", "integer"}, {"minimum", 0},
                                                     {"description", "The id of a video clip on the timeline."}}}}},
                        {"required", nlohmann::json::array({"clip_id"})}};
}

// Appends one tool for each index in the pack. The fold over the comma operator runs from left to
// right, so the tools come out in catalogue order. Index 0 joins the first name, the first
// description and the schema of the variant's first alternative, and so on. Nothing compares the
// three lists with each other: swapping two entries in just one of them still compiles and gives a
// tool the wrong text or arguments. A description left out at the end also compiles, since the
// array fills the missing place with an empty text.
template <std::size_t... I>
void append_tools(std::vector<ToolSpec>& tools, std::index_sequence<I...>) {
  (tools.push_back(ToolSpec{TOOL_NAMES[I], kDescriptions[I],
                            root_schema<std::variant_alternative_t<I, WireEditVariant>>()}),
   ...);
}

}  // namespace

std::vector<ToolSpec> tool_catalog() {
  std::vector<ToolSpec> tools;
  tools.reserve(kEditToolCount);
  // The index sequence turns the count into the compile-time pack 0, 1, 2 and so on, which is
  // needed because a variant alternative can be chosen only by a constant. A count larger than the
  // variant fails to compile.
  append_tools(tools, std::make_index_sequence<kEditToolCount>{});
  for (const auto& tool : tools) {
    // The schemas are built from plain data; anything but an object is a programming
    // error, not bad input.
    if (!tool.parameters.is_object()) {
      // Says why on stderr before ending the process. Unlike an assert, this check also runs in
      // builds that define NDEBUG, so a malformed tool never leaves this function.
      fmt::print(stderr, "tool argument schemas are plain data and always serialize\n");
      std::abort();
    }
  }
  return tools;
}

// This tool takes no arguments. The schema still says so with an empty properties object, which
// keeps it in the same shape as the schemas of the other tools: an object whose properties can be
// listed.
ToolSpec describe_project_tool() {
  return ToolSpec{"describe_project", kDescribeProjectDescription,
                  nlohmann::json{{"type", "object"}, {"properties", nlohmann::json::object()}}};
}

// The shared schema fits as it stands, since get_shots covers all the footage the clip shows and
// needs no time range.
ToolSpec get_shots_tool() { return ToolSpec{"get_shots", kGetShotsDescription, clip_id_schema()}; }

// Needs only the clip, because the places to cut come from the shot changes and not from the
// model. To cut at a time of its own choice the model has split_clip.
ToolSpec split_at_shots_tool() { return ToolSpec{"split_at_shots", kSplitAtShotsDescription, clip_id_schema()}; }

// Extends the shared schema with the position to look at. Both arguments are required, as a clip
// can show many different pictures and there is no default place to take one from.
ToolSpec look_at_tool() {
  nlohmann::json schema = clip_id_schema();
  // The brace list becomes a JSON object because each of its elements is a pair that starts with a
  // string. The range is given in words only: the schema accepts any number, including one outside
  // the clip.
  schema["properties"]["time"] = {{"type", "number"}, {"description", "Timeline position in seconds, inside the clip."}};
  // Replaces the list from clip_id_schema instead of adding to it, so clip_id has to be named
  // again. Without it the schema would let the model leave out the clip.
  schema["required"] = nlohmann::json::array({"clip_id", "time"});
  return ToolSpec{"look_at", kLookAtDescription, std::move(schema)};
}

// Starts from the shared schema and adds an optional window in time. The required list is left
// alone and still holds clip_id only, so a call without start and end asks for all the words of
// the clip, and a call with just one of them leaves the other side open.
ToolSpec get_transcript_tool() {
  nlohmann::json schema = clip_id_schema();
  // The shared text speaks of a video clip, which is too narrow here: audio clips have words as
  // well. Only the description is replaced, while the integer type and the minimum stay.
  schema["properties"]["clip_id"]["description"] = "The id of a clip with sound on the timeline.";
  // The window is measured on the timeline, like the times in the answer, and not in the media
  // file. To get the words between 12 s and 15 s of the timeline the model passes 12 and 15,
  // wherever the clip starts and whatever its speed.
  schema["properties"]["start"] = {{"type", "number"},
                                   {"description", "Timeline seconds: only words heard from here on."}};
  // No rule in the schema ties end to start, so a window that ends before it starts still
  // satisfies it.
  schema["properties"]["end"] = {{"type", "number"}, {"description", "Timeline seconds: only words heard before this."}};
  return ToolSpec{"get_transcript", kGetTranscriptDescription, std::move(schema)};
}

}  // namespace tarvane::ai::wire
