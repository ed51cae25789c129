#include "tarvane/models/retime.hpp"

#include <algorithm>
#include <cmath>

namespace tarvane::models {

namespace {

// How far into its source (0 first picture, 1 the end) a clip shows at the
// normalised position x of its length.
double source_fraction(const Clip& c, double x) {
  const double progress = c.has_no_ramp() ? x : c.speed_progress(x);
  return c.reversed ? 1.0 - progress : progress;
}

// The normalised position at which the clip shows `fraction` of its source:
// the inverse of source_fraction, by bisection over a curve that only rises
// (ramp speeds are at least 0.05).
double position_showing(const Clip& c, double fraction) {
  const double progress = c.reversed ? 1.0 - fraction : fraction;
  if (c.has_no_ramp()) return progress;
  double lo = 0.0;
  double hi = 1.0;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2.0;
    if (c.speed_progress(mid) < progress) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return (lo + hi) / 2.0;
}

template <class V>
void carry(BasicParam<V>& param, const auto& moved) {
  auto* keys = param.keyframes();
  if (keys == nullptr || keys->empty()) return;
  for (auto& k : *keys) k.t = moved(k.t);
  // A change of direction turns the order round; stable, so that of two keys
  // on one frame the one met first stays.
  std::stable_sort(keys->begin(), keys->end(), [](const auto& a, const auto& b) { return a.t < b.t; });
  keys->erase(std::unique(keys->begin(), keys->end(), [](const auto& a, const auto& b) { return a.t == b.t; }),
              keys->end());
}

}  // namespace

namespace {

template <class F>
void carry_all(Clip& clip, const F& moved) {
  AnimatedTransform& t = clip.transform;
  carry(t.position, moved);
  carry(t.anchor_point, moved);
  carry(t.scale, moved);
  carry(t.rotation, moved);
  carry(t.opacity, moved);
  carry(clip.volume, moved);
  for (EffectInstance& effect : clip.effects) {
    for (auto& [id, param] : effect.params) carry(param, moved);
  }
}

}  // namespace

void keep_keys_on_pictures(Clip& clip, const Clip& before) {
  const std::int64_t shift = clip.timeline.start.value - before.timeline.start.value;
  const auto* was = before.content.media();
  const auto* now = clip.content.media();
  const bool ramped = !before.has_no_ramp() && was != nullptr && now != nullptr && now->source.duration.value > 0;
  const std::int64_t old_length = std::max<std::int64_t>(before.timeline.duration.value, 1);
  const std::int64_t new_length = std::max<std::int64_t>(clip.timeline.duration.value, 1);
  carry_all(clip, [&](std::int64_t tick) -> std::int64_t {
    if (!ramped || tick < 0 || tick >= old_length) return tick - shift;
    // Under a ramp the whole source is spread over the clip: the key goes
    // where the trimmed clip shows the source picture it was on.
    const double x = (static_cast<double>(tick) + 0.5) / static_cast<double>(old_length);
    const double picture = static_cast<double>(was->source.start.value) +
                           source_fraction(before, x) * static_cast<double>(was->source.duration.value);
    const double fraction = (picture - static_cast<double>(now->source.start.value)) /
                            static_cast<double>(now->source.duration.value);
    if (fraction < 0.0 || fraction > 1.0) return tick - shift;
    return static_cast<std::int64_t>(
        std::floor(position_showing(clip, fraction) * static_cast<double>(new_length)));
  });
}

void carry_keyframes(Clip& clip, const Clip& before) {
  const std::int64_t old_length = std::max<std::int64_t>(before.timeline.duration.value, 1);
  const std::int64_t new_length = std::max<std::int64_t>(clip.timeline.duration.value, 1);
  const auto moved = [&](std::int64_t tick) -> std::int64_t {
    if (tick < 0 || tick >= old_length) {
      return static_cast<std::int64_t>(
          std::llround(static_cast<double>(tick) * static_cast<double>(new_length) / static_cast<double>(old_length)));
    }
    // The key's frame is taken at its middle, so that a frame maps to the
    // frame that shows its picture in either direction.
    const double x = (static_cast<double>(tick) + 0.5) / static_cast<double>(old_length);
    const double at = position_of_same_picture(clip, before, x) * static_cast<double>(new_length);
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(at)), 0, new_length - 1);
  };
  carry_all(clip, moved);
}

double position_of_same_picture(const Clip& clip, const Clip& before, double x) {
  return position_showing(clip, source_fraction(before, x));
}

void map_keys(Clip& clip, const std::function<std::int64_t(std::int64_t)>& moved) {
  carry_all(clip, moved);
}

void move_keys(Clip& clip, std::int64_t by) {
  if (by == 0) return;
  carry_all(clip, [by](std::int64_t tick) { return tick + by; });
}

}  // namespace tarvane::models
