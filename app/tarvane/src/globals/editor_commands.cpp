// The editor's shared commands, run on the globals' properties and exported callbacks.

#include "globals/editor_commands.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "globals/clip_clipboard.hpp"
#include "globals/globals.hpp"
#include "logic/timeline_geometry.hpp"
#include "logic/transport.hpp"

namespace tarvane::globals {

EditorCommands::EditorCommands(Globals& globals, QObject* parent) : QObject(parent), g_(globals) {
  started_.start();
  clock_ = [this] { return static_cast<std::uint64_t>(started_.elapsed()); };
  connect(g_.transcript_panel.get(), &TranscriptPanel::went_to_word, this,
          &EditorCommands::reveal_playhead);
}

int EditorCommands::now_ms() const { return shell::clock_ms(clock_()); }

// ----- range and end -----

int EditorCommands::timeline_end() const {
  return std::max(g_.time_format->timeline_end_frame(g_.editor_state->project().timeline), 0);
}

namespace {

shell::PlayRange range_of(const TimelineState& state, int end) {
  return shell::play_range(state.in_point(), state.out_point(), end);
}

}  // namespace

bool EditorCommands::has_range() const { return range_of(*g_.timeline_state, timeline_end()).marked; }

int EditorCommands::range_start() const { return range_of(*g_.timeline_state, timeline_end()).start; }

int EditorCommands::range_end() const { return range_of(*g_.timeline_state, timeline_end()).end; }

// ----- transport -----

void EditorCommands::play() {
  auto& state = *g_.timeline_state;
  set_play_start_frame(state.playhead());
  set_play_start_ms(now_ms());
  set_last_tick_frame(state.playhead());
  run_ended_ = false;
  state.set_playing(true);
  g_.playback_state->resume_playback(state.playhead(), state.shuttle_rate(), state.rate_den());
}

void EditorCommands::pause() {
  run_ended_ = false;
  g_.timeline_state->set_playing(false);
  g_.playback_state->pause_playback();
}

void EditorCommands::toggle_playback() {
  if (source_shown()) {
    toggle_source_playback();
    return;
  }
  auto& state = *g_.timeline_state;
  // Space as the run reaches its end plays again, as it does a moment later.
  if (state.playing() && !run_ended_) {
    pause();
    return;
  }
  const int end = timeline_end();
  if (end <= 0) return;
  state.set_shuttle_rate(1);
  state.set_rate_den(1);
  const auto range = range_of(state, end);
  if (!(range.start <= state.playhead() && state.playhead() < range.end)) state.set_playhead(range.start);
  play();
}

void EditorCommands::shuttle_forward() {
  // A source plays at its own speed only (Space).
  if (source_shown()) return;
  auto& state = *g_.timeline_state;
  const int end = timeline_end();
  if (end <= 0) return;
  state.set_shuttle_rate(shell::forward_shuttle_rate(state.playing(), state.shuttle_rate()));
  state.set_rate_den(1);
  const auto range = range_of(state, end);
  if (state.playhead() >= range.end) state.set_playhead(range.start);
  play();
}

void EditorCommands::shuttle_reverse() {
  if (source_shown()) return;
  auto& state = *g_.timeline_state;
  const int end = timeline_end();
  if (end < 1) return;
  state.set_shuttle_rate(shell::reverse_shuttle_rate(state.playing(), state.shuttle_rate()));
  state.set_rate_den(1);
  const auto range = range_of(state, end);
  if (state.playhead() <= range.start) state.set_playhead(range.end);
  play();
}

void EditorCommands::tick_playback() {
  auto& state = *g_.timeline_state;
  if (!state.playing()) return;
  if (source_shown()) {
    tick_source_playback();
    return;
  }
  // Somebody moved the playhead during playback: go on from there.
  if (state.playhead() != last_tick_frame()) {
    play();
    return;
  }
  const auto& timeline = g_.editor_state->project().timeline;
  set_tick_frame(g_.playback_state->current_position(play_start_frame(), play_start_ms(), now_ms(),
                                                     timeline.fps_num, timeline.fps_den,
                                                     state.shuttle_rate(), state.rate_den()));
  const auto step =
      shell::tick_step(tick_frame(), state.shuttle_rate(), range_of(state, timeline_end()), state.looping());
  state.set_playhead(step.frame);
  switch (step.kind) {
    case shell::TickStep::Kind::Advance:
      set_last_tick_frame(step.frame);
      break;
    case shell::TickStep::Kind::Wrap:
      play();
      break;
    case shell::TickStep::Kind::Finish:
      set_last_tick_frame(step.frame);
      run_ended_ = true;
      // The handler clears `playing` later, from the event loop.
      g_.playback_state->finish_playback();
      break;
  }
}

void EditorCommands::step_frames(int delta) {
  if (source_shown()) {
    seek_source(g_.preview_state->source_tick() + delta);
    return;
  }
  auto& state = *g_.timeline_state;
  state.set_playhead(shell::stepped_playhead(state.playhead(), delta, timeline_end()));
  reveal_playhead();
}

void EditorCommands::go_to_start() {
  g_.timeline_state->set_playhead(0);
  reveal_playhead();
}

void EditorCommands::go_to_end() {
  g_.timeline_state->set_playhead(timeline_end());
  reveal_playhead();
}

void EditorCommands::reveal_playhead() {
  // How far in from the lanes' edge a playhead brought into view lies.
  constexpr double kMargin = 40.0;
  auto& view = *g_.timeline_interaction;
  const double width = view.viewport_width();
  if (!(width > 0.0)) return;
  const auto& timeline = g_.editor_state->project().timeline;
  const double scale = g_.timeline_state->zoom();
  const double content = shell::content_width(timeline_end(), timeline.fps_num, timeline.fps_den, scale);
  const double x = static_cast<double>(g_.timeline_state->playhead()) * scale;
  view.set_scroll_x(static_cast<float>(shell::reveal_scroll(x - kMargin, 2.0 * kMargin, view.scroll_x(), width,
                                                            std::min(width - content, 0.0))));
}

// ----- marks and markers -----

namespace {

void apply(TimelineState& state, shell::Marks marks) {
  state.set_in_point(marks.in_point);
  state.set_out_point(marks.out_point);
}

}  // namespace

void EditorCommands::mark_in() {
  if (source_shown()) {
    auto& source = *g_.preview_state;
    const auto marks = shell::marked_in({source.source_in(), source.source_out()}, source.source_tick());
    source.set_source_in(marks.in_point);
    source.set_source_out(marks.out_point);
    return;
  }
  auto& state = *g_.timeline_state;
  apply(state, shell::marked_in({state.in_point(), state.out_point()}, state.playhead()));
}

void EditorCommands::mark_out() {
  if (source_shown()) {
    auto& source = *g_.preview_state;
    const auto marks = shell::marked_out({source.source_in(), source.source_out()}, source.source_tick());
    source.set_source_in(marks.in_point);
    source.set_source_out(marks.out_point);
    return;
  }
  auto& state = *g_.timeline_state;
  apply(state, shell::marked_out({state.in_point(), state.out_point()}, state.playhead()));
}

// ----- the player's source -----

void EditorCommands::open_source(const QString& media_id, const QString& name, int duration) {
  if (media_id.isEmpty()) return;
  pause();
  auto& source = *g_.preview_state;
  // The one shown before keeps its place for the next time it is opened.
  if (!source.source_media().isEmpty())
    source_places_[source.source_media().toStdString()] = {source.source_tick(), source.source_in(),
                                                           source.source_out()};
  const int length = std::max(duration, 1);
  SourcePlace place;
  if (const auto kept = source_places_.find(media_id.toStdString()); kept != source_places_.end())
    place = kept->second;
  // A place beyond the item's length (a file that changed) is not kept.
  if (place.tick >= length || place.in >= length || place.out > length) place = {};
  source.set_source_name(name);
  source.set_source_duration(length);
  source.set_source_tick(place.tick);
  source.set_source_in(place.in);
  source.set_source_out(place.out);
  source.set_source_media(media_id);
  source.set_source_shown(true);
  pick_tile(media_id, duration);
  g_.editor_state->show_source(media_id);
  g_.editor_state->seek_source(place.tick);
}

void EditorCommands::show_timeline() {
  if (!source_shown()) return;
  pause();
  g_.preview_state->set_source_shown(false);
  g_.editor_state->show_source({});
  g_.editor_state->seek(g_.timeline_state->playhead());
}

bool EditorCommands::source_shown() const { return g_.preview_state->source_shown(); }

void EditorCommands::forget_source() {
  show_timeline();
  g_.preview_state->set_source_media({});
  // Another project's items have other ids.
  source_places_.clear();
  pick_tile({}, 0);
}

void EditorCommands::seek_source(int frame) {
  if (!source_shown()) return;
  auto& source = *g_.preview_state;
  const int at = std::clamp(frame, 0, std::max(source.source_duration() - 1, 0));
  source.set_source_tick(at);
  g_.editor_state->seek_source(at);
}

void EditorCommands::pick_tile(const QString& media_id, int duration) {
  g_.preview_state->set_tile_media(media_id);
  g_.preview_state->set_tile_duration(duration);
}

namespace {

// The range Insert and Overwrite place: the source's marks, an unset one
// standing for the item's start or end; the whole tile without a source.
struct SourceRange {
  QString media;
  int in = 0;
  int out = 0;
};

SourceRange source_range(const PreviewState& source) {
  const bool tile_is_source = source.tile_media().isEmpty() || source.tile_media() == source.source_media();
  if (source.source_media().isEmpty() || !tile_is_source) return {source.tile_media(), 0, source.tile_duration()};
  const int in = source.source_in() >= 0 ? source.source_in() : 0;
  const int out = source.source_out() >= 0 ? source.source_out() : source.source_duration();
  return {source.source_media(), in, out};
}

}  // namespace

void EditorCommands::insert_source() {
  const SourceRange range = source_range(*g_.preview_state);
  if (range.media.isEmpty() || range.out <= range.in) return;
  g_.editor_state->place_source(range.media, g_.timeline_state->selected_track(), range.in, range.out,
                                g_.timeline_state->playhead(), true);
}

void EditorCommands::overwrite_source() {
  const SourceRange range = source_range(*g_.preview_state);
  if (range.media.isEmpty() || range.out <= range.in) return;
  g_.editor_state->place_source(range.media, g_.timeline_state->selected_track(), range.in, range.out,
                                g_.timeline_state->playhead(), false);
}

void EditorCommands::clear_marks() { apply(*g_.timeline_state, {}); }

void EditorCommands::toggle_loop() { g_.timeline_state->set_looping(!g_.timeline_state->looping()); }

void EditorCommands::add_marker() { g_.timeline_state->add_marker({}, g_.timeline_state->playhead(), {}); }

// ----- selection and clips -----

bool EditorCommands::has_selected_clip() const { return !g_.timeline_state->selected_clip().isEmpty(); }

records::ResolvedClip EditorCommands::selected_clip_info() const {
  const auto& state = *g_.timeline_state;
  return g_.inspector_state->find_clip(g_.editor_state->project().timeline, state.selected_track(),
                                       state.selected_clip());
}

bool EditorCommands::playhead_in_selected_clip() const {
  const auto info = selected_clip_info();
  if (!info.found) return false;
  const std::int64_t playhead = g_.timeline_state->playhead();
  const std::int64_t start = info.clip.start;
  return start < playhead && playhead < start + info.clip.duration;
}

bool EditorCommands::has_linked_selection() const {
  return g_.timeline_logic->selection_has_link(g_.editor_state->project().timeline,
                                               g_.timeline_state->selected_clips());
}

bool EditorCommands::can_detach_audio() const {
  const auto info = selected_clip_info();
  return info.found && info.track_kind == ui::kTrackKindVideo && !info.clip.media.empty() && info.clip.has_audio;
}

bool EditorCommands::can_split_at_shots() const {
  const auto& selected = g_.timeline_state->selected_clips();
  // The clip rows live in the models; the last projection's timeline has them all.
  const auto& timeline = g_.editor_state->project_models().timeline();
  if (!timeline) return false;
  for (const auto& track : timeline->tracks) {
    for (const auto& clip : track.clips) {
      if (!clip.shot_changes.empty() && selected.contains(QString::fromStdString(clip.id))) return true;
    }
  }
  return false;
}

bool EditorCommands::can_link() const {
  return g_.timeline_state->selected_clips().size() >= 2 && !has_linked_selection();
}

bool EditorCommands::can_sync_by_sound() const {
  const auto& state = *g_.timeline_state;
  const QStringList selected = state.selected_clips();
  if (selected.size() < 2) return false;
  // A picture and its own linked sound are one recording, not two.
  const QStringList group = g_.timeline_logic
                                ->press_selection(g_.editor_state->project().timeline, state.selected_track(),
                                                  state.selected_clip(), true)
                                .tv_read_clips();
  return std::any_of(selected.begin(), selected.end(), [&](const QString& id) { return !group.contains(id); });
}

QString EditorCommands::transcribable_media() const {
  const auto info = selected_clip_info();
  // A multicam clip's words are those of the angle it is heard from.
  if (!info.found || info.clip.heard_media.empty() || !info.clip.has_audio) return {};
  const QString media = QString::fromStdString(info.clip.heard_media);
  for (const QVariant& row : g_.editor_state->project_models().media()->rows()) {
    const auto m = row.value<records::MediaRow>();
    if (QString::fromStdString(m.id) != media) continue;
    if (!m.has_audio || m.has_transcript) return {};
    if (g_.analysis_jobs->running(media, QStringLiteral("transcribe"), 0)) return {};
    return media;
  }
  return {};
}

void EditorCommands::transcribe() {
  const QString media = transcribable_media();
  if (!media.isEmpty()) g_.analysis_jobs->start(media, QStringLiteral("transcribe"));
}

QString EditorCommands::describable_media() const {
  const auto info = selected_clip_info();
  if (!info.found || info.clip.media.empty()) return {};
  const QString media = QString::fromStdString(info.clip.media);
  for (const QVariant& row : g_.editor_state->project_models().media()->rows()) {
    const auto m = row.value<records::MediaRow>();
    if (QString::fromStdString(m.id) != media) continue;
    if (m.is_image || m.width <= 0) return {};
    if (g_.analysis_jobs->running(media, QStringLiteral("describe_footage"), 0)) return {};
    return media;
  }
  return {};
}

void EditorCommands::describe_footage() {
  const QString media = describable_media();
  if (media.isEmpty()) return;
  if (g_.analysis_jobs->vision_model()) {
    g_.analysis_jobs->start(media, QStringLiteral("describe_footage"));
  } else {
    g_.editor_state->set_error_message(g_.analysis_jobs->vision_setup());
  }
}

bool EditorCommands::can_remove_pauses() const {
  const auto info = selected_clip_info();
  return info.found && !info.clip.media.empty() && info.clip.has_audio;
}

void EditorCommands::remove_pauses() {
  if (!can_remove_pauses()) return;
  g_.editor_state->remove_pauses(g_.timeline_state->selected_clips(), 0.6, 0.1);
}

void EditorCommands::captions_from_speech() {
  g_.editor_state->captions_from_speech(g_.timeline_state->selected_clips());
}

namespace {

// The clip menu's rows that every clip has, before those that depend on it.
struct MenuRow {
  const char* name;
  const char* text;
  const char* shortcut;
};
constexpr MenuRow kClipEditRows[] = {
    {"cut", "Cut", "Ctrl+X"},
    {"copy", "Copy", "Ctrl+C"},
    {"paste", "Paste", "Ctrl+V"},
    {"duplicate", "Duplicate", "Ctrl+D"},
    {"split", "Split at playhead", "Ctrl+B"},
    {"delete", "Delete", "Del"},
    {"ripple_delete", "Ripple delete", "Shift+Del"},
};

}  // namespace

QVariantList EditorCommands::clip_menu_rows() const {
  const bool selected = has_selected_clip();
  const bool linked = has_linked_selection();
  QVariantList rows;
  const auto row = [&rows](const char* name, const char* text, const char* shortcut, bool enabled) {
    rows.append(QVariantMap{{"name", name}, {"text", text}, {"shortcut", shortcut}, {"enabled", enabled}});
  };
  const bool enabled[] = {selected, selected, can_paste(), selected, playhead_in_selected_clip(), selected, selected};
  for (std::size_t i = 0; i < std::size(kClipEditRows); ++i) {
    row(kClipEditRows[i].name, kClipEditRows[i].text, kClipEditRows[i].shortcut, enabled[i]);
  }
  if (can_detach_audio()) row("detach_audio", "Detach audio", "Ctrl+Shift+D", true);
  if (can_split_at_shots()) row("split_at_shots", "Split at shot changes", "", true);
  row("link", linked ? "Unlink" : "Link", "Ctrl+Shift+L", linked || can_link());
  row("sync_by_sound", "Synchronise by sound", "", can_sync_by_sound());
  append_multicam_rows(rows);
  if (can_remove_pauses()) row("remove_pauses", "Remove pauses", "", true);
  if (!transcribable_media().isEmpty()) row("transcribe", "Transcribe", "", true);
  if (!describable_media().isEmpty())
    row("describe_footage", g_.analysis_jobs->vision_model() ? "Describe footage" : "Describe footage\u2026", "", true);
  if (can_remove_pauses()) row("captions_from_speech", "Captions from speech", "", true);
  return rows;
}

QVariantList EditorCommands::locked_clip_menu_rows() const {
  QVariantList rows;
  for (const MenuRow& r : kClipEditRows) {
    const bool enabled = std::string_view(r.name) == "copy";
    rows.append(QVariantMap{{"name", r.name}, {"text", r.text}, {"shortcut", r.shortcut}, {"enabled", enabled}});
  }
  return rows;
}

void EditorCommands::run_clip_command(const QString& name) {
  if (name == "cut") cut();
  else if (name == "copy") copy();
  else if (name == "paste") paste();
  else if (name == "duplicate") duplicate();
  else if (name == "split") split();
  else if (name == "delete") delete_selection();
  else if (name == "ripple_delete") ripple_delete();
  else if (name == "detach_audio") detach_audio();
  else if (name == "split_at_shots") split_at_shots();
  else if (name == "link") toggle_link();
  else if (name == "sync_by_sound") sync_by_sound();
  else if (name == "transcribe") transcribe();
  else if (name == "describe_footage") describe_footage();
  else if (name == "remove_pauses") remove_pauses();
  else if (name == "captions_from_speech") captions_from_speech();
  else (void)run_multicam_command(name);
}

bool EditorCommands::can_split() const { return !has_selected_clip() || playhead_in_selected_clip(); }

int EditorCommands::ruler_frame(int pressed, int snapped) const {
  const auto info = selected_clip_info();
  if (!info.found) return snapped;
  const std::int64_t start = info.clip.start;
  const std::int64_t end = start + info.clip.duration;
  const auto inside = [&](std::int64_t frame) { return start < frame && frame < end; };
  return inside(pressed) && !inside(snapped) ? pressed : snapped;
}

void EditorCommands::split() {
  if (!has_selected_clip()) {
    g_.editor_state->split_at_playhead(QString(), g_.timeline_state->playhead());
    return;
  }
  // A selection that names no clip of its track is stale: nothing to cut.
  // A clip the playhead is not over is sent on, and refused in words.
  if (!selected_clip_info().found) return;
  g_.editor_state->split_at_playhead(g_.timeline_state->selected_clip(), g_.timeline_state->playhead());
}

void EditorCommands::cut() {
  if (!has_selected_clip()) return;
  copy();
  delete_selection();
}

void EditorCommands::copy() {
  if (has_selected_clip()) copy_clips(g_.timeline_state->selected_clips());
}

void EditorCommands::copy_clips(const QStringList& clip_ids) {
  if (clip_ids.isEmpty()) return;
  g_.editor_state->copy_selection(clip_ids);
  copied_ = true;
}

bool EditorCommands::can_paste() const { return copied_ || copied_clips().has_value(); }

void EditorCommands::paste() { g_.editor_state->paste(g_.timeline_state->playhead()); }

void EditorCommands::duplicate() {
  if (has_selected_clip()) g_.editor_state->duplicate_selection(g_.timeline_state->selected_clips());
}

void EditorCommands::delete_selection() {
  if (!has_selected_clip()) return;
  g_.editor_state->delete_selection(g_.timeline_state->selected_clips());
  clear_selection();
}

void EditorCommands::ripple_delete() {
  if (!has_selected_clip()) return;
  g_.editor_state->ripple_delete_selection(g_.timeline_state->selected_clips());
  clear_selection();
}

void EditorCommands::detach_audio() {
  if (!can_detach_audio()) return;
  emit audio_detaching(g_.timeline_state->selected_clip());
  g_.editor_state->detach_audio(g_.timeline_state->selected_clips());
}

void EditorCommands::sync_by_sound() {
  if (can_sync_by_sound()) g_.editor_state->sync_by_sound(g_.timeline_state->selected_clips());
}

void EditorCommands::split_at_shots() {
  if (can_split_at_shots()) g_.editor_state->split_at_shots(g_.timeline_state->selected_clips());
}

void EditorCommands::unlink() {
  if (!has_linked_selection()) return;
  auto& state = *g_.timeline_state;
  g_.editor_state->unlink_selection(state.selected_clips());
  if (state.selected_clips().contains(state.selected_clip()))
    state.set_selected_clips({state.selected_clip()});
}

void EditorCommands::toggle_link() {
  if (has_linked_selection()) {
    unlink();
  } else if (can_link()) {
    g_.editor_state->link_selection(g_.timeline_state->selected_clips());
  }
}

void EditorCommands::clear_selection() {
  auto& state = *g_.timeline_state;
  state.set_selected_track({});
  state.set_selected_clip({});
  state.set_selected_clips({});
}

void EditorCommands::prune_selection() {
  const auto& state = *g_.timeline_state;
  if (state.selected_clip().isEmpty() && state.selected_clips().isEmpty()) return;
  set_pending_selection(g_.timeline_logic->prune_selection(g_.editor_state->project().timeline,
                                                           state.selected_clips(), state.selected_clip()));
  const auto& pruned = pending_selection();
  if (pruned.tv_read_clips().size() == state.selected_clips().size() &&
      pruned.tv_read_clip() == state.selected_clip() &&
      pruned.tv_read_track() == state.selected_track())
    return;
  g_.ui_state->set_selection(pruned);
}

void EditorCommands::undo() { g_.editor_state->undo(); }

void EditorCommands::redo() { g_.editor_state->redo(); }

// ----- zoom -----

void EditorCommands::zoom_to(float scale) {
  const auto& view = *g_.timeline_interaction;
  zoom_anchor(scale, static_cast<float>(shell::zoom_anchor_frame(g_.timeline_state->playhead(),
                                                                 g_.timeline_state->zoom(), view.scroll_x(),
                                                                 view.viewport_width())));
}

void EditorCommands::zoom_anchor(float scale, float anchor) {
  const auto zoomed = shell::zoom_around(g_.timeline_state->zoom(), g_.timeline_interaction->scroll_x(), scale, anchor);
  set_pending_scroll(zoomed.scroll_x);
  g_.timeline_interaction->set_rezooming(true);
  g_.timeline_state->set_zoom(zoomed.scale);
  g_.timeline_interaction->set_scroll_x(pending_scroll());
  g_.timeline_interaction->set_rezooming(false);
}

void EditorCommands::reset_timeline_view() {
  auto& view = *g_.timeline_interaction;
  view.set_rezooming(true);
  g_.timeline_state->set_zoom(kDefaultTimelineZoom);
  view.set_scroll_x(0.0f);
  view.set_scroll_y(0.0f);
  view.set_rezooming(false);
}

}  // namespace tarvane::globals
