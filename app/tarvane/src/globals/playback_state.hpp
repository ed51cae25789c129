#pragma once
// Playback clock commands; the handlers share the audio output's clock.
#include "globals/global_base.hpp"

namespace tarvane::globals {

class PlaybackState final : public tarvane::globals::GlobalBase {
  Q_OBJECT
  TV_CALLBACK(int, current_position,
              (int start_frame, int start_ms, int now_ms, int fps_num, int fps_den, int rate_num,
               int rate_den),
              (start_frame, start_ms, now_ms, fps_num, fps_den, rate_num, rate_den))
  TV_CALLBACK(void, finish_playback, (), ())
  TV_CALLBACK(void, pause_playback, (), ())
  TV_CALLBACK(void, resume_playback, (int frame, int rate_num, int rate_den),
              (frame, rate_num, rate_den))

 public:
  using GlobalBase::GlobalBase;
};


}  // namespace tarvane::globals
