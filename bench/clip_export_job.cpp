// One export of a single clip for bench/hevc_export.sh: the whole of a video
// file with its sound on a timeline of RATE pictures a second (24 when not
// given), at the project's canvas size (the clip's) and CRF 18.
//
//   clip_export_job VIDEO OUT.mp4 [RATE]

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "job_result.hpp"
#include "tarvane/engine/engine.hpp"

using namespace tarvane;
using tarvane::bench::must;

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: clip_export_job VIDEO OUT.mp4 [RATE]\n");
    return 2;
  }
  std::unique_ptr<engine::Engine> made = bench::job_engine("clip-export-bench-cache");
  auto& e = *made;
  const models::Rational rate{argc == 4 ? std::stoi(argv[3]) : 24, 1};
  e.replace_project(models::Project::new_("bench", rate));
  auto imported = must(e.apply(engine::act::Project{engine::act::Import{argv[1]}}), "import");
  const models::MediaId video = imported.get_if<engine::Outcome::Imported>()->media;
  const models::MediaSource* media = e.project().media(video);
  const auto track = models::TrackId{
      must(e.apply(engine::act::AddTrack{models::TrackKind::Video, "video", {}}), "track").change()->id};
  must(e.apply(engine::act::AddClip{track, video, {{0, media->frame_rate}, media->duration},
                                    models::RationalTime{0, e.project().timeline.frame_rate}}),
       "clip");
  // The first video placed gives the timeline its own rate: moved to RATE.
  must(e.apply(engine::act::SetCanvas{e.project().timeline.canvas, rate}), "rate");

  // Measured on its own, as the editor's export job runs it.
  const models::Project project = e.project();
  made.reset();
  const auto started = std::chrono::steady_clock::now();
  auto stats = engine::Engine::export_(project, argv[2], false, {}, [](std::uint64_t, std::uint64_t) { return true; });
  if (!stats) {
    std::fprintf(stderr, "export: %s\n", stats.error().message().c_str());
    return 1;
  }
  std::fprintf(stderr, "exported %llu frames of %ux%u in %.2f s\n", static_cast<unsigned long long>(stats->frames),
               stats->width, stats->height,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  return 0;
}
