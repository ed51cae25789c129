// One whole export for the export benchmark script: a video file split into
// two clips joined by a one-second crossfade, a title over the whole length
// and a music file on an audio track, written at the project's canvas size,
// timeline rate and CRF 18.
//
//   export_job VIDEO AUDIO OUT.mp4

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "job_result.hpp"
#include "tarvane/engine/engine.hpp"

using namespace tarvane;
using tarvane::bench::must;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: export_job VIDEO AUDIO OUT.mp4\n");
    return 2;
  }
  std::unique_ptr<engine::Engine> made = bench::job_engine("export-bench-cache");
  auto& e = *made;
  // The timeline runs at the video's 30 fps.
  const models::Rational rate{30, 1};
  e.replace_project(models::Project::new_("bench", rate));
  auto import = [&](const char* path) {
    auto out = must(e.apply(engine::act::Project{engine::act::Import{path}}), "import");
    return out.get_if<engine::Outcome::Imported>()->media;
  };
  const auto video2 = import(argv[1]);
  const auto music2 = import(argv[2]);
  const models::MediaSource* v = e.project().media(video2);
  const models::MediaSource* m = e.project().media(music2);
  const std::int64_t length = v->duration.value;
  const std::int64_t half = length / 2;
  auto t = [&](std::int64_t ticks) { return models::RationalTime{ticks, rate}; };
  auto id_of = [](const engine::Outcome& o) { return o.change()->id; };

  const auto audio_track = models::TrackId{
      id_of(must(e.apply(engine::act::AddTrack{models::TrackKind::Audio, "music", {}}), "track"))};
  const auto video_track = models::TrackId{
      id_of(must(e.apply(engine::act::AddTrack{models::TrackKind::Video, "video", {}}), "track"))};
  const auto text_track = models::TrackId{
      id_of(must(e.apply(engine::act::AddTrack{models::TrackKind::Text, "title", {}}), "track"))};
  const auto first = models::ClipId{id_of(
      must(e.apply(engine::act::AddClip{video_track, video2, {t(0), t(half)}, t(0)}), "clip"))};
  must(e.apply(engine::act::AddClip{video_track, video2, {t(half), t(length - half)}, t(half)}),
       "clip");
  must(e.apply(engine::act::AddTransition{first, "crossfade"}), "transition");
  const models::Rational music_rate = m->frame_rate;
  const std::int64_t music_ticks = models::rescale_ticks(length, rate, music_rate);
  must(e.apply(engine::act::AddClip{
           audio_track, music2, {{0, music_rate}, {music_ticks, music_rate}}, t(0)}),
       "music");
  models::Generator::Text title{"Tarvane export benchmark", {}};
  must(e.apply(engine::act::AddGenerated{text_track, title, {t(0), t(length)}}), "title");

  // The export is measured on its own, as the editor's export job runs it:
  // the editing engine that built the project (its GPU device and pipelines)
  // is gone before it starts.
  const models::Project project = e.project();
  made.reset();
  const auto started = std::chrono::steady_clock::now();
  auto stats = engine::Engine::export_(project, argv[3], false, {},
                                       [](std::uint64_t, std::uint64_t) { return true; });
  if (!stats) {
    std::fprintf(stderr, "export: %s\n", stats.error().message().c_str());
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::fprintf(stderr, "exported %llu frames of %ux%u in %.2f s\n",
               static_cast<unsigned long long>(stats->frames), stats->width, stats->height,
               seconds);
  return 0;
}
