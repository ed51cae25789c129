// The command callbacks of InspectorState, EffectsState and KeyframeState.

#include "shell/inspector_handlers.hpp"

#include <algorithm>
#include <utility>

#include "logic/clip_param_name.hpp"
#include "logic/keyframe_sampling.hpp"
#include "records/ui_text_style.hpp"
#include "shell/transform_arguments.hpp"
#include "tarvane/support/log.hpp"
#include "workers/speed_commands.hpp"

namespace tarvane::shell {
namespace {

namespace wc = workers::cmd;

// Turns callbacks from the inspector, effects and keyframe globals into worker commands: text
// becomes std::string, frames become 64-bit ticks, and the result leaves through one `send` helper
// that ignores the outcome. Crop, transform and some effect edits also read the timeline's
// selection at the moment of the call and name the other selected clips in the same command.
// Parameter keyframe edits look up the parameter's name first, and an unknown name ends in a log
// line instead of a command. Speed curve edits pass through a builder that may yield nothing to
// send.
std::string owned(const QString& text) { return text.toStdString(); }

// Frames widen to ticks unchanged: a negative frame stays negative.
std::int64_t tick(int frame) { return static_cast<std::int64_t>(frame); }

// Effect indexes are unsigned on the worker's side; a negative one means the first.
std::int32_t effect_index(int index) { return std::max(index, 0); }

// Drops the command when the worker is gone: an edit after shutdown has no one to apply it.
void send(CommandSender& sender, workers::PreviewCommand command) {
  (void)sender.send(std::move(command));
}

// The other selected clips when `clip` is one of them: an edit of the look
// of the clip the inspector shows is made on the whole selection.
std::vector<std::string> others_selected_with(const globals::TimelineState& timeline, const QString& clip) {
  // With a, b and c selected, an edit of b yields a and c; b is left out because the command
  // already names it. An edit of d, which is not selected, yields an empty list and so touches d
  // alone.
  std::vector<std::string> out;
  const QStringList selected = timeline.selected_clips();
  if (!selected.contains(clip)) return out;
  for (const QString& id : selected) {
    if (id != clip) out.push_back(owned(id));
  }
  return out;
}

// Shared by the committed edit and the live preview, so both build the same text and style from
// the same input.
models::Generator text_generator(const QString& text, const QVariant& style) {
  return models::Generator::Text{
      .content = owned(text),
      .style = ui::text_style_from_ui(
          globals::records::record_from<globals::records::UiTextStyle>(style))};
}

// Handlers copy the sender pointer but hold `timeline` by reference, so the timeline state must
// stay alive as long as these handlers can be called. That reference also means that the selection
// is read when an edit happens, not when the handler is installed.
void install_inspector_state(globals::InspectorState& inspector, const globals::TimelineState& timeline,
                             const CommandSenderPtr& sender) {
  inspector.on_set_clip_speed([sender](const QString& clip, int num, int den, bool reversed) {
    send(*sender, wc::SetClipSpeed{owned(clip), num, den, reversed});
  });
  inspector.on_set_clip_pitch([sender](const QString& clip, bool preserve) {
    send(*sender, wc::SetClipPitch{owned(clip), preserve});
  });
  inspector.on_set_denoise([sender](const QString& clip, bool on) {
    send(*sender, wc::SetDenoise{owned(clip), on});
  });
  inspector.on_set_clip_audio(
      [sender](const QString& clip, float volume, float fade_in_s, float fade_out_s) {
        send(*sender, wc::SetClipAudio{owned(clip), volume, fade_in_s, fade_out_s});
      });
  inspector.on_set_clip_fades([sender](const QString& clip, float fade_in_s, float fade_out_s) {
    // Uses the same command as the full audio edit, with nullopt in place of the volume, so a fade
    // edit carries no volume value of its own.
    send(*sender, wc::SetClipAudio{owned(clip), std::nullopt, fade_in_s, fade_out_s});
  });
  inspector.on_duck_under_voice(
      [sender](const QString& clip) { send(*sender, wc::DuckUnderVoice{owned(clip)}); });
  inspector.on_detect_beats(
      [sender](const QString& clip) { send(*sender, wc::DetectBeats{owned(clip)}); });
  inspector.on_clear_beats(
      [sender](const QString& clip) { send(*sender, wc::ClearBeats{owned(clip)}); });
  // The crop section hands over the kept region already (crop_region).
  inspector.on_set_clip_crop([sender, &timeline](const QString& clip, float x, float y, float w, float h,
                                                 bool flip_h, bool flip_v) {
    // The flips travel with the crop, so one command carries the whole state of the section for
    // the clip and for the rest of the selection.
    send(*sender, wc::SetClipCrop{owned(clip), models::CropRect{x, y, w, h}, flip_h, flip_v, {},
                                  others_selected_with(timeline, clip)});
  });
  inspector.on_set_selection_transform(
      [sender, &timeline](const QString& clip, float position_x, float position_y, float anchor_x,
                          float anchor_y, float scale, float rotation, float opacity, int frame) {
        // The frame goes along with the transform, and it is the second field here although the
        // callback passes it last.
        send(*sender, wc::SetTransform{owned(clip),
                                       tick(frame),
                                       transform_from(position_x, position_y, anchor_x, anchor_y,
                                                      scale, rotation, opacity),
                                       {},
                                       others_selected_with(timeline, clip)});
      });
  inspector.on_fit_to_canvas([sender](const QStringList& clips, bool fill, int frame) {
    // front() below requires a non-empty list.
    if (clips.isEmpty()) return;
    // The first clip is the command's main one and the rest go into `also`: a, b, c becomes a with
    // b and c. The clips come from the caller's list here, not from the timeline's selection.
    wc::FitFill command{owned(clips.front()), tick(frame), fill ? wc::FitMode::Fill : wc::FitMode::Fit};
    for (qsizetype i = 1; i < clips.size(); ++i) command.also.push_back(owned(clips[i]));
    send(*sender, std::move(command));
  });
  inspector.on_set_generator([sender](const QString& clip, const QString& text,
                                      const QVariant& style) {
    send(*sender, wc::SetGenerator{owned(clip), text_generator(text, style)});
  });
  inspector.on_resize_shape([sender](const QString& clip, float width, float height) {
    send(*sender, wc::ResizeShape{owned(clip), width, height});
  });
  inspector.on_preview_shape_size(
      [sender](const QString& clip, float width, float height, int frame) {
        // The frame precedes the sizes in this command but follows them in the callback. Frame and
        // sizes are all numbers, so take care when changing the order.
        send(*sender, wc::PreviewShapeSize{owned(clip), tick(frame), width, height});
      });
  inspector.on_preview_generator([sender](const QString& clip, const QString& text,
                                          const QVariant& style, int frame) {
    // Unlike SetGenerator, the preview carries a frame, and its text goes through the same
    // conversion.
    send(*sender, wc::PreviewGenerator{owned(clip), text_generator(text, style), tick(frame)});
  });
  inspector.on_clear_override(
      [sender](int frame) { send(*sender, wc::ClearOverride{tick(frame)}); });
  // Ending a live transform edit re-renders the frame without the transform
  // override (a refresh drops only that one); a text preview of the same
  // clip stays until the text inspector clears it.
  inspector.on_clear_transform_override(
      [sender](int frame) { send(*sender, wc::Refresh{tick(frame)}); });
  inspector.on_set_param_keyframe([sender](const QString& clip, const QString& param, int frame,
                                           float x, float y, int easing) {
    const std::string name = owned(param);
    // Looks up the parameter and packs x and y into the value that belongs to it. The result is
    // empty for an unknown name, and then no command may be built, since `named` is dereferenced
    // below.
    const auto named = clip_param_from_name(name, x, y);
    if (!named) {
      // The log line is the one trace of the refused edit; the QML caller gets no result back.
      support::logger("tarvane_ui")->error("ignoring keyframe on unknown param param={}", name);
      return;
    }
    // The inspector's easing choice carries no control points: a bezier starts at zeros.
    send(*sender, wc::SetParamKeyframe{owned(clip), named->param, tick(frame), named->value,
                                       easing_from_number(easing, {0.0f, 0.0f, 0.0f, 0.0f})});
  });
  inspector.on_remove_param_keyframe([sender](const QString& clip, const QString& param,
                                              int frame) {
    const std::string name = owned(param);
    // The zeros merely fill the lookup's value arguments. Removal uses `named->param` and ignores
    // the value.
    const auto named = clip_param_from_name(name, 0.0f, 0.0f);
    if (!named) {
      support::logger("tarvane_ui")
          ->error("ignoring keyframe removal on unknown param param={}", name);
      return;
    }
    // Here the tick comes before the parameter, the reverse of SetParamKeyframe.
    send(*sender, wc::RemoveParamKeyframe{owned(clip), tick(frame), named->param});
  });
  inspector.on_set_speed_curve_preset([sender](const QString& clip, const QString& preset) {
    // Goes through the public sender below rather than `send`, so QML and C++ callers share the
    // builder's checks.
    send_set_speed_curve(*sender, owned(clip), owned(preset));
  });
  inspector.on_set_speed_curve_point([sender](const QString& clip, int index, float value) {
    // The index is passed on as it is, negative or not; it is not raised to 0 the way effect
    // indexes are.
    send_set_speed_curve_point(*sender, owned(clip), index, value);
  });
}

void install_effects_state(globals::EffectsState& effects, const globals::TimelineState& timeline,
                           const CommandSenderPtr& sender) {
  effects.on_add_effect([sender, &timeline](const QString& clip, const QString& effect_id) {
    // Adds the effect to the clip and names the other selected clips too; the transition handlers
    // below name a single clip.
    send(*sender, wc::AddEffect{owned(clip), owned(effect_id), {}, others_selected_with(timeline, clip)});
  });
  effects.on_add_transition([sender](const QString& clip, const QString& transition_id, int playhead) {
    send(*sender, wc::AddTransition{owned(clip), owned(transition_id), playhead});
  });
  effects.on_remove_effect([sender](const QString& clip, int index) {
    // An index of -1 is raised to 0 and so addresses the first effect. Removal applies to this
    // clip alone, even when several are selected.
    send(*sender, wc::RemoveEffect{owned(clip), effect_index(index)});
  });
  effects.on_remove_transition(
      [sender](const QString& clip) { send(*sender, wc::RemoveTransition{owned(clip)}); });
  effects.on_set_effect_param(
      [sender, &timeline](const QString& clip, const QString& param, int index, float value) {
        // The same index is sent along with the whole selection; it is not looked up separately
        // for the other clips.
        send(*sender, wc::SetEffectParam{owned(clip), owned(param), effect_index(index), value, {},
                                         others_selected_with(timeline, clip)});
      });
  effects.on_set_transition_duration([sender](const QString& clip, int frames) {
    send(*sender, wc::SetTransitionDuration{owned(clip), static_cast<std::int64_t>(frames)});
  });
}

void install_keyframe_state(globals::KeyframeState& keyframes, const CommandSenderPtr& sender) {
  keyframes.on_remove_keyframes([sender](const QString& clip, int frame) {
    send(*sender, wc::RemoveKeyframes{owned(clip), tick(frame)});
  });
  keyframes.on_retime_keyframes([sender](const QString& clip, int from_frame, int to_frame) {
    // Old frame first, new frame second: moving keyframes from 10 to 25 sends 10, 25. Swapping
    // them would still compile.
    send(*sender, wc::RetimeKeyframes{owned(clip), tick(from_frame), tick(to_frame)});
  });
}

}  // namespace

// Dereferences the globals without a check, so all four states used here must exist before the
// call. The timeline state must also outlive the inspector's and effects' handlers, which keep a
// reference to it. All handlers end up sharing one sender.
void install_inspector_handlers(globals::Globals& g, CommandSenderPtr sender) {
  install_inspector_state(*g.inspector_state, *g.timeline_state, sender);
  install_effects_state(*g.effects_state, *g.timeline_state, sender);
  install_keyframe_state(*g.keyframe_state, sender);
}

void send_set_speed_curve(CommandSender& sender, std::string clip_id, std::string preset) {
  // The builder returns an empty result when it refuses the input; nothing is sent then, and the
  // caller is not told. The preset is passed without a move, while the clip id is handed over.
  if (auto command = workers::make_set_speed_curve(std::move(clip_id), preset)) {
    send(sender, std::move(*command));
  }
}

void send_set_speed_curve_point(CommandSender& sender, std::string clip_id, std::int32_t index,
                                float value) {
  // Follows the same pattern as the preset: the builder decides whether the index and value make a
  // command, and no range is checked here.
  if (auto command = workers::make_set_speed_curve_point(std::move(clip_id), index, value)) {
    send(sender, std::move(*command));
  }
}

}  // namespace tarvane::shell
