// The Transcript panel's words of a fully linked lane, read again after an
// edit as the panel does while it is shown: each picture on V1 linked with
// a sound on A1 (a camera's picture with a lavalier's sound), every file
// transcribed. Whose sound is heard is told from one walk of the sound
// tracks, so the time grows with the clips, not with their square.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "benchmark_main.hpp"
#include "globals/played_words.hpp"
#include "tarvane/models/project.hpp"

namespace {

namespace models = tarvane::models;
using models::RationalTime;

constexpr models::Rational kFps{24, 1};

// `pairs` two-second pictures, each linked with a sound beneath it, of one
// file that says a word a second.
models::Project linked_lane(int pairs) {
  models::Project project = models::Project::new_("linked", kFps);
  models::MediaSource file;
  file.id = models::MediaId{1};
  file.path = "/m/talk.mp4";
  file.frame_rate = kFps;
  file.duration = RationalTime{24 * 60, kFps};
  file.has_audio = true;
  models::Transcript said;
  for (int i = 0; i < 60; ++i)
    said.words.push_back({"w" + std::to_string(i), i * 1'000'000LL, i * 1'000'000LL + 500'000});
  file.analysis = models::AnalysisRef(models::MediaAnalysis{{}, said, std::nullopt});
  project.insert_media(file);
  const auto lane = project.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
  const auto sounds =
      project.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
  const models::TimeRange span{RationalTime{0, kFps}, RationalTime{48, kFps}};
  for (int i = 0; i < pairs; ++i) {
    const RationalTime at{48LL * i, kFps};
    const auto picture = *project.add_clip(lane, file.id, span, at);
    const auto sound = *project.add_clip(sounds, file.id, span, at);
    project.clip_mut(picture)->link = static_cast<std::uint64_t>(i + 1);
    project.clip_mut(sound)->link = static_cast<std::uint64_t>(i + 1);
  }
  return project;
}

void BM_LinkedLaneWordsAfterAnEdit(benchmark::State& state) {
  models::Project project = linked_lane(static_cast<int>(state.range(0)));
  tarvane::globals::PlayedWordsCache cache;
  (void)cache.build(std::make_shared<const models::Project>(project));
  const auto last =
      project.timeline.track(*project.timeline.main_lane())->clips_sorted().back()->id;
  std::int64_t shift = 0;
  for (auto _ : state) {
    // The lane's last picture moved along: every linked clip is read again.
    shift = (shift + 1) % 24;
    if (!project.move_clip(last, *project.timeline.main_lane(),
                           RationalTime{48 * state.range(0) + shift, kFps})) {
      state.SkipWithError("the picture did not move");
      return;
    }
    benchmark::DoNotOptimize(cache.build(std::make_shared<const models::Project>(project)));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LinkedLaneWordsAfterAnEdit)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(4000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return tarvane::bench::run_benchmarks(argc, argv); }
