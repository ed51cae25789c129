#pragma once
// The editing callbacks of EditorState, TimelineState and CanvasState: each
// turns its arguments into one preview command and sends it without waiting.
// Ids travel as the user interface's texts, unchanged; frames widen to ticks
// by sign extension. Checking either is the preview worker's business.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "globals/globals.hpp"
#include "shell/command_sender.hpp"
#include "tarvane/models/generator.hpp"

namespace tarvane::shell {

// Moves the playback clock to a frame while playback is stopped (a short
// audio scrub there). Empty when the session has no playback clock.
using ClockSeek = std::function<void(std::int64_t frame)>;

// Installs the handlers of the editing callbacks: every EditorState callback
// that sends an edit, preview, undo or redo command (the dialog and session
// ones are install_project_file_handlers'), TimelineState's add_marker and
// remove_marker, and CanvasState's apply_canvas_settings.
void install_editor_handlers(globals::Globals& globals, CommandSenderPtr sender,
                             ClockSeek clock_seek = {});

// The generator a library tile's key stands for: "text", "solid", "rect" or
// "ellipse", compared exactly; nothing for any other key.
[[nodiscard]] std::optional<models::Generator> generator_for_key(std::string_view key);

}  // namespace tarvane::shell
