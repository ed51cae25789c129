// Building the user interface's rows from a project copy.

#include "workers/projection.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <span>

#include <fmt/format.h>

#include "logic/saturating.hpp"
#include "tarvane/engine/canvas.hpp"
#include "tarvane/models/clip_shots.hpp"
#include "tarvane/models/effect_catalog.hpp"
#include "tarvane/support/prefetch.hpp"
#include "workers/clip_projection.hpp"

namespace tarvane::workers {

namespace {

using shell::saturate_i32;

models::Rgba lane_color(models::TrackKind kind) {
  switch (kind) {
    case models::TrackKind::Video: return {0x4A, 0x6F, 0xA5, 255};
    case models::TrackKind::Audio: return {0xC9, 0x98, 0x46, 255};
    case models::TrackKind::Text: return {0x5E, 0x8B, 0x7E, 255};
    case models::TrackKind::Sticker: return {0xBF, 0x6F, 0x4A, 255};
    case models::TrackKind::Effect: return {0x7B, 0x68, 0xA6, 255};
    case models::TrackKind::Filter: return {0x4A, 0x8C, 0x8C, 255};
    case models::TrackKind::Adjustment: return {0x6C, 0x5B, 0x7B, 255};
  }
  return {0, 0, 0, 255};
}

models::Rgba marker_color(models::MarkerColor c) {
  switch (c) {
    case models::MarkerColor::Teal: return {0x00, 0xE5, 0xC7, 255};
    case models::MarkerColor::Blue: return {0x4A, 0x9E, 0xF5, 255};
    case models::MarkerColor::Purple: return {0xA7, 0x7B, 0xF5, 255};
    case models::MarkerColor::Pink: return {0xF5, 0x6F, 0xC0, 255};
    case models::MarkerColor::Red: return {0xF5, 0x5A, 0x5A, 255};
    case models::MarkerColor::Orange: return {0xF5, 0x9A, 0x3C, 255};
    case models::MarkerColor::Yellow: return {0xF0, 0xD0, 0x4A, 255};
    case models::MarkerColor::Green: return {0x6F, 0xD8, 0x5E, 255};
  }
  return {0, 0, 0, 255};
}

// Writes the rows `built`, whose stamps are `stamps`, into the kept list
// `list`. A kept list's rows stay where they are the rows wanted; an edit
// usually changes a few rows in the middle of a track (a split adds one, a
// delete takes one away), so the rows after them are the kept rows moved
// along, not rows to copy again, which on a long track would be most of it.
// A kept row that the wanted one is moved from (the clips after a ripple) is
// moved in place, not copied; such a row lines the lists up as the wanted
// row itself does, so a delete before a ripple's rows, in a list kept from
// before the ripple, takes one row out and moves the rest.
void write_clip_rows(ui::ClipRowBuffers::Rows& list,
                     const std::function<const ui::ClipInfo&(std::size_t)>& built, std::size_t n,
                     const ui::ClipRowStamps& stamps,
                     std::span<const ProjectionCache::Move> moves) {
  ui::BoxedRows<ui::ClipInfo>& rows = list.rows;
  const std::size_t kept = rows.size();
  // The ticks the kept row `k` moves to be the wanted row `j`, when it is
  // a row that one was moved from.
  const auto moved_by = [&](std::size_t k, std::size_t j) -> std::optional<std::int64_t> {
    const ProjectionCache::Move& move = moves[j];
    if (move.from != 0 && move.from == list.stamps[k]) return move.by;
    if (move.earlier_from != 0 && move.earlier_from == list.stamps[k]) return move.earlier_by;
    return std::nullopt;
  };
  // Whether the kept row `k` is the wanted row `j`, or a row it was moved from.
  const auto lined_up = [&](std::size_t k, std::size_t j) {
    return list.stamps[k] == stamps[j] || moved_by(k, j).has_value();
  };
  std::size_t head = 0;
  while (head < kept && head < n && lined_up(head, head)) ++head;
  std::size_t tail = 0;
  while (tail < kept - head && tail < n - head && lined_up(kept - 1 - tail, n - 1 - tail)) ++tail;
  // The kept rows between head and tail that stay in place; the rest of the
  // middle is taken away or made room for.
  const std::size_t was_middle = kept - head - tail;
  const std::size_t middle = n - head - tail;
  const std::size_t in_place = std::min(was_middle, middle);
  const auto at = [&rows](std::size_t i) { return rows.begin() + static_cast<std::ptrdiff_t>(i); };
  if (was_middle > middle) {
    rows.erase(at(head + middle), at(head + was_middle));
  } else if (middle > was_middle) {
    const std::size_t from = head + was_middle;
    if (tail == 0) {
      for (std::size_t i = from; i < head + middle; ++i) rows.push_back(built(i));
    } else {
      rows.insert(at(from), middle - was_middle, ui::ClipInfo{});
      for (std::size_t i = from; i < head + middle; ++i) rows[i] = built(i);
    }
  }
  // Each wanted row that has a kept row: the rows up to the end of those in
  // place, and the tail's, which the change in the middle moved.
  const auto settle = [&](std::size_t j, std::size_t k) {
    if (list.stamps[k] == stamps[j]) return;
    // The kept row is one the wanted row was moved from: moved alike, it is
    // the wanted row.
    if (const auto by = moved_by(k, j); by && shift_clip_row(rows[j], *by)) return;
    rows[j] = built(j);
  };
  // The rows a ripple moved lie apart in memory: those a few places on are
  // asked for while this one is moved.
  constexpr std::size_t ahead = 6;
  const auto prefetch = [&](std::size_t j, std::size_t k) {
    if (list.stamps[k] != stamps[j] && moved_by(k, j)) ui::prefetch_clip_row_ticks(rows[j]);
  };
  for (std::size_t j = 0; j < head + in_place; ++j) {
    if (j + ahead < head + in_place) prefetch(j + ahead, j + ahead);
    settle(j, j);
  }
  for (std::size_t t = 0; t < tail; ++t) {
    if (t + ahead < tail) prefetch(n - 1 - t - ahead, kept - 1 - t - ahead);
    settle(n - 1 - t, kept - 1 - t);
  }
}

}  // namespace

std::string media_duration_text(const models::MediaSource& media) {
  const models::Rational r = media.frame_rate;
  if (!r.is_valid()) return {};
  // Whole seconds, rounded to the nearest.
  const std::int64_t seconds =
      models::RationalTime{std::max<std::int64_t>(media.duration.value, 0), r}
          .rescale(models::Rational{1, 1})
          .value;
  if (seconds < 3600) return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
  return fmt::format("{}:{:02}:{:02}", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

bool operator==(const ProjectionCache::TrackMemo::Context& a, const ProjectionCache::TrackMemo::Context& b) {
  const auto same_extent = [](const auto& x, const auto& y) {
    const GeneratorExtent& e = x.second;
    const GeneratorExtent& f = y.second;
    return x.first == y.first && e.width == f.width && e.height == f.height && e.box_x == f.box_x &&
           e.box_y == f.box_y && e.box_width == f.box_width && e.box_height == f.box_height;
  };
  return a.offsets == b.offsets && a.alone == b.alone &&
         std::ranges::equal(a.extents, b.extents, same_extent);
}

void ProjectionCache::begin(const models::Project& project) {
  ++pass_;
  bool dropped = false;
  // Rows of clips gone since the last projection (and of the tracks kept
  // whole, which asked for none: their memos build them again).
  if (clips_.size() > 2 * project.timeline.clip_index.size() + 16) {
    std::erase_if(clips_, [this](const auto& entry) { return entry.second.pass + 1 < pass_; });
    dropped = true;
  }
  if (project.media_pool != media_) {
    clips_.clear();
    media_ = project.media_pool;
    dropped = true;
  }
  if (last_ != nullptr && last_->timeline.frame_rate != project.timeline.frame_rate) dropped = true;
  if (dropped) {
    for (auto& [id, memo] : tracks_) memo.has_rows = false;
  }
}

ProjectionCache::TrackMemo& ProjectionCache::memo(const models::Track& track) {
  TrackMemo& memo = tracks_[track.id.value];
  const models::Track* before = last_ != nullptr ? last_->timeline.track(track.id) : nullptr;
  if (before == nullptr || !same_clip_store(*before, track)) {
    // The rows are the cache's while they were built in the last
    // projection (begin drops the others, and says so).
    std::vector<Entry*> rows_before = memo.has_rows ? std::move(memo.rows) : std::vector<Entry*>();
    memo = TrackMemo{};
    memo.rows_before = std::move(rows_before);
    memo.sorted = track.clips_sorted();
    memo.links = track_links(memo.sorted);
  }
  return memo;
}

void ProjectionCache::end(std::shared_ptr<const models::Project> project) {
  // Memos of tracks gone.
  if (project != nullptr) {
    std::erase_if(tracks_, [&project](const auto& entry) {
      return project->timeline.track(models::TrackId{entry.first}) == nullptr;
    });
  }
  last_ = std::move(project);
}

const std::vector<const models::Clip*>* ProjectionCache::sorted_clips(const models::Track& track) const {
  const models::Track* shown = last_ != nullptr ? last_->timeline.track(track.id) : nullptr;
  if (shown == nullptr || !same_clip_store(*shown, track)) return nullptr;
  const auto memo = tracks_.find(track.id.value);
  return memo != tracks_.end() ? &memo->second.sorted : nullptr;
}

ProjectionCache::Row ProjectionCache::row(const models::Track& track, const models::Clip& clip,
                                          const models::Project& project,
                                          const GeneratorExtents& extents,
                                          const std::string& sync_offset, bool partnered,
                                          Near* near) {
  std::optional<GeneratorExtent> extent;
  if (clip.content.generated() != nullptr) {
    if (const auto it = extents.find(clip.id); it != extents.end()) extent = it->second;
  }
  const auto same_extent = [&extent](const std::optional<GeneratorExtent>& held) {
    if (held.has_value() != extent.has_value()) return false;
    if (!held) return true;
    return held->width == extent->width && held->height == extent->height &&
           held->box_x == extent->box_x && held->box_y == extent->box_y &&
           held->box_width == extent->box_width && held->box_height == extent->box_height;
  };
  Entry& entry = near != nullptr && near->entry != nullptr && near->entry->id == clip.id.value
                     ? *near->entry
                     : clips_[clip.id.value];
  entry.id = clip.id.value;
  const bool same_value = entry.clip != nullptr && entry.clip.get() == &clip;
  // The clip's value in the track's store, with its version; a clip of
  // another store is held as a copy of its own.
  models::SharedItemsMap<models::ClipId, models::Clip>::Shared shared;
  if (!same_value) {
    shared = near != nullptr ? track.clips.share_with_version(clip.id, near->place)
                             : track.clips.share_with_version(clip.id);
    if (shared.value.get() != &clip) shared = {};
  }
  const auto hold = [&] {
    entry.clip = shared.value != nullptr ? std::move(shared.value)
                                         : std::make_shared<const models::Clip>(clip);
    entry.version = shared.version;
    entry.timeline = clip.timeline;
  };
  const std::int64_t held_start = entry.clip != nullptr ? entry.timeline.start.value : 0;
  // A value the store made from the one held by steps alone (a ripple's)
  // is that clip moved, nothing else: told without a look at either.
  std::int64_t moved_by = 0;
  const bool stepped = entry.clip != nullptr && entry.version.giver != nullptr &&
                       shared.from == entry.version && shared.step != 0 &&
                       clip.timeline.duration == entry.timeline.duration &&
                       clip.timeline.start.rate == entry.timeline.start.rate &&
                       !__builtin_sub_overflow(clip.timeline.start.value, held_start, &moved_by) &&
                       moved_by == shared.step;
  // Other clips that moved differ where they lie: told without a look at
  // the rest.
  const bool same_clip =
      entry.clip != nullptr &&
      (same_value || (!stepped && entry.timeline == clip.timeline && *entry.clip == clip));
  // The offset depends on the clip's partners, which the clip's own value
  // does not show.
  const std::optional<std::uint64_t> link = partnered ? clip.link : std::nullopt;
  const bool same_context = entry.pass != 0 && same_extent(entry.extent) &&
                            entry.sync_offset == sync_offset && entry.shown_link == link;
  if (same_context && same_clip) {
    // An equal value of another copy: held, it is found without a look next time.
    if (!same_value) hold();
  } else if (std::int64_t lag = 0;
             same_context && (stepped || only_moved(*entry.clip, clip)) &&
             !__builtin_add_overflow(entry.lag, clip.timeline.start.value - held_start, &lag)) {
    // A clip the edit only moved along the track (the clips after a ripple)
    // has its row moved with it, once it is read.
    hold();
    entry.lag = lag;
    const std::int64_t by = clip.timeline.start.value - held_start;
    std::int64_t earlier_by = 0;
    const bool chained =
        entry.move.from != 0 && !__builtin_add_overflow(entry.move.by, by, &earlier_by);
    entry.move = {entry.stamp, by, chained ? entry.move.from : 0, chained ? earlier_by : 0};
    entry.stamp = ui::new_clip_row_stamp();
  } else {
    hold();
    entry.extent = extent;
    entry.info = clip_info(clip, project, extents);
    entry.info.sync_offset = sync_offset;
    entry.info.link = link ? std::to_string(*link) : std::string();
    entry.sync_offset = sync_offset;
    entry.shown_link = link;
    entry.lag = 0;
    entry.stamp = ui::new_clip_row_stamp();
    entry.move = {};
  }
  entry.pass = pass_;
  return {entry, entry.stamp, entry.move};
}

const ui::ClipInfo& ProjectionCache::info(Entry& entry, const models::Project& project,
                                          const GeneratorExtents& extents) {
  if (entry.lag != 0 && !shift_clip_row(entry.info, entry.lag)) {
    // Past the 32-bit range the row saturates: built where the clip is now.
    ui::ClipInfo built = clip_info(*entry.clip, project, extents);
    built.sync_offset = std::move(entry.info.sync_offset);
    built.link = std::move(entry.info.link);
    entry.info = std::move(built);
  }
  entry.lag = 0;
  return entry.info;
}

bool ProjectionCache::only_moved(const models::Clip& held, const models::Clip& clip) {
  if (held.timeline.start == clip.timeline.start || held.timeline.duration != clip.timeline.duration ||
      held.timeline.start.rate != clip.timeline.start.rate)
    return false;
  // Every other member equal, named one by one rather than compared on a
  // copy moved back (a ripple's clips are thousands). The binding has one
  // name per member: a member added to Clip stops this from building until
  // it is compared here too.
  [[maybe_unused]] const auto& [id, content, timeline, link, transform, speed, reversed,
                                speed_curve, speed_curve_span, preserve_pitch, volume, fade_in,
                                fade_out, denoise, crop, flip_h, flip_v, effects, beats,
                                audio_detached, multicam, cut_from] = held;
  const auto same = [&held, &clip](const auto member) { return held.*member == clip.*member; };
  using models::Clip;
  return same(&Clip::id) && same(&Clip::content) && same(&Clip::link) && same(&Clip::transform) &&
         same(&Clip::speed) && same(&Clip::reversed) && same(&Clip::speed_curve) &&
         same(&Clip::speed_curve_span) && same(&Clip::preserve_pitch) && same(&Clip::volume) &&
         same(&Clip::fade_in) && same(&Clip::fade_out) && same(&Clip::denoise) &&
         same(&Clip::crop) && same(&Clip::flip_h) && same(&Clip::flip_v) && same(&Clip::effects) &&
         same(&Clip::beats) && same(&Clip::audio_detached) && same(&Clip::multicam) &&
         same(&Clip::cut_from);
}

ProjectionState build_projection(const ProjectSnapshot& s) {
  ProjectionCache cache;
  return build_projection(s, cache);
}

ProjectionState build_projection(const ProjectSnapshot& s, ProjectionCache& cache) {
  const models::Project& p = *s.project;
  cache.begin(p);
  ProjectionState out;
  const models::Timeline& tl = p.timeline;

  // Each track's clips in order and their links, read again only for the
  // tracks whose clips changed.
  std::map<models::TrackId, ProjectionCache::TrackMemo*> memos;
  std::vector<const TrackLinks*> links;
  for (const auto& [id, track] : tl.tracks) {
    ProjectionCache::TrackMemo& memo = cache.memo(track);
    memos.emplace(id, &memo);
    links.push_back(&memo.links);
  }
  const SyncOffsets sync = sync_offsets(links, tl.frame_rate);
  const std::set<models::ClipId> alone = alone_in_link_group(links);
  // What of those each track's rows read: few clips have any.
  std::map<models::TrackId, ProjectionCache::TrackMemo::Context> contexts;
  for (const auto& [clip, offset] : sync)
    if (const auto track = tl.track_of_clip(clip)) contexts[*track].offsets.emplace_back(clip, offset);
  for (const models::ClipId clip : alone)
    if (const auto track = tl.track_of_clip(clip)) contexts[*track].alone.push_back(clip);
  for (const auto& [clip, extent] : s.generator_extents)
    if (const auto track = tl.track_of_clip(clip)) contexts[*track].extents.emplace_back(clip, extent);
  static const ProjectionCache::TrackMemo::Context no_context;
  static const std::string in_step;
  // The tracks first: the media rows count the clips of each media.
  std::map<models::MediaId, std::int32_t> uses;
  ui::TimelineView& view = out.project.timeline;
  const std::optional<models::TrackId> main_lane = tl.main_lane();
  for (auto it = tl.order.rbegin(); it != tl.order.rend(); ++it) {
    const models::Track* track = tl.track(*it);
    if (track == nullptr) continue;
    ui::TrackRow row;
    row.id = std::to_string(track->id.value);
    ProjectionCache::TrackMemo& memo = *memos.at(track->id);
    const auto context_at = contexts.find(track->id);
    const ProjectionCache::TrackMemo::Context& context =
        context_at != contexts.end() ? context_at->second : no_context;
    const std::vector<const models::Clip*>& clips = memo.sorted;
    // A track with the clips and the context its rows were built from has
    // those rows.
    if (!memo.has_rows || !(memo.context == context)) {
      memo.rows.clear();
      memo.stamps.clear();
      // Written anew: the list the last projection sent may still be read.
      memo.moves = std::make_shared<ui::ClipRowMoves>();
      memo.uses.clear();
      memo.rows.reserve(clips.size());
      memo.stamps.reserve(clips.size());
      memo.moves->reserve(clips.size());
      const std::vector<ProjectionCache::Entry*>& before = memo.rows_before;
      ProjectionCache::Near near;
      for (std::size_t i = 0; i < clips.size(); ++i) {
        const models::Clip* clip = clips[i];
        // A long track's rows are memory far apart: the ones a few places
        // on are asked for while this one is read. Of each, what is read:
        // the clip's first lines (its id, content and place), the entry's
        // own fields before its row, and the count of the clip the entry
        // holds, which holding the new one releases.
        constexpr std::size_t ahead = 6;
        constexpr std::size_t count_ahead = 2;
        if (i + ahead < clips.size()) {
          support::prefetch_bytes(clips[i + ahead], 4 * support::kCacheLine);
          if (i + ahead < before.size()) {
            const ProjectionCache::Entry* entry = before[i + ahead];
            support::prefetch_bytes(entry, static_cast<std::size_t>(reinterpret_cast<const char*>(&entry->info) -
                                                                    reinterpret_cast<const char*>(entry)));
          }
        }
        if (i + count_ahead < before.size() && before[i + count_ahead]->clip != nullptr) {
          // A value the store made holds its count just before it.
          const auto held = reinterpret_cast<std::uintptr_t>(before[i + count_ahead]->clip.get());
          __builtin_prefetch(reinterpret_cast<const void*>(held - 16), 1);
        }
        const auto offset = sync.find(clip->id);
        near.entry = i < before.size() ? before[i] : nullptr;
        const ProjectionCache::Row r = cache.row(*track, *clip, p, s.generator_extents,
                                                 offset != sync.end() ? offset->second : in_step,
                                                 !alone.contains(clip->id), &near);
        memo.rows.push_back(&r.entry);
        memo.stamps.push_back(r.stamp);
        memo.moves->push_back(r.move);
        if (const auto* m = clip->content.media()) {
          if (memo.uses.empty() || memo.uses.back().first != m->media) memo.uses.emplace_back(m->media, 0);
          ++memo.uses.back().second;
        }
      }
      memo.context = context;
      memo.has_rows = true;
      memo.rows_before.clear();
    }
    for (const auto& [media, count] : memo.uses) uses[media] += count;
    out.row_stamps.push_back(memo.stamps);
    out.row_moves.push_back(memo.moves);
    const ui::ClipRowStamps& stamps = out.row_stamps.back();
    ui::ClipRowBuffers::Rows list = cache.buffers()->take(row.id, clips.size());
    write_clip_rows(
        list,
        [&](std::size_t i) -> const ui::ClipInfo& {
          return ProjectionCache::info(*memo.rows[i], p, s.generator_extents);
        },
        memo.rows.size(), stamps, *memo.moves);
    static_cast<ui::BoxedRows<ui::ClipInfo>&>(row.clips) = std::move(list.rows);
    for (const models::Transition& t : track->transitions) {
      const models::Clip* left = track->clip(t.left);
      if (left == nullptr) continue;
      const auto* def = models::transition_catalog::find(t.transition_id);
      row.transitions.push_back(
          {def != nullptr ? std::string(def->name) : t.transition_id, std::to_string(t.left.value),
           t.transition_id, saturate_i32(left->timeline.end_value()), saturate_i32(t.duration)});
    }
    row.name = track->name;
    row.color = lane_color(track->kind);
    row.kind = static_cast<std::int32_t>(track->kind);
    row.enabled = track->enabled;
    row.muted = track->muted;
    row.locked = track->locked;
    row.duck_source = track->duck_source;
    row.main_lane = track->id == main_lane;
    view.tracks.push_back(std::move(row));
  }
  for (const auto& [id, m] : p.media_pool) {
    ui::MediaRow row;
    row.duration_text = media_duration_text(m);
    row.id = std::to_string(id.value);
    row.name = media_name(m);
    row.path = m.path.string();
    row.duration_frames =
        m.frame_rate.is_valid() && tl.frame_rate.is_valid()
            ? saturate_i32(models::rescale_ticks(m.duration.value, m.frame_rate, tl.frame_rate))
            : 0;
    row.height = saturate_i32(m.height);
    row.width = saturate_i32(m.width);
    row.uses = uses[id];
    row.has_audio = m.has_audio;
    if (const models::Transcript* t = m.analysis.transcript()) {
      row.has_transcript = true;
      row.transcript_words = saturate_i32(static_cast<std::int64_t>(t->words.size()));
    }
    row.is_audio = m.width == 0 && m.has_audio;
    row.is_image = m.is_image;
    row.missing = s.missing_media.contains(id);
    if (const auto* shots = m.analysis.shots(); shots != nullptr && m.duration.value > 0) {
      for (const std::int64_t change : models::shot_changes(*shots)) {
        row.shot_marks.push_back(static_cast<float>(static_cast<double>(change) / static_cast<double>(m.duration.value)));
      }
      if (std::ranges::any_of(*shots, [](const models::Shot& shot) { return !shot.description.empty(); })) {
        for (const models::Shot& shot : *shots) row.shot_descriptions.push_back(shot.description);
      }
    }
    out.project.media.push_back(row);
    if (row.is_audio) out.project.audio_media.push_back(row);
  }
  out.project.id = std::to_string(p.id);
  out.project.name = p.name;

  view.id = out.project.id;
  view.name = "Sequence 1";
  view.fps_num = tl.frame_rate.num;
  view.fps_den = tl.frame_rate.den;
  for (const models::Marker& m : tl.markers) {
    view.markers.push_back(
        {std::to_string(m.id.value), m.name, marker_color(m.color), saturate_i32(m.tick.value)});
  }
  view.aspect = static_cast<std::int32_t>(tl.canvas.aspect);
  view.background = {tl.canvas.background[0], tl.canvas.background[1], tl.canvas.background[2], 255};
  const engine::Size canvas = engine::canvas_size(p);
  view.canvas_width = static_cast<float>(canvas.width);
  view.canvas_height = static_cast<float>(canvas.height);

  out.missing_media_count = saturate_i32(static_cast<std::int64_t>(s.missing_media.size()));
  out.can_undo = s.can_undo;
  out.can_redo = s.can_redo;
  out.edit_state = s.state;
  out.project_dirty = s.dirty;
  out.has_project_path = s.has_path;
  out.project_title = s.project_title;
  out.project_path = s.project_path;
  out.row_buffers = cache.buffers();
  cache.end(s.project);
  return out;
}

}  // namespace tarvane::workers
