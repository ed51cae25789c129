// Tool call in, exact lowered action or exact refusal out, for every edit tool.

#include "tarvane/ai/validate/validate_edit.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tarvane/ai/wire/parse_tool_call.hpp"
#include "tarvane/ai/wire/tool_catalog.hpp"
#include "tarvane/engine/engine.hpp"
#include "validate/action_text.hpp"
#include "validate/demo_project.hpp"

namespace tarvane::ai::validate {
namespace {

using testing::action_text;
using testing::demo_project;

struct Case {
  const char* tool;
  const char* args;
  std::string expected;  // the action's text, or "rejected: " and the refusal
  // False where the engine rightly refuses what validation lets through (checks that
  // belong to the engine are not repeated).
  bool applies = true;
};

std::string outcome(const wire::WireEdit& edit, const models::Project& project) {
  auto result = validate_edit(edit, project);
  if (!result) return "rejected: " + result.error();
  return action_text(*result);
}

std::string run(const Case& c, const models::Project& project) {
  auto edit = wire::parse_tool_call(c.tool, nlohmann::json::parse(c.args));
  if (!edit) return "parse error: " + edit.error();
  return outcome(*edit, project);
}

const std::string kClips = "clips on the timeline: 100, 101, 102, 103, 104, 105, 106";
const std::string kTracks = "tracks on the timeline: 10, 11, 12, 13";

// Every accepted case here is also applied to a real engine (engine_apply_test.cpp).
const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      // add_track
      {"add_track", R"({"kind":"text","name":"Captions"})",
       "AddTrack kind=Text name='Captions' index=none"},
      {"add_track", R"({"kind":"audio","name":"VO","index":0})",
       "AddTrack kind=Audio name='VO' index=0"},
      // add_clip
      {"add_clip", R"({"track":11,"media":1,"source_start":1,"source_duration":2,"start":10})",
       "AddClip track=11 media=1 source=30@30/1+60@30/1 start=300@30/1"},
      {"add_clip", R"({"track":10,"media":2,"source_start":0.5,"source_duration":1,"start":20})",
       "AddClip track=10 media=2 source=13@25/1+25@25/1 start=600@30/1"},
      {"add_clip", R"({"track":11,"media":1,"source_start":9,"source_duration":1.01,"start":20})",
       "AddClip track=11 media=1 source=270@30/1+30@30/1 start=600@30/1"},
      {"add_clip", R"({"track":11,"media":1,"source_start":9,"source_duration":1.02,"start":20})",
       "rejected: source range 9.000s + 1.020s exceeds media 1 which is 10.000s long"},
      {"add_clip", R"({"track":99,"media":1,"source_start":0,"source_duration":1,"start":0})",
       "rejected: track 99 does not exist; " + kTracks},
      {"add_clip", R"({"track":11,"media":9,"source_start":0,"source_duration":1,"start":0})",
       "rejected: media 9 does not exist; media in the pool: 1, 2"},
      {"add_clip", R"({"track":12,"media":1,"source_start":0,"source_duration":1,"start":0})",
       "rejected: track 12 is a text lane; media clips need a video or audio track"},
      {"add_clip", R"({"track":11,"media":1,"source_start":-1,"source_duration":1,"start":0})",
       "rejected: source_start must not be negative (got -1s)"},
      {"add_clip", R"({"track":11,"media":1,"source_start":0,"source_duration":0,"start":0})",
       "rejected: source_duration must be positive (got 0s)"},
      {"add_clip", R"({"track":11,"media":1,"source_start":0,"source_duration":1,"start":-0.5})",
       "rejected: start must not be negative (got -0.5s)"},
      // add_generated
      {"add_generated",
       R"({"track":12,"generator":{"type":"text","content":"Hi"},"start":5,"duration":0.0001})",
       "AddGenerated track=12 Text('Hi' size=90) range=150@30/1+1@30/1"},
      {"add_generated",
       R"({"track":13,"generator":{"type":"shape","shape":"rectangle","rgba":[1,2,3,4]},"start":3,"duration":1})",
       "AddGenerated track=13 Shape(rectangle 1,2,3,4 200x200) range=90@30/1+30@30/1"},
      {"add_generated",
       R"({"track":13,"generator":{"type":"text","content":"Hi"},"start":0,"duration":1})",
       "rejected: track 13 is a sticker lane; this generator needs a text track"},
      {"add_generated",
       R"({"track":11,"generator":{"type":"solid","rgba":[0,0,0,255]},"start":0,"duration":1})",
       "rejected: track 11 is a video lane; this generator needs a sticker (overlay) track"},
      {"add_generated",
       R"({"track":12,"generator":{"type":"text","content":"Hi"},"start":5,"duration":0})",
       "rejected: duration must be positive (got 0s)"},
      {"add_generated",
       R"({"track":12,"generator":{"type":"text","content":"Hi"},"start":1e300,"duration":1})",
       "rejected: start of 1" + std::string(300, '0') + "s is out of range"},
      // set_generator
      {"set_generator",
       R"({"clip":104,"generator":{"type":"shape","shape":"rectangle","rgba":[0,0,255,255]}})",
       "SetGenerator clip=104 Shape(rectangle 0,0,255,255 300x150)"},
      {"set_generator", R"({"clip":103,"generator":{"type":"text","content":"Bye"}})",
       "SetGenerator clip=103 Text('Bye' size=48)"},
      {"set_generator",
       R"({"clip":103,"generator":{"type":"shape","shape":"ellipse","rgba":[0,0,255,255]}})",
       "SetGenerator clip=103 Shape(ellipse 0,0,255,255 200x200)", false},
      {"set_generator", R"({"clip":100,"generator":{"type":"text","content":"Hi"}})",
       "rejected: clip 100 is a media clip; set_generator only works on generated clips (text, "
       "solid, shape)"},
      {"set_generator", R"({"clip":999,"generator":{"type":"text","content":"Hi"}})",
       "rejected: clip 999 does not exist; " + kClips},
      // set_clip_transform
      {"set_clip_transform", R"({"clip":103,"scale":1.5,"position_x":0.25})",
       "SetClipTransform clip=103 pos=[0.25, 0] anchor=[0.5, 0.5] scale=1.5 rot=0 opacity=1 "
       "at=none"},
      {"set_clip_transform", R"({"clip":103,"opacity":1.5})",
       "rejected: invalid transform: opacity must be in 0..=1"},
      {"set_clip_transform", R"({"clip":103,"scale":0})",
       "rejected: invalid transform: scale must be positive"},
      // set_clip_crop
      {"set_clip_crop", R"({"clip":100,"right":0.5})",
       "SetClipCrop clip=100 crop=[0, 0, 0.5, 1] flip_h=false flip_v=false"},
      {"set_clip_crop", R"({"clip":104,"flip_h":true})",
       "SetClipCrop clip=104 crop=[0, 0, 1, 1] flip_h=true flip_v=false"},
      {"set_clip_crop", R"({"clip":100,"left":0.6,"right":0.5})",
       "rejected: crop leaves no visible frame: left 0.6 + right 0.5 and top 0 + bottom 0 must "
       "each keep at least "
       "1% of the frame"},
      {"set_clip_crop", R"({"clip":100,"right":1})",
       "rejected: right must be a fraction between 0 and 1 (got 1)"},
      {"set_clip_crop", R"({"clip":102,"top":0.1})",
       "rejected: clip 102 is on an audio lane; there is no frame to crop"},
      // add_effect, remove_effect, set_effect_param
      {"add_effect", R"({"clip":100,"effect":"glow"})", "AddEffect clip=100 effect=glow"},
      {"add_effect", R"({"clip":100,"effect":"blur"})",
       "rejected: unknown effect 'blur'; available effects: gaussian_blur, vignette, sharpen, "
       "pixelate, glitch, "
       "chromatic_aberration, grain, glow, zoom_blur, mirror"},
      {"add_effect", R"({"clip":102,"effect":"glow"})",
       "rejected: clip 102 is on an audio lane; effects need a visual frame"},
      {"remove_effect", R"({"clip":101,"index":1})", "RemoveEffect clip=101 index=1"},
      {"remove_effect", R"({"clip":100,"index":0})",
       "rejected: clip 100 has no effect at index 0 (0 on the chain)"},
      {"set_effect_param", R"({"clip":101,"index":0,"param":"threshold","value":1})",
       "SetEffectParam clip=101 index=0 param=0 value=1"},
      {"set_effect_param", R"({"clip":101,"index":0,"param":"intensity","value":2.5})",
       "SetEffectParam clip=101 index=0 param=1 value=2.5"},
      {"set_effect_param", R"({"clip":101,"index":0,"param":"threshold","value":1.0000001})",
       "rejected: threshold must be between 0 and 1 (got 1.0000001)"},
      {"set_effect_param", R"({"clip":101,"index":0,"param":"size","value":1})",
       "rejected: effect 'glow' has no parameter 'size'; parameters: threshold, intensity"},
      {"set_effect_param", R"({"clip":101,"index":1,"param":"amount","value":1})",
       "rejected: effect 'retired_effect' on clip 101 is not in the catalog"},
      {"set_effect_param", R"({"clip":101,"index":2,"param":"amount","value":1})",
       "rejected: clip 101 has no effect at index 2 (2 on the chain)"},
      // transitions
      {"add_transition", R"({"clip":100,"transition":"dip_to_black"})",
       "AddTransition clip=100 transition=dip_to_black"},
      {"add_transition", R"({"clip":101,"transition":"crossfade"})",
       "rejected: clip 101 has no clip butting against its right edge to transition into"},
      {"add_transition", R"({"clip":100,"transition":"fade"})",
       "rejected: unknown transition 'fade'; available transitions: crossfade, dip_to_black, "
       "dip_to_white, "
       "wipe_left, wipe_right, wipe_up, wipe_down, slide"},
      {"add_transition", R"({"clip":102,"transition":"crossfade"})",
       "rejected: clip 102 is on an audio lane; transitions need a visual frame"},
      {"remove_transition", R"({"clip":100})", "RemoveTransition clip=100"},
      {"remove_transition", R"({"clip":101})",
       "rejected: clip 101 has no transition at its right cut"},
      {"set_transition", R"({"clip":100,"seconds":0.001})", "SetTransition clip=100 duration=1"},
      {"set_transition", R"({"clip":100,"seconds":0.5})", "SetTransition clip=100 duration=15"},
      {"set_transition", R"({"clip":100,"seconds":0})",
       "rejected: transition duration must be positive (got 0s)"},
      {"set_transition", R"({"clip":101,"seconds":1})",
       "rejected: clip 101 has no transition at its right cut"},
      // keyframes and constants
      {"set_param_keyframe",
       R"({"clip":100,"param":"position","at":1,"position":[0.25,-0.5],"easing":"ease_in"})",
       "SetParamKeyframe clip=100 Position at=30@30/1 value=[0.25, -0.5] ease_in"},
      {"set_param_keyframe", R"({"clip":100,"param":"scale","at":0,"value":2})",
       "SetParamKeyframe clip=100 Scale at=0@30/1 value=2 linear"},
      {"set_param_keyframe", R"({"clip":100,"param":"opacity","at":1})",
       "rejected: param 'opacity' needs the 'value' argument (a number)"},
      {"set_param_keyframe", R"({"clip":100,"param":"position","at":1,"value":1})",
       "rejected: param 'position' needs the 'position' argument as [x, y]"},
      {"set_param_keyframe", R"({"clip":100,"param":"scale","at":3,"value":2})",
       "rejected: keyframe position 3.000s is outside clip 100 (0.000s to 3.000s)"},
      {"remove_param_keyframe", R"({"clip":101,"param":"rotation","at":4})",
       "RemoveParamKeyframe clip=101 Rotation at=120@30/1",
       false},  // no keyframe there: the engine's check
      {"set_param_constant", R"({"clip":100,"param":"volume","value":0.5})",
       "SetParamConstant clip=100 Volume value=0.5"},
      {"set_param_constant", R"({"clip":100,"param":"rotation","position":[1,2]})",
       "rejected: param 'rotation' needs the 'value' argument (a number)"},
      // speed and pitch
      {"set_clip_speed", R"({"clip":105,"speed":0.125})",
       "SetClipSpeed clip=105 speed=13/100 reversed=false with_links"},
      {"set_clip_speed", R"({"clip":100,"speed":1.005})",
       "SetClipSpeed clip=100 speed=1/1 reversed=false with_links"},
      {"set_clip_speed", R"({"clip":100,"speed":100})",
       "SetClipSpeed clip=100 speed=100/1 reversed=false with_links"},
      {"set_clip_speed", R"({"clip":105,"speed":0.05,"reversed":true})",
       "SetClipSpeed clip=105 speed=1/20 reversed=true with_links"},
      {"set_clip_speed", R"({"clip":100,"speed":100.004})",
       "rejected: speed must be between 0.05 and 100 (got 100.004)"},
      {"set_clip_speed", R"({"clip":103,"reversed":true})",
       "rejected: clip 103 is a generated clip; set_clip_speed only works on media clips (footage "
       "with a source file)"},
      {"set_speed_curve", R"({"clip":105,"preset":"hero"})",
       "SetSpeedCurve clip=105 curve=keyframed with_links"},
      {"set_speed_curve", R"({"clip":100})", "SetSpeedCurve clip=100 curve=none with_links"},
      {"set_speed_curve", R"({"clip":100,"preset":"warp"})",
       "rejected: unknown speed ramp preset 'warp'; choose one of: ramp_up, ramp_down, montage, "
       "hero, bullet"},
      {"set_speed_curve", R"({"clip":104})",
       "rejected: clip 104 is a generated clip; set_speed_curve only works on media clips (footage "
       "with a source "
       "file)"},
      {"set_clip_pitch", R"({"clip":100,"preserve_pitch":false})",
       "SetClipPitch clip=100 preserve=false"},
      {"set_clip_pitch", R"({"clip":103,"preserve_pitch":false})",
       "rejected: clip 103 is a generated clip; set_clip_pitch only works on media clips (footage "
       "with a source file)"},
      // sound
      {"set_clip_audio", R"({"clip":102,"fade_in":10})",
       "SetClipAudio clip=102 volume=none fade_in=300@30/1 fade_out=0@30/1"},
      {"set_clip_audio", R"({"clip":100,"volume":0.5,"fade_out":0.5})",
       "SetClipAudio clip=100 volume=0.5 fade_in=0@30/1 fade_out=15@30/1"},
      {"set_clip_audio", R"({"clip":102,"fade_in":10.0334})",
       "rejected: fade_in of 10.0334s is longer than clip 102 (10.000s)"},
      {"set_clip_audio", R"({"clip":102,"fade_out":-1})",
       "rejected: fade_out must not be negative (got -1s)"},
      {"set_clip_audio", R"({"clip":102,"volume":11})",
       "rejected: volume must be between 0 (mute) and 10 (got 11)"},
      {"set_clip_audio", R"({"clip":105,"volume":0.5})",
       "rejected: clip 105 is not on an audio lane; its audio plays through linked clip 106 \u2014 "
       "call "
       "set_clip_audio on clip 106 instead"},
      {"set_clip_audio", R"({"clip":103,"volume":0.5})",
       "rejected: clip 103 is a generated clip; set_clip_audio only works on media clips (footage "
       "with a source file)"},
      {"set_denoise", R"({"clip":102,"denoise":true})", "SetDenoise clip=102 denoise=true"},
      {"set_denoise", R"({"clip":105,"denoise":true})",
       "rejected: clip 105 is not on an audio lane; its audio plays through linked clip 106 \u2014 "
       "call set_denoise "
       "on clip 106 instead"},
      {"set_denoise", R"({"clip":104,"denoise":true})",
       "rejected: clip 104 is a generated clip; set_denoise only works on media clips (footage "
       "with a source file)"},
      {"duck", R"({"voice":[],"music":[102]})", "rejected: duck needs at least one voice clip id"},
      {"duck", R"({"voice":[100],"music":[]})", "rejected: duck needs at least one music clip id"},
      {"duck", R"({"voice":[100,999],"music":[998]})",
       "rejected: clip 999 does not exist; " + kClips},
      {"duck", R"({"voice":[100],"music":[102]})",
       "Duck voice=[100] music=[102] threshold=0.025 amount=0.66 attack=0.08 release=0.32"},
      {"duck", R"({"voice":[100],"music":[102],"amount":1,"attack":-0.0})",
       "Duck voice=[100] music=[102] threshold=0.025 amount=1 attack=-0 release=0.32"},
      {"duck", R"({"voice":[100],"music":[102],"amount":1.5})",
       "rejected: duck amount must be between 0 (no change) and 1 (silence)"},
      {"duck", R"({"voice":[100],"music":[102],"release":-1})",
       "rejected: duck attack/release must be non-negative seconds"},
      {"detect_beats", R"({"clip":102})", "DetectBeats clip=102"},
      {"detach_audio", R"({"clip":100})", "DetachAudio clip=100"},
      {"detach_audio", R"({"clip":102})",
       "rejected: clip 102 is not on a video track; detach_audio takes the sound out of a video "
       "clip"},
      {"detach_audio", R"({"clip":103})",
       "rejected: clip 103 is a generated clip; detach_audio only works on media clips (footage "
       "with a source file)"},
      {"detach_audio", R"({"clip":105})",
       "rejected: clip 105's sound already plays through linked audio clip 106"},
      {"detach_audio", R"({"clip":999})", "rejected: clip 999 does not exist; " + kClips},
      {"sync_by_sound", R"({"clips":[102,100]})", "SyncBySound clips=[102,100]"},
      {"sync_by_sound", R"({"clips":[100,105,106]})", "SyncBySound clips=[100,105,106]"},
      {"sync_by_sound", R"({"clips":[105,106]})",
       "rejected: sync_by_sound needs clips that are not all linked to each other"},
      {"sync_by_sound", R"({"clips":[100]})",
       "rejected: sync_by_sound needs at least two clip ids"},
      {"sync_by_sound", R"({"clips":[100,100]})", "rejected: clip 100 is named twice"},
      {"sync_by_sound", R"({"clips":[100,103]})",
       "rejected: clip 103 is a generated clip; sync_by_sound only works on media clips (footage "
       "with a source file)"},
      {"sync_by_sound", R"({"clips":[100,999]})", "rejected: clip 999 does not exist; " + kClips},
      {"detect_beats", R"({"clip":103})",
       "rejected: clip 103 is a generated clip; detect_beats only works on media clips (footage "
       "with a source file)"},
      // what the footage says
      {"remove_ranges", R"({"clip_id":100,"ranges":[{"start":2,"end":2.5},{"start":0.5,"end":1}]})",
       "CutSpans 100:[60-75,15-30] linkage=true"},
      // Word times inside frames: every frame their sound is heard in goes.
      {"remove_ranges", R"({"clip_id":100,"ranges":[{"start":2.02,"end":2.48}]})",
       "CutSpans 100:[60-75] linkage=true"},
      // A span over the cut to the next piece takes both parts; one that runs on into
      // empty time takes what there is, one across it into a clip is refused.
      {"remove_ranges", R"({"clip_id":100,"ranges":[{"start":2.5,"end":3.5}]})",
       "CutSpans 100:[75-90] 101:[90-105] linkage=true"},
      {"remove_ranges", R"({"clip_id":101,"ranges":[{"start":4.5,"end":6}]})",
       "CutSpans 101:[135-150] linkage=true"},
      {"remove_ranges", R"({"clip_id":101,"ranges":[{"start":4.5,"end":7}]})",
       "rejected: the range 4.5s to 7s runs across empty time on the track into clip 105: give "
       "clip 105 a range of its own"},
      {"remove_ranges", R"({"clip_id":103,"ranges":[{"start":0,"end":1}]})",
       "rejected: clip 103 is a generated clip; remove_ranges only works on media clips (footage "
       "with a source file)"},
      {"add_captions", R"({})",
       "rejected: no clip on the timeline has a transcript yet: call get_transcript on a clip with "
       "speech to have "
       "it transcribed first"},
      {"remove_pauses", R"({"margin":-1})",
       "rejected: margin must be at least 0 and less than half of min_pause (0.6s), so that "
       "something is cut "
       "(got -1)"},
      // timeline edits
      {"split_clip", R"({"clip":100,"at":1})", "SplitClip clip=100 at=30@30/1 with_links"},
      {"split_clip", R"({"clip":100,"at":0.0333333})", "SplitClip clip=100 at=1@30/1 with_links"},
      {"split_clip", R"({"clip":105,"at":7})", "SplitClip clip=105 at=210@30/1 with_links"},
      {"split_clip", R"({"clip":100,"at":0})",
       "rejected: split position 0.000s is not strictly inside clip 100 (0.000s to 3.000s)"},
      {"split_clip", R"({"clip":100,"at":3})",
       "rejected: split position 3.000s is not strictly inside clip 100 (0.000s to 3.000s)"},
      {"trim_clip", R"({"clip":101,"start":3,"duration":1.5})",
       "TrimClip clip=101 range=90@30/1+45@30/1"},
      {"roll_edit", R"({"clip":100,"at":2})", "RollEdit left=100 right=101 at=60@30/1"},
      {"roll_edit", R"({"clip":100,"at":5})",
       "rejected: cut position 5.000s is not strictly inside clip 100 and clip 101 (0.000s to "
       "5.000s)"},
      {"roll_edit", R"({"clip":101,"at":4})",
       "rejected: no clip starts where clip 101 ends on its track; roll_edit moves the cut between "
       "two "
       "touching clips"},
      {"slip_clip", R"({"clip":101,"offset":-0.5})",
       "SlipClip clip=101 offset=-15@30/1 text_follows with_links"},
      {"slip_clip", R"({"clip":103,"offset":1})",
       "rejected: clip 103 is a generated clip; slip_clip only works on media clips"},
      {"slide_clip", R"({"clip":101,"start":3.5})",
       "SlideClip clip=101 start=105@30/1 text_follows with_links"},
      {"slide_clip", R"({"clip":101,"start":-1})",
       "rejected: start must not be negative (got -1s)"},
      {"trim_clip", R"({"clip":101,"start":-1,"duration":1})",
       "rejected: start must not be negative (got -1s)"},
      {"move_clip", R"({"clip":100,"to_track":10,"start":20})",
       "MoveClip clip=100 to_track=10 start=600@30/1"},
      {"move_clip", R"({"clip":100,"to_track":13,"start":20})",
       "rejected: clip 100 cannot live on track 13 (sticker lane)"},
      {"move_clip", R"({"clip":100,"to_track":11,"start":-1})",
       "rejected: start must not be negative (got -1s)"},
      {"move_clip", R"({"clip":100,"to_track":99,"start":1})",
       "rejected: track 99 does not exist; " + kTracks},
      {"remove_clip", R"({"clip":104})", "RemoveClip clip=104"},
      {"remove_clip", R"({"clip":999})", "rejected: clip 999 does not exist; " + kClips},
      {"remove_track", R"({"track":12})", "RemoveTrack track=12"},
      {"set_track_enabled", R"({"track":11,"enabled":false})", "SetTrackEnabled track=11 false"},
      {"set_track_muted", R"({"track":11,"muted":true})", "SetTrackMuted track=11 true"},
      {"set_track_locked", R"({"track":13,"locked":true})", "SetTrackLocked track=13 true"},
      {"set_track_locked", R"({"track":14,"locked":true})",
       "rejected: track 14 does not exist; " + kTracks},
      {"ripple_delete", R"({"clip":101})", "RippleDelete clip=101 with_links"},
      // 105's sound 106 goes with it, and 105 with its sound 106.
      {"ripple_delete", R"({"clip":105})", "RippleDelete clip=105 with_links"},
      {"ripple_delete", R"({"clip":106})", "RippleDelete clip=106 with_links"},
      {"shift_clips", R"({"track":11,"from":1,"delta":0.02})",
       "ShiftClips track=11 from=30@30/1 delta=1@30/1"},
      {"shift_clips", R"({"track":11,"from":6,"delta":-0.5})",
       "ShiftClips track=11 from=180@30/1 delta=-15@30/1"},
      {"shift_clips", R"({"track":11,"from":1,"delta":0.01})",
       "rejected: delta of +0.0100s rounds to zero frames at the timeline rate; nothing would "
       "move"},
      {"shift_clips", R"({"track":11,"from":1,"delta":-0.01})",
       "rejected: delta of -0.0100s rounds to zero frames at the timeline rate; nothing would "
       "move"},
      {"shift_clips", R"({"track":11,"from":-1,"delta":1})",
       "rejected: from must not be negative (got -1s)"},
      // shift_forward: 105 moves from 6 s on and takes its linked sound 106 along.
      {"shift_forward", R"({"from":6,"delta":1})", "ShiftForward from=180@30/1 delta=30@30/1"},
      {"shift_forward", R"({"from":1,"delta":1})", "ShiftForward from=30@30/1 delta=30@30/1"},
      {"shift_forward", R"({"from":1,"delta":-1.5})",
       "rejected: clip 106 would move to 8.500s and overlap clip 102 on track 10, which does not "
       "move "
       "(0.000s to 10.000s)"},
      {"shift_forward", R"({"from":0,"delta":-0.5})",
       "rejected: clip 102 would start at -0.500s, before the timeline's start"},
      {"shift_forward", R"({"from":12,"delta":1})",
       "rejected: no clip starts at or after 12.000s on any track; nothing would move"},
      {"shift_forward", R"({"from":1,"delta":0.01})",
       "rejected: delta of +0.0100s rounds to zero frames at the timeline rate; nothing would "
       "move"},
      {"shift_forward", R"({"from":-1,"delta":1})",
       "rejected: from must not be negative (got -1s)"},
      {"ripple_insert", R"({"track":11,"media":1,"source_start":0,"source_duration":1,"at":3})",
       "RippleInsert track=11 media=1 source=0@30/1+30@30/1 at=90@30/1"},
      {"ripple_insert", R"({"track":11,"media":1,"source_start":0,"source_duration":1,"at":-1})",
       "rejected: at must not be negative (got -1s)"},
      {"ripple_insert", R"({"track":13,"media":1,"source_start":0,"source_duration":1,"at":0})",
       "rejected: track 13 is a sticker lane; media clips need a video or audio track"},
      {"insert_clip", R"({"track":11,"media":1,"source_start":1,"source_duration":1,"at":2})",
       "PlaceSource insert track=11 media=1 source=30@30/1+30@30/1 at=60@30/1"},
      {"overwrite_clip", R"({"track":10,"media":1,"source_start":0,"source_duration":0.5,"at":1})",
       "PlaceSource overwrite track=10 media=1 source=0@30/1+15@30/1 at=30@30/1"},
      {"insert_clip", R"({"track":13,"media":1,"source_start":0,"source_duration":1,"at":0})",
       "rejected: track 13 is a sticker lane; media clips need a video or audio track"},
      {"overwrite_clip", R"({"track":11,"media":1,"source_start":0,"source_duration":1,"at":-1})",
       "rejected: at must not be negative (got -1s)"},
      {"link_clips", R"({"clips":[100,102]})", "LinkClips [100,102]"},
      // Duplicates are passed on; the engine's undo of such a list is its own concern.
      {"link_clips", R"({"clips":[100,102,100]})", "LinkClips [100,102,100]", false},
      {"link_clips", R"({"clips":[100]})", "rejected: link_clips needs at least two clip ids"},
      {"link_clips", R"({"clips":[100,998,999]})", "rejected: clip 998 does not exist; " + kClips},
      // markers and canvas
      {"add_marker", R"({"at":3,"name":"Drop","color":"red"})",
       "AddMarker at=90@30/1 name='Drop' color=red"},
      {"add_marker", R"({"at":1})", "AddMarker at=30@30/1 name='' color=none"},
      {"add_marker", R"({"at":-1})", "rejected: at must not be negative (got -1s)"},
      // One marker to a frame, as M puts them.
      {"add_marker", R"({"at":2.01,"name":"Drop"})",
       "rejected: marker 50 'Intro' is already at 2.000s and a frame holds one marker; change it "
       "with set_marker, or pick another time"},
      {"remove_marker", R"({"marker":50})", "RemoveMarker marker=50"},
      {"remove_marker", R"({"marker":51})",
       "rejected: marker 51 does not exist; markers on the timeline: 50"},
      {"set_marker", R"({"marker":50})", "SetMarker marker=50 at=60@30/1 name='Intro' color=teal"},
      {"set_marker", R"({"marker":50,"at":1,"color":"green"})",
       "SetMarker marker=50 at=30@30/1 name='Intro' color=green"},
      {"set_marker", R"({"marker":50,"at":-1})", "rejected: at must not be negative (got -1s)"},
      {"set_marker", R"({"marker":50,"at":2,"name":"Start"})",
       "SetMarker marker=50 at=60@30/1 name='Start' color=teal"},
      {"set_canvas", R"({})", "SetCanvas aspect=auto background=0,0,0"},
      {"set_canvas", R"({"aspect":"9:16","background":[255,255,255]})",
       "SetCanvas aspect=9:16 background=255,255,255"},
  };
  return table;
}

TEST(ValidateEdit, ToolCallsLowerOrRefuseExactly) {
  const models::Project project = demo_project();
  for (const Case& c : cases()) {
    EXPECT_EQ(run(c, project), c.expected) << c.tool << " " << c.args;
  }
}

TEST(ValidateEdit, EveryToolIsCovered) {
  std::vector<std::string> seen;
  for (const Case& c : cases()) seen.emplace_back(c.tool);
  for (std::string_view name : wire::TOOL_NAMES) {
    EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name;
  }
}

TEST(ValidateEdit, ValidationNeverChangesTheProject) {
  const models::Project before = demo_project();
  models::Project project = before;
  for (const Case& c : cases()) (void)run(c, project);
  EXPECT_EQ(project, before);
}

// A locked track keeps its clips, so a shift that would move one of them is refused
// rather than leaving that track behind.
TEST(ValidateEdit, ShiftForwardRefusesToMoveALockedTracksClips) {
  models::Project project = demo_project();
  project.timeline.track_mut(models::TrackId{10})->locked = true;
  EXPECT_EQ(outcome(wire::ShiftForward{6, 1}, project),
            "rejected: track 10 is locked and its clip 106 would move; unlock it with set_track_locked first");
  // A locked track none of whose clips would move does not stand in the way.
  project.timeline.track_mut(models::TrackId{10})->locked = false;
  project.timeline.track_mut(models::TrackId{12})->locked = true;
  EXPECT_EQ(outcome(wire::ShiftForward{6, 1}, project), "ShiftForward from=180@30/1 delta=30@30/1");
}

// A retime whose clips reach the main lane moves the clips after it with the
// magnet on, as the window's does, and leaves them where they are with it
// off or off the lane; with the magnet on, a later clip's sound on a locked
// track refuses it, as that sound cannot move.
TEST(ValidateEdit, ARetimeReachingTheMainLaneFollowsTheMagnet) {
  using models::LaterClips;
  const struct {
    const char* tool;
    const char* args;
    bool magnet;
    LaterClips later;
  } table[] = {
      {"set_clip_speed", R"({"clip":100,"speed":2})", true, LaterClips::Follow},
      {"set_clip_speed", R"({"clip":100,"speed":2})", false, LaterClips::Stay},
      {"set_speed_curve", R"({"clip":100,"preset":"hero"})", true, LaterClips::Follow},
      {"set_speed_curve", R"({"clip":100})", false, LaterClips::Stay},
      // The sound of the lane's clip 105.
      {"set_clip_speed", R"({"clip":106,"speed":2})", true, LaterClips::Follow},
      // Music linked to nothing on the lane.
      {"set_clip_speed", R"({"clip":102,"speed":2})", true, LaterClips::Stay},
  };
  const models::Project project = demo_project();
  for (const auto& c : table) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.args + (c.magnet ? " magnet on" : " magnet off"));
    auto edit = wire::parse_tool_call(c.tool, nlohmann::json::parse(c.args));
    ASSERT_TRUE(edit) << edit.error();
    auto action = validate_edit(*edit, project, {c.magnet});
    ASSERT_TRUE(action) << action.error();
    std::visit(
        [&](const auto& a) {
          if constexpr (requires { a.later; }) {
            EXPECT_EQ(a.later, c.later);
          } else {
            ADD_FAILURE() << action_text(*action);
          }
        },
        *action);
  }

  models::Project locked = demo_project();
  locked.timeline.track_mut(models::TrackId{10})->locked = true;
  const wire::WireEdit faster{wire::SetClipSpeed{100, 2.0, std::nullopt}};
  const auto refused = validate_edit(faster, locked, {true});
  ASSERT_FALSE(refused);
  EXPECT_EQ(
      refused.error(),
      "a linked sound is on track 10, which is locked; unlock it with set_track_locked first");
  EXPECT_TRUE(validate_edit(faster, locked, {false}));
}

// Nothing on a locked track changes, whoever asks: every tool that changes a clip, a
// key or what a track holds is refused while its track is locked, in words the model
// can act on, and the same call is taken (or refused for another reason) once the
// track is unlocked.
TEST(ValidateEdit, EveryEditOfALockedTracksContentsIsRefused) {
  struct LockedCase {
    const char* tool;
    const char* args;
    std::uint64_t locked;
    // Empty: "track {locked} is locked; unlock it with set_track_locked first".
    std::string refusal = {};
  };
  const std::string sound_locked =
      "a linked sound is on track 10, which is locked; unlock it with set_track_locked first";
  const LockedCase table[] = {
      {"add_clip", R"({"track":11,"media":1,"source_start":1,"source_duration":2,"start":10})", 11},
      {"add_generated",
       R"({"track":12,"generator":{"type":"text","content":"Hi"},"start":5,"duration":1})", 12},
      {"set_generator", R"({"clip":103,"generator":{"type":"text","content":"Bye"}})", 12},
      {"set_clip_transform", R"({"clip":103,"scale":1.5})", 12},
      {"set_clip_crop", R"({"clip":100,"right":0.5})", 11},
      {"add_effect", R"({"clip":100,"effect":"glow"})", 11},
      {"remove_effect", R"({"clip":101,"index":1})", 11},
      {"set_effect_param", R"({"clip":101,"index":0,"param":"threshold","value":1})", 11},
      {"add_transition", R"({"clip":100,"transition":"dip_to_black"})", 11},
      {"remove_transition", R"({"clip":100})", 11},
      {"set_transition", R"({"clip":100,"seconds":0.5})", 11},
      {"set_param_keyframe", R"({"clip":100,"param":"scale","at":0,"value":2})", 11},
      {"remove_param_keyframe", R"({"clip":101,"param":"rotation","at":4})", 11},
      {"set_param_constant", R"({"clip":100,"param":"volume","value":0.5})", 11},
      {"set_clip_speed", R"({"clip":105,"speed":0.125})", 11},
      {"set_speed_curve", R"({"clip":105,"preset":"hero"})", 11},
      {"set_clip_speed", R"({"clip":105,"speed":2})", 10, sound_locked},
      {"set_speed_curve", R"({"clip":105,"preset":"hero"})", 10, sound_locked},
      {"set_clip_pitch", R"({"clip":100,"preserve_pitch":false})", 11},
      {"set_clip_audio", R"({"clip":102,"fade_in":1})", 10},
      {"set_denoise", R"({"clip":102,"denoise":true})", 10},
      {"duck", R"({"voice":[100],"music":[102]})", 10},
      {"detect_beats", R"({"clip":102})", 10},
      {"detach_audio", R"({"clip":100})", 11},
      {"sync_by_sound", R"({"clips":[102,100]})", 11},
      {"sync_by_sound", R"({"clips":[100,105]})", 10, sound_locked},
      {"split_clip", R"({"clip":100,"at":1})", 11},
      {"split_clip", R"({"clip":105,"at":7})", 10, sound_locked},
      {"trim_clip", R"({"clip":101,"start":3,"duration":1.5})", 11},
      {"move_clip", R"({"clip":100,"to_track":10,"start":20})", 11},
      {"move_clip", R"({"clip":100,"to_track":10,"start":20})", 10},
      {"remove_clip", R"({"clip":104})", 13},
      {"remove_track", R"({"track":12})", 12},
      {"ripple_delete", R"({"clip":101})", 11},
      {"ripple_delete", R"({"clip":101})", 10, sound_locked},
      {"ripple_delete", R"({"clip":105})", 10, sound_locked},
      {"ripple_delete", R"({"clip":106})", 11,
       "a linked clip is on track 11, which is locked; unlock it with set_track_locked first"},
      {"shift_clips", R"({"track":11,"from":1,"delta":0.5})", 11},
      {"shift_forward", R"({"from":6,"delta":1})", 11,
       "track 11 is locked and its clip 105 would move; unlock it with set_track_locked first"},
      {"ripple_insert", R"({"track":11,"media":1,"source_start":0,"source_duration":1,"at":3})",
       11},
      {"insert_clip", R"({"track":11,"media":1,"source_start":1,"source_duration":1,"at":2})", 11},
      {"overwrite_clip", R"({"track":10,"media":1,"source_start":0,"source_duration":0.5,"at":1})",
       10},
      {"link_clips", R"({"clips":[100,102]})", 10},
      {"roll_edit", R"({"clip":100,"at":2})", 11},
      {"slip_clip", R"({"clip":101,"offset":-0.5})", 11},
      {"slip_clip", R"({"clip":105,"offset":-0.5})", 10, sound_locked},
      {"slide_clip", R"({"clip":101,"start":3.5})", 11},
      {"slide_clip", R"({"clip":105,"start":6})", 10, sound_locked},
      {"remove_ranges", R"({"clip_id":105,"ranges":[{"start":6.8,"end":7.2}]})", 11},
      {"remove_ranges", R"({"clip_id":105,"ranges":[{"start":6.8,"end":7.2}]})", 10, sound_locked},
      {"remove_pauses", R"({"clip_ids":[102]})", 10},
  };
  // The tools that change no clip, key or track's contents (captions go on a free
  // unlocked text track, or a new one).
  const std::vector<std::string_view> leave_contents = {
      "add_track",     "set_track_enabled", "set_track_muted", "set_track_locked", "add_marker",
      "remove_marker", "set_marker",        "set_canvas",      "add_captions"};
  models::Project project = demo_project();
  for (const LockedCase& c : table) {
    SCOPED_TRACE(std::string(c.tool) + " " + c.args + " with track " + std::to_string(c.locked) +
                 " locked");
    const std::string refusal =
        "rejected: " + (c.refusal.empty() ? "track " + std::to_string(c.locked) +
                                                " is locked; unlock it with set_track_locked first"
                                          : c.refusal);
    EXPECT_NE(run({c.tool, c.args, ""}, project), refusal);
    project.timeline.track_mut(models::TrackId{c.locked})->locked = true;
    EXPECT_EQ(run({c.tool, c.args, ""}, project), refusal);
    project.timeline.track_mut(models::TrackId{c.locked})->locked = false;
  }
  // A picture whose sound plays through a linked clip points at that clip first.
  project.timeline.track_mut(models::TrackId{11})->locked = true;
  EXPECT_EQ(run({"set_clip_audio", R"({"clip":105,"volume":0.5})", ""}, project),
            "rejected: clip 105 is not on an audio lane; its audio plays through linked clip 106 "
            "\u2014 call set_clip_audio on clip 106 instead");
  project.timeline.track_mut(models::TrackId{11})->locked = false;
  // Over the whole timeline, the pauses of locked tracks' clips and of those linked to
  // one are kept.
  for (const std::uint64_t track : {10, 11})
    project.timeline.track_mut(models::TrackId{track})->locked = true;
  EXPECT_EQ(run({"remove_pauses", "{}", ""}, project),
            "rejected: no clip of an unlocked track plays sound");
  for (std::string_view name : wire::TOOL_NAMES) {
    const bool locked_row =
        std::ranges::any_of(table, [&](const LockedCase& c) { return c.tool == name; });
    EXPECT_NE(locked_row, std::ranges::find(leave_contents, name) != leave_contents.end())
        << name << " is to be in exactly one of the lists";
  }
}

// Values JSON cannot carry (NaN, infinities) reach validation through the records.
TEST(ValidateEdit, NonFiniteNumbersAreRefused) {
  const models::Project project = demo_project();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const wire::WireGenerator text{wire::WireGenerator::Text{"Hi"}};
  struct RecordCase {
    wire::WireEdit edit;
    std::string expected;
  };
  const std::vector<RecordCase> table = {
      {wire::AddGenerated{12, text, nan, 1}, "rejected: start must be a finite number"},
      {wire::AddGenerated{12, text, 1, nan}, "rejected: duration must be a finite number"},
      {wire::AddGenerated{12, text, 1, inf}, "rejected: duration must be a finite number"},
      {wire::SplitClip{100, -inf}, "rejected: at must be a finite number"},
      {wire::SetTransition{100, nan}, "rejected: transition duration must be positive (got NaNs)"},
      {wire::SetTransition{100, inf}, "rejected: transition duration must be positive (got infs)"},
      {wire::SetClipSpeed{100, nan, std::nullopt},
       "rejected: speed must be between 0.05 and 100 (got NaN)"},
      {wire::SetClipAudio{102, inf, std::nullopt, std::nullopt},
       "rejected: volume must be between 0 (mute) and 10 (got inf)"},
      {wire::SetEffectParam{101, 0, "threshold", nan},
       "rejected: threshold must be between 0 and 1 (got NaN)"},
      {wire::SetClipCrop{100, nan, {}, {}, {}, {}, {}},
       "rejected: left must be a fraction between 0 and 1 (got NaN)"},
      {wire::Duck{{100}, {102}, nan, {}, {}},
       "rejected: duck amount must be between 0 (no change) and 1 (silence)"},
      {wire::Duck{{100}, {102}, {}, {}, inf},
       "rejected: duck attack/release must be non-negative seconds"},
      {wire::MoveClip{100, 11, nan}, "rejected: start must be a finite number"},
      {wire::ShiftClips{11, 0, 3.1e14}, "rejected: delta of 310000000000000s is out of range"},
      {wire::SetClipTransform{103, {}, {}, {}, {}, {}, {}, nan},
       "rejected: invalid transform: non-finite component"},
      {wire::SetClipTransform{103, 1e300, {}, {}, {}, {}, {}, {}},
       "rejected: invalid transform: non-finite component"},
  };
  for (const auto& c : table) EXPECT_EQ(outcome(c.edit, project), c.expected) << c.expected;
}

TEST(ValidateEdit, LookupListsAtMost32IdsAndCountsTheRest) {
  models::Project project = models::Project::new_("Many", {30, 1});
  models::Track track;
  track.id = models::TrackId{1};
  track.kind = models::TrackKind::Sticker;
  project.timeline.add_track(track);
  for (std::uint64_t id = 40; id >= 1; --id) {
    models::Clip clip;
    clip.id = models::ClipId{id};
    clip.content = models::Generator{models::Generator::SolidColor{}};
    clip.timeline = {{static_cast<std::int64_t>(id) * 10, {30, 1}}, {10, {30, 1}}};
    ASSERT_TRUE(project.timeline.place_clip(models::TrackId{1}, clip));
  }
  std::string listed;
  for (int id = 1; id <= 32; ++id) listed += (id > 1 ? ", " : "") + std::to_string(id);
  EXPECT_EQ(
      outcome(wire::RemoveClip{999}, project),
      "rejected: clip 999 does not exist; clips on the timeline: " + listed + " (and 8 more)");
  EXPECT_EQ(outcome(wire::RemoveMarker{3}, project),
            "rejected: marker 3 does not exist; markers on the timeline: none");
}

// A media clip that sits on a lane without sound (only a damaged file can put it there)
// and has no linked audio clip: nothing audible.
TEST(ValidateEdit, ClipWithoutSoundOrCompanionHasNothingAudible) {
  models::Project project = demo_project();
  models::Clip stray;
  stray.id = models::ClipId{300};
  stray.content = models::ClipSource::Media{models::MediaId{1}, {{0, {30, 1}}, {30, {30, 1}}}};
  stray.timeline = {{500, {30, 1}}, {30, {30, 1}}};
  project.timeline.track_mut(models::TrackId{12})->clips.emplace(stray.id, stray);
  project.timeline.clip_index.emplace(stray.id, models::TrackId{12});
  EXPECT_EQ(outcome(wire::SetClipAudio{300, 0.5, {}, {}}, project),
            "rejected: clip 300 is not on an audio lane and has no linked audio companion; there "
            "is nothing "
            "audible to adjust");
  EXPECT_EQ(outcome(wire::SetDenoise{300, true}, project),
            "rejected: clip 300 is not on an audio lane and has no linked audio companion; there "
            "is nothing "
            "audible to clean");
}

TEST(ValidateEdit, AbsentArgumentsTakeTheCurrentValues) {
  models::Project project = demo_project();
  models::Clip& clip = *project.timeline.clip_mut(models::ClipId{100});
  clip.crop = {0.1f, 0.2f, 0.5f, 0.6f};
  clip.flip_v = true;
  clip.fade_in = 12;
  clip.speed = {3, 2};
  clip.reversed = true;
  clip.transform.set_all_constant({{0.1f, 0.2f}, {0.5f, 0.5f}, 2.0f, 45.0f, 0.5f});
  project.timeline.canvas = {models::CanvasAspect::Square, {9, 8, 7}};
  EXPECT_EQ(outcome(wire::SetClipCrop{100, {}, {}, {}, 0.1, {}, {}}, project),
            "SetClipCrop clip=100 crop=[0.1, 0.2, 0.5, 0.7] flip_h=false flip_v=true");
  EXPECT_EQ(outcome(wire::SetClipAudio{100, {}, {}, 1}, project),
            "SetClipAudio clip=100 volume=none fade_in=12@30/1 fade_out=30@30/1");
  EXPECT_EQ(outcome(wire::SetClipSpeed{100, {}, {}}, project),
            "SetClipSpeed clip=100 speed=3/2 reversed=true with_links");
  EXPECT_EQ(outcome(wire::SetClipTransform{100, {}, {}, {}, {}, {}, {}, 1.0}, project),
            "SetClipTransform clip=100 pos=[0.1, 0.2] anchor=[0.5, 0.5] scale=2 rot=45 opacity=1 "
            "at=none");
  EXPECT_EQ(outcome(wire::SetCanvas{wire::WireCanvasAspect::Ratio21x9, {}}, project),
            "SetCanvas aspect=21:9 background=9,8,7");
}

// Duck and beat detection decode the clips' sound, which the demo's media files (which
// do not exist) cannot give; their lowering is checked by the table alone.
bool needs_media_files(const Case& c) {
  return std::string_view(c.tool) == "duck" || std::string_view(c.tool) == "detect_beats" ||
         std::string_view(c.tool) == "sync_by_sound";
}

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    cache_dir_ = std::filesystem::temp_directory_path() /
                 ("tarvane-validate-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    engine::EngineConfig config;
    config.cache_dir = cache_dir_;
    config.cache_max_bytes = 16ull << 20;
    auto made = engine::Engine::new_(config);
    ASSERT_TRUE(made.has_value()) << made.error().message;
    engine_ = std::move(*made);
  }
  void TearDown() override {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(cache_dir_, ec);
  }

  // Validates a tool call against the engine's project and applies it.
  engine::Outcome apply(const char* tool, const std::string& args) {
    auto edit = wire::parse_tool_call(tool, nlohmann::json::parse(args));
    EXPECT_TRUE(edit.has_value()) << tool;
    auto action = validate_edit(*edit, engine_->project());
    EXPECT_TRUE(action.has_value()) << tool << ": " << action.error();
    auto outcome = engine_->apply(std::move(*action));
    EXPECT_TRUE(outcome.has_value()) << tool;
    return *outcome;
  }

  std::filesystem::path cache_dir_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(EngineFixture, EveryAcceptedEditAppliesAndUndoes) {
  const models::Project demo = demo_project();
  for (const Case& c : cases()) {
    if (c.expected.starts_with("rejected: ") || needs_media_files(c) || !c.applies) continue;
    engine_->replace_project(demo);
    auto edit = wire::parse_tool_call(c.tool, nlohmann::json::parse(c.args));
    ASSERT_TRUE(edit.has_value()) << c.tool;
    auto action = validate_edit(*edit, engine_->project());
    ASSERT_TRUE(action.has_value()) << c.tool << " " << c.args;
    // No edit of the model ever becomes a project command (save, open, import, ...).
    EXPECT_FALSE(std::holds_alternative<engine::act::Project>(*action)) << c.tool;
    auto applied = engine_->apply(std::move(*action));
    if (!applied) {
      ADD_FAILURE() << c.tool << " " << c.args << ": " << applied.error().message();
      continue;
    }
    EXPECT_TRUE(engine_->undo()) << c.tool;
    EXPECT_EQ(engine_->project(), demo) << c.tool << " " << c.args << " did not undo";
  }
}

// What a help text promises the model is what the sandbox then does: the call
// the promise rules out is refused, by validation or by the engine.
TEST_F(EngineFixture, HelpTextsPromiseWhatTheSandboxDoes) {
  struct Case {
    const char* help_tool;
    const char* field;    // empty: the tool's own description
    const char* promise;  // words of that help text
    const char* tool;     // a call the promise rules out
    const char* args;
  };
  const Case cases[] = {
      {"set_clip_transform", "", "Rejected for clips on audio tracks.", "set_clip_transform",
       R"({"clip":102,"opacity":0.5})"},
      {"set_clip_crop", "", "Rejected for clips on audio tracks.", "set_clip_crop",
       R"({"clip":102,"top":0.1})"},
      {"add_effect", "", "Rejected for clips on audio tracks.", "add_effect",
       R"({"clip":102,"effect":"glow"})"},
      {"set_effect_param", "value", "(must lie within the parameter's catalog range)",
       "set_effect_param", R"({"clip":101,"index":0,"param":"intensity","value":4.5})"},
      {"set_effect_param", "", "Effect parameters cannot be\nkeyframed.", "set_param_keyframe",
       R"({"clip":101,"param":"intensity","at":1,"value":2})"},
  };
  const auto tools = wire::tool_catalog();
  for (const Case& c : cases) {
    const auto spec = std::find_if(tools.begin(), tools.end(),
                                   [&](const wire::ToolSpec& t) { return t.name == c.help_tool; });
    ASSERT_NE(spec, tools.end()) << c.help_tool;
    const nlohmann::json& help = *c.field == '\0'
                                     ? spec->parameters["description"]
                                     : spec->parameters["properties"][c.field]["description"];
    EXPECT_NE(help.get<std::string>().find(c.promise), std::string::npos)
        << c.help_tool << " " << c.field << ": " << help;

    engine_->replace_project(demo_project());
    auto edit = wire::parse_tool_call(c.tool, nlohmann::json::parse(c.args));
    if (!edit) continue;  // refused as it is read
    auto action = validate_edit(*edit, engine_->project());
    if (!action) continue;
    EXPECT_FALSE(engine_->apply(std::move(*action)).has_value()) << c.tool << " " << c.args;
  }
}

// A plan as the assistant builds one: each step is validated against the project the
// previous steps left, ids created by one step are used by the next, and the whole plan
// rolls back as one group.
TEST_F(EngineFixture, PlanStepsBuildOnEachOtherAndRollBack) {
  const models::Project demo = demo_project();
  engine_->replace_project(demo);
  engine_->begin_history_group();
  const engine::Outcome track = apply("add_track", R"({"kind":"text","name":"Captions"})");
  ASSERT_NE(track.change(), nullptr);
  const std::uint64_t track_id = track.change()->id;
  const engine::Outcome title =
      apply("add_generated",
            R"({"track":)" + std::to_string(track_id) +
                R"(,"generator":{"type":"text","content":"Hi"},"start":1,"duration":2})");
  ASSERT_NE(title.change(), nullptr);
  const std::uint64_t clip_id = title.change()->id;
  apply("set_clip_transform", R"({"clip":)" + std::to_string(clip_id) + R"(,"opacity":0.5})");
  apply("split_clip", R"({"clip":)" + std::to_string(clip_id) + R"(,"at":2})");
  apply("set_canvas", R"({"aspect":"1:1"})");

  const models::Clip* clip = engine_->project().clip(models::ClipId{clip_id});
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->timeline, (models::TimeRange{{30, {30, 1}}, {30, {30, 1}}}));
  EXPECT_EQ(clip->transform.sample_at_tick(0).opacity, 0.5f);
  EXPECT_EQ(engine_->project().timeline.canvas.aspect, models::CanvasAspect::Square);

  // A refused step leaves the project as the earlier steps made it.
  const models::Project before_refusal = engine_->project();
  EXPECT_FALSE(validate_edit(wire::SplitClip{clip_id, 0.5}, engine_->project()).has_value());
  EXPECT_EQ(engine_->project(), before_refusal);

  engine_->rollback_history_group();
  EXPECT_EQ(engine_->project(), demo);
}

}  // namespace
}  // namespace tarvane::ai::validate
