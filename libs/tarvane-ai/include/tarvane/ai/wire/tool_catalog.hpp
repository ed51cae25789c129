#pragma once
// The fixed set of tools offered to the language model: 49 edit tools, each bound to one
// argument record and one WireEdit alternative, plus the read-only describe_project.

#include <array>
#include <string_view>
#include <vector>

#include "tarvane/ai/wire/tool_spec.hpp"
#include "tarvane/ai/wire/wire_edit.hpp"

namespace tarvane::ai::wire {

// The 49 edit-tool names in catalogue order (the order of WireEdit's alternatives).
// describe_project is not among them.
inline constexpr std::array<std::string_view, kEditToolCount> TOOL_NAMES = {"add_track",
                                                                            "add_clip",
                                                                            "add_generated",
                                                                            "set_generator",
                                                                            "set_clip_transform",
                                                                            "set_clip_crop",
                                                                            "add_effect",
                                                                            "remove_effect",
                                                                            "set_effect_param",
                                                                            "add_transition",
                                                                            "remove_transition",
                                                                            "set_transition",
                                                                            "set_param_keyframe",
                                                                            "remove_param_keyframe",
                                                                            "set_param_constant",
                                                                            "set_clip_speed",
                                                                            "set_speed_curve",
                                                                            "set_clip_pitch",
                                                                            "set_clip_audio",
                                                                            "set_denoise",
                                                                            "duck",
                                                                            "detect_beats",
                                                                            "split_clip",
                                                                            "trim_clip",
                                                                            "move_clip",
                                                                            "remove_clip",
                                                                            "remove_track",
                                                                            "set_track_enabled",
                                                                            "set_track_muted",
                                                                            "set_track_locked",
                                                                            "ripple_delete",
                                                                            "shift_clips",
                                                                            "ripple_insert",
                                                                            "link_clips",
                                                                            "add_marker",
                                                                            "remove_marker",
                                                                            "set_marker",
                                                                            "set_canvas",
                                                                            "detach_audio",
                                                                            "sync_by_sound",
                                                                            "insert_clip",
                                                                            "overwrite_clip",
                                                                            "roll_edit",
                                                                            "slip_clip",
                                                                            "slide_clip",
                                                                            "shift_forward",
                                                                            "remove_ranges",
                                                                            "add_captions",
                                                                            "remove_pauses"};

// The 49 edit tools in catalogue order, with their schemas built afresh. No state.
[[nodiscard]] std::vector<ToolSpec> tool_catalog();

// describe_project: parameters {"properties": {}, "type": "object"}. The agent loop
// appends it as the 43rd tool and answers its calls itself.
[[nodiscard]] ToolSpec describe_project_tool();

// get_shots {clip_id}: a video clip's shots in full. split_at_shots {clip_id}: split
// clips at every shot change inside it. The agent loop offers both after
// describe_project and answers them itself (a split at shots as split_clip edits).
[[nodiscard]] ToolSpec get_shots_tool();
[[nodiscard]] ToolSpec split_at_shots_tool();
// look_at {clip_id, time}: the picture the clip shows there, in the next message
// (refused when the configured model takes no pictures).
[[nodiscard]] ToolSpec look_at_tool();
// get_transcript {clip_id, start?, end?}: the words a clip plays there, in
// timeline seconds; the agent loop answers it (having the clip's file
// transcribed first when it has no transcript).
[[nodiscard]] ToolSpec get_transcript_tool();

}  // namespace tarvane::ai::wire
