// Edit summaries, generator descriptions, the system message's frame, the "applied"
// text and conversation trimming.

#include "tarvane/ai/agent/system_message.hpp"

#include <gtest/gtest.h>

#include "tarvane/ai/agent/assistant_thread.hpp"

namespace tarvane::ai::agent {
namespace {

using namespace wire;
using Kind = engine::Change::Kind;

struct SummaryCase {
  WireEdit edit;
  std::string expected;
};

TEST(EditSummary, EveryToolAndItsEdges) {
  const WireGenerator title{WireGenerator::Text{"Hi"}};
  const WireGenerator ellipse{
      WireGenerator::Shape{WireShape::Ellipse, {255, 0, 16, 128}, 300.0f, 150.0f}};
  const WireGenerator bare_shape{
      WireGenerator::Shape{WireShape::Rectangle, {0, 0, 0, 255}, 10.0f, std::nullopt}};
  const std::vector<SummaryCase> cases = {
      {AddTrack{WireTrackKind::Sticker, "", std::nullopt}, "added Sticker track ''"},
      {AddClip{3, 1, 1.5, 2.25, 10},
       "placed media 1 (1.50s\xe2\x80\x93"
       "3.75s of source) at 10.00s on track 3"},
      {AddGenerated{4, title, 1, 2.5}, "added text 'Hi' at 1.00s for 2.50s on track 4"},
      {SetGenerator{7, WireGenerator{WireGenerator::Solid{{255, 0, 0, 255}}}},
       "changed clip 7 to solid #ff0000ff"},
      {SetGenerator{7, ellipse},
       "changed clip 7 to ellipse #ff001080 300\xc3\x97"
       "150 ref px"},
      {SetGenerator{7, bare_shape}, "changed clip 7 to rectangle #000000ff"},
      {SetClipTransform{7, 0.1, std::nullopt, std::nullopt, std::nullopt, 1.5, -90, 0.25},
       "set clip 7 position, scale 150%, rotation -90\xc2\xb0, opacity 25%"},
      {SetClipTransform{7, std::nullopt, std::nullopt, 0.5, std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt},
       "set clip 7 "},
      {SetClipCrop{7, 0.1, std::nullopt, std::nullopt, 0.2, true, false},
       "set clip 7 cropped left 10%, bottom 20%, flipped horizontally, unflipped vertically"},
      {SetClipCrop{7, {}, {}, {}, {}, {}, {}}, "set clip 7 framing unchanged"},
      {AddEffect{7, "glow"}, "added glow effect to clip 7"},
      {RemoveEffect{7, 2}, "removed effect 2 from clip 7"},
      {SetEffectParam{7, 0, "radius", 2.5}, "set clip 7 effect 0 radius = 2.5"},
      {AddTransition{7, "crossfade"}, "added crossfade transition after clip 7"},
      {RemoveTransition{7}, "removed transition after clip 7"},
      {SetTransition{7, 0.5}, "set transition after clip 7 to 0.5s"},
      {SetParamKeyframe{7, WireClipParam::Position, 1, std::nullopt, Point{0.5, -0.25},
                        std::nullopt},
       "keyframed clip 7 position = [0.50, -0.25] at 1.00s"},
      {SetParamKeyframe{7, WireClipParam::Rotation, 2, std::nullopt, Point{1, 1}, std::nullopt},
       "keyframed clip 7 rotation = ? at 2.00s"},
      {RemoveParamKeyframe{7, WireClipParam::Volume, 2}, "removed clip 7 volume keyframe at 2.00s"},
      {SetParamConstant{7, WireClipParam::Opacity, 0.5, std::nullopt},
       "set clip 7 opacity to 50% (animation cleared)"},
      {SetClipSpeed{7, 2, true}, "set clip 7 speed 2x, reversed"},
      {SetClipSpeed{7, std::nullopt, std::nullopt}, "set clip 7 retiming unchanged"},
      {SetSpeedCurve{7, "ramp_up"}, "applied ramp_up speed ramp to clip 7"},
      {SetSpeedCurve{7, std::nullopt}, "cleared speed ramp on clip 7"},
      {SetClipPitch{7, false}, "set clip 7 pitch to follow speed"},
      {SetClipAudio{7, 0.0, 1, std::nullopt}, "set clip 7 muted, fade in 1.00s"},
      {SetClipAudio{7, 0.8, std::nullopt, 0.5}, "set clip 7 volume 80%, fade out 0.50s"},
      {SetClipAudio{7, std::nullopt, std::nullopt, std::nullopt}, "set clip 7 audio unchanged"},
      {SetDenoise{7, true}, "turned noise reduction on on clip 7"},
      {Duck{{1}, {2, 3}, std::nullopt, std::nullopt, std::nullopt},
       "ducked 2 music clip(s) under 1 voice clip(s)"},
      {DetectBeats{7}, "detected beats on clip 7"},
      {DetachAudio{7}, "detached the audio of clip 7"},
      {SyncBySound{{7, 3}}, "synchronised clips 7, 3 by their sound"},
      {InsertClip{2, 4, 0, 1, 3}, "inserted media 4 at 3.00s on track 2 (what follows pushed along)"},
      {OverwriteClip{2, 4, 0, 1, 3}, "laid media 4 over track 2 from 3.00s"},
      {SplitClip{7, 1.234}, "split clip 7 at 1.23s"},
      {TrimClip{7, 1, 2},
       "trimmed clip 7 to 1.00s\xe2\x80\x93"
       "3.00s"},
      {MoveClip{7, 2, 4}, "moved clip 7 to 4.00s on track 2"},
      {RollEdit{7, 1.5}, "rolled the cut after clip 7 to 1.50s"},
      {SlipClip{7, -0.25}, "slipped clip 7 by -0.25s"},
      {SlideClip{7, 2}, "slid clip 7 to 2.00s"},
      {ShiftForward{1, -0.5}, "shifted every clip from 1.00s by -0.50s"},
      {RemoveClip{7}, "removed clip 7"},
      {RemoveTrack{2}, "removed track 2"},
      {SetTrackEnabled{2, false}, "hid track 2"},
      {SetTrackMuted{2, false}, "unmuted track 2"},
      {SetTrackLocked{2, true}, "locked track 2"},
      {RippleDelete{7}, "ripple-deleted clip 7 (later clips closed the gap)"},
      {ShiftClips{2, 1, -0.5}, "shifted clips on track 2 from 1.00s by -0.50s"},
      {ShiftClips{2, 0, 2}, "shifted clips on track 2 from 0.00s by +2.00s"},
      {RippleInsert{2, 1, 0, 3, 5},
       "ripple-inserted media 1 at 5.00s on track 2 (later clips moved right)"},
      {LinkClips{{9, 3, 4}}, "linked clips 9, 3, 4"},
      {AddMarker{1, "", WireMarkerColor::Pink}, "added marker at 1.00s (Pink)"},
      {AddMarker{1, "Intro", std::nullopt}, "added marker 'Intro' at 1.00s"},
      {RemoveMarker{4}, "removed marker 4"},
      {SetMarker{4, 2, "", WireMarkerColor::Green},
       "set marker 4 moved to 2.00s, named '', colored Green"},
      {SetMarker{4, std::nullopt, std::nullopt, std::nullopt}, "set marker 4 unchanged"},
      {SetCanvas{WireCanvasAspect::Ratio9x16, Rgb8{1, 2, 3}},
       "set canvas aspect 9:16, background rgb(1, 2, 3)"},
      {SetCanvas{}, "set canvas unchanged"},
  };
  for (const auto& c : cases) EXPECT_EQ(summarize_edit(c.edit, std::nullopt), c.expected);
}

TEST(EditSummary, CreatedItemSuffix) {
  const WireEdit marker = AddMarker{1, std::nullopt, std::nullopt};
  EXPECT_EQ(summarize_edit(marker, EditEffect{Kind::CreatedMarker, 8}),
            "added marker at 1.00s (marker 8)");
  EXPECT_EQ(summarize_edit(AddClip{3, 1, 0, 1, 0}, EditEffect{Kind::Created, 12}),
            "placed media 1 (0.00s\xe2\x80\x93"
            "1.00s of source) at 0.00s on track 3 (new clip 12)");
  EXPECT_EQ(summarize_edit(AddTrack{}, EditEffect{Kind::CreatedTrack, 5}),
            "added Video track '' (track 5)");
  EXPECT_EQ(summarize_edit(RemoveClip{7}, EditEffect{Kind::Removed, 7}), "removed clip 7");
}

TEST(SystemMessage, InstructionsThenCompactState) {
  validate::ProjectView view;
  view.name = "Demo";
  view.frame_rate_fps = 30;
  const std::string text = system_message(view, EditorSelection{{4, 2}, 1.5, std::nullopt, 3.0});
  EXPECT_TRUE(text.starts_with(
      "You are the editing agent inside Tarvane, a video editor. You edit the user's "
      "timeline by calling tools; you never invent state.\n\nRules:\n- All times"));
  const std::string tail =
      "add_captions and remove_pauses work from the speech and the sound.\n\nCurrent state (the user's "
      "selection and playhead are in 'editor'):\n";
  const auto at = text.find(tail);
  ASSERT_NE(at, std::string::npos);
  const std::string state = text.substr(at + tail.size());
  EXPECT_TRUE(state.starts_with(
      R"({"editor":{"out_point_seconds":3.0,"playhead_seconds":1.5,"selected_clips":[4,2]},"project":{)"))
      << state;
  EXPECT_EQ(state.find(' '), std::string::npos);
  EXPECT_EQ(state, state_json(view, EditorSelection{{4, 2}, 1.5, std::nullopt, 3.0}).dump());
}

TEST(AssistantTexts, AppliedCount) {
  EXPECT_EQ(applied_text(1), "Applied 1 edit as one undo step.");
  EXPECT_EQ(applied_text(3), "Applied 3 edits as one undo step.");
}

TEST(ConversationTrim, DropsWholeOldExchangesOnly) {
  const std::string big(15'000, 'x');
  std::vector<ConversationMessage> one = {message::User{"q"}, message::Assistant{big, {}},
                                          message::Tool{"id", big}};
  trim_conversation(one);
  EXPECT_EQ(one.size(), 3u) << "the newest exchange is never cut";

  std::vector<ConversationMessage> two = one;
  two.emplace_back(message::User{"second"});
  two.emplace_back(message::Assistant{"", {ToolCall{"id-not-counted", "add_marker", {{"at", 1}}}}});
  EXPECT_EQ(conversation_size(two), 1 + 15'000 + 15'000 + 6 + 10 + 8);
  trim_conversation(two);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0], ConversationMessage(message::User{"second"}));

  std::vector<ConversationMessage> exact = {message::User{std::string(24'000, 'y')}};
  trim_conversation(exact);
  EXPECT_EQ(exact.size(), 1u);
}

}  // namespace
}  // namespace tarvane::ai::agent
