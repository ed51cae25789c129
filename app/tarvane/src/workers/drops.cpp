// Drops from the library onto the timeline; the clip a drop makes becomes
// the selection.

#include <algorithm>
#include <cstdlib>

#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using models::ClipId;
using models::RationalTime;
using models::TrackId;
using models::TrackKind;

// Converts the media's duration from ticks of its own frame rate to ticks of the timeline's. 100
// ticks at 24/1 on a 30/1 timeline give 100 * 1 * 30 / (24 * 1) = 125. If either rate is invalid,
// `length` stays 0 and the last line makes it 1.
std::int64_t media_length_in(const models::MediaSource& media, models::Rational timeline) {
  const models::Rational from = media.frame_rate;
  std::int64_t length = 0;
  // Equal rates skip the arithmetic, so the duration is taken over exactly.
  if (from == timeline) {
    length = media.duration.value;
  } else if (from.is_valid() && timeline.is_valid()) {
    // The product of a 64-bit duration and two rate terms can pass 64 bits, so the whole
    // calculation is done in 128.
    const __int128 value = media.duration.value;
    const __int128 mag = value < 0 ? -value : value;
    const __int128 num = mag * from.den * timeline.num;
    const __int128 den = static_cast<__int128>(from.num) * timeline.den;
    // Adding half of the divisor before the division rounds to the nearest tick. 5 ticks at 50/1
    // on a 25/1 timeline are 2.5: (2 * 125 + 50) / (2 * 50) = 300 / 100 = 3.
    __int128 q = (2 * num + den) / (2 * den);  // halves up
    // Capped before the narrowing below, which would otherwise lose the high bits of a very long
    // result.
    if (q > INT64_MAX) q = INT64_MAX;
    length = static_cast<std::int64_t>(value < 0 ? -q : q);
  }
  // At least one tick, so that the search for a free place is never asked for an empty or negative
  // span.
  return std::max<std::int64_t>(length, 1);
}

namespace {
// Each alternative of the generator has its own overload, and `std::visit` needs one for every
// alternative, so a new kind of generator has to be given its track here as well. Solid colours
// and shapes share the sticker tracks.
TrackKind kind_for(const models::Generator& g) {
  struct V {
    TrackKind operator()(const models::Generator::Text&) const { return TrackKind::Text; }
    TrackKind operator()(const models::Generator::SolidColor&) const { return TrackKind::Sticker; }
    TrackKind operator()(const models::Generator::Shape&) const { return TrackKind::Sticker; }
    TrackKind operator()(const models::Generator::Sticker&) const { return TrackKind::Sticker; }
    TrackKind operator()(const models::Generator::Effect&) const { return TrackKind::Effect; }
    TrackKind operator()(const models::Generator::Filter&) const { return TrackKind::Filter; }
    TrackKind operator()(const models::Generator::Adjustment&) const { return TrackKind::Adjustment; }
  };
  return std::visit(V{}, g.value);
}

// The kind of track a dropped media item goes to: audio for a file without
// a picture, and for a video with sound dropped on an audio track (its sound
// goes there); video otherwise.
TrackKind drop_kind(const models::Project& p, const models::MediaSource& media, const std::string& track) {
  // The order of the tests matters: a file with sound and no width is settled first, then silent
  // files and images go to video whatever track they were dropped on. Only a video with sound gets
  // as far as looking at the track. Dropped on a text track it still gives video, and
  // `usable_track` then rejects that text track.
  if (media.has_audio && media.width == 0) return TrackKind::Audio;
  if (!media.has_audio || media.is_image) return TrackKind::Video;
  const auto id = parse_id(track);
  const models::Track* t = id ? p.timeline.track(TrackId{*id}) : nullptr;
  return t != nullptr && t->kind == TrackKind::Audio ? TrackKind::Audio : TrackKind::Video;
}

// The named track when it exists and is of `kind`.
const models::Track* usable_track(const models::Project& p, const std::string& text, TrackKind kind) {
  // Unparsable text, a track that is gone and a track of another kind all give null. The drop
  // handlers don't treat that as an error but as a request to make a new track at the drop's row.
  const auto id = parse_id(text);
  if (!id) return nullptr;
  const models::Track* t = p.timeline.track(TrackId{*id});
  return t != nullptr && t->kind == kind ? t : nullptr;
}

// The clip a drop made becomes the selection, alone, as a duplicate's copies
// do: the inspector shows it, and the Delete, nudge or drag that follows
// acts on it rather than on what was selected before.
void select_dropped(const UiSink& sink, ClipId clip, TrackId track) {
  // Clip and track go as parallel lists of one entry each.
  select_pieces(sink, post::SelectPieces{{clip}, {track}});
}
}  // namespace

void handle_drop_media(engine::Engine& engine, const cmd::DropMedia& c, WorkerContext& ctx) {
  const auto parsed = parse_id(c.media);
  if (!parsed) {
    wlog()->error("drop ignored: unparsable media id media={}", c.media);
    return;
  }
  const models::MediaId media_id{*parsed};
  const models::MediaSource* media = engine.project().media(media_id);
  if (media == nullptr) {
    wlog()->error("drop ignored: media not in pool media_id={}", media_id.value);
    return;
  }
  // The pointers and the rate are read before any edit. `media` is last used to build `source`,
  // ahead of the first `engine.apply`.
  const models::Rational rate = engine.project().timeline.frame_rate;
  const TrackKind kind = drop_kind(engine.project(), *media, c.track);
  // Used only to find a free place, in timeline ticks. The clip itself is made from `source`,
  // which covers the file from its start and stays in the media's own rate.
  const std::int64_t length = media_length_in(*media, rate);
  const std::int64_t start = std::max<std::int64_t>(c.start_tick, 0);
  const models::TimeRange source{RationalTime{0, media->frame_rate}, media->duration};

  const models::Track* target = usable_track(engine.project(), c.track, kind);
  // Insert mode takes effect only on an existing video track. An insert of audio, or one with no
  // usable track, goes on to the plain drop below.
  if (c.mode == cmd::EditMode::Insert && kind == TrackKind::Video && target != nullptr) {
    // Copied out because `target` points into the project, which the insert changes, and the lane
    // is needed afterwards for the log and the selection. The insert goes at `start` itself,
    // without `first_fit`.
    const TrackId lane = target->id;
    engine.begin_history_group();
    auto out = engine.apply(engine::act::RippleInsert{lane, media_id, source, RationalTime{start, rate}});
    if (!out) {
      wlog()->error("ripple insert failed: {} media_id={} lane={} start_tick={}", out.error().message(),
                    media_id.value, lane.value, start);
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "add the clip", out.error().message());
      return;
    }
    // The engine can succeed with an outcome other than a created clip. That is rolled back like a
    // failure but only logged, and as no clip id can be relied on, nothing is selected.
    const bool made =
        out->change() != nullptr && out->change()->kind == engine::Change::Kind::Created;
    if (!made) {
      wlog()->error("unexpected ripple-insert outcome: {} media_id={}", engine::debug_text(*out), media_id.value);
      engine.rollback_history_group();
    } else {
      engine.end_history_group();
      wlog()->info("ripple-inserted clip from library drop clip={} lane={} media_id={} at={}", out->change()->id,
                   lane.value, media_id.value, start);
    }
    publish_projection(engine, ctx.sink);
    if (made) select_dropped(ctx.sink, ClipId{out->change()->id}, lane);
    return;
  }

  // The group spans both the new track and the clip, so one undo takes back both, and a clip that
  // fails to be added doesn't leave an empty track behind.
  engine.begin_history_group();
  TrackId track;
  std::int64_t placed = start;
  if (target != nullptr) {
    track = target->id;
    // May differ from the tick asked for when clips are in the way; the log line gives both, as
    // `start_tick` and `desired`.
    placed = first_fit(*target, start, length);
  } else {
    // A track made here holds no clips yet, so `placed` keeps the wanted start and no fit is
    // looked for.
    auto made = create_track(engine, kind, c.row);
    if (!made) {
      wlog()->error("drop failed creating {} track: {} media_id={}", kind_name(kind), made.error(), media_id.value);
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "add the clip", made.error());
      return;
    }
    track = *made;
  }
  auto out = engine.apply(engine::act::AddClip{track, media_id, source, RationalTime{placed, rate}});
  if (!out) {
    wlog()->error("add clip failed: {} media_id={} track_id={} start_tick={}", out.error().message(), media_id.value,
                  track.value, placed);
    engine.rollback_history_group();
    refuse_edit(engine, ctx.sink, "add the clip", out.error().message());
    return;
  }
  const bool made =
      out->change() != nullptr && out->change()->kind == engine::Change::Kind::Created;
  if (!made) {
    wlog()->error("unexpected add-clip outcome: {} media_id={}", engine::debug_text(*out), media_id.value);
    engine.rollback_history_group();
  } else {
    engine.end_history_group();
    wlog()->info("added clip from library drop clip={} track_id={} media_id={} start_tick={} desired={}",
                 out->change()->id, track.value, media_id.value, placed, start);
  }
  publish_projection(engine, ctx.sink);
  // Selected after publishing, so the user interface has been sent the new clip before a selection
  // that names it.
  if (made) select_dropped(ctx.sink, ClipId{out->change()->id}, track);
}

// The same path as a plain media drop, with no insert mode. The duration comes in timeline ticks
// already, so it is only raised to at least 1, never converted.
void handle_drop_generated(engine::Engine& engine, const cmd::DropGenerated& c, WorkerContext& ctx) {
  const std::int64_t duration = std::max<std::int64_t>(c.duration_ticks, 1);
  const std::int64_t start = std::max<std::int64_t>(c.start_tick, 0);
  const TrackKind kind = kind_for(c.generator);
  engine.begin_history_group();
  TrackId track;
  std::int64_t placed = start;
  if (const models::Track* target = usable_track(engine.project(), c.track, kind)) {
    track = target->id;
    placed = first_fit(*target, start, duration);
  } else {
    auto made = create_track(engine, kind, c.row);
    if (!made) {
      wlog()->error("generated drop failed creating {} track: {} generator={}", kind_name(kind), made.error(),
                    static_cast<int>(c.generator.value.index()));
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "add the clip", made.error());
      return;
    }
    track = *made;
  }
  // No check for a created clip is needed afterwards: `add_clip_with_content` turns any other
  // outcome into an error, which rolls back the group along with a track made above.
  auto added = add_clip_with_content(engine, track, models::ClipSource{c.generator}, duration, placed);
  if (!added) {
    wlog()->error("add generated clip failed: {} track_id={} start_tick={}", added.error(), track.value, placed);
    engine.rollback_history_group();
    refuse_edit(engine, ctx.sink, "add the clip", added.error());
    return;
  }
  engine.end_history_group();
  wlog()->info("added generated clip from drop clip={} track_id={} start_tick={}", added->value, track.value, placed);
  publish_projection(engine, ctx.sink);
  select_dropped(ctx.sink, *added, track);
}

}  // namespace tarvane::workers
