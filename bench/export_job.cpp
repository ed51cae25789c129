// The export benchmark's project and its export (bench/export.sh): a video
// file split into two clips joined by a one-second crossfade, a title over
// the whole length and a music file on an audio track, written at the
// project's canvas size, timeline rate and CRF 18.
//
//   export_job project VIDEO AUDIO PROJECT.tarvane   builds the project with
//       the editing engine and saves it (once, before the timed runs)
//   export_job PROJECT.tarvane OUT.mp4               reads the project and
//       exports it, as the editor's command-line export does: the timed run
//       holds the export's work alone, not the editing engine's start
//   export_job pictures PROJECT.tarvane OUT.yuv      writes the pictures that
//       export hands its encoder, made by its own frame pipeline, as raw
//       YUV 4:2:0 at the canvas size, one after another: what x264 alone is
//       given to encode the same pictures

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

#include "decoder_pool.hpp"
#include "export.hpp"
#include "export_frames.hpp"
#include "job_result.hpp"
#include "tarvane/engine/engine.hpp"
#include "tarvane/models/persist.hpp"

using namespace tarvane;
using tarvane::bench::must;

namespace {

int make_project(const char* video, const char* audio, const char* out) {
  std::unique_ptr<engine::Engine> made = bench::job_engine("export-bench-cache");
  auto& e = *made;
  // The timeline runs at the video's 30 fps.
  const models::Rational rate{30, 1};
  e.replace_project(models::Project::new_("bench", rate));
  auto import = [&](const char* path) {
    auto out = must(e.apply(engine::act::Project{engine::act::Import{path}}), "import");
    return out.get_if<engine::Outcome::Imported>()->media;
  };
  const auto video2 = import(video);
  const auto music2 = import(audio);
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

  if (auto saved = models::persist::write_project(e.project(), out); !saved) {
    std::fprintf(stderr, "save: %s\n", saved.error().message.c_str());
    return 1;
  }
  return 0;
}

int export_project(const char* file, const char* out) {
  auto project = models::persist::read_project(file);
  if (!project) {
    std::fprintf(stderr, "open: %s\n", project.error().message().c_str());
    return 1;
  }
  const auto started = std::chrono::steady_clock::now();
  auto stats = engine::Engine::export_(*project, out, false, {},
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

// The export's pictures as Engine::export_ makes them (its own device,
// opened only if a frame needs it, and its own forward-only pool), written
// raw instead of encoded.
int write_pictures(const char* file, const char* out) {
  auto project = models::persist::read_project(file);
  if (!project) {
    std::fprintf(stderr, "open: %s\n", project.error().message().c_str());
    return 1;
  }
  auto settings = engine::resolve_export_settings(*project, {});
  if (!settings) {
    std::fprintf(stderr, "export: %s\n", settings.error().message().c_str());
    return 1;
  }
  const auto clock = engine::ExportClock::of(*project, {settings->fps_num, settings->fps_den});
  const auto frames = static_cast<std::uint64_t>(clock.frame_count());
  std::unique_ptr<std::FILE, decltype(&std::fclose)> raw(std::fopen(out, "wb"), &std::fclose);
  if (!raw) {
    std::perror(out);
    return 1;
  }
  engine::ExportDevice device(false);
  auto pool = engine::DecoderPool::with_hwaccel(engine::HwAccel::Auto, 0,
                                                engine::VideoDecoder::kThreadsForExport);
  engine::ExportFrames pictures(*project, pool, device, clock, frames, false);
  for (std::uint64_t i = 0; i < frames; ++i) {
    auto planes = pictures.next();
    if (!planes) {
      std::fprintf(stderr, "export: %s\n", planes.error().message().c_str());
      return 1;
    }
    const compositor::Yuv420Planes& p = **planes;
    if (p.width != settings->width || p.height != settings->height) {
      std::fprintf(stderr, "picture %llu is %ux%u, not the export's %ux%u\n",
                   static_cast<unsigned long long>(i), p.width, p.height, settings->width,
                   settings->height);
      return 1;
    }
    for (const auto* plane : {&p.y, &p.u, &p.v}) {
      if (std::fwrite(plane->data(), 1, plane->size(), raw.get()) != plane->size()) {
        std::perror(out);
        return 1;
      }
    }
  }
  if (std::fclose(raw.release()) != 0) {
    std::perror(out);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string_view(argv[1]) == "project") return make_project(argv[2], argv[3], argv[4]);
  if (argc == 4 && std::string_view(argv[1]) == "pictures") return write_pictures(argv[2], argv[3]);
  if (argc == 3) return export_project(argv[1], argv[2]);
  std::fprintf(
      stderr,
      "usage: export_job project VIDEO AUDIO PROJECT.tarvane | export_job PROJECT.tarvane OUT.mp4\n"
      "       export_job pictures PROJECT.tarvane OUT.yuv\n");
  return 2;
}
