// Clips of one scene from several cameras or recorders, lined up by their
// sound: which one stays, the engine's edit, and the notice that says how
// far each other one moved.

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <tuple>

#include "tarvane/engine/sound_sync.hpp"
#include "workers/clip_projection.hpp"
#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using models::ClipId;

namespace {

// The moment, in seconds of the timeline, where the clip's source would
// begin: what moves when a clip is moved, and stays when its head is
// trimmed. Exact to the sample: the source may start between two frames.
double source_anchor(const models::Clip& clip, models::Rational rate) {
  const auto* media = clip.content.media();
  const double head = media != nullptr ? models::ticks_to_seconds(media->source.start.value,
                                                                  media->source.start.rate)
                                       : 0.0;
  return models::ticks_to_seconds(clip.timeline.start.value, rate) - head;
}

// A stretch of time as the notice says it: seconds to the hundredth, or
// milliseconds below that.
std::string time_text(double seconds) {
  return seconds >= 0.005 ? fmt::format("{:.2f} s", seconds)
                          : fmt::format("{:.1f} ms", seconds * 1000.0);
}

// How far a clip moved, in frames to the tenth (a clip's sound lands between
// two frames), or milliseconds below a twentieth of a frame.
std::string move_text(double seconds, models::Rational rate) {
  const double frames = seconds * rate.num / rate.den;
  if (frames < 0.05) return fmt::format("{:.1f} ms", seconds * 1000.0);
  std::string count = fmt::format("{:.1f}", frames);
  if (count.ends_with(".0")) count.resize(count.size() - 2);
  return fmt::format("{} frame{}", count, count == "1" ? "" : "s");
}

// The clip that stays first: one on the main lane, else the one that starts
// first, the upper one of two that start together.
std::vector<ClipId> reference_first(const models::Project& p, std::vector<ClipId> clips) {
  const auto lane = p.timeline.main_lane();
  const auto row = [&](ClipId id) {
    const auto track = p.timeline.track_of_clip(id);
    const auto& order = p.timeline.order;
    // The order runs from the bottom of the stack up.
    const auto at = track ? std::find(order.begin(), order.end(), *track) : order.end();
    return -static_cast<std::ptrdiff_t>(at - order.begin());
  };
  const auto key = [&](ClipId id) {
    const bool on_lane = lane && p.timeline.track_of_clip(id) == lane;
    return std::make_tuple(!on_lane, p.clip(id)->timeline.start.value, row(id));
  };
  const auto first = std::min_element(clips.begin(), clips.end(), [&](ClipId a, ClipId b) { return key(a) < key(b); });
  std::rotate(clips.begin(), first, first + 1);
  return clips;
}

std::string clip_name(const models::Project& p, ClipId id) {
  const models::Clip* clip = p.clip(id);
  return clip != nullptr ? fmt::format("\"{}\"", clip_info(*clip, p, {}).name) : std::string{"a clip"};
}

}  // namespace

namespace {

// Moves the clips (the first the one that stays) by their sound, with the
// offsets found already or (none given) read from the files now; one undo
// step, and a notice of how far each other one moved.
void apply_sync(engine::Engine& engine, const std::vector<ClipId>& clips, std::vector<double> offsets,
                WorkerContext& ctx) {
  const models::Project& p = engine.project();
  const models::Rational rate = p.timeline.frame_rate;
  std::vector<double> before;
  for (ClipId id : clips) before.push_back(source_anchor(*p.clip(id), rate));

  auto out = engine.apply(engine::act::SyncBySound{clips, std::move(offsets)});
  if (!out) {
    wlog()->error("sync by sound failed: {} reference={}", out.error().message(), clips.front().value);
    refuse_edit(engine, ctx.sink, "synchronise the clips by their sound", out.error().message());
    return;
  }
  const models::Project& now = engine.project();
  const std::string reference = clip_name(now, clips.front());
  // One line for each link group but the one that stays, named by its first
  // clip named: a picture's own sound moves with it and is never in step
  // with itself.
  std::set<std::uint64_t> told;
  if (const models::Clip* stays = now.clip(clips.front()); stays != nullptr && stays->link)
    told.insert(*stays->link);
  std::vector<std::string> lines;
  for (std::size_t i = 1; i < clips.size(); ++i) {
    const models::Clip* clip = now.clip(clips[i]);
    if (clip == nullptr) continue;
    if (clip->link && !told.insert(*clip->link).second) continue;
    const double moved = source_anchor(*clip, rate) - before[i];
    const std::string name = clip_name(now, clips[i]);
    // The seconds are differences of doubles: a microsecond is none.
    if (std::abs(moved) < 1e-6) {
      lines.push_back(fmt::format("{} was already in step with {}.", name, reference));
      continue;
    }
    lines.push_back(fmt::format("{} was {} {} {}; it moved {} {}.", name,
                                time_text(std::abs(moved)),
                                moved < 0 ? "late against" : "early against", reference,
                                move_text(std::abs(moved), rate), moved < 0 ? "earlier" : "later"));
  }
  wlog()->info("synchronised by sound reference={} clips={}", clips.front().value, clips.size());
  publish_projection(engine, ctx.sink);
  publish_session_notice(ctx.sink, "Synchronised by sound", fmt::format("{}", fmt::join(lines, "\n")));
}

}  // namespace

void handle_sync_by_sound(engine::Engine& engine, const cmd::SyncBySound& c, WorkerContext& ctx) {
  const models::Project& p = engine.project();
  std::vector<ClipId> clips;
  for (const std::string& text : c.clips) {
    const auto id = parse_id(text);
    if (!id || p.clip(ClipId{*id}) == nullptr) {
      wlog()->error("sync by sound ignored: unknown clip clip={}", text);
      return;
    }
    if (std::find(clips.begin(), clips.end(), ClipId{*id}) == clips.end()) clips.push_back(ClipId{*id});
  }
  if (clips.size() < 2) {
    wlog()->info("sync by sound ignored: fewer than two clips selected");
    return;
  }
  clips = reference_first(p, std::move(clips));
  // Without an analysis thread the files are read here and now.
  if (!ctx.hooks.queue_analysis) {
    apply_sync(engine, clips, {}, ctx);
    return;
  }
  auto takes = engine::sync_takes(p, clips);
  if (!takes) {
    wlog()->error("sync by sound refused: {} reference={}", takes.error().message(), clips.front().value);
    refuse_edit(engine, ctx.sink, "synchronise the clips by their sound", takes.error().message());
    return;
  }
  // The refusals of the job name the clips as the user knows them.
  std::vector<analysis_jobs::SoundStretch> sounds;
  for (engine::SoundTake& take : *takes) sounds.push_back({clip_name(p, take.clip), std::move(take.path), take.source});
  queue_sync_by_sound(engine, clips, std::move(sounds), ctx);
}

void finish_sync_by_sound(engine::Engine& engine, const std::vector<std::string>& clip_texts,
                          std::vector<double> offsets, WorkerContext& ctx) {
  std::vector<ClipId> clips;
  for (const std::string& text : clip_texts) {
    const auto id = parse_id(text);
    if (!id || engine.project().clip(ClipId{*id}) == nullptr) {
      refuse_edit(engine, ctx.sink, "synchronise the clips by their sound",
                  "a clip was removed while its sound was read");
      return;
    }
    clips.push_back(ClipId{*id});
  }
  if (clips.size() < 2) return;
  apply_sync(engine, clips, std::move(offsets), ctx);
}

}  // namespace tarvane::workers
