/*
 * Puts project state and edits into words: the system message for the model, and a short summary
 * of an edit. The system message is a fixed set of instructions with the selection and project
 * appended as compact JSON, so it describes the moment it was built and has to be built again
 * after a change. A summary begins with a sentence made from the edit's own fields, in a visitor
 * with a branch for each kind of edit. If the effect is known, the id of a created item and the
 * fate of each affected transition follow. Summaries do not consult the project, so ids are
 * printed as given.
 */
#include "tarvane/ai/agent/system_message.hpp"

#include <fmt/format.h>

#include <string_view>
#include <vector>

#include "tarvane/ai/provider/provider_json.hpp"
#include "tarvane/ai/validate/number_text.hpp"

namespace tarvane::ai::agent {
namespace {

// The text has to end with the line that introduces the state, because system_message appends the
// JSON directly after it. Tool names are spelled out here by hand, so renaming a tool means
// changing this text too. Characters outside ASCII are written as UTF-8 bytes; a hex escape
// swallows every hex digit after it, so a letter from a to f or a digit straight after one needs a
// break in the literal.
constexpr std::string_view kInstructions =
    "You are the editing agent inside Tarvane, a video editor. You edit the user's timeline by "
    "calling tools; "
    "you never invent state.\n"
    "\n"
    "Rules:\n"
    "- All times are in seconds; they snap to whole frames at the project frame rate.\n"
    "- Ids (clips, tracks, media) are integers from the project state below. Never guess an id; "
    "call "
    "describe_project if unsure.\n"
    "- trim_clip sets a clip's new timeline start and duration. To cut the FIRST N seconds of a "
    "clip, INCREASE "
    "start by N and DECREASE duration by N (the source advances automatically). To cut the last N "
    "seconds, keep "
    "start and decrease duration.\n"
    "- Tracks stack bottom-to-top; later (higher) tracks composite on top. Media clips need "
    "video/audio tracks; "
    "titles need a text track; solids and shapes need a sticker track.\n"
    "- If a tool call is rejected, read the error and correct course; do not repeat the identical "
    "call.\n"
    "- The state below is a fresh snapshot of the project as it is now: it already reflects every "
    "edit applied "
    "so far, including ones made earlier in this conversation. Trust it over anything said "
    "earlier; use the "
    "conversation only to understand what the user is referring to.\n"
    "- describe_project returns this same state, kept current as you edit. When the user only asks "
    "a question, "
    "answer directly from the state below \xe2\x80\x94 do not call describe_project first. But "
    "once you have "
    "applied edits that move, resize, split, add, or remove clips this turn, call describe_project "
    "to read the "
    "new positions and ids before any further edit that depends on them: recompute, do not assume, "
    "and do not "
    "give up. Name clips and tracks by id and content so answers stay checkable; if the state "
    "cannot answer a "
    "question, say what is missing instead of guessing.\n"
    "- Clips on one track can never overlap, and a clip can only grow into free space. To lengthen "
    "a clip or "
    "insert into a packed track, first make room: move or shift the later clips on that track to "
    "the right "
    "(shift_clips, move_clip, or ripple_insert), then resize. If a tool call is rejected for an "
    "overlap or for "
    "exceeding the source media, read the error, re-inspect the current state, and adjust the plan "
    "\xe2\x80\x94 "
    "never abandon the task for lack of state you can fetch.\n"
    "- A clip marked \"transcribed\" has the words its file says: get_transcript gives them with their "
    "timeline times. To cut words, a sentence or a topic out, read them there and pass the start of the "
    "first word and the end of the last to remove_ranges; add_captions and remove_pauses work from the "
    "speech and the sound.\n"
    "\n"
    "Current state (the user's selection and playhead are in 'editor'):\n";

// Merges several lambdas into one callable for std::visit. The using line puts their call
// operators into one overload set, and a variant alternative that no lambda accepts stops the
// build, so a new kind of edit cannot be forgotten silently.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// Rounds to two decimals, so 12.3456 reads "12.35s"; two times closer than a hundredth of a second
// can look the same.
std::string time_text(double seconds) { return fmt::format("{:.2f}s", seconds); }
std::string number_text(double value) { return validate::plain_number(value); }
// Takes a fraction, not a percentage: 0.5 gives "50%" and 1.25 gives "125%".
std::string percent_text(double value) { return fmt::format("{:.0f}%", value * 100.0); }

// The separator goes between parts only, so one part comes back unchanged and an empty list gives
// an empty string. Callers that need a full sentence add a fallback part first.
std::string join(const std::vector<std::string>& parts, std::string_view separator = ", ") {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

std::string join_ids(const std::vector<std::uint64_t>& ids) {
  std::vector<std::string> parts;
  parts.reserve(ids.size());
  for (auto id : ids) parts.push_back(std::to_string(id));
  return join(parts);
}

// Position is read from the point and the other parameters from the single number. If the field
// that belongs to the parameter is absent the text is "?", even when the other field is filled.
std::string param_value_text(wire::WireClipParam param, const std::optional<double>& value,
                             const std::optional<wire::Point>& position) {
  switch (param) {
    case wire::WireClipParam::Position:
      return position ? fmt::format("[{:.2f}, {:.2f}]", (*position)[0], (*position)[1]) : "?";
    case wire::WireClipParam::Rotation:
      // Rotation is printed as it stands with a degree sign, whereas scale, opacity and volume are
      // fractions shown as percentages.
      return value ? fmt::format("{:.0f}\xc2\xb0", *value) : "?";
    case wire::WireClipParam::Scale:
    case wire::WireClipParam::Opacity:
    case wire::WireClipParam::Volume:
      return value ? percent_text(*value) : "?";
  }
  // Reached only by a value outside the listed cases. Leaving out a default lets the compiler warn
  // when a new parameter is not handled above.
  return "?";
}

// Two hex digits for each channel, padded with zero, so {255, 128, 0, 255} becomes "#ff8000ff" and
// the length never varies.
std::string colour_text(const wire::Rgba8& rgba) {
  return fmt::format("#{:02x}{:02x}{:02x}{:02x}", rgba[0], rgba[1], rgba[2], rgba[3]);
}

// Returns an owning string because the SetMarker branch joins it to a literal with +.
std::string marker_colour(wire::WireMarkerColor color) {
  return std::string(wire::display_name(color));
}

// Phrases the edit as done, in the past tense, without knowing whether it was applied. What the
// engine added to it, such as new ids, is left to summarize_edit.
std::string base_summary(const wire::WireEdit& edit) {
  using namespace wire;
  const WireEditVariant& value = edit;
  // std::visit requires the same return type from each branch, here std::string. A branch that
  // returns a bare literal would not compile.
  return std::visit(
      Overloaded{
          [](const AddTrack& e) {
            return fmt::format("added {} track '{}'", display_name(e.kind), e.name);
          },
          [](const AddClip& e) {
            // The edit holds a source start and a length, but the text shows a span: start 4 and
            // duration 2.5 read "4.00s–6.50s of source".
            return fmt::format("placed media {} ({}\xe2\x80\x93{} of source) at {} on track {}",
                               e.media, time_text(e.source_start),
                               time_text(e.source_start + e.source_duration), time_text(e.start),
                               e.track);
          },
          [](const AddGenerated& e) {
            return fmt::format("added {} at {} for {} on track {}", describe_generator(e.generator),
                               time_text(e.start), time_text(e.duration), e.track);
          },
          [](const SetGenerator& e) {
            return fmt::format("changed clip {} to {}", e.clip, describe_generator(e.generator));
          },
          [](const SetClipTransform& e) {
            std::vector<std::string> parts;
            // One or both axes give the single word "position", without coordinates.
            if (e.position_x || e.position_y) parts.emplace_back("position");
            if (e.scale) parts.push_back(fmt::format("scale {:.0f}%", *e.scale * 100.0));
            if (e.rotation) parts.push_back(fmt::format("rotation {:.0f}\xc2\xb0", *e.rotation));
            if (e.opacity) parts.push_back(fmt::format("opacity {:.0f}%", *e.opacity * 100.0));
            return fmt::format("set clip {} {}", e.clip, join(parts));
          },
          [](const SetClipCrop& e) {
            std::vector<std::string> parts;
            // The sides are gathered first so that they share one "cropped": left 0.1 and top 0.2
            // give "cropped left 10%, top 20%" as one part, next to any flips.
            std::vector<std::string> sides;
            if (e.left) sides.push_back(fmt::format("left {:.0f}%", *e.left * 100.0));
            if (e.top) sides.push_back(fmt::format("top {:.0f}%", *e.top * 100.0));
            if (e.right) sides.push_back(fmt::format("right {:.0f}%", *e.right * 100.0));
            if (e.bottom) sides.push_back(fmt::format("bottom {:.0f}%", *e.bottom * 100.0));
            if (!sides.empty()) parts.push_back("cropped " + join(sides));
            // Absent means the flip was not touched, while a present false means it was turned
            // off. Testing only the value would lose that difference, and reading an absent one is
            // undefined.
            if (e.flip_h)
              parts.emplace_back(*e.flip_h ? "flipped horizontally" : "unflipped horizontally");
            if (e.flip_v)
              parts.emplace_back(*e.flip_v ? "flipped vertically" : "unflipped vertically");
            // An edit that sets nothing still gets a complete sentence; the retiming, audio,
            // marker and canvas branches do the same.
            if (parts.empty()) parts.emplace_back("framing unchanged");
            return fmt::format("set clip {} {}", e.clip, join(parts));
          },
          [](const AddEffect& e) {
            return fmt::format("added {} effect to clip {}", e.effect, e.clip);
          },
          [](const RemoveEffect& e) {
            return fmt::format("removed effect {} from clip {}", e.index, e.clip);
          },
          [](const SetEffectParam& e) {
            return fmt::format("set clip {} effect {} {} = {}", e.clip, e.index, e.param,
                               number_text(e.value));
          },
          [](const AddTransition& e) {
            return fmt::format("added {} transition after clip {}", e.transition, e.clip);
          },
          [](const RemoveTransition& e) {
            return fmt::format("removed transition after clip {}", e.clip);
          },
          [](const SetTransition& e) {
            return fmt::format("set transition after clip {} to {}s", e.clip,
                               number_text(e.seconds));
          },
          [](const SetParamKeyframe& e) {
            return fmt::format("keyframed clip {} {} = {} at {}", e.clip, wire_name(e.param),
                               param_value_text(e.param, e.value, e.position), time_text(e.at));
          },
          [](const RemoveParamKeyframe& e) {
            return fmt::format("removed clip {} {} keyframe at {}", e.clip, wire_name(e.param),
                               time_text(e.at));
          },
          [](const SetParamConstant& e) {
            return fmt::format("set clip {} {} to {} (animation cleared)", e.clip,
                               wire_name(e.param), param_value_text(e.param, e.value, e.position));
          },
          [](const SetClipSpeed& e) {
            std::vector<std::string> parts;
            if (e.speed) parts.push_back(fmt::format("speed {}x", number_text(*e.speed)));
            // A present false is worth reporting as "forward", since the edit asked for it; only
            // an absent value is left out.
            if (e.reversed) parts.emplace_back(*e.reversed ? "reversed" : "forward");
            if (parts.empty()) parts.emplace_back("retiming unchanged");
            return fmt::format("set clip {} {}", e.clip, join(parts));
          },
          [](const SetSpeedCurve& e) {
            // No preset is a request to clear the ramp, so this test must come before the value is
            // read.
            if (!e.preset) return fmt::format("cleared speed ramp on clip {}", e.clip);
            return fmt::format("applied {} speed ramp to clip {}", *e.preset, e.clip);
          },
          [](const SetClipPitch& e) {
            return fmt::format("set clip {} pitch to {}", e.clip,
                               e.preserve_pitch ? "preserved" : "follow speed");
          },
          [](const SetClipAudio& e) {
            std::vector<std::string> parts;
            if (e.volume) {
              // Only exact zero counts as muted. A volume of 0.004 is still a volume and reads
              // "volume 0%" after rounding.
              if (*e.volume == 0.0)
                parts.emplace_back("muted");
              else
                parts.push_back(fmt::format("volume {:.0f}%", *e.volume * 100.0));
            }
            if (e.fade_in) parts.push_back("fade in " + time_text(*e.fade_in));
            if (e.fade_out) parts.push_back("fade out " + time_text(*e.fade_out));
            if (parts.empty()) parts.emplace_back("audio unchanged");
            return fmt::format("set clip {} {}", e.clip, join(parts));
          },
          [](const SetDenoise& e) {
            return fmt::format("turned noise reduction {} on clip {}", e.denoise ? "on" : "off",
                               e.clip);
          },
          [](const Duck& e) {
            // Gives the number of clips on each side, not their ids.
            return fmt::format("ducked {} music clip(s) under {} voice clip(s)", e.music.size(),
                               e.voice.size());
          },
          [](const DetectBeats& e) { return fmt::format("detected beats on clip {}", e.clip); },
          [](const DetachAudio& e) { return fmt::format("detached the audio of clip {}", e.clip); },
          [](const SyncBySound& e) {
            return fmt::format("synchronised clips {} by their sound", join_ids(e.clips));
          },
          [](const RemoveRanges& e) {
            std::vector<std::string> spans;
            // Ranges keep the order in which the edit lists them: 1 to 2 and 5 to 6.5 read
            // "1.00s–2.00s, 5.00s–6.50s".
            for (const auto& r : e.ranges) spans.push_back(fmt::format("{}\xe2\x80\x93{}", time_text(r.start), time_text(r.end)));
            return fmt::format(
                "cut {} out of clip {} (every unlocked track alike, later clips closed the gap)",
                join(spans), e.clip);
          },
          [](const AddCaptions& e) {
            // A missing list and an empty one both stand for the whole timeline. The literal is
            // wrapped in std::string so that both returns of this lambda have the same type.
            if (!e.clips || e.clips->empty()) return std::string("made captions from the speech of the timeline");
            return fmt::format("made captions from the speech of clips {}", join_ids(*e.clips));
          },
          [](const RemovePauses& e) {
            const std::string which =
                !e.clips || e.clips->empty() ? std::string("the timeline") : "clips " + join_ids(*e.clips);
            // Both lengths may be left out of the edit, and the summary then states 0.6 and 0.1
            // seconds. These figures have to agree with the defaults used when the pauses are
            // removed, or the text would report lengths that were not applied.
            return fmt::format("removed the pauses longer than {} from {}, keeping {} on each side",
                               time_text(e.min_pause.value_or(0.6)), which, time_text(e.margin.value_or(0.1)));
          },
          [](const SplitClip& e) {
            return fmt::format("split clip {} at {}", e.clip, time_text(e.at));
          },
          [](const TrimClip& e) {
            // Shows where the clip now lies, not how much was cut: start 12 and duration 6 read
            // "12.00s–18.00s".
            return fmt::format("trimmed clip {} to {}\xe2\x80\x93{}", e.clip, time_text(e.start),
                               time_text(e.start + e.duration));
          },
          [](const RollEdit& e) {
            return fmt::format("rolled the cut after clip {} to {}", e.clip, time_text(e.at));
          },
          [](const SlipClip& e) {
            // The offset is signed, but only a negative one shows it: -0.5 reads "-0.50s" and 0.5
            // reads "0.50s".
            return fmt::format("slipped clip {} by {}", e.clip, time_text(e.offset));
          },
          [](const SlideClip& e) {
            return fmt::format("slid clip {} to {}", e.clip, time_text(e.start));
          },
          [](const MoveClip& e) {
            return fmt::format("moved clip {} to {} on track {}", e.clip, time_text(e.start),
                               e.to_track);
          },
          [](const RemoveClip& e) { return fmt::format("removed clip {}", e.clip); },
          [](const RemoveTrack& e) { return fmt::format("removed track {}", e.track); },
          [](const SetTrackEnabled& e) {
            return fmt::format("{} track {}", e.enabled ? "showed" : "hid", e.track);
          },
          [](const SetTrackMuted& e) {
            return fmt::format("{} track {}", e.muted ? "muted" : "unmuted", e.track);
          },
          [](const SetTrackLocked& e) {
            return fmt::format("{} track {}", e.locked ? "locked" : "unlocked", e.track);
          },
          [](const RippleDelete& e) {
            return fmt::format("ripple-deleted clip {} (later clips closed the gap)", e.clip);
          },
          [](const ShiftClips& e) {
            // The plus flag prints the sign both ways, so the direction can be read from the text:
            // 1.5 gives "+1.50s" and -1.5 gives "-1.50s".
            return fmt::format("shifted clips on track {} from {} by {:+.2f}s", e.track,
                               time_text(e.from), e.delta);
          },
          [](const ShiftForward& e) {
            return fmt::format("shifted every clip from {} by {:+.2f}s", time_text(e.from), e.delta);
          },
          [](const RippleInsert& e) {
            return fmt::format(
                "ripple-inserted media {} at {} on track {} (later clips moved right)", e.media,
                time_text(e.at), e.track);
          },
          [](const LinkClips& e) { return fmt::format("linked clips {}", join_ids(e.clips)); },
          [](const InsertClip& e) {
            return fmt::format("inserted media {} at {} on track {} (what follows pushed along)", e.media,
                               time_text(e.at), e.track);
          },
          [](const OverwriteClip& e) {
            return fmt::format("laid media {} over track {} from {}", e.media, e.track, time_text(e.at));
          },
          [](const AddMarker& e) {
            // A missing name and an empty one both leave the name out. The optional pieces carry
            // their own leading space, so the sentence has no double or trailing space without
            // them.
            const std::string name =
                e.name && !e.name->empty() ? fmt::format(" '{}'", *e.name) : std::string{};
            const std::string color =
                e.color ? fmt::format(" ({})", marker_colour(*e.color)) : std::string{};
            return fmt::format("added marker{} at {}{}", name, time_text(e.at), color);
          },
          [](const RemoveMarker& e) { return fmt::format("removed marker {}", e.marker); },
          [](const SetMarker& e) {
            std::vector<std::string> parts;
            if (e.at) parts.push_back("moved to " + time_text(*e.at));
            // Unlike the AddMarker branch, an empty name is shown here, as "named ''", because
            // setting it is a change in itself.
            if (e.name) parts.push_back(fmt::format("named '{}'", *e.name));
            if (e.color) parts.push_back("colored " + marker_colour(*e.color));
            if (parts.empty()) parts.emplace_back("unchanged");
            return fmt::format("set marker {} {}", e.marker, join(parts));
          },
          [](const SetCanvas& e) {
            std::vector<std::string> parts;
            if (e.aspect) parts.push_back(fmt::format("aspect {}", wire_name(*e.aspect)));
            if (e.background)
              parts.push_back(fmt::format("background rgb({}, {}, {})", (*e.background)[0],
                                          (*e.background)[1], (*e.background)[2]));
            if (parts.empty()) parts.emplace_back("unchanged");
            return fmt::format("set canvas {}", join(parts));
          },
      },
      value);
}

// What became of a transition, by the clips it joined: the model addresses
// it by its left clip, which a split changes.
std::string fate_text(const models::TransitionFate& fate) {
  // Built from the clips as they were before the edit, since that is how the reader knows the
  // transition. If clip 4 is split and its later part is clip 9, the text says that what lay
  // between 4 and 5 is now between 9 and 5.
  const std::string was = fmt::format("the {} between clip {} and clip {}",
                                      models::transition_kind_words(fate.was.transition_id),
                                      fate.was.left.value, fate.was.right.value);
  if (fate.now)
    return fmt::format("{} is now between clip {} and clip {}", was, fate.now->left.value,
                       fate.now->right.value);
  // Without a present place the transition is gone; the reason is added only when the fate says
  // that its clips were parted.
  return was + (fate.parted ? " goes: the two clips no longer meet" : " goes");
}

}  // namespace

// The key "editor" is named in the closing line of kInstructions, so the two must change together.
nlohmann::json state_json(const validate::ProjectView& view, const EditorSelection& selection) {
  nlohmann::json state = nlohmann::json::object();
  state["editor"] = validate::selection_json(selection);
  state["project"] = validate::project_json(view);
  return state;
}

std::string system_message(const validate::ProjectView& view, const EditorSelection& selection) {
  std::string text(kInstructions);
  // Compact JSON follows the instructions without a separator of its own; the newline at their end
  // does that job.
  text += providers::compact_json(state_json(view, selection));
  return text;
}

// Shared by the AddGenerated and SetGenerator branches, so both word a generator alike. Text
// content is quoted whole, neither shortened nor escaped.
std::string describe_generator(const wire::WireGenerator& generator) {
  return std::visit(
      Overloaded{
          [](const wire::WireGenerator::Text& g) { return fmt::format("text '{}'", g.content); },
          [](const wire::WireGenerator::Solid& g) { return "solid " + colour_text(g.rgba); },
          [](const wire::WireGenerator::Shape& g) {
            std::string text = fmt::format("{} {}", wire::wire_name(g.shape), colour_text(g.rgba));
            // The size appears only if both sides are known: 200 by 100 gives " 200×100 ref px",
            // while a width alone adds nothing.
            if (g.width && g.height)
              text += fmt::format(" {:.0f}\xc3\x97{:.0f} ref px", *g.width, *g.height);
            return text;
          },
      },
      generator.value);
}

// Without an effect the result is the bare sentence. With one, a marker created at 3 seconds reads
// "added marker at 3.00s (marker 7)", which gives the reader the id that later edits need.
std::string summarize_edit(const wire::WireEdit& edit, const std::optional<EditEffect>& effect) {
  std::string text = base_summary(edit);
  if (effect) {
    switch (effect->change) {
      case engine::Change::Kind::Created:
        text += fmt::format(" (new clip {})", effect->id);
        break;
      case engine::Change::Kind::CreatedTrack:
        text += fmt::format(" (track {})", effect->id);
        break;
      case engine::Change::Kind::CreatedMarker:
        text += fmt::format(" (marker {})", effect->id);
        break;
      // Other kinds of change bring no new item to name, so no id is added.
      default:
        break;
    }
    // Outside the switch, because an edit that creates nothing can still move or end transitions.
    // Each fate is set off by a semicolon.
    for (const models::TransitionFate& fate : effect->transitions) text += "; " + fate_text(fate);
  }
  return text;
}

// Covers the same three kinds of creation as the switch in summarize_edit. Both have a default, so
// a further kind would pass through without a compiler warning and has to be added in both places.
CreatedItem CreatedItem::from_change(engine::Change::Kind change, std::uint64_t id) noexcept {
  switch (change) {
    case engine::Change::Kind::Created:
      return {Kind::Clip, id};
    case engine::Change::Kind::CreatedTrack:
      return {Kind::Track, id};
    case engine::Change::Kind::CreatedMarker:
      return {Kind::Marker, id};
    default:
      // The id is kept even though nothing was created, so check the kind before treating the id
      // as that of a new item.
      return {Kind::Nothing, id};
  }
}

}  // namespace tarvane::ai::agent
