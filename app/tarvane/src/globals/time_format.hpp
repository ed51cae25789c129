/*
 * Declares two callbacks, one taking a frame with its rate as a fraction, so that 30000/1001 stays
 * exact, the other taking a whole timeline record.
 */
#pragma once
// Pure timecode text and the timeline's end frame.
#include "globals/global_base.hpp"
#include "globals/records/project_records.hpp"

namespace tarvane::globals {

class TimeFormat final : public tarvane::globals::GlobalBase {
  Q_OBJECT
  TV_CALLBACK(QString, format_timecode, (int frame, int rate_num, int rate_den, bool drop_frame),
              (frame, rate_num, rate_den, drop_frame))
  TV_CALLBACK(int, timeline_end_frame, (const records::TimelineView& timeline), (timeline))

 public:
  using GlobalBase::GlobalBase;
};


}  // namespace tarvane::globals
