#include "tarvane/models/track.hpp"

#include <algorithm>
#include <iterator>

#include "tarvane/models/id_counters.hpp"

namespace tarvane::models {

bool kind_accepts(TrackKind kind, const ClipSource& content) {
  const Generator* g = content.generated();
  switch (kind) {
    case TrackKind::Video:
    case TrackKind::Audio:
      return g == nullptr;
    case TrackKind::Text:
      return g != nullptr && g->get_if<Generator::Text>() != nullptr;
    case TrackKind::Sticker:
      return g != nullptr && (g->get_if<Generator::SolidColor>() != nullptr || g->get_if<Generator::Shape>() != nullptr ||
                              g->get_if<Generator::Sticker>() != nullptr);
    case TrackKind::Effect:
      return g != nullptr && g->get_if<Generator::Effect>() != nullptr;
    case TrackKind::Filter:
      return g != nullptr && g->get_if<Generator::Filter>() != nullptr;
    case TrackKind::Adjustment:
      return g != nullptr && g->get_if<Generator::Adjustment>() != nullptr;
  }
  return false;
}

Track Track::new_(TrackKind kind, std::string name) {
  Track t;
  t.id = next_track_id();
  t.kind = kind;
  t.name = std::move(name);
  return t;
}

bool Track::can_hold(const ClipSource& content) const { return kind_accepts(kind, content); }

const Clip* Track::clip(ClipId id) const { return clips.get(id); }

Clip* Track::clip_mut(ClipId id) { return clips.edit(id); }

std::vector<const Clip*> Track::clips_sorted() const {
  const auto earlier = [](const Clip* a, const Clip* b) {
    return a->timeline.start.value < b->timeline.start.value;
  };
  // The map visits ids ascending, and an edit's new clips (a split's second
  // part, a paste) have the highest ids, so a long track is mostly a run in
  // start order with a few clips out of it: those few are sorted and merged
  // in, not the whole track sorted again. Ties keep ids ascending: a clip
  // of the run at a start of one taken out was visited before it, and the
  // merge puts the run's first.
  std::vector<const Clip*> out;
  std::vector<const Clip*> out_of_order;
  out.reserve(clips.size());
  for (const auto& [id, c] : clips) {
    if (!out.empty() && earlier(&c, out.back())) {
      out_of_order.push_back(&c);
    } else {
      out.push_back(&c);
    }
  }
  if (out_of_order.empty()) return out;
  std::stable_sort(out_of_order.begin(), out_of_order.end(), earlier);
  std::vector<const Clip*> merged;
  merged.reserve(clips.size());
  std::merge(out.begin(), out.end(), out_of_order.begin(), out_of_order.end(),
             std::back_inserter(merged), earlier);
  return merged;
}

std::int64_t Track::end() const {
  std::int64_t end = 0;
  for (const auto& [id, c] : clips) end = std::max(end, c.timeline.end_value());
  return end;
}

std::expected<const Clip*, ModelError> Track::clip_at(const RationalTime& t) const {
  for (const auto& [id, c] : clips) {
    auto inside = c.timeline.contains(t);
    if (!inside) return std::unexpected(inside.error());
    if (*inside) return &c;
  }
  return nullptr;
}

std::expected<bool, ModelError> Track::overlaps(const TimeRange& range, std::optional<ClipId> skip) const {
  for (const auto& [id, c] : clips) {
    if (skip && *skip == id) continue;
    if (c.timeline.start.rate != range.start.rate) {
      return std::unexpected(ModelError::rate_mismatch(range.start.rate, c.timeline.start.rate));
    }
    if (range.duration.value >= 1 && c.timeline.overlaps(range)) return true;
  }
  return false;
}

bool Track::abuts(ClipId left, ClipId right) const {
  const Clip* l = clip(left);
  const Clip* r = clip(right);
  return l != nullptr && r != nullptr && r->timeline.start.value == l->timeline.end_value();
}

bool Track::prune_transitions() {
  std::vector<Transition> kept;
  kept.reserve(transitions.size());
  for (const Transition& t : transitions) {
    if (abuts(t.left, t.right)) kept.push_back(t);
  }
  if (kept.size() == transitions.size()) return false;
  transitions = std::move(kept);
  return true;
}

const Transition* Track::transition_after(ClipId left) const {
  for (const Transition& t : transitions) {
    if (t.left == left) return &t;
  }
  return nullptr;
}

void Track::hand_transition(ClipId from, ClipId to) {
  for (Transition& t : transitions) {
    if (t.left == from) t.left = to;
  }
}

}  // namespace tarvane::models
