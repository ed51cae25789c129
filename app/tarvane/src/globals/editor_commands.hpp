#pragma once
// The editor's commands as functions shared by the keyboard shortcuts, the
// timeline's toolbar and panel, the player and the assistant, so that they
// all run the same code. They work on the properties of the globals and
// reach the application only through the exported callbacks; none blocks.
//
// The properties are the commands' own working values (the playback
// segment's start, the last tick's frame, the pruned selection, the zoom's
// offset); nothing outside reads them.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include <QElapsedTimer>
#include <QVariantList>
#include <QObject>

#include "globals/global_base.hpp"
#include "globals/records/edit_records.hpp"
#include "globals/records/sample_records.hpp"

namespace tarvane::globals {

struct Globals;

class EditorCommands final : public QObject {
  Q_OBJECT
  TV_PROPERTY(int, play_start_ms, 0)
  TV_PROPERTY(int, play_start_frame, 0)
  TV_PROPERTY(int, last_tick_frame, 0)
  TV_PROPERTY(tarvane::globals::records::ClipSelection, pending_selection, {})
  TV_PROPERTY(float, pending_scroll, 0.0f)
  TV_PROPERTY(int, tick_frame, 0)

 public:
  // The animation clock: milliseconds that only move forward.
  using Clock = std::function<std::uint64_t()>;

  // `globals` must outlive the commands; only its references are kept here,
  // so the commands may be built while `globals` is still being built.
  explicit EditorCommands(Globals& globals, QObject* parent = nullptr);

  // Replaces the animation clock (tests drive playback with their own).
  void set_clock(Clock clock) { clock_ = std::move(clock); }

  // Range and end.
  Q_INVOKABLE int timeline_end() const;
  Q_INVOKABLE bool has_range() const;
  Q_INVOKABLE int range_start() const;
  Q_INVOKABLE int range_end() const;

  // Transport.
  Q_INVOKABLE void play();
  Q_INVOKABLE void pause();
  Q_INVOKABLE void toggle_playback();
  Q_INVOKABLE void shuttle_forward();
  Q_INVOKABLE void shuttle_reverse();
  // One tick of the main window's playback timer.
  Q_INVOKABLE void tick_playback();
  // These three scroll the lanes to show the playhead where they put it.
  Q_INVOKABLE void step_frames(int delta);
  Q_INVOKABLE void go_to_start();
  Q_INVOKABLE void go_to_end();

  // Marks and markers. While the player shows a source, I and O mark it.
  Q_INVOKABLE void mark_in();
  Q_INVOKABLE void mark_out();

  // The player's source: the media item alone, its own playhead and marks.
  // Opened the first time in a project it starts at its first frame,
  // unmarked; opened again it comes back where it was left, marks and all.
  // The timeline's player comes back with show_timeline.
  Q_INVOKABLE void open_source(const QString& media_id, const QString& name, int duration);
  Q_INVOKABLE void show_timeline();
  // No source and no tile: a new project's start.
  Q_INVOKABLE void forget_source();
  Q_INVOKABLE bool source_shown() const;
  // The source's playhead at `frame`, kept within the item.
  Q_INVOKABLE void seek_source(int frame);
  // The library tile last pressed, the item Insert and Overwrite place while
  // no source is shown.
  Q_INVOKABLE void pick_tile(const QString& media_id, int duration);
  // The source's marked range (all of it where a mark is unset), or the
  // whole of the tile last pressed when that is another item, put at the
  // timeline's playhead on the selected clip's track: pushing what follows
  // along, or laid over it.
  Q_INVOKABLE void insert_source();
  Q_INVOKABLE void overwrite_source();
  Q_INVOKABLE void clear_marks();
  Q_INVOKABLE void toggle_loop();
  Q_INVOKABLE void add_marker();

  // Selection and clips.
  Q_INVOKABLE bool has_selected_clip() const;
  // The selected clip as the timeline holds it; `found` is false for a
  // stale selection.
  Q_INVOKABLE tarvane::globals::records::ResolvedClip selected_clip_info() const;
  // The playhead lies strictly inside the selected clip (not on its edges).
  Q_INVOKABLE bool playhead_in_selected_clip() const;
  // Split can run: the playhead inside the selected clip, or nothing
  // selected (then it splits what is under the playhead, or says nothing is).
  Q_INVOKABLE bool can_split() const;
  // The frame a press on the ruler at frame `pressed` seeks to, `snapped`
  // being where Snap takes it: a press inside the selected clip stays inside
  // it (a snap onto its edge would leave Split nothing to cut there).
  Q_INVOKABLE int ruler_frame(int pressed, int snapped) const;
  Q_INVOKABLE bool has_linked_selection() const;
  // Whether the selected clip is a video clip that still plays its own sound.
  Q_INVOKABLE bool can_detach_audio() const;
  // Whether a selected clip shows shot changes of its footage.
  Q_INVOKABLE bool can_split_at_shots() const;
  // Two or more selected clips, none linked yet.
  Q_INVOKABLE bool can_link() const;
  // Two or more selected clips, not all of one link group.
  Q_INVOKABLE bool can_sync_by_sound() const;
  // The media id of the selected clip when its file has sound that is not
  // transcribed nor being transcribed; empty otherwise.
  Q_INVOKABLE QString transcribable_media() const;
  // The media id of the selected clip when it shows a video's picture and no
  // description of its shots is on its way; empty otherwise.
  Q_INVOKABLE QString describable_media() const;
  // Whether a copy was made in this run or the system clipboard holds clips
  // (copied in another editor), so Paste has something to place.
  Q_INVOKABLE bool can_paste() const;
  // The clip menu for the selection: {name, text, shortcut, enabled} per
  // row, Detach audio only while can_detach_audio(), Split at shot changes
  // only while can_split_at_shots(), Transcribe only while
  // transcribable_media() names a file, Make multicam clip only while
  // can_make_multicam(), and on a multicam clip's piece Flatten multicam
  // clip and a Sound from angle N row per angle.
  Q_INVOKABLE QVariantList clip_menu_rows() const;
  // The clip menu for a clip of a locked track: the edits every clip has,
  // each disabled (the clip is not selected, and cannot be) but Copy, which
  // changes nothing.
  Q_INVOKABLE QVariantList locked_clip_menu_rows() const;
  // The clip menu's multicam rows for the selection.
  void append_multicam_rows(QVariantList& rows) const;
  // Runs a multicam row's command; false for another row's name.
  bool run_multicam_command(const QString& name);
  // Runs the command of the clip menu row called `name`.
  Q_INVOKABLE void run_clip_command(const QString& name);
  // The selected clip (and its linked partners) at the playhead; with
  // nothing selected, every clip under the playhead on a track that is not
  // locked, as one undo step.
  Q_INVOKABLE void split();
  Q_INVOKABLE void cut();
  Q_INVOKABLE void copy();
  // Copies the clips named, selected or not (a clip of a locked track cannot
  // be selected, and copying it changes nothing).
  Q_INVOKABLE void copy_clips(const QStringList& clip_ids);
  Q_INVOKABLE void paste();
  Q_INVOKABLE void duplicate();
  Q_INVOKABLE void delete_selection();
  // Deletes the selection and closes each gap on its own track.
  Q_INVOKABLE void ripple_delete();
  Q_INVOKABLE void detach_audio();
  // Lines the selected clips up by their sound.
  Q_INVOKABLE void sync_by_sound();
  // Multicam clips (editor_commands_multicam.cpp). The selected clips become
  // one multicam clip on the main lane; the selected piece's clip becomes
  // plain clips; the selected piece's clip plays angle `number`'s sound.
  Q_INVOKABLE bool can_make_multicam() const;
  Q_INVOKABLE void make_multicam();
  Q_INVOKABLE void flatten_multicam();
  Q_INVOKABLE void take_sound_from_angle(int number);
  // Cuts the multicam clip under the playhead on the main lane to angle
  // `number` (1-9) at the playhead; false, doing nothing, where no multicam
  // clip lies there, so the key goes on as any other.
  Q_INVOKABLE bool cut_to_angle(int number);
  // Splits each selected clip at every shot change inside it, as one undo step.
  Q_INVOKABLE void split_at_shots();
  // Transcribes the selected clip's file in the background.
  Q_INVOKABLE void transcribe();
  // Describes the shots of the selected clip's file in the background, or,
  // while no model that takes pictures is set up, says how to set one up.
  Q_INVOKABLE void describe_footage();
  // Whether a selected clip plays a file with sound.
  Q_INVOKABLE bool can_remove_pauses() const;
  // Ripple-cuts the pauses (over 0.6 s, 0.1 s kept each side) of the selection.
  Q_INVOKABLE void remove_pauses();
  // Caption text clips from the words of the selected clips, or of the whole
  // timeline with none selected, as one undo step.
  Q_INVOKABLE void captions_from_speech();
  // Before an edit that may put a linked sound on another track: notes the
  // track of each linked clip on a sound track (editor_commands_sound_reveal.cpp).
  Q_INVOKABLE void note_linked_sounds();
  // The first linked clip on a sound track, in the tracks' order, that is
  // new or on another track than noted: {row, start, duration}, or nothing
  // (undefined in QML) for none.
  Q_INVOKABLE QVariant moved_linked_sound() const;
  // Unlinks the linked clips of the selection. The clip acted on alone (the
  // one pressed or right-clicked last, which the inspector shows) stays
  // selected: its partners were selected through the link, and with them
  // still selected a drag of one of them right after carried the others.
  Q_INVOKABLE void unlink();
  // Unlinks a selection that holds linked clips, else links it.
  Q_INVOKABLE void toggle_link();
  Q_INVOKABLE void clear_selection();
  // The pointer gestures (editor_commands_gesture.cpp): whether the timeline
  // or the library holds one with the button down (a clip move, an edge
  // trim, a roll, slip or slide, a drag from the library, or one that a view
  // keeps itself and announces: a marquee, a fade knob's or a keyframe
  // mark's drag, a transform drag in the player); the selection as a press
  // finds it, before the press changes it; and Escape's end of a held
  // gesture, which edits nothing, drops nothing, takes its feedback off the
  // lanes and the player, and puts that selection back.
  Q_INVOKABLE bool gesture_held() const;
  Q_INVOKABLE void note_press_selection();
  // A view's own gesture begins or ends (its release, or its press
  // giving up); Escape meanwhile sends view_gesture_cancelled.
  Q_INVOKABLE void hold_view_gesture(bool held);
  Q_INVOKABLE void cancel_gesture();
  // Every button of the pointer is up and its release delivered: a gesture
  // still held lost the item that would have ended it, and is dropped as
  // Escape drops one, the selection left as it is.
  void end_unreleased_gesture();
  // Keeps the selection to clips that still exist after a new projection.
  Q_INVOKABLE void prune_selection();
  Q_INVOKABLE void undo();
  Q_INVOKABLE void redo();

  // Zoom to `scale` around the playhead while it is in view, else around the
  // middle of the view.
  Q_INVOKABLE void zoom_to(float scale);
  // Zoom to `scale` (kept within the zoom's range) keeping the frame `anchor` in
  // place, unless that would scroll before frame 0.
  Q_INVOKABLE void zoom_anchor(float scale, float anchor);
  // The timeline at its default zoom, scrolled to its start and its first
  // track: how a project opened, created or restored is first shown.
  Q_INVOKABLE void reset_timeline_view();

 signals:
  // Detach audio was asked for `picture` (the selected clip): the timeline
  // scrolls to the sound it makes once a projection shows it.
  void audio_detaching(const QString& picture);
  // Escape ended the gesture a view holds: the view drops it as its
  // release would, committing nothing and putting its preview back.
  void view_gesture_cancelled();

 private:
  int now_ms() const;
  // A clip move, an edge trim, or a roll, slip or slide, its button down.
  bool timeline_gesture_held() const;
  // Clears a held gesture's record and feedback, committing nothing.
  void drop_gesture();
  // Scrolls the lanes, when the playhead lies outside them, to show it a
  // little in from the edge it went past.
  void reveal_playhead();
  // The source's transport (source_playback.cpp): Space plays the shown
  // source from its playhead, with its sound, to its last frame.
  void toggle_source_playback();
  void play_source();
  void tick_source_playback();

  Globals& g_;
  QElapsedTimer started_;
  Clock clock_;
  bool copied_ = false;
  // The last tick reached the end of the range: the run is over, though
  // TimelineState.playing is cleared only on the next turn of the event loop.
  bool run_ended_ = false;
  // The selection at the last press on a clip, for cancel_gesture.
  records::ClipSelection selection_at_press_;
  // A view holds a gesture of its own (hold_view_gesture).
  bool view_gesture_held_ = false;
  // The sound track of each linked sound, by clip id, at note_linked_sounds.
  std::unordered_map<std::string, std::string> sounds_before_;
  // Where each source opened in this project was left: its playhead and marks.
  struct SourcePlace {
    int tick = 0;
    int in = -1;
    int out = -1;
  };
  std::unordered_map<std::string, SourcePlace> source_places_;
};

TV_QML_SINGLETON(EditorCommands)

}  // namespace tarvane::globals
