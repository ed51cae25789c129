// EditorCommands' multicam clips: the clip menu's rows and the angle keys.


#include "globals/editor_commands.hpp"
#include "globals/globals.hpp"

namespace tarvane::globals {

namespace {

// The piece of a multicam clip on the main lane at `frame`, if any.
const ui::ClipInfo* multicam_piece_at(const ui::TimelineView& timeline, std::int64_t frame) {
  // Only main lane tracks are searched, and the pointer returned leads into `timeline` itself, so
  // it holds only as long as that projection does.
  for (const auto& track : timeline.tracks) {
    if (!track.main_lane) continue;
    for (const auto& clip : track.clips) {
      // The end is exclusive: a piece with start 100 and duration 50 covers frames 100 to 149, and
      // at frame 150 a piece that starts there is found instead.
      if (clip.multicam_angles > 0 && clip.start <= frame && frame < clip.start + clip.duration) return &clip;
    }
  }
  return nullptr;
}

}  // namespace

bool EditorCommands::can_make_multicam() const {
  const QStringList selected = g_.timeline_state->selected_clips();
  const auto& timeline = g_.editor_state->project_models().timeline();
  if (!timeline || selected.size() < 2) return false;
  int pictures = 0;
  for (const auto& track : timeline->tracks) {
    for (const auto& clip : track.clips) {
      // Ids are matched against the projection, so a stale id in the selection counts for nothing,
      // even though it passed the size test above.
      if (!selected.contains(QString::fromStdString(clip.id))) continue;
      // One multicam clip in the selection rules out the whole command, however many plain clips
      // are selected with it.
      if (clip.multicam_angles > 0) return false;
      // Selected sound clips may come along but don't count: two video clips and one sound give 2
      // and pass, one video clip and its sound give 1 and don't.
      if (track.kind == ui::kTrackKindVideo && !clip.media.empty()) ++pictures;
    }
  }
  return pictures >= 2;
}

void EditorCommands::make_multicam() {
  if (can_make_multicam()) g_.editor_state->multicam_edit("make", g_.timeline_state->selected_clips(), 0, 0);
}

void EditorCommands::flatten_multicam() {
  const auto info = selected_clip_info();
  if (!info.found || info.clip.multicam_angles == 0) return;
  g_.editor_state->multicam_edit("flatten", {QString::fromStdString(info.clip.id)}, 0, 0);
}

void EditorCommands::take_sound_from_angle(int number) {
  const auto info = selected_clip_info();
  if (!info.found || info.clip.multicam_angles == 0 || number < 1 || number > info.clip.multicam_angles) return;
  // Angles count from 1 in the menu and in ClipInfo, but from 0 in the edit: angle 3 is sent as 2.
  g_.editor_state->multicam_edit("sound", {QString::fromStdString(info.clip.id)}, 0, number - 1);
}

bool EditorCommands::cut_to_angle(int number) {
  if (number < 1 || number > 9) return false;
  const auto& timeline = g_.editor_state->project_models().timeline();
  if (!timeline) return false;
  const int playhead = g_.timeline_state->playhead();
  const ui::ClipInfo* piece = multicam_piece_at(*timeline, playhead);
  if (piece == nullptr) return false;
  // A piece that shows the angle already stays as it is, quietly: a key
  // pressed twice makes one cut.
  if (piece->angle == number) return true;
  // The cut falls at the same playhead frame the piece was looked up with, so it lies within that
  // piece.
  g_.editor_state->multicam_edit("cut", {QString::fromStdString(piece->id)}, playhead, number - 1);
  return true;
}

void EditorCommands::append_multicam_rows(QVariantList& rows) const {
  const auto row = [&rows](const QString& name, const QString& text, bool enabled) {
    rows.append(QVariantMap{{"name", name}, {"text", text}, {"shortcut", ""}, {"enabled", enabled}});
  };
  const auto info = selected_clip_info();
  // As Detach audio: shown only while it can run.
  if (!info.found || info.clip.multicam_angles == 0) {
    if (can_make_multicam()) row("make_multicam", "Make multicam clip", true);
    return;
  }
  row("flatten_multicam", "Flatten multicam clip", true);
  // The angle heard is the one row that does nothing.
  for (int n = 1; n <= info.clip.multicam_angles; ++n) {
    // The number at the end of the name is what run_multicam_command reads back, so both must keep
    // the same prefix.
    row(QStringLiteral("sound_from_angle_%1").arg(n), QStringLiteral("Sound from angle %1").arg(n),
        n != info.clip.audio_angle);
  }
}

bool EditorCommands::run_multicam_command(const QString& name) {
  if (name == "make_multicam") {
    make_multicam();
    return true;
  }
  if (name == "flatten_multicam") {
    flatten_multicam();
    return true;
  }
  const QString sound = QStringLiteral("sound_from_angle_");
  if (name.startsWith(sound)) {
    // "sound_from_angle_3" gives 3; a tail that is no number gives 0, which take_sound_from_angle
    // turns away. The name still counts as handled.
    take_sound_from_angle(name.mid(sound.size()).toInt());
    return true;
  }
  return false;
}

}  // namespace tarvane::globals
