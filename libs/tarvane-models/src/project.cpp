// Project construction, lookups and the placement edits.
#include "tarvane/models/project.hpp"

#include <algorithm>
#include <limits>
#include <system_error>

#include "split_parts.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/models/retime.hpp"
#include "tarvane/models/source_rate.hpp"

namespace tarvane::models {

namespace {
std::int64_t saturate(__int128 v) {
  if (v > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
  if (v < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

// value × num / den truncating toward zero, for a speed whose parts are >= 1.
std::int64_t apply_speed(std::int64_t value, Rational speed) {
  return saturate(static_cast<__int128>(value) * speed.num / speed.den);
}

std::int64_t diff(std::int64_t a, std::int64_t b) { return saturate(static_cast<__int128>(a) - b); }

// A ramped video or sound clip whose new range lies inside its old one
// keeps showing what it showed there: it takes the stretch of its ramp and
// the source the ramp reached at each edge, as a part of a split does. None
// for other clips and other trims (an edge moved out spreads the source
// again, at the clip's speed).
std::optional<Clip> trim_ramp_inward(const Clip& c, const TimeRange& range) {
  if (c.content.media() == nullptr || c.has_no_ramp()) return std::nullopt;
  const std::int64_t from = diff(range.start.value, c.timeline.start.value);
  const std::int64_t to = diff(range.end_value(), c.timeline.start.value);
  if (from < 0 || to > c.timeline.duration.value || (from == 0 && to == c.timeline.duration.value)) {
    return std::nullopt;
  }
  Clip part = c;
  refine_ramp_source_rate(part);
  TimeRange& source = part.content.media()->source;
  const std::int64_t E = source.duration.value;
  if (E < 2) return std::nullopt;
  const std::int64_t a = detail::ramp_source_at(part, from, E);
  const std::int64_t b = std::max(detail::ramp_source_at(part, to, E), a + 1);
  const std::int64_t start = part.reversed ? saturate(static_cast<__int128>(source.start.value) + E - b)
                                           : saturate(static_cast<__int128>(source.start.value) + a);
  source = TimeRange{{start, source.start.rate}, {b - a, source.start.rate}};
  auto [curve, span] = detail::ramp_between(c, from, to);
  part.speed_curve = std::move(curve);
  part.speed_curve_span = span;
  part.timeline = range;
  return part;
}

// A ramped video or sound clip with an edge moved out plays what the edge
// adds at the speed of the ramp at that edge (the speed of its first or
// last key), and every tick it kept shows what it showed: the edge takes
// the source that speed reaches over the ticks it adds. An edge moved in at
// the same time cuts the ramp there first. None for other clips and trims;
// a refusal when the file does not reach that far (`file_end`: the file's
// length in ticks of `file_rate`).
std::expected<std::optional<Clip>, ModelError> trim_ramp_outward(const Clip& c, const TimeRange& range,
                                                                 std::int64_t file_end, Rational file_rate) {
  if (c.content.media() == nullptr || c.has_no_ramp()) return std::nullopt;
  const std::int64_t length = c.timeline.duration.value;
  const std::int64_t from = diff(range.start.value, c.timeline.start.value);
  const std::int64_t to = diff(range.end_value(), c.timeline.start.value);
  const std::int64_t head = std::max<std::int64_t>(-from, 0);
  const std::int64_t tail = std::max<std::int64_t>(to - length, 0);
  if ((head == 0 && tail == 0) || from >= length || to <= 0) return std::nullopt;
  // The ticks it keeps, as an inward trim leaves them.
  const std::int64_t kept_from = std::max<std::int64_t>(from, 0);
  const std::int64_t kept_to = std::min(to, length);
  std::optional<Clip> kept =
      trim_ramp_inward(c, TimeRange{{c.timeline.start.value + kept_from, range.start.rate}, {kept_to - kept_from, range.start.rate}});
  Clip part = kept ? std::move(*kept) : c;
  refine_ramp_source_rate(part);
  TimeRange& source = part.content.media()->source;
  const double mean = part.speed_curve_mean();
  if (!(mean > 0.0) || source.duration.value < 1) return std::nullopt;
  // Source ticks a timeline tick plays at a speed of 1 of the curve.
  const long double per_tick = static_cast<long double>(source.duration.value) /
                               (static_cast<long double>(mean) * static_cast<long double>(part.timeline.duration.value));
  const float first_speed = part.speed_curve.sample(0.0, 1.0f);
  const float last_speed = part.speed_curve.sample(static_cast<double>(part.speed_curve_span), 1.0f);
  const auto reach = [&](std::int64_t ticks, float speed) {
    return static_cast<__int128>(std::llround(std::min(per_tick * speed * ticks, 9.0e18L)));
  };
  const __int128 before = reach(part.reversed ? tail : head, part.reversed ? last_speed : first_speed);
  const __int128 after = reach(part.reversed ? head : tail, part.reversed ? first_speed : last_speed);
  const __int128 start = source.start.value - before;
  const __int128 end = static_cast<__int128>(source.start.value) + source.duration.value + after;
  if (start < 0 || end > rescale_ticks(file_end, file_rate, source.start.rate)) {
    return std::unexpected(ModelError::source_out_of_bounds());
  }
  auto [curve, span] = detail::ramp_extended(part, head, tail);
  part.speed_curve = std::move(curve);
  part.speed_curve_span = span;
  source = TimeRange{{saturate(start), source.start.rate}, {saturate(end - start), source.start.rate}};
  part.timeline = range;
  return part;
}

// A ramped part of a split with an edge moved out, while its note still
// says what whole it was cut from: the ticks of `range` inside the whole
// play the whole's ramp again, as a part cut there shows (so a part pulled
// back to the whole's ends is the whole again), and an edge moved past the
// whole's ends plays what it adds at the speed of the whole's ramp there.
// None for other clips and trims, and where `range` does not meet the whole.
std::expected<std::optional<Clip>, ModelError> trim_ramp_from_whole(const Clip& part,
                                                                    const CutFrom& whole,
                                                                    const TimeRange& range,
                                                                    std::int64_t file_end,
                                                                    Rational file_rate) {
  if (part.content.media() == nullptr || part.has_no_ramp()) return std::nullopt;
  if (range.start.value >= part.timeline.start.value &&
      range.end_value() <= part.timeline.end_value()) {
    return std::nullopt;
  }
  Clip rebuilt = part;
  ClipSource::Media& media = *rebuilt.content.media();
  const Rational part_rate = media.source.start.rate;
  for (std::int64_t& beat : rebuilt.beats)
    beat = rescale_ticks(beat, part_rate, whole.source.start.rate);
  media.source = whole.source;
  rebuilt.speed_curve = whole.speed_curve;
  rebuilt.speed_curve_span = whole.speed_curve_span;
  const Rational rate = part.timeline.start.rate;
  rebuilt.timeline =
      TimeRange{{diff(part.timeline.start.value, whole.offset), rate}, {whole.length, rate}};
  if (rebuilt.has_no_ramp() || whole.length < 1) return std::nullopt;
  if (range == rebuilt.timeline) return rebuilt;
  if (std::optional<Clip> inside = trim_ramp_inward(rebuilt, range)) return inside;
  return trim_ramp_outward(rebuilt, range, file_end, file_rate);
}

// Records on a part of `whole`, starting `offset` ticks into it, the clip
// its sound is a piece of: the whole's own record while it still holds (a
// part split again), else the whole itself. Nothing for a clip whose sound
// is read as it is, or a multicam piece (its sound is its angle's).
void note_cut_from(const Clip& whole, std::int64_t offset, Clip& part) {
  part.cut_from.reset();
  const auto* m = whole.content.media();
  const auto* p = part.content.media();
  if (m == nullptr || p == nullptr || whole.multicam || !whole.sound_is_rendered()) return;
  CutFrom w;
  if (const CutFrom* earlier = whole.sound_cut_from()) {
    w = *earlier;
    w.offset = earlier->offset + offset;
  } else {
    w.source = m->source;
    w.speed_curve = whole.speed_curve;
    w.speed_curve_span = whole.speed_curve_span;
    w.length = whole.timeline.duration.value;
    w.offset = offset;
  }
  w.part_source = p->source;
  w.part_curve = part.speed_curve;
  w.part_span = part.speed_curve_span;
  w.part_length = part.timeline.duration.value;
  w.speed = part.speed;
  w.reversed = part.reversed;
  part.cut_from = std::move(w);
}

// After a trim that keeps `part` inside the ticks of its whole, its sound is
// still a slice of its whole's: the record moves with its first tick and
// notes the part as trimmed. That holds for a trim inward (`was`: the ticks
// it had), and for one outward where the part plays on as its whole did: at
// one speed, where the edge it adds shows what the whole showed there, or
// under a ramp given back the whole's (`as_whole`). Any other trim leaves the
// record as it was, no longer matching the part, so the part plays its own
// sound.
void trim_cut_from(const std::optional<CutFrom>& held, const TimeRange& was, Clip& part,
                   bool as_whole = false) {
  const auto* p = part.content.media();
  if (!held || p == nullptr) return;
  const std::int64_t moved = part.timeline.start.value - was.start.value;
  const bool inward = moved >= 0 && part.timeline.end_value() <= was.end_value();
  const std::int64_t offset = held->offset + moved;
  const bool in_whole = offset >= 0 && offset + part.timeline.duration.value <= held->length;
  const bool plays_on = part.has_no_ramp() && held->speed_curve == Param::constant(1.0f);
  if (!in_whole || !(inward || plays_on || as_whole)) return;
  CutFrom w = *held;
  w.offset += moved;
  w.part_source = p->source;
  w.part_curve = part.speed_curve;
  w.part_span = part.speed_curve_span;
  w.part_length = part.timeline.duration.value;
  part.cut_from = std::move(w);
}

}  // namespace

Project Project::new_(std::string name, Rational frame_rate) {
  Project p;
  p.schema = ProjectSchema::current();
  p.id = next_project_id();
  p.name = std::move(name);
  p.timeline = Timeline::new_(frame_rate);
  return p;
}

const MediaSource* Project::media(MediaId id) const {
  auto it = media_pool.find(id);
  return it == media_pool.end() ? nullptr : &it->second;
}

MediaSource* Project::media_mut(MediaId id) {
  auto it = media_pool.find(id);
  return it == media_pool.end() ? nullptr : &it->second;
}

std::optional<MediaId> Project::media_by_path(const std::filesystem::path& path) const {
  for (const auto& [id, m] : media_pool) {
    if (m.path == path) return id;
  }
  std::error_code ec;
  const auto wanted = std::filesystem::canonical(path, ec);
  if (ec) return std::nullopt;
  for (const auto& [id, m] : media_pool) {
    std::error_code ec2;
    const auto have = std::filesystem::canonical(m.path, ec2);
    if (!ec2 && have == wanted) return id;
  }
  return std::nullopt;
}

std::expected<ClipId, ModelError> Project::add_clip(TrackId track, MediaId media_id, TimeRange source,
                                                    RationalTime start) {
  const MediaSource* m = media(media_id);
  if (m == nullptr) return std::unexpected(ModelError::unknown_media(media_id));
  // At the media's rate, or finer by a whole factor as the edits count a
  // source whose cuts fall between its pictures.
  if (!holds_every_tick(source.start.rate, m->frame_rate) ||
      (m->is_image && source.start.rate != m->frame_rate)) {
    return std::unexpected(ModelError::rate_mismatch(m->frame_rate, source.start.rate));
  }
  const Rational rate = timeline.frame_rate;
  if (start.rate != rate) return std::unexpected(ModelError::rate_mismatch(rate, start.rate));
  if (source.duration.value < 1) return std::unexpected(ModelError::invalid_time_range());
  if (source.start.value < 0) return std::unexpected(ModelError::source_out_of_bounds());
  if (!m->is_image && static_cast<__int128>(source.start.value) + source.duration.value >
                          rescale_ticks(m->duration.value, m->frame_rate, source.start.rate)) {
    return std::unexpected(ModelError::source_out_of_bounds());
  }
  const std::int64_t length =
      std::max<std::int64_t>(rescale_ticks(source.duration.value, source.duration.rate, rate), 1);
  Clip clip;
  clip.id = next_clip_id();
  clip.content = ClipSource::Media{media_id, source};
  clip.timeline = TimeRange{RationalTime{start.value, rate}, RationalTime{length, rate}};
  return timeline.place_clip(track, std::move(clip));
}

std::expected<ClipId, ModelError> Project::add_generated(TrackId track, Generator generator, TimeRange range) {
  const Rational rate = timeline.frame_rate;
  if (range.start.rate != rate) return std::unexpected(ModelError::rate_mismatch(rate, range.start.rate));
  if (range.duration.value <= 0) return std::unexpected(ModelError::invalid_time_range());
  // A non-finite size or spacing could never be written to the file.
  if (!generator.is_finite()) return std::unexpected(ModelError::invalid_parameter("generator has a non-finite value"));
  Clip clip;
  clip.id = next_clip_id();
  clip.content = std::move(generator);
  clip.timeline = range;
  return timeline.place_clip(track, std::move(clip));
}

std::expected<ClipId, ModelError> Project::add_copy(TrackId track, Clip clip, RationalTime start) {
  if (const auto* m = clip.content.media(); m != nullptr && media(m->media) == nullptr) {
    return std::unexpected(ModelError::unknown_media(m->media));
  }
  const Rational rate = timeline.frame_rate;
  if (start.rate != rate) return std::unexpected(ModelError::rate_mismatch(rate, start.rate));
  if (clip.timeline.duration.rate != rate) return std::unexpected(ModelError::rate_mismatch(rate, clip.timeline.duration.rate));
  if (clip.timeline.duration.value < 1) return std::unexpected(ModelError::invalid_time_range());
  clip.id = next_clip_id();
  clip.link.reset();
  clip.timeline.start = start;
  return timeline.place_clip(track, std::move(clip));
}

std::expected<ClipId, ModelError> Project::split_clip(ClipId clip_id, RationalTime at) {
  const Clip* c = clip(clip_id);
  if (c == nullptr) return std::unexpected(ModelError::unknown_clip(clip_id));
  const Rational rate = timeline.frame_rate;
  if (at.rate != rate) return std::unexpected(ModelError::rate_mismatch(rate, at.rate));
  const std::int64_t s = c->timeline.start.value;
  const std::int64_t e = saturate(static_cast<__int128>(s) + c->timeline.duration.value);
  if (!(s < at.value && at.value < e)) return std::unexpected(ModelError::invalid_time_range());

  // The source is counted at a rate that holds the cut exactly, so both
  // parts show every picture the whole showed.
  Clip whole = *c;
  refine_source_rate(whole);
  refine_ramp_source_rate(whole);
  std::optional<TimeRange> left_source;
  std::optional<TimeRange> right_source;
  const auto* media_content = whole.content.media();
  if (media_content != nullptr) {
    const MediaSource* m = media(media_content->media);
    if (m == nullptr) return std::unexpected(ModelError::unknown_media(media_content->media));
    const std::int64_t L = media_content->source.start.value;
    const std::int64_t E = media_content->source.duration.value;
    if (E < 2) return std::unexpected(ModelError::invalid_time_range());
    const Rational mr = media_content->source.start.rate;
    // Under a ramp the whole source is spread over the clip, so the cut
    // falls where the ramp has reached.
    std::int64_t J = whole.has_no_ramp() ? source_ticks(at.value - s, rate, whole.effective_speed(), mr)
                                         : detail::ramp_source_at(whole, at.value - s, E);
    J = std::clamp<std::int64_t>(J, 1, E - 1);
    // Sums saturate: only a hand-edited file holds sources near the limits.
    auto range = [&](__int128 a, __int128 len) { return TimeRange{{saturate(a), mr}, {saturate(len), mr}}; };
    const __int128 L128 = L;
    if (!whole.reversed) {
      left_source = range(L128, J);
      right_source = range(L128 + J, static_cast<__int128>(E) - J);
    } else {
      left_source = range(L128 + E - J, J);
      right_source = range(L128, static_cast<__int128>(E) - J);
    }
  }

  // Both parts keep everything the clip had; each takes its share of the
  // keys and fades.
  const ClipId right_id = next_clip_id();
  Clip right = whole;
  right.id = right_id;
  right.link.reset();
  if (right_source) right.content.media()->source = *right_source;
  right.timeline = TimeRange{{at.value, rate}, {e - at.value, rate}};
  Clip left_part = whole;
  left_part.timeline = TimeRange{{s, rate}, {at.value - s, rate}};
  if (left_source) left_part.content.media()->source = *left_source;
  detail::share_keys_and_fades(whole, at.value - s, left_part, right);
  right.fit_fades();
  left_part.fit_fades();
  note_cut_from(*c, 0, left_part);
  note_cut_from(*c, at.value - s, right);

  auto track_id = timeline.track_of_clip(clip_id);
  if (!track_id) return std::unexpected(ModelError::unknown_clip(clip_id));
  Clip* left = timeline.clip_mut(clip_id);
  // The right part goes into the range the left part gives up, so it cannot
  // overlap anything; the left part is changed only once placing succeeded.
  const TimeRange old_range = left->timeline;
  left->timeline = left_part.timeline;
  auto placed = timeline.place_clip(*track_id, std::move(right));
  left = timeline.clip_mut(clip_id);
  if (!placed) {
    left->timeline = old_range;
    return placed;
  }
  *left = std::move(left_part);
  // The right part now meets the clip the whole clip met.
  timeline.track_mut(*track_id)->hand_transition(clip_id, right_id);
  return placed;
}

std::expected<void, ModelError> Project::move_clip(ClipId clip_id, TrackId target, RationalTime start) {
  const Rational rate = timeline.frame_rate;
  if (start.rate != rate) return std::unexpected(ModelError::rate_mismatch(rate, start.rate));
  if (start.value < 0) return std::unexpected(ModelError::invalid_time_range());
  auto current = timeline.track_of_clip(clip_id);
  if (!current) return std::unexpected(ModelError::unknown_clip(clip_id));
  const Clip* c = clip(clip_id);
  if (c == nullptr) return std::unexpected(ModelError::unknown_clip(clip_id));
  const Track* t = timeline.track(target);
  if (t == nullptr) return std::unexpected(ModelError::unknown_track(target));
  if (!t->can_hold(c->content)) return std::unexpected(ModelError::track_cannot_hold(target, t->kind));
  const TimeRange candidate{{start.value, rate}, {c->timeline.duration.value, rate}};
  const bool same_track = *current == target;
  auto overlap = t->overlaps(candidate, same_track ? std::optional<ClipId>(clip_id) : std::nullopt);
  if (!overlap) return std::unexpected(overlap.error());
  if (*overlap) return std::unexpected(ModelError::overlap(target));
  if (same_track) {
    timeline.clip_mut(clip_id)->timeline = candidate;
    return {};
  }
  std::optional<Clip> taken = timeline.take_clip(clip_id);
  taken->timeline = candidate;
  auto placed = timeline.place_clip(target, std::move(*taken));
  if (!placed) return std::unexpected(placed.error());
  return {};
}

std::expected<void, ModelError> Project::trim_clip(ClipId clip_id, TimeRange range) {
  if (range.duration.value < 1) return std::unexpected(ModelError::invalid_time_range());
  auto track_id = timeline.track_of_clip(clip_id);
  if (!track_id) return std::unexpected(ModelError::unknown_clip(clip_id));
  const Clip* c = clip(clip_id);
  if (c == nullptr) return std::unexpected(ModelError::unknown_clip(clip_id));
  const Rational rate = timeline.frame_rate;
  if (range.start.rate != rate) return std::unexpected(ModelError::rate_mismatch(rate, range.start.rate));
  auto overlap = timeline.track(*track_id)->overlaps(range, clip_id);
  if (!overlap) return std::unexpected(overlap.error());
  if (*overlap) return std::unexpected(ModelError::overlap(*track_id));
  std::optional<CutFrom> held;
  if (const CutFrom* whole = c->sound_cut_from()) held = *whole;
  const TimeRange was = c->timeline;

  if (const auto* mc = c->content.media()) {
    const MediaSource* m = media(mc->media);
    if (m == nullptr) return std::unexpected(ModelError::unknown_media(mc->media));
    std::optional<Clip> ramped = m->is_image ? std::nullopt : trim_ramp_inward(*c, range);
    bool as_whole = false;
    if (!ramped && !m->is_image && held) {
      auto from_whole = trim_ramp_from_whole(*c, *held, range, m->duration.value, m->duration.rate);
      if (!from_whole) return std::unexpected(from_whole.error());
      ramped = std::move(*from_whole);
      as_whole = ramped.has_value();
    }
    if (!ramped && !m->is_image) {
      auto outward = trim_ramp_outward(*c, range, m->duration.value, m->duration.rate);
      if (!outward) return std::unexpected(outward.error());
      ramped = std::move(*outward);
    }
    if (ramped) {
      // Every tick it keeps shows what it showed, so the keys only move
      // with the start.
      Clip* target = timeline.clip_mut(clip_id);
      const std::int64_t moved = diff(target->timeline.start.value, range.start.value);
      *target = std::move(*ramped);
      move_keys(*target, moved);
      target->fit_fades();
      trim_cut_from(held, was, *target, as_whole);
      return {};
    }
  }

  std::optional<TimeRange> new_source;
  // A moved edge is counted at a source rate that holds it exactly.
  Clip exact = *c;
  if (const auto* mc = c->content.media()) {
    const MediaSource* m = media(mc->media);
    if (m == nullptr) return std::unexpected(ModelError::unknown_media(mc->media));
    if (!m->is_image) refine_source_rate(exact);
  }
  if (const auto* mc = exact.content.media()) {
    const MediaSource* m = media(mc->media);
    const Rational mr = mc->source.start.rate;
    const Rational speed = c->effective_speed();
    // Timeline ticks as source ticks at the clip's speed, and back (rounded
    // down: an edge goes no further out than the pictures the file has).
    const auto to_source = [&](std::int64_t ticks) { return source_ticks(ticks, rate, speed, mr); };
    const auto to_timeline = [&](__int128 ticks) {
      const __int128 per = static_cast<__int128>(speed.den) * mr.den * rate.num;
      const __int128 over = static_cast<__int128>(speed.num) * mr.num * rate.den;
      __int128 product = 0;
      if (__builtin_mul_overflow(ticks, per, &product)) {
        return rescale_ticks(apply_speed(saturate(ticks), Rational{speed.den, speed.num}), mr, rate);
      }
      return saturate(product >= 0 ? product / over : -((-product + over - 1) / over));
    };
    const __int128 L = mc->source.start.value;
    const __int128 E = mc->source.duration.value;
    __int128 first = 0;
    __int128 end = 0;
    if (m->is_image) {
      const std::int64_t D = to_source(diff(range.start.value, c->timeline.start.value));
      const std::int64_t N = std::max<std::int64_t>(to_source(range.duration.value), 1);
      first = std::max<__int128>(c->reversed ? L + E - D - N : L + D, 0);
      end = first + N;
    } else {
      // Each edge moves its own source point by its own move, converted once:
      // an edge that stays keeps its point exactly, so a left trim of a clip
      // that reaches its file's end still ends there (rounding the new start
      // and the new length each on its own could end a frame past the file).
      const std::int64_t in_left = diff(range.start.value, c->timeline.start.value);
      const std::int64_t out_right = diff(range.end_value(), c->timeline.end_value());
      const std::int64_t left = to_source(in_left);
      const std::int64_t right = to_source(out_right);
      // Reversed, the left edge shows the end of the source range.
      first = c->reversed ? L - right : L + left;
      end = c->reversed ? L + E - left : L + E + right;
      if (end - first < 1) {
        if (c->reversed) {
          first = end - 1;
        } else {
          end = first + 1;
        }
      }
      // An edge moved out no further than the timeline frames the file has
      // beyond the range is inside the file, even where its converted move
      // rounds past the file's edge: it stops there.
      const __int128 file_end = rescale_ticks(m->duration.value, m->duration.rate, mr);
      const __int128 start_reach = c->reversed ? out_right : -static_cast<__int128>(in_left);
      const __int128 end_reach = c->reversed ? -static_cast<__int128>(in_left) : out_right;
      if (first < 0 && start_reach <= to_timeline(L)) first = 0;
      if (end > file_end && end_reach <= to_timeline(file_end - (L + E))) end = file_end;
      if (first < 0 || end > file_end || end - first < 1) return std::unexpected(ModelError::source_out_of_bounds());
    }
    new_source = TimeRange{{saturate(first), mr}, {saturate(end - first), mr}};
  }
  Clip* target = timeline.clip_mut(clip_id);
  const Clip before = *target;
  target->timeline = range;
  target->content = exact.content;
  target->beats = exact.beats;
  if (new_source) target->content.media()->source = *new_source;
  keep_keys_on_pictures(*target, before);
  target->fit_fades();
  trim_cut_from(held, was, *target);
  return {};
}

std::expected<Clip, ModelError> Project::ripple_delete(ClipId clip_id) {
  auto track_id = timeline.track_of_clip(clip_id);
  if (!track_id) return std::unexpected(ModelError::unknown_clip(clip_id));
  const Clip* c = clip(clip_id);
  if (c == nullptr) return std::unexpected(ModelError::unknown_clip(clip_id));
  const std::int64_t start = c->timeline.start.value;
  const RationalTime shift = c->timeline.duration;
  Track* t = timeline.track_mut(*track_id);
  // Every move is checked before anything changes.
  for (const auto& [id, other] : t->clips) {
    std::int64_t moved = 0;
    if (id != clip_id && other.timeline.start.value >= start &&
        __builtin_sub_overflow(other.timeline.start.value, shift.value, &moved)) {
      return std::unexpected(ModelError::time_overflow());
    }
  }
  std::optional<Clip> removed = timeline.take_clip(clip_id);
  if (!removed) return std::unexpected(ModelError::unknown_clip(clip_id));
  const auto later = [start](ClipId, const Clip& other) {
    return other.timeline.start.value >= start;
  };
  const auto move = [&shift](Clip& other) {
    other.timeline.start = RationalTime{other.timeline.start.value - shift.value, shift.rate};
  };
  // A step of -shift ticks: whoever holds the clips as they were moves them
  // along without comparing them.
  if (std::int64_t step = 0; !__builtin_sub_overflow(std::int64_t{0}, shift.value, &step)) {
    (void)t->clips.edit_each(later, move, step);
  } else {
    (void)t->clips.edit_each(later, move);
  }
  return std::move(*removed);
}

std::expected<std::optional<RationalTime>, ModelError> Project::shift_clips(TrackId track_id, RationalTime from,
                                                                            RationalTime delta) {
  const Rational rate = timeline.frame_rate;
  if (from.rate != rate) return std::unexpected(ModelError::rate_mismatch(rate, from.rate));
  if (delta.rate != rate) return std::unexpected(ModelError::rate_mismatch(rate, delta.rate));
  if (delta.value == 0) return std::unexpected(ModelError::invalid_time_range());
  Track* t = timeline.track_mut(track_id);
  if (t == nullptr) return std::unexpected(ModelError::unknown_track(track_id));
  if (t->clips.empty()) return std::optional<RationalTime>{};
  // One look at every clip checks the move before anything changes.
  __int128 before_end = 0;
  std::optional<std::int64_t> first_moved;
  bool overflows = false;
  for (const auto& [id, c] : t->clips) {
    if (c.timeline.start.value < from.value) {
      before_end = std::max<__int128>(before_end, static_cast<__int128>(c.timeline.start.value) + c.timeline.duration.value);
    } else {
      first_moved = first_moved ? std::min(*first_moved, c.timeline.start.value) : c.timeline.start.value;
      std::int64_t moved = 0;
      overflows = overflows || __builtin_add_overflow(c.timeline.start.value, delta.value, &moved);
    }
  }
  if (!first_moved) return std::optional<RationalTime>{};
  const __int128 new_first = static_cast<__int128>(*first_moved) + delta.value;
  if (new_first < 0) return std::unexpected(ModelError::invalid_time_range());
  if (delta.value < 0 && new_first < before_end) return std::unexpected(ModelError::overlap(track_id));
  if (overflows) return std::unexpected(ModelError::time_overflow());
  (void)t->clips.edit_each(
      [&from](ClipId, const Clip& c) { return c.timeline.start.value >= from.value; },
      [&delta, rate](Clip& c) {
        c.timeline.start = RationalTime{c.timeline.start.value + delta.value, rate};
      },
      delta.value);
  return std::optional<RationalTime>{RationalTime{static_cast<std::int64_t>(new_first), rate}};
}

MediaId Project::insert_media(MediaSource m) {
  const MediaId id = m.id;
  media_pool.insert_or_assign(id, std::move(m));
  return id;
}

std::expected<MediaSource, ModelError> Project::remove_media(MediaId media_id) {
  for (TrackId tid : timeline.order) {
    const Track* t = timeline.track(tid);
    if (t == nullptr) continue;
    for (const auto& [cid, c] : t->clips) {
      const auto* mc = c.content.media();
      if (mc != nullptr && mc->media == media_id) return std::unexpected(ModelError::media_in_use(media_id));
      if (c.multicam && std::any_of(c.multicam->angles.begin(), c.multicam->angles.end(),
                                    [&](const MulticamAngle& a) { return a.media == media_id; })) {
        return std::unexpected(ModelError::media_in_use(media_id));
      }
    }
  }
  auto it = media_pool.find(media_id);
  if (it == media_pool.end()) return std::unexpected(ModelError::unknown_media(media_id));
  MediaSource out = std::move(it->second);
  media_pool.erase(it);
  return out;
}

}  // namespace tarvane::models
