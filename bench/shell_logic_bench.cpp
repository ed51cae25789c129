// Pure UI helpers that run on every pointer move or binding evaluation, on a
// large timeline: 16 tracks of 250 clips, each clip with four beat marks.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "benchmark_main.hpp"
#include "logic/ruler_logic.hpp"
#include "logic/snap_logic.hpp"
#include "logic/timeline_index.hpp"
#include "logic/timeline_logic.hpp"
#include "logic/viewer_math.hpp"

namespace {

using namespace tarvane::shell;
namespace ui = tarvane::ui;

// Track t has id 1000 + t and its clip c has id t * 1000 + c, so the "1005" and "5100" used below
// are track 5 and its clip 100, which covers frames 12005 to 12105.
ui::TimelineView big_timeline() {
  ui::TimelineView tl;
  tl.fps_num = 30;
  tl.fps_den = 1;
  tl.canvas_width = 1920;
  tl.canvas_height = 1080;
  for (int t = 0; t < 16; ++t) {
    ui::TrackRow track;
    track.id = std::to_string(1000 + t);
    track.kind = t < 12 ? 0 : 1;
    track.enabled = true;
    for (int c = 0; c < 250; ++c) {
      ui::ClipInfo clip;
      clip.id = std::to_string(t * 1000 + c);
      clip.kind = "solid";
      // Leaves a gap of 20 frames after each 100-frame clip and shifts each track by one frame, so
      // edges on different tracks don't fall on the same frame.
      clip.start = c * 120 + t;
      clip.duration = 100;
      clip.start_num = clip.duration_num = 30;
      clip.start_den = clip.duration_den = 1;
      clip.scale = clip.opacity = 1.0f;
      clip.anchor_x = clip.anchor_y = 0.5f;
      clip.beats = {clip.start + 10, clip.start + 30, clip.start + 50, clip.start + 70};
      track.clips.push_back(std::move(clip));
    }
    tl.tracks.push_back(std::move(track));
  }
  return tl;
}

void BM_SnapPosition(benchmark::State& state) {
  const ui::TimelineView tl = big_timeline();
  int delta = 0;
  for (auto _ : state) {
    // The offset runs through 0 to 499 and starts again, so the calls don't all ask for the same
    // position.
    benchmark::DoNotOptimize(snap_position(tl, "1005", "5100", delta++ % 500, 5, 3000, 8, false));
  }
}
BENCHMARK(BM_SnapPosition);

void BM_SnapGroup(benchmark::State& state) {
  const ui::TimelineView tl = big_timeline();
  std::vector<std::string> selection;
  // Clips 5100 to 5149, fifty neighbours on track 5, with the dragged clip 5100 among them.
  for (int c = 100; c < 150; ++c) selection.push_back(std::to_string(5000 + c));
  int delta = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        snap_group_position(tl, selection, "1005", "5100", delta++ % 500, 5, 3000, 8));
  }
}
BENCHMARK(BM_SnapGroup);

void BM_MarqueeSelection(benchmark::State& state) {
  const ui::TimelineView tl = big_timeline();
  for (auto _ : state) {
    benchmark::DoNotOptimize(marquee_selection(tl, 1000, 9000, 2.5f, 9.5f, true));
  }
}
BENCHMARK(BM_MarqueeSelection);

// The first snap of a drag after an edit of one track (a clip of track 5
// one frame longer): with the index built whole (0), as before, or made
// from the index before the edit, taking the 15 tracks it left alone (1).
void BM_FirstSnapAfterAnEdit(benchmark::State& state) {
  const ui::TimelineView before = big_timeline();
  ui::TimelineView after = before;
  // The end moves from 12105 to 12106, still short of the next clip's start at 12125.
  after.tracks[5].clips[100].duration += 1;
  const TimelineIndex earlier(before);
  (void)snap_frame(earlier, "1005", "5100", 12000, 100, 8, 3000);
  // One flag per track, in track order. Track 5 must be false, or its entries would be carried
  // over with the old clip length.
  std::vector<bool> unchanged(before.tracks.size(), true);
  unchanged[5] = false;
  for (auto _ : state) {
    if (state.range(0) == 0) {
      // The index is built inside the timed loop, so the figure is construction plus one query.
      const TimelineIndex index(after);
      benchmark::DoNotOptimize(snap_frame(index, "1005", "5100", 12000, 100, 8, 3000));
    } else {
      // earlier is const and serves every iteration, so each one starts from the same state before
      // the edit.
      const TimelineIndex index(after, earlier, unchanged);
      benchmark::DoNotOptimize(snap_frame(index, "1005", "5100", 12000, 100, 8, 3000));
    }
  }
}
BENCHMARK(BM_FirstSnapAfterAnEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RulerTicks(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ruler_ticks(-12345.0f, 2560.0f, 3.0f, 30, 1));
}
BENCHMARK(BM_RulerTicks);

void BM_PickClip(benchmark::State& state) {
  const ui::TimelineView tl = big_timeline();
  const ViewGeometry view{960, 540, 1.0f, 0.0f, 0.0f};
  // At frame 15000 only track 0 has a clip, its clip 125, which starts right there. On track 15,
  // clip 124 ends at 14995 and clip 125 starts at 15015.
  for (auto _ : state) benchmark::DoNotOptimize(pick_clip(tl, 15000, 300, 200, view));
}
BENCHMARK(BM_PickClip);

}  // namespace

int main(int argc, char** argv) { return tarvane::bench::run_benchmarks(argc, argv); }
