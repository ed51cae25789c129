#pragma once
// The command callbacks of InspectorState, EffectsState and KeyframeState:
// each turns its arguments into at most one preview command and sends it
// without waiting. None reads the project or keeps state; a send that fails
// because the preview worker is gone is dropped without a word.

#include <cstdint>
#include <string>

#include <QVariant>

#include "globals/globals.hpp"
#include "shell/command_sender.hpp"

namespace tarvane::shell {

// Installs every command handler of the three globals; each captures its
// own share of `sender`.
void install_inspector_handlers(globals::Globals& globals, CommandSenderPtr sender);

// The speed-ramp senders: they queue what the worker's command builders give
// (a preset's ramp, a ramp point) and nothing when the builder refuses.
void send_set_speed_curve(CommandSender& sender, std::string clip_id, std::string preset);
void send_set_speed_curve_point(CommandSender& sender, std::string clip_id, std::int32_t index,
                                float value);

}  // namespace tarvane::shell
