// EditorCommands' wait for a linked sound that an edit puts on another track
// (a detach, a J- or L-cut and its ripple, a pair moved along the main lane):
// where each linked sound lies before the edit, and the first one a later
// projection shows new or elsewhere. Read from the plain timeline of the last
// projection, so a long project costs a walk over its rows in place, not a
// record made for QML of every clip.

#include <QVariantMap>

#include "globals/editor_commands.hpp"
#include "globals/globals.hpp"

namespace tarvane::globals {

void EditorCommands::note_linked_sounds() {
  sounds_before_.clear();
  const auto& timeline = g_.editor_state->project_models().timeline();
  if (!timeline) return;
  for (const auto& track : timeline->tracks) {
    if (track.kind != ui::kTrackKindAudio) continue;
    for (const auto& clip : track.clips) {
      if (!clip.link.empty()) sounds_before_.insert_or_assign(clip.id, track.id);
    }
  }
}

QVariant EditorCommands::moved_linked_sound() const {
  const auto& timeline = g_.editor_state->project_models().timeline();
  if (!timeline) return {};
  for (std::size_t row = 0; row < timeline->tracks.size(); ++row) {
    const auto& track = timeline->tracks[row];
    if (track.kind != ui::kTrackKindAudio) continue;
    for (const auto& clip : track.clips) {
      if (clip.link.empty()) continue;
      const auto was = sounds_before_.find(clip.id);
      if (was != sounds_before_.end() && was->second == track.id) continue;
      return QVariantMap{{QStringLiteral("row"), static_cast<int>(row)},
                         {QStringLiteral("start"), QVariant::fromValue(clip.start)},
                         {QStringLiteral("duration"), QVariant::fromValue(clip.duration)}};
    }
  }
  return {};
}

}  // namespace tarvane::globals
