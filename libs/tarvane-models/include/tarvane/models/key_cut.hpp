#pragma once
// Keyframes cut at a tick, so that each side of a cut keeps the animation it
// showed there:
//
//   keys       0 ......... 40 ............ 100        cut at 70
//   before     0 ......... 40 ... 69                  (key at 69, the value there)
//   from                             0 .... 30        (key at 0, the value at 70)
//
// A key inside the segment the cut runs through keeps the segment's shape:
// its easing becomes the eased curve of its part.

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "tarvane/models/param.hpp"

namespace tarvane::models {

// The easing of the part of a segment between progress `from` and `to`
// (0 <= from < to <= 1) stretched over that part: the same curve, as a
// bezier. Linear stays linear; a part over which the curve does not rise or
// fall becomes linear.
[[nodiscard]] Easing part_of_easing(const Easing& e, float from, float to);

namespace detail {
// The segment progress of tick x between keys a and b.
template <class V>
float progress(const BasicKeyframe<V>& a, const BasicKeyframe<V>& b, double x) {
  return static_cast<float>((x - static_cast<double>(a.t)) / static_cast<double>(b.t - a.t));
}
// The value the param has at `tick` as a key there; `own` follows the values.
template <class V>
BasicKeyframe<V> key_at(const typename BasicParam<V>::Keyframes& kf, const BasicParam<V>& p, std::int64_t tick) {
  BasicKeyframe<V> k{tick, p.sample(static_cast<double>(tick)), Easing{}};
  const bool own = std::any_of(kf.begin(), kf.end(), [](const auto& key) { return key.own.has_value(); });
  if (own) {
    typename BasicParam<V>::Keyframes levels;
    for (const auto& key : kf) levels.push_back(BasicKeyframe<V>{key.t, key.own.value_or(key.v), key.e});
    k.own = BasicParam<V>::keyframed(std::move(levels)).sample(static_cast<double>(tick));
  }
  return k;
}
}  // namespace detail

// The keys up to `last` with a key at `last`: what the param shows up to
// there. A constant stays as it is.
template <class V>
[[nodiscard]] BasicParam<V> keys_through(const BasicParam<V>& p, std::int64_t last) {
  const auto* kf = p.keyframes();
  if (kf == nullptr || kf->empty()) return p;
  const auto after = std::upper_bound(kf->begin(), kf->end(), last,
                                      [](std::int64_t t, const BasicKeyframe<V>& k) { return t < k.t; });
  typename BasicParam<V>::Keyframes out(kf->begin(), after);
  if (!out.empty() && out.back().t == last) return BasicParam<V>::keyframed(std::move(out));
  BasicKeyframe<V> cut = detail::key_at(*kf, p, last);
  if (!out.empty() && after != kf->end()) {
    out.back().e = part_of_easing(out.back().e, 0.0f, detail::progress(out.back(), *after, static_cast<double>(last)));
  }
  out.push_back(cut);
  return BasicParam<V>::keyframed(std::move(out));
}

// The keys from `first` on, moved so that `first` becomes tick 0, with a key
// at 0: what the param shows from there.
template <class V>
[[nodiscard]] BasicParam<V> keys_from(const BasicParam<V>& p, std::int64_t first) {
  const auto* kf = p.keyframes();
  if (kf == nullptr || kf->empty()) return p;
  const auto from = std::lower_bound(kf->begin(), kf->end(), first,
                                     [](const BasicKeyframe<V>& k, std::int64_t t) { return k.t < t; });
  typename BasicParam<V>::Keyframes out;
  if (from == kf->end() || from->t != first) {
    BasicKeyframe<V> cut = detail::key_at(*kf, p, first);
    if (from != kf->begin() && from != kf->end()) {
      const auto& before = *std::prev(from);
      cut.e = part_of_easing(before.e, detail::progress(before, *from, static_cast<double>(first)), 1.0f);
    }
    out.push_back(cut);
  }
  out.insert(out.end(), from, kf->end());
  for (auto& k : out) k.t -= first;
  return BasicParam<V>::keyframed(std::move(out));
}

// The same animation with a key at `tick`: where it has none there, the
// segment the tick runs through is parted into two of the same shape, each
// with its own part of the easing. Before the first key or after the last
// it holds their value. A constant stays as it is.
template <class V>
[[nodiscard]] BasicParam<V> with_key_at(const BasicParam<V>& p, std::int64_t tick) {
  const auto* kf = p.keyframes();
  if (kf == nullptr || kf->empty()) return p;
  const auto at =
      std::lower_bound(kf->begin(), kf->end(), tick,
                       [](const BasicKeyframe<V>& k, std::int64_t t) { return k.t < t; });
  if (at != kf->end() && at->t == tick) return p;
  typename BasicParam<V>::Keyframes out(kf->begin(), at);
  BasicKeyframe<V> cut = detail::key_at(*kf, p, tick);
  if (at != kf->begin() && at != kf->end()) {
    const float reached = detail::progress(out.back(), *at, static_cast<double>(tick));
    cut.e = part_of_easing(out.back().e, reached, 1.0f);
    out.back().e = part_of_easing(out.back().e, 0.0f, reached);
  }
  out.push_back(cut);
  out.insert(out.end(), at, kf->end());
  return BasicParam<V>::keyframed(std::move(out));
}

// The keys moved `by` ticks later (earlier for a negative `by`).
template <class V>
[[nodiscard]] BasicParam<V> keys_moved(BasicParam<V> p, std::int64_t by) {
  if (auto* kf = p.keyframes()) {
    for (auto& k : *kf) k.t += by;
  }
  return p;
}

}  // namespace tarvane::models
