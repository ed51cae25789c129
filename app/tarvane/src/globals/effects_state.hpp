#pragma once
// Effect and transition catalogues of the library and their commands.
#include "globals/global_base.hpp"

namespace tarvane::globals {

class EffectsState final : public tarvane::globals::GlobalBase {
  Q_OBJECT
  TV_MODEL(effects, QStringLiteral("id"), QStringLiteral("label"))
  TV_MODEL(transitions, QStringLiteral("id"), QStringLiteral("label"))

  TV_CALLBACK(void, add_effect, (const QString& clip_id, const QString& effect_id),
              (clip_id, effect_id))
  // `clip_id`: the selected clip, empty for none; `playhead`: the playhead frame.
  TV_CALLBACK(void, add_transition, (const QString& clip_id, const QString& transition_id, int playhead),
              (clip_id, transition_id, playhead))
  TV_CALLBACK(void, remove_effect, (const QString& clip_id, int index), (clip_id, index))
  TV_CALLBACK(void, remove_transition, (const QString& clip_id), (clip_id))
  TV_CALLBACK(void, set_effect_param,
              (const QString& clip_id, const QString& param, int index, float value),
              (clip_id, param, index, value))
  TV_CALLBACK(void, set_transition_duration, (const QString& clip_id, int frames),
              (clip_id, frames))

 public:
  using GlobalBase::GlobalBase;
};


}  // namespace tarvane::globals
