// Splitting the selected clips at the shot changes found in their footage.

#include <algorithm>
#include <map>
#include <set>

#include "tarvane/models/clip_shots.hpp"
#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using models::ClipId;
using models::RationalTime;

namespace {

// The ticks where `clip` starts showing another shot; none without shots.
std::vector<std::int64_t> change_ticks(const models::Project& p, ClipId clip) {
  const models::Clip* c = p.clip(clip);
  if (c == nullptr || c->content.media() == nullptr) return {};
  const models::MediaSource* media = p.media(c->content.media()->media);
  const auto* shots = media != nullptr ? media->analysis.shots() : nullptr;
  if (shots == nullptr) return {};
  return models::shot_change_ticks(*c, media->frame_rate, models::shot_changes(*shots));
}

}  // namespace

// Each clip is split from its last change to its first, so the clip keeps its
// id as the first piece; with linkage on, the clips linked to it that cover a
// change are split there too and the new pieces linked, as one split does.
void handle_split_at_shots(engine::Engine& engine, const cmd::SplitAtShots& c, bool linkage,
                           WorkerContext& ctx) {
  std::vector<ClipId> clips;
  for (const std::string& text : c.clips) {
    const auto id = parse_id(text);
    if (!id || engine.project().clip(ClipId{*id}) == nullptr) continue;
    if (std::find(clips.begin(), clips.end(), ClipId{*id}) == clips.end())
      clips.push_back(ClipId{*id});
  }
  std::map<ClipId, std::vector<std::int64_t>> ticks;
  for (ClipId clip : clips) {
    auto found = change_ticks(engine.project(), clip);
    if (!found.empty()) ticks[clip] = std::move(found);
  }
  if (ticks.empty()) {
    wlog()->info("split at shot changes ignored: no shot change inside the selected clips");
    refuse_edit(engine, ctx.sink, "split at shot changes",
                "no shot change has been found inside the selected clips");
    return;
  }
  const models::Rational rate = engine.project().timeline.frame_rate;
  std::set<ClipId> done;
  std::size_t splits = 0;
  engine.begin_history_group();
  for (const auto& [clip, at] : ticks) {
    if (done.contains(clip)) continue;
    std::vector<ClipId> members = linkage ? link_group(engine, clip) : std::vector<ClipId>{clip};
    if (members.empty()) members.push_back(clip);
    for (ClipId m : members) done.insert(m);
    const std::optional<std::uint64_t> group = engine.project().clip(clip)->link;
    for (auto tick = at.rbegin(); tick != at.rend(); ++tick) {
      // The clips of its group wholly after the change go with the pieces after it.
      std::vector<ClipId> tails =
          group ? later_side_of_cut(engine, *group, *tick, {}) : std::vector<ClipId>{};
      for (ClipId member : members) {
        const models::Clip* m = engine.project().clip(member);
        if (m == nullptr || !(m->timeline.start.value < *tick && *tick < m->timeline.end_value()))
          continue;
        auto out = engine.apply(engine::act::SplitClip{member, RationalTime{*tick, rate}});
        if (!out || out->change() == nullptr ||
            out->change()->kind != engine::Change::Kind::Created) {
          const std::string why =
              out ? std::string("the split made no new clip") : out.error().message();
          wlog()->error("split at shot changes failed: {} clip_id={} at_tick={}", why, member.value,
                        *tick);
          engine.rollback_history_group();
          refuse_edit(engine, ctx.sink, "split at shot changes", why);
          return;
        }
        tails.push_back(ClipId{out->change()->id});
        ++splits;
      }
      if (tails.size() > 1) {
        if (auto r = apply_action(engine, engine::act::LinkClips{tails}); !r) {
          wlog()->error("split at shot changes failed linking pieces: {} clip_id={}", r.error(),
                        clip.value);
          engine.rollback_history_group();
          refuse_edit(engine, ctx.sink, "split at shot changes", r.error());
          return;
        }
      }
    }
  }
  engine.end_history_group();
  wlog()->info("split at shot changes clips={} splits={}", ticks.size(), splits);
  publish_projection(engine, ctx.sink);
}

}  // namespace tarvane::workers
