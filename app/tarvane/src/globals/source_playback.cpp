// The transport of the player's source: the media item shown alone plays
// from its own playhead to its last frame, at its own speed, heard through
// the same output and clock as the timeline (the preview worker hands the
// mixer the source's sound while it is shown). The timeline's playhead
// stays where it is; TimelineState.playing says that something plays.

#include <algorithm>

#include "globals/editor_commands.hpp"
#include "globals/globals.hpp"
#include "logic/transport.hpp"

namespace tarvane::globals {

void EditorCommands::toggle_source_playback() {
  auto& state = *g_.timeline_state;
  if (state.playing() && !run_ended_) {
    pause();
    return;
  }
  const auto& source = *g_.preview_state;
  const int last = source.source_duration() - 1;
  if (last < 1) return;
  state.set_shuttle_rate(1);
  state.set_rate_den(1);
  // From its last frame it plays again from the start, as the timeline does.
  if (source.source_tick() >= last) seek_source(0);
  play_source();
}

void EditorCommands::play_source() {
  const int at = g_.preview_state->source_tick();
  set_play_start_frame(at);
  set_play_start_ms(now_ms());
  set_last_tick_frame(at);
  run_ended_ = false;
  g_.timeline_state->set_playing(true);
  g_.playback_state->resume_playback(at, 1, 1);
}

void EditorCommands::tick_source_playback() {
  const auto& source = *g_.preview_state;
  // A press on the source's strip while it plays: go on from there.
  if (source.source_tick() != last_tick_frame()) {
    play_source();
    return;
  }
  const auto& timeline = g_.editor_state->project().timeline;
  set_tick_frame(g_.playback_state->current_position(play_start_frame(), play_start_ms(), now_ms(),
                                                     timeline.fps_num, timeline.fps_den, 1, 1));
  const shell::PlayRange range{false, 0, std::max(source.source_duration() - 1, 0)};
  const auto step = shell::tick_step(tick_frame(), 1, range, false);
  seek_source(step.frame);
  set_last_tick_frame(g_.preview_state->source_tick());
  if (step.kind == shell::TickStep::Kind::Finish) {
    run_ended_ = true;
    g_.playback_state->finish_playback();
  }
}

}  // namespace tarvane::globals
