#pragma once
// Pure computation of the time ruler's ticks.
#include "globals/global_base.hpp"
#include "globals/records/edit_records.hpp"

namespace tarvane::globals {

class RulerLogic final : public tarvane::globals::GlobalBase {
  Q_OBJECT
  // rulerTick rows {label, major, x}.
  TV_CALLBACK(QVariantList, ruler_ticks,
              (float origin, float width, float pixels_per_frame, int rate_num, int rate_den),
              (origin, width, pixels_per_frame, rate_num, rate_den))

 public:
  using GlobalBase::GlobalBase;
};


}  // namespace tarvane::globals
