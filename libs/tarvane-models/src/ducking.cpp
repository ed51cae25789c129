/*
 * Folds a curve of gains into the keys of a volume and takes it out again. A lowered key keeps its
 * level from before in own, and a key added only for the curve is also flagged ducking. Taking the
 * curve out relies on those two marks, and dividing a key's value by own gives the gain back, so a
 * curve can be laid over a changed volume.
 */
#include "tarvane/models/ducking.hpp"

#include <algorithm>

namespace tarvane::models {

namespace {

float lowered(float level, float gain) { return std::clamp(level * gain, 0.0f, 10.0f); }

// The gain between the points around `tick`, linear like the keys drawn from
// them; the end points hold before and after.
float gain_at(std::span<const DuckGain> gains, std::int64_t tick) {
  // Needs at least one gain; with_ducking returns early when there are none.
  if (tick <= gains.front().tick) return gains.front().gain;
  if (tick >= gains.back().tick) return gains.back().gain;
  // Needs gains in tick order. The two returns above keep right off both ends, and right lies
  // after left, so the division below is never by zero. Gains of 1.0 at 0 and 0.2 at 10 give 0.6
  // at 5.
  const auto right = std::upper_bound(gains.begin(), gains.end(), tick,
                                      [](std::int64_t t, const DuckGain& g) { return t < g.tick; });
  const auto left = right - 1;
  const float x = static_cast<float>(tick - left->tick) / static_cast<float>(right->tick - left->tick);
  return left->gain + (right->gain - left->gain) * x;
}

}  // namespace

Param without_ducking(const Param& volume) {
  const Param::Keyframes* keys = volume.keyframes();
  if (keys == nullptr || keys->empty()) return volume;
  Param::Keyframes own;
  for (const Keyframe& k : *keys) {
    if (k.ducking) continue;
    own.push_back(Keyframe{k.t, k.own.value_or(k.v), k.e});
  }
  // With no key of the user's left, the volume was a constant, held in own.
  if (own.empty()) return Param::constant(keys->front().own.value_or(keys->front().v));
  return Param::keyframed(std::move(own));
}

Param with_ducking(const Param& own, std::span<const DuckGain> gains) {
  if (gains.empty()) return own;
  const Param::Keyframes* user = own.keyframes();
  Param::Keyframes out;
  auto next_user = user != nullptr ? user->begin() : Param::Keyframes::const_iterator{};
  const auto user_end = user != nullptr ? user->end() : Param::Keyframes::const_iterator{};
  const auto add_user = [&](const Keyframe& k) {
    const float gain = gain_at(gains, k.t);
    Keyframe key{k.t, lowered(k.v, gain), k.e};
    if (key.v != k.v) key.own = k.v;
    out.push_back(key);
  };
  for (const DuckGain& g : gains) {
    // Merges two tick-ordered lists. A user key on the same tick goes in first and already carries
    // the gain, so the curve adds no second key there.
    for (; next_user != user_end && next_user->t <= g.tick; ++next_user) add_user(*next_user);
    if (!out.empty() && out.back().t == g.tick) continue;
    const float level = own.sample(static_cast<double>(g.tick), 1.0f);
    Keyframe key{g.tick, lowered(level, g.gain), Easing{}};
    key.own = level;
    key.ducking = true;
    out.push_back(key);
  }
  for (; next_user != user_end; ++next_user) add_user(*next_user);
  // One key alone is the constant it holds, as a duck of a one-frame clip.
  if (out.size() == 1 && out.front().ducking) return Param::constant(out.front().v);
  return Param::keyframed(std::move(out));
}

bool is_ducked(const Param& volume) {
  const Param::Keyframes* keys = volume.keyframes();
  if (keys == nullptr) return false;
  return std::ranges::any_of(*keys, [](const Keyframe& k) { return k.ducking || k.own.has_value(); });
}

std::vector<DuckGain> duck_gains(const Param& volume) {
  std::vector<DuckGain> gains;
  const Param::Keyframes* keys = volume.keyframes();
  if (keys == nullptr) return gains;
  for (const Keyframe& k : *keys) {
    if (!k.ducking && !k.own) continue;
    const float own = k.own.value_or(k.v);
    // A value of 0.4 over an own level of 0.8 gives 0.5. A silent own level cannot be divided by
    // and counts as not lowered.
    gains.push_back({k.t, own > 0.0f ? std::clamp(k.v / own, 0.0f, 1.0f) : 1.0f});
  }
  return gains;
}

Param reducked(const Param& ducked, const Param& own) {
  return with_ducking(own, duck_gains(ducked));
}

}  // namespace tarvane::models
