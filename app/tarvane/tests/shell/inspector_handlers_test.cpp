/*
 * Runs the inspector, effects and keyframe callbacks through a table that pairs each call with the
 * single command it must send, or with the line it must log when it refuses its values. rows()
 * builds the table. One test plays it over an open link and compares the recorded command; another
 * plays it again after the link was closed and expects the same log lines but no command.
 * ui_style() and expected_text() are the two sides of the text style conversion and have to change
 * together. Two smaller tests check where refusals are logged and how an opacity becomes an alpha.
 */
#include "shell/inspector_handlers.hpp"

#include <gtest/gtest.h>

#include <QColor>
#include <cmath>
#include <functional>
#include <optional>
#include <tuple>

#include "globals/globals.hpp"
#include "command_fields.hpp"
#include "recording_sender.hpp"
#include "records/ui_text_style.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::shell {
namespace {

namespace wc = workers::cmd;
using testing::RecordingSender;
using testing::same;
using workers::PreviewCommand;

// A caption style whose off parts still carry values, with out-of-range
// case and alignment numbers.
QVariantMap ui_style() {
  // Colours come in two forms, as QColor and, for the shadow, as a "#rrggbb" string; the
  // conversion has to read both.
  return {{"font", "DejaVu Sans"},
          {"size", 64.0f},
          {"bold", true},
          {"italic", false},
          {"underline", true},
          {"wrap", true},
          {"letter_spacing", 1.5f},
          {"line_spacing", 1.1f},
          {"fill", QColor(10, 20, 30, 40)},
          {"align_h", 5},
          {"align_v", 2},
          {"case", 9},
          {"background_on", true},
          {"background_color", QColor(1, 2, 3, 7)},
          {"background_opacity", 0.5f},
          {"background_radius", 6.0f},
          {"shadow_on", true},
          {"shadow_color", "#102030"},
          {"shadow_opacity", 2.0f},
          {"shadow_blur", 3.0f},
          {"shadow_distance", 4.0f},
          {"stroke_on", false},
          {"stroke_color", QColor(255, 0, 0)},
          {"stroke_width", 4.0f}};
}

// The converted form of ui_style() with the given content, shared by the set and the preview rows.
models::Generator expected_text(const char* content) {
  // What is not set below must equal the defaults of TextStyle: italic is off in the input, and
  // the stroke is dropped because stroke_on is false, although its colour and width are given.
  models::TextStyle s;
  s.font = "DejaVu Sans";
  s.size = 64.0f;
  s.bold = true;
  s.underline = true;
  s.wrap = true;
  s.letter_spacing = 1.5f;
  s.line_spacing = 1.1f;
  // The fill has no opacity entry, so the alpha of its colour, 40, is kept.
  s.fill = {10, 20, 30, 40};
  // The input is 5, outside the known alignments, and falls back to Center; the vertical 2 is a
  // known one and gives Bottom.
  s.align_h = models::TextAlignH::Center;
  s.align_v = models::TextAlignV::Bottom;
  // The case number 9 is unknown and falls back to Normal.
  s.case_ = models::TextCase::Normal;
  // The alpha comes from the opacity, 0.5 * 255 = 127.5 rounded to 128; the 7 in the colour itself
  // is ignored.
  s.background = models::TextBackground{.rgba = {1, 2, 3, 128}, .radius = 6.0f};
  // An opacity of 2.0 is held to full, alpha 255. The red, green and blue are the digit pairs of
  // "#102030".
  s.shadow = models::TextShadow{.rgba = {0x10, 0x20, 0x30, 255}, .blur = 3.0f, .distance = 4.0f};
  return models::Generator::Text{.content = content, .style = s};
}

// One callback and its outcome. A refusal has no expected command and names its log line.
struct Row {
  const char* name;
  // Takes the Globals as an argument because the tests build a new one for each row; a selection
  // set by one row therefore cannot reach the next.
  std::function<void(globals::Globals&)> invoke;
  std::optional<PreviewCommand> expected;  // none: nothing is sent
  const char* log = nullptr;               // the line logged instead
};

std::vector<Row> rows() {
  using models::ClipParam;
  using models::Easing;
  using models::ParamValue;
  // Negative numbers are treated differently from callback to callback, and the rows pin each
  // treatment. An effect index of -3 or -1 becomes 0, the frames -3 in fit_to_canvas and -1 in
  // retime_keyframes pass unchanged, and a ramp point at -1 is refused with a log line. Preset
  // names are trimmed but case-sensitive: " hero\n" is found, "Hero" is not.
  return {
      {"speed as a fraction", [](auto& g) { g.inspector_state->set_clip_speed("12", 3, 2, true); },
       wc::SetClipSpeed{"12", 3, 2, true}},
      {"pitch", [](auto& g) { g.inspector_state->set_clip_pitch("12", false); },
       wc::SetClipPitch{"12", false}},
      {"denoise keeps an unparsable id",
       [](auto& g) { g.inspector_state->set_denoise(" x7", true); }, wc::SetDenoise{" x7", true}},
      {"audio with a volume",
       [](auto& g) { g.inspector_state->set_clip_audio("12", 0.5f, 1.0f, 2.0f); },
       wc::SetClipAudio{"12", 0.5f, 1.0f, 2.0f}},
      {"fades without a volume",
       [](auto& g) { g.inspector_state->set_clip_fades("12", 1.0f, 2.0f); },
       wc::SetClipAudio{"12", std::nullopt, 1.0f, 2.0f}},
      {"duck the music clip", [](auto& g) { g.inspector_state->duck_under_voice("4"); },
       wc::DuckUnderVoice{"4"}},
      {"detect beats", [](auto& g) { g.inspector_state->detect_beats("4"); },
       wc::DetectBeats{"4"}},
      {"clear beats", [](auto& g) { g.inspector_state->clear_beats("4"); }, wc::ClearBeats{"4"}},
      {"crop region passes through",
       [](auto& g) { g.inspector_state->set_clip_crop("12", 0.1f, 0.2f, 0.5f, 0.6f, true, false); },
       wc::SetClipCrop{"12", {0.1f, 0.2f, 0.5f, 0.6f}, true, false}},
      {"crop of a clip in the selection goes to the others too",
       [](auto& g) {
         // The edited clip 12 stands in the middle of the selection. The command names it first
         // and lists the others in selection order without it: 13, 14.
         g.timeline_state->set_selected_clips({QStringLiteral("13"), QStringLiteral("12"), QStringLiteral("14")});
         g.inspector_state->set_clip_crop("12", 0.1f, 0.2f, 0.5f, 0.6f, false, true);
       },
       wc::SetClipCrop{"12", {0.1f, 0.2f, 0.5f, 0.6f}, false, true, {}, {"13", "14"}}},
      {"transform of a selection",
       [](auto& g) {
         // The last argument, 30, becomes the command's second field, and the first four numbers
         // are paired into two vectors. Of the selection, 14 remains as the other clip.
         g.timeline_state->set_selected_clips({QStringLiteral("12"), QStringLiteral("14")});
         g.inspector_state->set_selection_transform("12", 0.1f, -0.2f, 0.5f, 0.25f, 1.5f, 90.0f, 0.4f, 30);
       },
       wc::SetTransform{"12", 30, {{0.1f, -0.2f}, {0.5f, 0.25f}, 1.5f, 90.0f, 0.4f}, {}, {"14"}}},
      {"fill at a negative frame",
       [](auto& g) { g.inspector_state->fit_to_canvas({"12", "14"}, true, -3); },
       wc::FitFill{"12", -3, wc::FitMode::Fill, {}, {"14"}}},
      {"generator text and style",
       [](auto& g) { g.inspector_state->set_generator("12", "Hi", ui_style()); },
       wc::SetGenerator{"12", expected_text("Hi")}},
      {"resize shape", [](auto& g) { g.inspector_state->resize_shape("12", 300.0f, 200.0f); },
       wc::ResizeShape{"12", 300.0f, 200.0f}},
      {"preview shape size",
       [](auto& g) { g.inspector_state->preview_shape_size("12", 300.0f, 200.0f, 40); },
       wc::PreviewShapeSize{"12", 40, 300.0f, 200.0f}},
      {"preview generator",
       [](auto& g) { g.inspector_state->preview_generator("12", "Live", ui_style(), 40); },
       wc::PreviewGenerator{"12", expected_text("Live"), 40}},
      {"clear override", [](auto& g) { g.inspector_state->clear_override(7); },
       wc::ClearOverride{7}},
      {"end of a live transform edit",
       [](auto& g) { g.inspector_state->clear_transform_override(7); }, wc::Refresh{7}},
      {"scalar keyframe takes x",
       [](auto& g) { g.inspector_state->set_param_keyframe("12", "scale", 10, 1.5f, 9.0f, 0); },
       wc::SetParamKeyframe{"12", ClipParam::scale(), 10, ParamValue::scalar(1.5f),
                            Easing::linear()}},
      {"vector keyframe takes x and y",
       [](auto& g) { g.inspector_state->set_param_keyframe("12", "position", 10, 1.5f, 9.0f, 2); },
       wc::SetParamKeyframe{"12", ClipParam::position(), 10, ParamValue::vec2(1.5f, 9.0f),
                            Easing::ease_out()}},
      {"anchor, volume and an unknown easing",
       [](auto& g) { g.inspector_state->set_param_keyframe("12", "anchor", 1, 0.0f, 1.0f, 7); },
       wc::SetParamKeyframe{"12", ClipParam::anchor_point(), 1, ParamValue::vec2(0.0f, 1.0f),
                            Easing::linear()}},
      {"bezier keyframe with zero control points",
       [](auto& g) { g.inspector_state->set_param_keyframe("12", "volume", 3, 0.2f, 0.0f, 4); },
       wc::SetParamKeyframe{"12", ClipParam::volume(), 3, ParamValue::scalar(0.2f),
                            Easing::bezier(0.0f, 0.0f, 0.0f, 0.0f)}},
      {"keyframe name is case-sensitive",
       [](auto& g) { g.inspector_state->set_param_keyframe("12", "Position", 1, 0, 0, 0); },
       std::nullopt, "ignoring keyframe on unknown param param=Position"},
      {"remove keyframe",
       [](auto& g) { g.inspector_state->remove_param_keyframe("12", "rotation", 5); },
       wc::RemoveParamKeyframe{"12", 5, ClipParam::rotation()}},
      {"remove keyframe of an unknown name",
       [](auto& g) { g.inspector_state->remove_param_keyframe("12", "speed", 5); }, std::nullopt,
       "ignoring keyframe removal on unknown param param=speed"},
      {"ramp preset, trimmed",
       [](auto& g) { g.inspector_state->set_speed_curve_preset("12", " hero\n"); },
       wc::SetSpeedCurve{"12", models::speed_curve_preset("hero")}},
      {"ramp removed", [](auto& g) { g.inspector_state->set_speed_curve_preset("12", "none"); },
       wc::SetSpeedCurve{"12", std::nullopt}},
      {"unknown ramp preset",
       [](auto& g) { g.inspector_state->set_speed_curve_preset("12", "Hero"); }, std::nullopt,
       "set-speed-curve ignored: unknown preset preset=Hero"},
      {"ramp point", [](auto& g) { g.inspector_state->set_speed_curve_point("12", 2, 0.01f); },
       wc::SetSpeedCurvePoint{"12", 2, 0.01f}},
      {"ramp point at a negative index",
       [](auto& g) { g.inspector_state->set_speed_curve_point("12", -1, 2.0f); }, std::nullopt,
       "set-speed-curve-point ignored: negative index index=-1"},
      {"add effect", [](auto& g) { g.effects_state->add_effect("12", "glow"); },
       wc::AddEffect{"12", "glow"}},
      {"add effect to a selection",
       [](auto& g) {
         // The clip named in the call is the second one selected, so the other is 12: clips are
         // told apart by id, not by place in the selection.
         g.timeline_state->set_selected_clips({QStringLiteral("12"), QStringLiteral("14")});
         g.effects_state->add_effect("14", "glow");
       },
       wc::AddEffect{"14", "glow", {}, {"12"}}},
      {"add effect to a clip outside the selection",
       [](auto& g) {
         // Clip 12 is not selected, so the selection is left out and the command goes to 12 alone.
         g.timeline_state->set_selected_clips({QStringLiteral("13"), QStringLiteral("14")});
         g.effects_state->add_effect("12", "glow");
       },
       wc::AddEffect{"12", "glow"}},
      {"add transition", [](auto& g) { g.effects_state->add_transition("12", "slide", 48); },
       wc::AddTransition{"12", "slide", 48}},
      {"remove effect at a negative index",
       [](auto& g) { g.effects_state->remove_effect("12", -3); }, wc::RemoveEffect{"12", 0}},
      {"remove effect", [](auto& g) { g.effects_state->remove_effect("12", 2); },
       wc::RemoveEffect{"12", 2}},
      {"remove transition", [](auto& g) { g.effects_state->remove_transition("12"); },
       wc::RemoveTransition{"12"}},
      {"effect parameter",
       [](auto& g) { g.effects_state->set_effect_param("12", "radius", -1, 3.5f); },
       wc::SetEffectParam{"12", "radius", 0, 3.5f}},
      {"effect parameter on a selection",
       [](auto& g) {
         // A parameter follows the same selection rule as adding an effect: 12 is named and 14 is
         // listed as the other clip.
         g.timeline_state->set_selected_clips({QStringLiteral("12"), QStringLiteral("14")});
         g.effects_state->set_effect_param("12", "radius", 1, 3.5f);
       },
       wc::SetEffectParam{"12", "radius", 1, 3.5f, {}, {"14"}}},
      {"transition duration", [](auto& g) { g.effects_state->set_transition_duration("12", 15); },
       wc::SetTransitionDuration{"12", 15}},
      {"remove keyframes", [](auto& g) { g.keyframe_state->remove_keyframes("12", 30); },
       wc::RemoveKeyframes{"12", 30}},
      {"retime from a negative frame",
       [](auto& g) { g.keyframe_state->retime_keyframes("12", -1, 8); },
       wc::RetimeKeyframes{"12", -1, 8}},
  };
}

TEST(InspectorHandlers, EachCallbackSendsItsCommand) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    globals::Globals g;
    RecordingSender sender;
    install_inspector_handlers(g, sender.link);
    // Capturing starts after the handlers are installed, so the log holds what the callback itself
    // writes.
    support::LogCapture log;
    row.invoke(g);
    if (row.expected) {
      // Exactly one command, also for a selection, whose other clips travel inside it. ASSERT also
      // guards front(), which is undefined on an empty list.
      ASSERT_EQ(sender.sent().size(), 1u);
      // On a mismatch the variant's index is printed, which tells a wrong kind of command from
      // wrong values in the right kind.
      EXPECT_TRUE(same(sender.sent().front(), *row.expected))
          << "kind " << sender.sent().front().index();
    } else {
      // A refused callback must not send a partial or default command along with its log line.
      EXPECT_TRUE(sender.sent().empty());
    }
    // Checked apart from the command, so a row may also expect both.
    if (row.log != nullptr) {
      EXPECT_TRUE(log.contains(row.log)) << row.log;
    }
  }
}

TEST(InspectorHandlers, UnknownKeyframeNamesLogOnTheUiTarget) {
  globals::Globals g;
  // The sender is a temporary, as this test looks at the log and not at commands.
  install_inspector_handlers(g, RecordingSender().link);
  support::LogCapture log;
  // An empty name is refused like any other unknown one.
  g.inspector_state->set_param_keyframe("12", "", 1, 0, 0, 0);
  // The callbacks know this parameter as "anchor"; "anchor_point", the name of the ClipParam
  // function, is not accepted in its place.
  g.inspector_state->remove_param_keyframe("12", "anchor_point", 1);
  const auto records = log.records();
  // One record for each call; a second line for the same refusal would fail here.
  ASSERT_EQ(records.size(), 2u);
  for (const auto& r : records) {
    EXPECT_EQ(r.target, "tarvane_ui");
    EXPECT_EQ(r.level, spdlog::level::err);
  }
}

TEST(InspectorHandlers, CallbacksAfterTheWorkerStoppedDoNothing) {
  // The same table as above, so a row added there is also tried against a closed link.
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    globals::Globals g;
    RecordingSender sender;
    // The handlers are installed while the link is open and closed off afterwards; they must
    // notice the closing through the link they already hold.
    install_inspector_handlers(g, sender.link);
    // What shutdown does once the worker has stopped: the handlers keep
    // their link, but it no longer reaches the worker's channel.
    sender.link->close();
    support::LogCapture log;
    row.invoke(g);
    // Also holds for the rows that expect a command: it is dropped without an error reaching the
    // caller.
    EXPECT_TRUE(sender.sent().empty());
    // A callback that refuses its values still says why.
    if (row.log != nullptr) {
      EXPECT_TRUE(log.contains(row.log)) << row.log;
    }
  }
}

TEST(TextStyleFromUi, OpacityAlphaRounding) {
  // 0.5 * 255 is 127.5 and rounds up; cutting off the fraction would give 127.
  EXPECT_EQ(ui::opacity_alpha(0.5f), 128);
  // Opacities outside 0 to 1 are held to the nearest end, here 0 and below 255, instead of
  // wrapping round in eight bits.
  EXPECT_EQ(ui::opacity_alpha(-1.0f), 0);
  EXPECT_EQ(ui::opacity_alpha(7.0f), 255);
  // NaN compares false with every number and so slips through a plain clamp; it has to end as 0
  // before it is converted to an integer, where it has no defined value.
  EXPECT_EQ(ui::opacity_alpha(std::nanf("")), 0);
}

}  // namespace
}  // namespace tarvane::shell
