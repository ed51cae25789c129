// Median time of applying, undoing and redoing each kind of timeline edit on
// a project of 10,000 clips (20 tracks of 500), through the real engine.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "bench_dir.hpp"
#include "tarvane/engine/engine.hpp"
#include "tarvane/models/id_counters.hpp"

using namespace tarvane;
using Clock = std::chrono::steady_clock;

namespace {

double median_us(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  const tarvane::bench::BenchDir dir("engine-edit-bench");
  engine::EngineConfig config;
  config.cache_dir = dir / "cache";
  auto made = engine::Engine::new_(config);
  if (!made) {
    std::fprintf(stderr, "engine: %s\n", made.error().message.c_str());
    return 1;
  }
  auto& e = **made;
  const models::Rational rate{24, 1};
  auto t = [&](std::int64_t v) { return models::RationalTime{v, rate}; };

  // One media item long enough for every clip.
  models::Project project = models::Project::new_("bench", rate);
  models::MediaSource media;
  media.id = models::next_media_id();
  media.path = "/bench/media.mp4";
  media.width = 1920;
  media.height = 1080;
  media.frame_rate = rate;
  media.duration = t(1'000'000);
  const auto media_id = project.insert_media(media);
  std::vector<models::TrackId> tracks;
  std::vector<std::vector<models::ClipId>> clips(20);
  for (int k = 0; k < 20; ++k) {
    tracks.push_back(project.timeline.add_track(models::Track::new_(models::TrackKind::Video, "v")));
    for (int i = 0; i < 500; ++i) {
      // Clips of 48 ticks with gaps of 48, so moves and inserts have room.
      auto id = project.add_clip(tracks.back(), media_id, {t(0), t(48)}, t(i * 96));
      clips[k].push_back(*id);
    }
  }
  e.replace_project(std::move(project));

  const auto track = tracks[10];
  const auto mid = clips[10][250];
  struct Kind {
    const char* name;
    std::function<engine::Action()> make;
  };
  const std::vector<Kind> kinds = {
      {"move", [&] { return engine::act::MoveClip{mid, track, t(250 * 96 + 20)}; }},
      {"trim", [&] { return engine::act::TrimClip{mid, {t(250 * 96), t(30)}}; }},
      {"split", [&] { return engine::act::SplitClip{mid, t(250 * 96 + 24)}; }},
      {"ripple insert", [&] { return engine::act::RippleInsert{track, media_id, {t(0), t(24)}, t(250 * 96)}; }},
      {"ripple delete", [&] { return engine::act::RippleDelete{mid}; }},
      {"shift", [&] { return engine::act::ShiftClips{track, t(250 * 96), t(12)}; }},
  };
  constexpr int kRuns = 201;
  std::printf("%-14s %12s %12s %12s\n", "edit", "apply us", "undo us", "redo us");
  for (const auto& kind : kinds) {
    std::vector<double> apply, undo, redo;
    for (int r = 0; r < kRuns; ++r) {
      auto a0 = Clock::now();
      auto out = e.apply(kind.make());
      auto a1 = Clock::now();
      if (!out) {
        std::fprintf(stderr, "%s failed: %s\n", kind.name, out.error().message().c_str());
        return 1;
      }
      e.undo();
      auto u1 = Clock::now();
      e.redo();
      auto r1 = Clock::now();
      e.undo();
      apply.push_back(std::chrono::duration<double, std::micro>(a1 - a0).count());
      undo.push_back(std::chrono::duration<double, std::micro>(u1 - a1).count());
      redo.push_back(std::chrono::duration<double, std::micro>(r1 - u1).count());
    }
    std::printf("%-14s %12.1f %12.1f %12.1f\n", kind.name, median_us(apply), median_us(undo), median_us(redo));
  }
  made->reset();
  return 0;
}
