#pragma once
// The project as the editor sees it and the editor's command surface. The
// preview worker's projection writes the properties; every callback but
// save_finished sends a preview command through the shell's handler.
#include <QMetaObject>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <deque>

#include "globals/global_base.hpp"
#include "globals/records/project_models.hpp"

namespace tarvane::globals {

class EditorState final : public tarvane::globals::GlobalBase {
  Q_OBJECT
  // The models behind `project`; declared first, as `project` starts out
  // referring to them.
  records::ProjectModels m_project_models;
  TV_STATE(bool, can_redo, false)
  TV_STATE(bool, can_undo, false)
  TV_STATE(int, keyframe_commit_epoch, 0)
  TV_STATE(int, missing_media_count, 0)
  // The project projection: an empty record over empty models until the first
  // projection arrives. Its media, tracks and clips are the models below.
  // Spelled in full so that QML tooling finds the registered value type.
  TV_STATE(tarvane::globals::records::ProjectProjection, project, m_project_models.empty())
  TV_STATE(bool, project_dirty, false)
  // The project file's name without its extension ("trip" for trip.tarvane).
  TV_STATE(QString, project_title, {})
  TV_STATE(QString, project_path, {})
  TV_STATE(bool, has_project_path, false)
  TV_STATE(int, projection_revision, 0)
  // The engine's project state number as of the last projection: each edit
  // gives a new one and an undo or redo gives back the one it returns to, so
  // an edit made and undone on top of a step leaves the value as it was.
  TV_STATE(qint64, edit_state, 0)
  TV_MODEL(recent_projects, QStringLiteral("name"), QStringLiteral("path"))
  TV_STATE(int, session_generation, 0)
  TV_PROPERTY(QString, error_message, {})
  // The error dialog's title while error_message holds a notice that reports
  // no failure; empty for a failure. Any other change of error_message
  // empties it, so a failure that follows a notice is never titled as one.
  TV_PROPERTY(QString, notice_title, {})
  // One of the editor's question boxes is on screen: the error dialog waits
  // behind it, its message kept, and shows once the question is answered.
  TV_STATE(bool, question_open, false)
  // The number of edits refused so far (stopping at the 32-bit limit): a
  // control that showed the value it asked for shows the project's again
  // when it moves. Why the edit was refused is in error_message.
  TV_STATE(int, refused_edits, 0)
  // The title bar's line about autosaving: why it fails while it does, once
  // that it works again, else empty.
  TV_STATE(QString, autosave_notice, {})
  TV_STATE(bool, autosave_failing, false)
  // While autosaving fails: what failed and why, for the error dialog.
  TV_STATE(QString, autosave_detail, {})
  // The same line's notice of work the editor did by itself that failed (a
  // shot scan): what could not be done, in short, and the whole of it, which
  // its Details show in the error dialog. Said while this project is open,
  // until its Details are read.
  TV_PROPERTY(QString, background_notice, {})
  TV_PROPERTY(QString, background_detail, {})

  TV_CALLBACK(void, drop_media,
              (const QString& media_id, const QString& track_id, int start, int row, bool insert),
              (media_id, track_id, start, row, insert))
  TV_CALLBACK(void, move_clip,
              (const QString& clip_id, const QString& track_id, int start, int row, bool insert),
              (clip_id, track_id, start, row, insert))
  TV_CALLBACK(void, split_at_playhead, (const QString& clip_id, int frame), (clip_id, frame))
  TV_CALLBACK(void, set_transform,
              (const QString& clip_id, float position_x, float position_y, float anchor_x,
               float anchor_y, float scale, float rotation, float opacity, int frame),
              (clip_id, position_x, position_y, anchor_x, anchor_y, scale, rotation, opacity,
               frame))
  // `alone`: the clip's linked clips stay as they are.
  TV_CALLBACK(void, trim_clip, (const QString& clip_id, int start, int duration, bool alone),
              (clip_id, start, duration, alone))
  // The timeline's edit-point tools (the worker's cmd::CutEdit): the cut
  // between `clip_id` and `other_id` to `frame`; the pictures of `clip_id`
  // moved by `frames`; `clip_id` moved to `start`.
  TV_CALLBACK(void, roll_edit, (const QString& clip_id, const QString& other_id, int frame, bool alone),
              (clip_id, other_id, frame, alone))
  TV_CALLBACK(void, slip_clip, (const QString& clip_id, int frames, bool alone), (clip_id, frames, alone))
  TV_CALLBACK(void, slide_clip, (const QString& clip_id, int start, bool alone), (clip_id, start, alone))
  // While one of them is dragged: the player shows the pictures on the two
  // sides of the edit point as the edit would make them. `kind` is "roll",
  // "slip" or "slide"; `frame` the cut (roll), the offset (slip) or the
  // start (slide).
  TV_CALLBACK(void, preview_cut_edit,
              (const QString& kind, const QString& clip_id, const QString& other_id, int frame, bool alone),
              (kind, clip_id, other_id, frame, alone))
  TV_CALLBACK(void, copy_selection, (const QStringList& clip_ids), (clip_ids))
  TV_CALLBACK(void, delete_selection, (const QStringList& clip_ids), (clip_ids))
  TV_CALLBACK(void, duplicate_selection, (const QStringList& clip_ids), (clip_ids))
  TV_CALLBACK(void, unlink_selection, (const QStringList& clip_ids), (clip_ids))
  TV_CALLBACK(void, link_selection, (const QStringList& clip_ids), (clip_ids))
  TV_CALLBACK(void, ripple_delete_selection, (const QStringList& clip_ids), (clip_ids))
  TV_CALLBACK(void, detach_audio, (const QStringList& clip_ids), (clip_ids))
  TV_CALLBACK(void, sync_by_sound, (const QStringList& clip_ids), (clip_ids))
  // A multicam edit: `kind` "make" (of the clips), "cut" (the first clip's
  // piece at `frame` to `angle`, from 0), "sound" (from `angle`) or "flatten".
  TV_CALLBACK(void, multicam_edit, (const QString& kind, const QStringList& clip_ids, int frame, int angle),
              (kind, clip_ids, frame, angle))
  TV_CALLBACK(void, split_at_shots, (const QStringList& clip_ids), (clip_ids))
  // The player shows the media item alone as a source (empty: the timeline).
  TV_CALLBACK(void, show_source, (const QString& media_id), (media_id))
  // The source's picture at `frame` (timeline ticks from its first frame).
  TV_CALLBACK(void, seek_source, (int frame), (frame))
  // The source range [in, out) of the item inserted or laid over the track
  // at `at`.
  TV_CALLBACK(void, place_source,
              (const QString& media_id, const QString& track_id, int in, int out, int at, bool insert),
              (media_id, track_id, in, out, at, insert))
  // Ripple-cuts the pauses of the clips' sound (longer than `min_pause`
  // seconds, `margin` seconds kept each side), their linked clips along.
  TV_CALLBACK(void, remove_pauses, (const QStringList& clip_ids, double min_pause, double margin),
              (clip_ids, min_pause, margin))
  // Caption text clips from the words the clips say (every clip when none).
  TV_CALLBACK(void, captions_from_speech, (const QStringList& clip_ids), (clip_ids))
  // Ripple-cuts spans of clips, each {clip_id, start, end} in timeline
  // frames [start, end), their linked clips along, as one undo step; the
  // pieces left of the clips `reselect` are selected after it.
  TV_CALLBACK(void, remove_clip_spans, (const QVariantList& spans, const QStringList& reselect),
              (spans, reselect))
  TV_CALLBACK(void, drop_generated,
              (const QString& key, const QString& track_id, int start, int row, int duration),
              (key, track_id, start, row, duration))
  // Each move is a record {clip_id, track_id, start}.
  TV_CALLBACK(void, move_clip_group, (const QVariantList& moves), (moves))
  TV_CALLBACK(void, import_media, (), ())
  // Imports the files of `urls` (dropped on the window) as import_media
  // does those chosen.
  TV_CALLBACK(void, import_files, (const QStringList& urls), (urls))
  // Undoes the newest step only while the edit revision is still `revision`;
  // otherwise nothing happens.
  TV_CALLBACK(void, toggle_linkage, (bool enabled), (enabled))
  TV_CALLBACK(void, toggle_magnet, (bool enabled), (enabled))
  TV_CALLBACK(void, delete_media, (const QString& media_id, bool remove_clips),
              (media_id, remove_clips))
  TV_CALLBACK(void, new_project, (), ())
  TV_CALLBACK(void, open_recent_project, (const QString& path), (path))
  TV_CALLBACK(void, open_project, (), ())
  TV_CALLBACK(void, paste, (int frame), (frame))
  TV_CALLBACK(void, seek, (int frame), (frame))
  TV_CALLBACK(void, refresh_frame, (int frame), (frame))
  TV_CALLBACK(void, preview_override,
              (const QString& clip_id, float position_x, float position_y, float anchor_x,
               float anchor_y, float scale, float rotation, float opacity, int frame),
              (clip_id, position_x, position_y, anchor_x, anchor_y, scale, rotation, opacity,
               frame))
  TV_CALLBACK(void, redo, (), ())
  TV_CALLBACK(void, relink_from_folder, (), ())
  TV_CALLBACK(void, relink_file, (const QString& media_id), (media_id))
  TV_CALLBACK(void, save, (bool save_as), (save_as))
  TV_CALLBACK(void, set_track_flag, (const QString& track_id, const QString& flag, bool value),
              (track_id, flag, value))
  TV_CALLBACK(void, undo, (), ())

 public:
  explicit EditorState(QObject* parent = nullptr) : GlobalBase(parent) {
    connect(this, &EditorState::error_messageChanged, this, [this] {
      set_notice_title({});
      // The next report once the dialog is dismissed, after the change has
      // reached every binding.
      if (error_message().isEmpty() && !m_reports.empty())
        QMetaObject::invokeMethod(
            this, [this] { show_next_report(); }, Qt::QueuedConnection);
    });
    // What the last project was told is no news to the next one.
    connect(this, &EditorState::session_generationChanged, this, [this] {
      m_reports.clear();
      set_background_notice({});
      set_background_detail({});
    });
  }
  // A notice for the error dialog: `message` under `title`.
  void show_notice(const QString& title, const QString& message) {
    set_error_message(message);
    set_notice_title(title);
  }
  // `message` for the error dialog, under `title` (empty for a failure): at
  // once, or after the dialog's present message is dismissed, so that one
  // the user has not read yet is never replaced unseen (two files dropped
  // together, one refused; a background job that fails while a notice
  // shows). A message already shown or waiting is not repeated.
  void report(const QString& title, const QString& message) {
    if (message.isEmpty()) return;
    if (error_message().isEmpty()) {
      show_report({title, message});
      return;
    }
    const Report r{title, message};
    if ((message == error_message() && title == notice_title()) ||
        std::find(m_reports.begin(), m_reports.end(), r) != m_reports.end())
      return;
    m_reports.push_back(r);
  }
  // The list models that `project` refers to, updated row by row.
  records::ProjectModels& project_models() { return m_project_models; }

 private:
  struct Report {
    QString title;
    QString message;
    bool operator==(const Report&) const = default;
  };
  void show_report(const Report& r) {
    if (r.title.isEmpty()) {
      set_error_message(r.message);
    } else {
      show_notice(r.title, r.message);
    }
  }
  void show_next_report() {
    if (!error_message().isEmpty() || m_reports.empty()) return;
    const Report next = m_reports.front();
    m_reports.pop_front();
    show_report(next);
  }
  std::deque<Report> m_reports;  // waiting for the dialog, oldest first

 signals:
  // Implemented by the user interface; the application emits it when a save
  // has finished.
  void save_finished(bool ok);
  // A Save was held back: the file at `path` changed on disk since this
  // editor read or wrote it. The application asks what to do.
  void project_changed_on_disk(const QString& path);
  // The restore of the autosave slot at `slot` is over (its project shown, or
  // its failure said), or was `held`: the project open has unsaved changes,
  // which the application asks about first.
  void restore_finished(const QString& slot, bool held);
};

TV_QML_SINGLETON(EditorState)

}  // namespace tarvane::globals
