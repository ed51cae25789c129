// The editing callbacks of EditorState, TimelineState and CanvasState.

#include "shell/editor_handlers.hpp"

#include <QColor>
#include <QMetaProperty>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "globals/clip_clipboard.hpp"
#include "globals/weak_global.hpp"
#include "logic/saturating.hpp"
#include "shell/transform_arguments.hpp"
#include "tarvane/support/log.hpp"
#include "workers/preview_command.hpp"

namespace tarvane::shell {

namespace wc = workers::cmd;

namespace {

// The result is UTF-8, and a null QString gives the same empty string as an empty one, so an unset
// id reaches the worker as "".
std::string text(const QString& value) { return value.toStdString(); }

// Frames are 32-bit on the UI side; a tick is the same frame, sign-extended.
std::int64_t tick(int frame) { return static_cast<std::int64_t>(frame); }

wc::EditMode edit_mode(bool insert) {
  return insert ? wc::EditMode::Insert : wc::EditMode::Overwrite;
}

// Order and duplicates are kept and no id is filtered out; an empty selection gives an empty
// vector, and the handlers below still send their command with it.
std::vector<std::string> id_list(const QStringList& ids) {
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(ids.size()));
  for (const QString& id : ids) out.push_back(text(id));
  return out;
}

// One named field of a record that arrives either as a JavaScript object (a
// map) or as a value type; an invalid value when it has no such field.
QVariant record_field(const QVariant& record, const char* name) {
  // The exact map type is tested first because it needs no conversion. A missing key yields an
  // invalid QVariant, which the callers turn into an empty string or 0.
  if (record.metaType().id() == QMetaType::QVariantMap) {
    return record.toMap().value(QString::fromLatin1(name));
  }
  const QMetaType type = record.metaType();
  // A value type has no keys to look up, so its field is found by property name through the
  // meta-object and read straight from the record's storage.
  if ((type.flags() & QMetaType::IsGadget) && type.metaObject() != nullptr) {
    const QMetaObject* meta = type.metaObject();
    const int index = meta->indexOfProperty(name);
    if (index >= 0) return meta->property(index).readOnGadget(record.constData());
    // A value type without the property ends here and does not go on to the map conversion below.
    return {};
  }
  if (record.canConvert<QVariantMap>()) return record.toMap().value(QString::fromLatin1(name));
  return {};
}

// A record's frame field: an int from the user interface, but a JavaScript
// number may carry a fraction or lie outside the 32-bit range, so it is cut
// toward zero and limited to that range.
std::int64_t frame_field(const QVariant& record, const char* name) {
  bool ok = false;
  const double value = record_field(record, name).toDouble(&ok);
  if (!ok) return 0;
  return tick(saturate_from_double<std::int32_t>(std::trunc(value), kI32Min, kI32Max));
}

// Gives one GroupMove per entry, in the order received. Nothing is skipped: an entry lacking
// clip_id or track_id carries an empty id, and one lacking start carries frame 0.
std::vector<wc::GroupMove> group_moves(const QVariantList& moves) {
  std::vector<wc::GroupMove> out;
  out.reserve(static_cast<std::size_t>(moves.size()));
  for (const QVariant& move : moves) {
    out.push_back(wc::GroupMove{text(record_field(move, "clip_id").toString()),
                                text(record_field(move, "track_id").toString()),
                                frame_field(move, "start")});
  }
  return out;
}

std::array<std::uint8_t, 3> rgb(const QColor& colour) {
  // QColor's 8-bit channels are always 0..255; the alpha channel is not sent.
  return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
          static_cast<std::uint8_t>(colour.blue())};
}

// Wires the EditorState callbacks to worker commands. g.editor_state must already be set, as it is
// dereferenced unchecked. Each callback holds its own copy of `send`, and with it of the sender
// handle, so none refers to this function's locals after it returns.
void install_editor_state(globals::Globals& g, const CommandSenderPtr& sender,
                          ClockSeek clock_seek) {
  auto& editor = *g.editor_state;
  // A failed send means the worker has ended; the request is dropped silently.
  const auto send = [sender](workers::PreviewCommand command) {
    (void)sender->send(std::move(command));
  };

  editor.on_drop_media([send](const QString& media_id, const QString& track_id, int start, int row,
                              bool insert) {
    send(wc::DropMedia{text(media_id), text(track_id), tick(start), tick(row), edit_mode(insert)});
  });
  editor.on_move_clip([send](const QString& clip_id, const QString& track_id, int start, int row,
                             bool insert) {
    // MoveClip takes the row before the start, while DropMedia above takes the start before the
    // row. Both are 64-bit integers, so swapping them would still compile.
    send(wc::MoveClip{text(clip_id), text(track_id), tick(row), tick(start), edit_mode(insert)});
  });
  editor.on_split_at_playhead(
      [send](const QString& clip_id, int frame) { send(wc::Split{text(clip_id), tick(frame)}); });
  editor.on_set_transform([send](const QString& clip_id, float position_x, float position_y,
                                 float anchor_x, float anchor_y, float scale, float rotation,
                                 float opacity, int frame) {
    // The frame comes last in the callback but second in the command; the seven transform values
    // are packed by transform_from, in the same order as for the preview override further down.
    send(wc::SetTransform{
        text(clip_id), tick(frame),
        transform_from(position_x, position_y, anchor_x, anchor_y, scale, rotation, opacity)});
  });
  editor.on_trim_clip([send](const QString& clip_id, int start, int duration, bool alone) {
    // The empty braces leave the fourth member at its default so that `alone` lands in the fifth.
    send(wc::TrimClip{text(clip_id), tick(start), tick(duration), {}, alone});
  });
  editor.on_roll_edit([send](const QString& clip_id, const QString& other_id, int frame, bool alone) {
    // Roll, slip and slide share one command whose number depends on the kind: a frame for a roll,
    // an amount of frames for a slip, a start for a slide. Only the roll names a second clip; the
    // other two leave that id empty.
    send(wc::CutEdit{wc::CutEditKind::Roll, text(clip_id), text(other_id), tick(frame), alone});
  });
  editor.on_slip_clip([send](const QString& clip_id, int frames, bool alone) {
    send(wc::CutEdit{wc::CutEditKind::Slip, text(clip_id), {}, tick(frames), alone});
  });
  editor.on_slide_clip([send](const QString& clip_id, int start, bool alone) {
    send(wc::CutEdit{wc::CutEditKind::Slide, text(clip_id), {}, tick(start), alone});
  });
  editor.on_preview_cut_edit(
      [send](const QString& kind, const QString& clip_id, const QString& other_id, int frame, bool alone) {
        // Any kind other than "slip" or "slide" counts as a roll, so a misspelt kind is not
        // rejected.
        const auto which = kind == QStringLiteral("slip")    ? wc::CutEditKind::Slip
                           : kind == QStringLiteral("slide") ? wc::CutEditKind::Slide
                                                             : wc::CutEditKind::Roll;
        // The closing true sets this apart from the three edits above, which leave that member at
        // its default; the rest of the command is laid out alike.
        send(wc::CutEdit{which, text(clip_id), text(other_id), tick(frame), alone, {}, true});
      });
  editor.on_copy_selection([send](const QStringList& ids) { send(wc::Copy{id_list(ids)}); });
  editor.on_delete_selection(
      [send](const QStringList& ids) { send(wc::DeleteClips{id_list(ids)}); });
  editor.on_duplicate_selection(
      [send](const QStringList& ids) { send(wc::Duplicate{id_list(ids)}); });
  editor.on_unlink_selection([send](const QStringList& ids) { send(wc::Unlink{id_list(ids)}); });
  editor.on_link_selection([send](const QStringList& ids) { send(wc::Link{id_list(ids)}); });
  // Sends the same command as a plain delete; only the third member, left at its default there,
  // makes it a ripple delete.
  editor.on_ripple_delete_selection(
      [send](const QStringList& ids) { send(wc::DeleteClips{id_list(ids), {}, true}); });
  editor.on_detach_audio([send](const QStringList& ids) { send(wc::DetachAudio{id_list(ids)}); });
  editor.on_sync_by_sound([send](const QStringList& ids) { send(wc::SyncBySound{id_list(ids)}); });
  editor.on_multicam_edit([send](const QString& kind, const QStringList& ids, int frame, int angle) {
    using K = wc::MulticamEditKind;
    // A kind that is none of "cut", "sound" and "flatten" means Make, so that is also where an
    // unknown name ends up.
    const K k = kind == "cut" ? K::CutToAngle : kind == "sound" ? K::AudioAngle : kind == "flatten" ? K::Flatten : K::Make;
    // The angle is raised to 0 before the cast, since -1 would otherwise turn into 4294967295.
    send(wc::MulticamEdit{k, id_list(ids), tick(frame), static_cast<std::uint32_t>(std::max(angle, 0))});
  });
  editor.on_split_at_shots([send](const QStringList& ids) { send(wc::SplitAtShots{id_list(ids)}); });
  editor.on_show_source([send](const QString& media_id) { send(wc::ShowSource{text(media_id)}); });
  // Uses the same Frame command as the timeline seek below, but leaves its playing flag at the
  // default and does not touch the clock.
  editor.on_seek_source([send](int frame) { send(wc::Frame{tick(frame)}); });
  editor.on_place_source([send](const QString& media_id, const QString& track_id, int in, int out, int at,
                                bool insert) {
    send(wc::PlaceSource{text(media_id), text(track_id), tick(in), tick(out), tick(at),
                         insert ? wc::EditMode::Insert : wc::EditMode::Overwrite});
  });
  editor.on_remove_pauses([send](const QStringList& ids, double min_pause, double margin) {
    send(wc::RemovePauses{id_list(ids), min_pause, margin, {}});
  });
  editor.on_captions_from_speech([send](const QStringList& ids) { send(wc::CaptionsFromSpeech{id_list(ids), {}}); });
  editor.on_remove_clip_spans([send](const QVariantList& spans, const QStringList& reselect) {
    wc::RemoveClipSpans cut;
    cut.reselect = id_list(reselect);
    // The spans are gathered into a single command, so one request removes them all. Fields are
    // read as map entries: an absent clip_id gives an empty id, an absent start or end gives 0.
    for (const QVariant& span : spans) {
      const QVariantMap m = span.toMap();
      cut.spans.push_back({text(m.value(QStringLiteral("clip_id")).toString()), tick(m.value(QStringLiteral("start")).toInt()),
                           tick(m.value(QStringLiteral("end")).toInt())});
    }
    send(std::move(cut));
  });
  editor.on_drop_generated([send](const QString& key, const QString& track_id, int start, int row,
                                  int duration) {
    const std::string key_text = text(key);
    auto generator = generator_for_key(key_text);
    // An unknown key is logged and nothing is sent; this check must stay ahead of the dereference
    // in the send below.
    if (!generator) {
      tarvane::support::logger("tarvane_ui")
          ->warn("ignoring drop of unknown generator key generator={}", key_text);
      return;
    }
    // The command wants start, duration, row, whereas the callback delivers start, row, duration.
    send(wc::DropGenerated{std::move(*generator), text(track_id), tick(start), tick(duration),
                           tick(row)});
  });
  editor.on_move_clip_group(
      [send](const QVariantList& moves) { send(wc::MoveClipGroup{group_moves(moves)}); });
  // The command carries the wanted state, not a request to flip the current one; the same holds
  // for the magnet toggle.
  editor.on_toggle_linkage([send](bool enabled) { send(wc::ToggleLinkage{enabled}); });
  editor.on_toggle_magnet([send](bool enabled) { send(wc::ToggleMainTrackMagnet{enabled}); });
  editor.on_delete_media([send](const QString& media_id, bool remove_clips) {
    send(wc::DeleteMedia{text(media_id),
                         remove_clips ? wc::MediaClips::Remove : wc::MediaClips::Keep});
  });
  // The clipboard is read when the paste happens, not when the callback is installed, so the
  // latest copied clips go along.
  editor.on_paste([send](int frame) { send(wc::Paste{tick(frame), globals::copied_clips()}); });
  // The timeline is held weakly and looked up at each seek, so this callback does not rely on it
  // still being there. `clock_seek` is moved in because no other callback here uses it.
  editor.on_seek([send, clock_seek = std::move(clock_seek),
                  timeline = globals::as_weak(g.timeline_state.get())](int frame) {
    // While playing, the clock follows the playback; a timeline that cannot
    // be reached (another thread, window gone) counts as stopped.
    const auto* state = timeline.upgrade();
    const bool playing = state != nullptr && state->playing();
    // The worker is told in both cases. Seeking to 120 while stopped sends Frame{120, false} and
    // then moves the clock to 120; while playing it sends Frame{120, true} and leaves the clock
    // alone.
    send(wc::Frame{tick(frame), playing});
    if (playing) return;
    // An empty ClockSeek is allowed and simply skips this step.
    if (clock_seek) clock_seek(tick(frame));
  });
  editor.on_refresh_frame([send](int frame) { send(wc::Refresh{tick(frame)}); });
  editor.on_preview_override([send](const QString& clip_id, float position_x, float position_y,
                                    float anchor_x, float anchor_y, float scale, float rotation,
                                    float opacity, int frame) {
    send(wc::Override{
        text(clip_id), tick(frame),
        transform_from(position_x, position_y, anchor_x, anchor_y, scale, rotation, opacity)});
  });
  editor.on_redo([send] { send(wc::Redo{}); });
  editor.on_undo([send] { send(wc::Undo{}); });
  editor.on_set_track_flag([send](const QString& track_id, const QString& flag, bool value) {
    const std::string name = text(flag);
    const auto known = workers::track_flag_from_name(name);
    // A flag name that is not recognised is logged as an error and dropped, so the command only
    // ever carries a known flag.
    if (!known) {
      tarvane::support::logger("tarvane_ui")->error("ignoring unknown track flag flag={}", name);
      return;
    }
    send(wc::SetTrackFlag{text(track_id), value, *known});
  });
}

}  // namespace

// Maps a key to a generator with its starting look: "rect", for example, gives a white 200 by 200
// rectangle. Keys match exactly, case included, and any other key gives nullopt, which the drop
// handler above treats as a request to ignore.
std::optional<models::Generator> generator_for_key(std::string_view key) {
  constexpr models::Rgba kWhite{255, 255, 255, 255};
  if (key == "text") {
    // The default caption style: TextStyle's own defaults.
    return models::Generator{models::Generator::Text{"Title", models::TextStyle{}}};
  }
  if (key == "solid") return models::Generator{models::Generator::SolidColor{{30, 30, 30, 255}}};
  if (key == "rect") {
    return models::Generator{
        models::Generator::Shape{models::Shape::Rectangle, kWhite, 200.0f, 200.0f}};
  }
  if (key == "ellipse") {
    return models::Generator{
        models::Generator::Shape{models::Shape::Ellipse, kWhite, 200.0f, 200.0f}};
  }
  return std::nullopt;
}

// Installs the editor callbacks first, then those for markers and the canvas. The editor, timeline
// and canvas states in `g` must all exist by now. The sender is passed on without being moved
// because the second `send` below copies it again.
void install_editor_handlers(globals::Globals& g, CommandSenderPtr sender, ClockSeek clock_seek) {
  install_editor_state(g, sender, std::move(clock_seek));

  const auto send = [sender](workers::PreviewCommand command) {
    (void)sender->send(std::move(command));
  };
  g.timeline_state->on_add_marker([send](const QString& name, int frame, const QString& color) {
    // AddMarker takes the colour before the frame, the reverse of the callback's order.
    send(wc::AddMarker{text(name), text(color), tick(frame)});
  });
  g.timeline_state->on_remove_marker(
      [send](const QString& marker_id) { send(wc::RemoveMarker{text(marker_id)}); });
  g.timeline_state->on_rename_marker([send](const QString& marker_id, const QString& name) {
    send(wc::RenameMarker{text(marker_id), text(name)});
  });
  // The aspect index goes through unchanged: the worker reads anything
  // outside 0..5 as auto.
  g.canvas_state->on_apply_canvas_settings([send](int aspect, const QColor& background) {
    // Only the aspect and background are given here; the frame rate, width and height stay at the
    // command's defaults, unlike in the format callback below.
    send(wc::SetCanvas{aspect, rgb(background)});
  });
  g.canvas_state->on_apply_canvas_format(
      [send](int aspect, int width, int height, int frame_rate, const QColor& background) {
        // Negative sizes become 0 before the unsigned cast: -1 gives 0, not 4294967295, and 1920
        // stays 1920.
        const auto side = [](int v) { return static_cast<std::uint32_t>(std::max(v, 0)); };
        // The frame rate goes through unchecked and sits ahead of width and height, though the
        // callback lists it after them.
        send(wc::SetCanvas{aspect, rgb(background), frame_rate, side(width), side(height)});
      });
}

}  // namespace tarvane::shell
