#include "split_parts.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "tarvane/models/key_cut.hpp"

namespace tarvane::models::detail {

namespace {

// A whole with more keys than this (a ducked music clip holds a few for
// every phrase it dips under, thousands over a long interview) gives each
// part only the keys over it and the nearest one beyond each edge: cut at
// an interview's hundreds of pauses, every part keeping every key would
// copy them all hundreds of times.
constexpr std::size_t kKeysEveryPartKeeps = 64;

// The keys over ticks [first, last] and the nearest one beyond each end.
template <class V>
BasicParam<V> keys_near(BasicParam<V> p, std::int64_t first, std::int64_t last) {
  auto* kf = p.keyframes();
  if (kf == nullptr || kf->size() <= kKeysEveryPartKeeps) return p;
  const auto from =
      std::lower_bound(kf->begin(), kf->end(), first,
                       [](const BasicKeyframe<V>& k, std::int64_t t) { return k.t < t; });
  const auto to =
      std::upper_bound(kf->begin(), kf->end(), last,
                       [](std::int64_t t, const BasicKeyframe<V>& k) { return t < k.t; });
  typename BasicParam<V>::Keyframes near(from == kf->begin() ? from : std::prev(from),
                                         to == kf->end() ? to : std::next(to));
  *kf = std::move(near);
  return p;
}

// Each part keeps the whole's animation, with a key at its edge by the cut:
// the keys beyond the part stay outside it, so an edge moved out again (a
// roll of the cut, a trim back) shows what the whole showed there.
template <class V>
void cut_param(const BasicParam<V>& whole, std::int64_t cut, std::int64_t length,
               BasicParam<V>& left, BasicParam<V>& right) {
  left = keys_near(with_key_at(whole, cut - 1), 0, cut - 1);
  right = keys_near(keys_moved(with_key_at(whole, cut), -cut), 0, length - cut - 1);
}

// Multiplies the volume over clip-local ticks [from, to] by the straight
// ramp from `at_from` to `at_to` (1 elsewhere), with a key at both ends.
void lower_along(Param& volume, std::int64_t from, std::int64_t to, float at_from, float at_to) {
  const auto ramp = [&](std::int64_t t) {
    if (to <= from) return at_to;
    return at_from + (at_to - at_from) * static_cast<float>(t - from) / static_cast<float>(to - from);
  };
  if (const float* c = volume.constant_value()) {
    Param::Keyframes ends{{from, *c, {}}};
    if (to > from) ends.push_back({to, *c, {}});
    volume = Param::keyframed(std::move(ends));
  }
  Param shaped = keys_from(keys_through(volume, to), from);
  Param::Keyframes keys = *shaped.keyframes();
  for (auto& k : keys) {
    k.t += from;
    const float g = ramp(k.t);
    k.v *= g;
    if (k.own) *k.own *= g;
  }
  // Keys outside the ramp keep their values; the ramp's ends join them.
  Param::Keyframes out;
  if (const auto* kf = volume.keyframes()) {
    for (const auto& k : *kf) {
      if (k.t < from) out.push_back(k);
    }
  }
  out.insert(out.end(), keys.begin(), keys.end());
  if (const auto* kf = volume.keyframes()) {
    for (const auto& k : *kf) {
      if (k.t > to) out.push_back(k);
    }
  }
  volume = Param::keyframed(std::move(out));
}

void scale_volume(Param& volume, float factor) {
  if (auto* kf = volume.keyframes()) {
    for (auto& k : *kf) {
      k.v *= factor;
      if (k.own) *k.own *= factor;
    }
  } else if (const float* c = volume.constant_value()) {
    volume.set_constant(*c * factor);
  }
}

void cut_ramp(const Clip& whole, std::int64_t cut, Clip& left, Clip& right) {
  const auto* kf = whole.speed_curve.keyframes();
  if (kf == nullptr || kf->empty()) return;
  auto [left_curve, left_span] = ramp_between(whole, 0, cut);
  auto [right_curve, right_span] = ramp_between(whole, cut, whole.timeline.duration.value);
  left.speed_curve = std::move(left_curve);
  left.speed_curve_span = left_span;
  right.speed_curve = std::move(right_curve);
  right.speed_curve_span = right_span;
}

}  // namespace

void share_keys_and_fades(const Clip& whole, std::int64_t cut, Clip& left, Clip& right) {
  const AnimatedTransform& t = whole.transform;
  const std::int64_t length = whole.timeline.duration.value;
  cut_param(t.position, cut, length, left.transform.position, right.transform.position);
  cut_param(t.anchor_point, cut, length, left.transform.anchor_point, right.transform.anchor_point);
  cut_param(t.scale, cut, length, left.transform.scale, right.transform.scale);
  cut_param(t.rotation, cut, length, left.transform.rotation, right.transform.rotation);
  cut_param(t.opacity, cut, length, left.transform.opacity, right.transform.opacity);
  cut_param(whole.volume, cut, length, left.volume, right.volume);
  for (std::size_t i = 0; i < whole.effects.size(); ++i) {
    for (const auto& [name, param] : whole.effects[i].params) {
      cut_param(param, cut, length, left.effects[i].params.at(name),
                right.effects[i].params.at(name));
    }
  }
  cut_ramp(whole, cut, left, right);

  // Fades: the part that holds a fade's far end keeps a fade to it, over its
  // share and from the level it starts at; the part that holds its start and
  // not its end lowers its volume along the fade's share instead.
  const std::int64_t fade_in = std::max<std::int64_t>(whole.fade_in, 0);
  const std::int64_t fade_out = std::max<std::int64_t>(whole.fade_out, 0);
  left.fade_out = 0;
  right.fade_in = 0;
  if (fade_in > cut) {
    left.fade_in = cut;
    scale_volume(left.volume, static_cast<float>(cut) / static_cast<float>(fade_in));
    lower_along(right.volume, 0, fade_in - cut, static_cast<float>(cut) / static_cast<float>(fade_in), 1.0f);
  }
  const std::int64_t right_length = length - cut;
  if (fade_out > right_length) {
    right.fade_out = right_length;
    scale_volume(right.volume, static_cast<float>(right_length) / static_cast<float>(fade_out));
    const std::int64_t fade_start = length - fade_out;
    lower_along(left.volume, fade_start, cut - 1, 1.0f,
                static_cast<float>(length - (cut - 1)) / static_cast<float>(fade_out));
  }
}

std::int64_t ramp_source_at(const Clip& whole, std::int64_t at, std::int64_t source_length) {
  const std::int64_t length = std::max<std::int64_t>(whole.timeline.duration.value, 1);
  if (at <= 0) return 0;
  if (at >= length) return source_length;
  // The progress as the pictures are picked (Clip::source_time_at).
  const double x = static_cast<double>(at) / static_cast<double>(length);
  const double reached = std::floor(whole.speed_progress(x) * static_cast<double>(source_length));
  return std::clamp(static_cast<std::int64_t>(reached), std::int64_t{0}, source_length);
}

namespace {

constexpr std::int64_t kFinest = std::int64_t{1} << 52;

// The keys of `clip`'s ramp on a grid of `span` parts of a tick (set to it
// here): ticks × span into the clip, for a clip `length` ticks long.
Param keys_on_tick_grid(const Clip& clip, std::int64_t length, std::int64_t& span) {
  span = std::max<std::int64_t>(clip.speed_curve_span, 1);
  Param fine = clip.speed_curve;
  if (static_cast<__int128>(span) * length > kFinest) {
    const std::int64_t coarse = std::max<std::int64_t>(kFinest / length, 1);
    for (auto& k : *fine.keyframes()) {
      k.t = static_cast<std::int64_t>(std::llround(static_cast<long double>(k.t) * coarse / span));
    }
    span = coarse;
  }
  for (auto& k : *fine.keyframes()) {
    k.t = static_cast<std::int64_t>(std::clamp<__int128>(static_cast<__int128>(k.t) * length, -kFinest, kFinest));
  }
  return fine;
}

// Keys on a grid of `span` parts of a clip, brought down by their common
// divisor, to thousandths where they fit in them.
RampPart reduced(Param::Keyframes out, std::int64_t part_span) {
  std::int64_t common = part_span;
  for (const auto& k : out) common = std::gcd(common, k.t);
  part_span /= common;
  for (auto& k : out) k.t /= common;
  if (kThousandths % part_span == 0) {
    const std::int64_t up = kThousandths / part_span;
    part_span = kThousandths;
    for (auto& k : out) k.t *= up;
  }
  return {Param::keyframed(std::move(out)), part_span};
}

}  // namespace

// A key at k of the whole's span S lies k × L / S ticks into the whole (L
// ticks long): on a grid of S parts of a tick every key and every cut lies
// exactly, so the keys are cut there and the part's span is S times its
// length, then both are brought down by their common divisor (back to
// thousandths where they fit in them). A grid too fine to count in a double
// is first brought to one that fits, the keys rounded to it.
RampPart ramp_between(const Clip& whole, std::int64_t from, std::int64_t to) {
  const auto* kf = whole.speed_curve.keyframes();
  if (kf == nullptr || kf->empty() || !(from < to)) return {whole.speed_curve, whole.speed_curve_span};
  const std::int64_t length = std::max<std::int64_t>(whole.timeline.duration.value, 1);
  std::int64_t span = 0;
  const Param fine = keys_on_tick_grid(whole, length, span);
  const Param part = keys_from(keys_through(fine, to * span), from * span);
  Param::Keyframes out;
  for (const auto& k : *part.keyframes()) {
    if (out.empty() || k.t > out.back().t) out.push_back(k);
  }
  return reduced(std::move(out), (to - from) * span);
}

// Before its first key and after its last a curve holds their speeds, so
// the keys only move by the head and count parts of the longer clip.
RampPart ramp_extended(const Clip& clip, std::int64_t head, std::int64_t tail) {
  const auto* kf = clip.speed_curve.keyframes();
  if (kf == nullptr || kf->empty() || (head <= 0 && tail <= 0)) return {clip.speed_curve, clip.speed_curve_span};
  const std::int64_t length = std::max<std::int64_t>(clip.timeline.duration.value, 1);
  std::int64_t span = 0;
  Param fine = keys_on_tick_grid(clip, length, span);
  const __int128 longer = static_cast<__int128>(length) + std::max<std::int64_t>(head, 0) + std::max<std::int64_t>(tail, 0);
  if (longer * span > kFinest) {
    // Too long to count on this grid: the keys are rounded to a coarser one.
    const std::int64_t coarse = std::max<std::int64_t>(static_cast<std::int64_t>(kFinest / longer), 1);
    for (auto& k : *fine.keyframes()) {
      k.t = static_cast<std::int64_t>(std::llround(static_cast<long double>(k.t) * coarse / span));
    }
    span = coarse;
  }
  Param::Keyframes out;
  for (auto k : *fine.keyframes()) {
    k.t += std::max<std::int64_t>(head, 0) * span;
    if (out.empty() || k.t > out.back().t) out.push_back(k);
  }
  return reduced(std::move(out), static_cast<std::int64_t>(longer) * span);
}

}  // namespace tarvane::models::detail
