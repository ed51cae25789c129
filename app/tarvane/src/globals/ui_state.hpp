#pragma once
// The selection writer: applies a whole selection to TimelineState in one
// step, so every reader of the three selection properties sees a selection
// the timeline's rules produced (clip presses, the marquee, the player, the
// pruning after a new projection).
#include <QObject>

#include "globals/global_base.hpp"
#include "globals/records/edit_records.hpp"

namespace tarvane::globals {

class TimelineState;

class UiState final : public QObject {
  Q_OBJECT

 public:
  explicit UiState(TimelineState& timeline_state, QObject* parent = nullptr)
      : QObject(parent), timeline_state_(timeline_state) {}

  // Sets selected_clips, selected_track and selected_clip, in this order.
  Q_INVOKABLE void set_selection(const records::ClipSelection& selection);

 private:
  TimelineState& timeline_state_;
};

TV_QML_SINGLETON(UiState)

}  // namespace tarvane::globals
