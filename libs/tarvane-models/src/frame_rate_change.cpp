#include "tarvane/models/frame_rate_change.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "tarvane/models/rational_time.hpp"
#include "tarvane/models/retime.hpp"
#include "tarvane/models/source_rate.hpp"

namespace tarvane::models {

namespace {

// Far below the saturation of rescale_ticks, so a clip made one frame
// longer can never wrap.
constexpr std::int64_t kMaxTick = std::numeric_limits<std::int64_t>::max() / 4;

// The whole ticks of `rate` a media clip of constant speed takes to play
// `length` of its source (its source range when not given), rounded down (it
// never runs past its source), with whether that count rounded; none for
// other clips.
struct Held {
  std::int64_t ticks;
  bool whole;
  // The exact count is (ticks × over + rest) ÷ over.
  __int128 rest, over;
};

std::optional<Held> held_ticks(const Clip& clip, Rational rate,
                               std::optional<std::int64_t> length = {}) {
  const auto* media = clip.content.media();
  if (media == nullptr || !clip.has_no_ramp()) return std::nullopt;
  const Rational from = media->source.duration.rate;
  const Rational speed = clip.effective_speed();
  if (!from.is_valid()) return std::nullopt;
  const std::int64_t played = length.value_or(media->source.duration.value);
  const __int128 per = static_cast<__int128>(from.den) * rate.num * speed.den;
  const __int128 over = static_cast<__int128>(from.num) * rate.den * speed.num;
  __int128 product = 0;
  if (played < 0 || __builtin_mul_overflow(static_cast<__int128>(played), per, &product)) {
    return std::nullopt;
  }
  const __int128 ticks = product / over;
  if (ticks > kMaxTick) return std::nullopt;
  return Held{static_cast<std::int64_t>(ticks), product % over == 0, product % over, over};
}

bool plays_all(const Clip& clip, Rational rate) {
  const auto then = held_ticks(clip, rate);
  const std::int64_t length = clip.timeline.duration.value;
  return then && (length == then->ticks || (!then->whole && length == then->ticks + 1));
}

// Whether `next` plays on from where `clip` stops in the same file, as the
// parts of a split do.
bool continues(const Clip& clip, const Clip* next) {
  if (next == nullptr || next->timeline.start.value != clip.timeline.end_value()) return false;
  const auto* a = clip.content.media();
  const auto* b = next->content.media();
  if (a == nullptr || b == nullptr || a->media != b->media || !next->has_no_ramp()) return false;
  if (clip.effective_speed() != next->effective_speed() || clip.reversed || next->reversed)
    return false;
  const RationalTime& end = a->source.start;
  const RationalTime& from = b->source.start;
  if (end.rate != a->source.duration.rate || end.rate != from.rate) return false;
  return end.value + a->source.duration.value == from.value;
}

// Moves the keys of `clip`, set when it was `before` at `from`, to the frame
// of `rate` nearest each one's time, so keys keep their times however the
// clip's length rounds and come back to the frame after a round trip of
// rates. A key on the clip's last frame stays on its last frame; the others
// stay inside the clip. Keys outside the clip (a file may hold them) keep
// their times too, for a trim back.
void keep_keys_on_their_times(Clip& clip, const Clip& before, Rational from, Rational rate) {
  const std::int64_t old_last = before.timeline.duration.value - 1;
  const std::int64_t new_last = std::max<std::int64_t>(clip.timeline.duration.value - 1, 0);
  map_keys(clip, [&](std::int64_t tick) {
    const std::int64_t at = rescale_ticks(tick, from, rate);
    if (tick < 0 || tick > old_last) return at;
    return tick == old_last ? new_last : std::min(at, new_last);
  });
}

// Moves the cut between `left` and `right`, parts of a split already at
// their new timeline spans, to the source time where the right part now
// starts, counted from where the first part starts (`run_source`, at the
// rate the parts were counted at before) and went (`run_start`): each part
// then plays as much of its file as it lasts, and the sound on either side
// of the cut is the sound the whole clip had there. The sources are counted
// finer where the new rate's ticks fall between theirs, so the cut is exact.
void move_cut(Clip& left, Clip& right, std::int64_t run_start, std::int64_t run_source) {
  const Rational coarse = right.content.media()->source.start.rate;
  refine_source_rate(left);
  refine_source_rate(right);
  TimeRange& a = left.content.media()->source;
  TimeRange& b = right.content.media()->source;
  const Rational fine = b.start.rate;
  if (a.start.rate != fine) return;
  const std::int64_t first = rescale_ticks(run_source, coarse, fine);
  const std::int64_t end = b.end_value();
  const std::int64_t cut =
      std::clamp(first + source_ticks(right.timeline.start.value - run_start,
                                      right.timeline.start.rate, right.effective_speed(), fine),
                 a.start.value + 1, end - 1);
  a.duration.value = cut - a.start.value;
  b = TimeRange{{cut, fine}, {end - cut, fine}};
}

// Where the first clip moved of a link group was and went.
struct Moved {
  std::int64_t old_start, old_length;
  std::int64_t start, length;
};

}  // namespace

std::expected<void, ModelError> change_frame_rate(Timeline& timeline, Rational rate) {
  if (!rate.is_valid()) return std::unexpected(ModelError::invalid_time_range());
  const Rational from = timeline.frame_rate;
  if (from == rate) return {};
  if (!from.is_valid()) return std::unexpected(ModelError::invalid_time_range());
  const auto at_rate = [&](std::int64_t ticks) { return rescale_ticks(ticks, from, rate); };

  Timeline next = timeline;
  next.frame_rate = rate;
  // Pictures lead their linked sound: tracks of pictures are moved first,
  // and every later member of a link group keeps its place against the
  // first one moved.
  std::vector<Track*> tracks;
  for (auto& [track_id, track] : next.tracks) {
    if (track.kind == TrackKind::Video) tracks.push_back(&track);
  }
  for (auto& [track_id, track] : next.tracks) {
    if (track.kind != TrackKind::Video) tracks.push_back(&track);
  }
  std::map<std::uint64_t, Moved> leaders;
  for (Track* track_ptr : tracks) {
    Track& track = *track_ptr;
    std::vector<ClipId> order;
    for (const Clip* c : track.clips_sorted()) order.push_back(c->id);
    std::int64_t taken_until = std::numeric_limits<std::int64_t>::min();
    std::optional<std::int64_t> old_end;
    Clip* previous = nullptr;
    // The parts of a split that play on from one another: where the first
    // went and where its source starts.
    struct Run {
      std::int64_t start, source_start;
    };
    std::optional<Run> run;
    const Track original = track;
    for (std::size_t i = 0; i < order.size(); ++i) {
      Clip* clip = track.clip_mut(order[i]);
      // As it was: the cut before it may have moved its source already.
      const Clip before = *original.clip(order[i]);
      const std::int64_t old_start = before.timeline.start.value;
      // A clip that met the one before still meets it.
      const bool meets = old_end == old_start;
      std::int64_t start = meets ? taken_until : std::max(at_rate(old_start), taken_until);
      std::int64_t end = std::max(at_rate(before.timeline.end_value()), start + 1);
      const auto leader = before.link ? leaders.find(*before.link) : leaders.end();
      const bool follows = leader != leaders.end();
      if (follows) {
        // A linked clip keeps its place against its group's first clip, so a
        // rounding carried along one lane never puts a sound out of step
        // with its picture. The clip before it gives way when they would
        // overlap.
        const Moved& l = leader->second;
        start = l.start + (at_rate(old_start) - at_rate(l.old_start));
        const bool same_span =
            old_start == l.old_start && before.timeline.duration.value == l.old_length;
        const std::int64_t length =
            same_span ? l.length : at_rate(before.timeline.end_value()) - at_rate(old_start);
        end = start + std::max<std::int64_t>(length, 1);
        if (previous != nullptr && start < taken_until) {
          const std::int64_t keep =
              std::max(start - previous->timeline.start.value, std::int64_t{1});
          previous->timeline.duration.value = keep;
          previous->fit_fades();
          taken_until = previous->timeline.end_value();
        }
        if (start < taken_until) {
          end += taken_until - start;
          start = taken_until;
        }
      }
      // A clip that plays its whole source takes its length from the source,
      // not from its length at the old rate: it never runs past its file,
      // and lengths do not drift over repeated changes.
      // The parts of a split are measured from where the first part went, as
      // one whole: the last part ends where the whole would, and each cut
      // lands on the tick nearest to where it lies in the whole, its source
      // moved with it (move_cut). The parts together are as long as the
      // whole and what follows keeps its place.
      bool goes_on = false;
      std::optional<Run> run_so_far;
      if (const auto now = held_ticks(before, rate)) {
        const bool all = plays_all(before, from);
        if (all) run_so_far = run;
        const auto part_of = [&](std::size_t k) { return original.clip(order[k]); };
        goes_on = all && i + 1 < order.size() && continues(before, part_of(i + 1)) &&
                  plays_all(*part_of(i + 1), from);
        const std::int64_t source_start = before.content.media()->source.start.value;
        if (!all || !run) run = Run{start, source_start};
        const auto& source = before.content.media()->source;
        const auto upto = held_ticks(
            before, rate, source.start.value + source.duration.value - run->source_start);
        std::int64_t held = std::max<std::int64_t>(now->ticks, 1);
        if (upto && goes_on) {
          // The tick nearest to the cut's own time, not to its place in the
          // whole: the whole's start was rounded too, and a cut measured from
          // it would carry that rounding, so cuts made at one time on two
          // lanes would come apart.
          std::int64_t cut = at_rate(before.timeline.end_value()) - run->start;
          // The part after keeps a tick of its own inside its source, where
          // it is the last of the run (one that goes on can take its tick
          // from the part after it, whose cut moves too).
          const bool after_goes_on = i + 2 < order.size() &&
                                     continues(*part_of(i + 1), part_of(i + 2)) &&
                                     plays_all(*part_of(i + 2), from);
          const auto& after = part_of(i + 1)->content.media()->source;
          if (const auto through = held_ticks(
                  before, rate, after.start.value + after.duration.value - run->source_start);
              through && !after_goes_on) {
            cut = std::min(cut, through->ticks - 1);
          }
          held = run->start + cut - start;
        } else if (upto) {
          held = run->start + upto->ticks - start;
        }
        end = all && !follows ? start + held : std::min(end, start + held);
        end = std::max(end, start + 1);
      }
      if (!goes_on) run.reset();
      if (start > kMaxTick || end > kMaxTick || start < -kMaxTick) {
        return std::unexpected(ModelError::time_overflow());
      }
      clip->timeline = TimeRange{{start, rate}, {end - start, rate}};
      clip->fade_in = at_rate(before.fade_in);
      clip->fade_out = at_rate(before.fade_out);
      clip->fit_fades();
      keep_keys_on_their_times(*clip, before, from, rate);
      if (run_so_far && previous != nullptr) {
        move_cut(*previous, *clip, run_so_far->start, run_so_far->source_start);
      }
      if (before.link && leader == leaders.end()) {
        leaders.emplace(*before.link,
                        Moved{old_start, before.timeline.duration.value, start, end - start});
      }
      taken_until = end;
      old_end = before.timeline.end_value();
      previous = clip;
    }
    for (Transition& t : track.transitions) t.duration = std::max<std::int64_t>(at_rate(t.duration), 1);
  }
  for (Marker& m : next.markers) {
    const std::int64_t tick = rescale_ticks(m.tick.value, m.tick.rate, rate);
    if (tick > kMaxTick) return std::unexpected(ModelError::time_overflow());
    m.tick = RationalTime{tick, rate};
  }
  timeline = std::move(next);
  return {};
}

}  // namespace tarvane::models
