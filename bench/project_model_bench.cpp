// Project file load and save beside nlohmann's bare parse of the same text,
// and the cost of one placement edit, on a generated project of 10,000 clips
// on 20 tracks.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "benchmark_main.hpp"
#include "tarvane/models/models.hpp"

namespace models = tarvane::models;

namespace {

// The project and its media share this rate, so source and timeline positions count in the same
// frames.
constexpr models::Rational kRate{24, 1};

// Turns a frame count into a time at kRate: at(48) is two seconds.
models::RationalTime at(std::int64_t v) { return {v, kRate}; }

// `tracks` tracks of `per_track` clips each: media clips with a few effects,
// keyframes and transitions, like an edited project.
models::Project make_project(int tracks, int per_track) {
  // The result is the same for the same arguments apart from the ids handed out, so benchmarks
  // that call this separately still measure equal content.
  models::Project p = models::Project::new_("bench", kRate);
  models::MediaSource m;
  m.id = models::next_media_id();
  m.path = "/media/footage/long-take.mp4";
  m.width = 1920;
  m.height = 1080;
  m.frame_rate = kRate;
  // Long enough for every clip's source range: with 500 clips per track the last one reads frames
  // 4990 to 5038.
  m.duration = at(10'000'000);
  m.has_audio = true;
  p.insert_media(m);
  for (int t = 0; t < tracks; ++t) {
    // Every fourth track is audio, so 20 tracks give 15 video and 5 audio ones.
    const auto kind = t % 4 == 3 ? models::TrackKind::Audio : models::TrackKind::Video;
    const models::TrackId tid = p.timeline.add_track(models::Track::new_(kind, fmt::format("Track {}", t + 1)));
    models::ClipId prev{};
    for (int i = 0; i < per_track; ++i) {
      // Clips lie end to end: clip 0 covers frames 0 to 48, clip 1 covers 48 to 96, and 500 of
      // them end at frame 24000.
      const std::int64_t start = static_cast<std::int64_t>(i) * 48 + (i % 2 == 0 ? 0 : 0);
      auto id = p.add_clip(tid, m.id, {at(i * 10), at(48)}, at(start));
      // A refused clip ends the run, since the id is dereferenced next and a smaller project would
      // give misleading times.
      if (!id) std::abort();
      models::Clip& c = *p.clip_mut(*id);
      // The volume ramp ends at frame 24, halfway through the 48-frame clip.
      if (i % 3 == 0) c.volume = models::Param::keyframed({{0, 0.2f, {}}, {24, 1.0f, models::Easing::ease_in()}});
      if (kind == models::TrackKind::Video && i % 5 == 0) {
        c.effects.push_back({"glow", {{"threshold", models::Param::constant(0.55f)}}});
        // Frame 47 is the last frame of the clip, so the scale changes over its whole length.
        c.transform.scale = models::Param::keyframed({{0, 1.0f, {}}, {47, 1.25f, models::Easing::ease_in_out()}});
      }
      // i is 1, 11, 21 and so on, so prev is already set and names the clip that ends where this
      // one starts. The result is dropped: a refused transition just leaves the project without
      // it.
      if (i % 10 == 1 && kind == models::TrackKind::Video) (void)p.add_transition(prev, "crossfade");
      prev = *id;
    }
  }
  return p;
}

const std::string& project_text() {
  // Built on the first call and kept, so the bare parse and the full load read the very same text.
  static const std::string text = *models::persist::project_to_string(make_project(20, 500));
  return text;
}

void BM_NlohmannParseOnly(benchmark::State& state) {
  const std::string& text = project_text();
  for (auto _ : state) {
    // The parsed tree is destroyed at the end of each iteration, so the time covers freeing it
    // too.
    auto j = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(j);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannParseOnly)->Unit(benchmark::kMillisecond);

void BM_LoadProject(benchmark::State& state) {
  const std::string& text = project_text();
  for (auto _ : state) {
    auto p = models::persist::project_from_string(text);
    if (!p) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(p);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);

void BM_SerialiseProject(benchmark::State& state) {
  const models::Project p = make_project(20, 500);
  for (auto _ : state) {
    auto text = models::persist::project_to_string(p);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_SerialiseProject)->Unit(benchmark::kMillisecond);

// Serialising plus the temporary file, its sync and the rename.
void BM_SaveProjectToDisk(benchmark::State& state) {
  const models::Project p = make_project(20, 500);
  // The process id keeps two runs at once from writing to the same file. Within a run the path
  // stays the same, so each save after the first replaces an existing file.
  const auto path = std::filesystem::temp_directory_path() / fmt::format("tarvane-bench-{}.tarvane", ::getpid());
  for (auto _ : state) {
    if (!models::persist::write_project(p, path)) state.SkipWithError("save failed");
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveProjectToDisk)->Unit(benchmark::kMillisecond);

// One move_clip within a track of 500 clips; the argument is the number of
// tracks of the project (1 or 20), so the cost must not depend on it.
void BM_MoveClip(benchmark::State& state) {
  models::Project p = make_project(static_cast<int>(state.range(0)), 500);
  const models::TrackId track = p.timeline.order.back();
  const models::Clip* last = p.timeline.track(track)->clips_sorted().back();
  const models::ClipId id = last->id;
  // Positions are taken past the end of the track, so the moved clip meets no other. With the last
  // clip ending at 24000, base is 24100.
  const std::int64_t base = last->timeline.end_value() + 100;
  std::int64_t step = 0;
  for (auto _ : state) {
    // Alternates between base and base + 60, here 24100 and 24160, so each call really changes the
    // position.
    auto r = p.move_clip(id, track, at(base + (step++ % 2) * 60));
    if (!r) state.SkipWithError("move failed");
  }
}
BENCHMARK(BM_MoveClip)->Arg(1)->Arg(20)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// A split plus its undo-style removal, same scaling check.
void BM_SplitClip(benchmark::State& state) {
  models::Project p = make_project(static_cast<int>(state.range(0)), 500);
  const models::TrackId track = p.timeline.order.back();
  // A clip from the middle of the track, with 250 clips before it: it starts at frame 250 * 48 =
  // 12000.
  const models::ClipId id = p.timeline.track(track)->clips_sorted()[250]->id;
  // A copy, not a reference: the split shortens the clip in place, and the loop needs the old
  // value to put it back.
  const models::Clip original = *p.clip(id);
  for (auto _ : state) {
    // Cuts ten frames in, at 12010 for a clip that starts at 12000, which leaves parts of 10 and
    // 38 frames.
    auto right = p.split_clip(id, at(original.timeline.start.value + 10));
    if (!right) state.SkipWithError("split failed");
    (void)p.remove_clip(*right);
    *p.clip_mut(id) = original;
  }
}
BENCHMARK(BM_SplitClip)->Arg(1)->Arg(20)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return tarvane::bench::run_benchmarks(argc, argv); }
