#include "split_parts.hpp"

#include <algorithm>
#include <cmath>

#include "tarvane/models/key_cut.hpp"

namespace tarvane::models::detail {

namespace {

template <class V>
void cut_param(const BasicParam<V>& whole, std::int64_t cut, BasicParam<V>& left, BasicParam<V>& right) {
  left = keys_through(whole, cut - 1);
  right = keys_from(whole, cut);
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
  left.speed_curve = ramp_between(whole, 0, cut);
  right.speed_curve = ramp_between(whole, cut, whole.timeline.duration.value);
}

}  // namespace

void share_keys_and_fades(const Clip& whole, std::int64_t cut, Clip& left, Clip& right) {
  const AnimatedTransform& t = whole.transform;
  cut_param(t.position, cut, left.transform.position, right.transform.position);
  cut_param(t.anchor_point, cut, left.transform.anchor_point, right.transform.anchor_point);
  cut_param(t.scale, cut, left.transform.scale, right.transform.scale);
  cut_param(t.rotation, cut, left.transform.rotation, right.transform.rotation);
  cut_param(t.opacity, cut, left.transform.opacity, right.transform.opacity);
  cut_param(whole.volume, cut, left.volume, right.volume);
  for (std::size_t i = 0; i < whole.effects.size(); ++i) {
    for (const auto& [name, param] : whole.effects[i].params) {
      cut_param(param, cut, left.effects[i].params.at(name), right.effects[i].params.at(name));
    }
  }
  cut_ramp(whole, cut, left, right);

  // Fades: the part that holds a fade's far end keeps a fade to it, over its
  // share and from the level it starts at; the part that holds its start and
  // not its end lowers its volume along the fade's share instead.
  const std::int64_t length = whole.timeline.duration.value;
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
  const double reached = std::floor(Clip::speed_progress(whole.speed_curve, x) * static_cast<double>(source_length));
  return std::clamp(static_cast<std::int64_t>(reached), std::int64_t{0}, source_length);
}

// The ramp's points are thousandths of the clip: they are cut on a grid of
// the whole's ticks times 1000, so that the parts meet at the cuts exactly,
// then each part's points become thousandths of it.
Param ramp_between(const Clip& whole, std::int64_t from, std::int64_t to) {
  const auto* kf = whole.speed_curve.keyframes();
  if (kf == nullptr || kf->empty() || !(from < to)) return whole.speed_curve;
  const std::int64_t length = whole.timeline.duration.value;
  Param fine = whole.speed_curve;
  for (auto& k : *fine.keyframes()) k.t *= length;
  const Param part = keys_from(keys_through(fine, to * 1000), from * 1000);
  Param::Keyframes out;
  for (auto k : *part.keyframes()) {
    k.t = std::llround(static_cast<double>(k.t) / static_cast<double>(to - from));
    if (out.empty() || k.t > out.back().t) out.push_back(k);
  }
  return Param::keyframed(std::move(out));
}

}  // namespace tarvane::models::detail
