// A project of many short clips through the real engine, for the memory
// benchmark script (bench/many_clips.sh). The clips are cut from the media
// files given, in turn: clip i is `kClipFrames` pictures of file i mod n,
// starting at a keyframe picked at random (the media have a keyframe every
// `kGop` pictures and no B-pictures), laid end to end on one video track of a
// 30 fps timeline.
//
//   many_clips_job project CLIPS PROJECT CUTS.txt MEDIA...
//     builds the project and saves it, and writes the same cuts as a list for
//     the ffmpeg tool's concat demuxer;
//   many_clips_job seeks PROJECT SEEKS
//     opens the project in an engine and shows SEEKS random ticks as the
//     preview does (frame cache on), then prints the resident memory after
//     them and at its peak;
//   many_clips_job export PROJECT OUT.mp4
//     exports the whole project as the editor's export job does.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tarvane/engine/engine.hpp"
#include "tarvane/models/persist.hpp"
#include "process_memory.hpp"

using tarvane::bench::status_mib;

using namespace tarvane;

namespace {

constexpr std::int64_t kClipFrames = 6;
constexpr std::int64_t kGop = 30;

template <class T>
T must(engine::EngineResult<T> result, const char* what) {
  if (!result) {
    std::fprintf(stderr, "%s: %s\n", what, result.error().message().c_str());
    std::exit(1);
  }
  return std::move(*result);
}

struct Cut {
  std::filesystem::path file;
  std::int64_t first = 0;  // picture index in the file
};

// The project of `clips` cuts; the cuts themselves are returned for the list.
std::vector<Cut> build(engine::Engine& e, std::size_t clips, const std::vector<std::filesystem::path>& media) {
  const models::Rational rate{30, 1};
  e.replace_project(models::Project::new_("many clips", rate));
  std::vector<models::MediaId> ids;
  std::int64_t gops = 0;
  for (const auto& path : media) {
    auto out = must(e.apply(engine::act::Project{engine::act::Import{path.string()}}), "import");
    ids.push_back(out.get_if<engine::Outcome::Imported>()->media);
    const auto* m = e.project().media(ids.back());
    const std::int64_t frames = models::rescale_ticks(m->duration.value, m->duration.rate, rate);
    gops = gops == 0 ? frames / kGop : std::min(gops, frames / kGop);
  }
  if (gops <= 0) {
    std::fprintf(stderr, "media shorter than one group of pictures\n");
    std::exit(1);
  }
  const auto track = models::TrackId{
      must(e.apply(engine::act::AddTrack{models::TrackKind::Video, "video", {}}), "track").change()->id};
  std::mt19937 rng(38);
  std::uniform_int_distribution<std::int64_t> gop(0, gops - 1);
  std::vector<Cut> cuts;
  for (std::size_t i = 0; i < clips; ++i) {
    const std::size_t which = i % media.size();
    const auto* m = e.project().media(ids[which]);
    const std::int64_t first = gop(rng) * kGop;
    // The source range in the media's own rate, which is the timeline's here.
    const models::TimeRange source{{first, m->frame_rate}, {kClipFrames, m->frame_rate}};
    must(e.apply(engine::act::AddClip{track, ids[which], source,
                                      {static_cast<std::int64_t>(i) * kClipFrames, rate}}),
         "clip");
    cuts.push_back({media[which], first});
  }
  return cuts;
}

engine::EngineConfig config_with_cache(const std::filesystem::path& cache) {
  engine::EngineConfig config;
  config.cache_dir = cache;
  return config;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!((mode == "project" && argc > 5) || (mode == "seeks" && argc == 4) || (mode == "export" && argc == 4))) {
    std::fprintf(stderr,
                 "usage: many_clips_job project CLIPS PROJECT CUTS.txt MEDIA...\n"
                 "       many_clips_job seeks PROJECT SEEKS\n"
                 "       many_clips_job export PROJECT OUT.mp4\n");
    return 2;
  }
  const std::filesystem::path project_file = argv[2 + (mode == "project" ? 1 : 0)];

  if (mode == "export") {
    // As the editor's export job: the project and a job of its own, no engine.
    auto project = models::persist::read_project(project_file);
    if (!project) {
      std::fprintf(stderr, "project: %s\n", project.error().message().c_str());
      return 1;
    }
    auto stats = engine::Engine::export_(*project, argv[3], false, {},
                                         [](std::uint64_t, std::uint64_t) { return true; });
    if (!stats) {
      std::fprintf(stderr, "export: %s\n", stats.error().message().c_str());
      return 1;
    }
    return 0;
  }

  const auto cache = std::filesystem::temp_directory_path() /
                     ("tarvane-many-clips-cache-" + std::to_string(::getpid()));
  auto made = engine::Engine::new_(config_with_cache(cache));
  if (!made) {
    std::fprintf(stderr, "engine: %s\n", made.error().message.c_str());
    return 1;
  }
  auto& e = **made;
  int status = 0;
  if (mode == "project") {
    const auto clips = static_cast<std::size_t>(std::stoul(argv[2]));
    const auto cuts = build(e, clips, {argv + 5, argv + argc});
    std::ofstream list(argv[4]);
    for (const Cut& c : cuts) {
      // Cuts start on keyframes and the media have no B-pictures, so the
      // demuxer's in and out points give exactly the clip's pictures.
      list << "file '" << std::filesystem::absolute(c.file).string() << "'\n"
           << "inpoint " << static_cast<double>(c.first) / 30.0 << "\n"
           << "outpoint " << static_cast<double>(c.first + kClipFrames) / 30.0 << "\n";
    }
    if (auto saved = models::persist::write_project(e.project(), project_file); !saved) {
      std::fprintf(stderr, "save: %s\n", saved.error().message.c_str());
      status = 1;
    }
  } else {
    if (auto loaded = e.load_project_file(project_file, std::nullopt); !loaded) {
      std::fprintf(stderr, "open: %s\n", loaded.error().message().c_str());
      return 1;
    }
    const models::Timeline& timeline = e.project().timeline;
    const models::Rational rate = timeline.frame_rate;
    const auto seeks = std::stoul(argv[3]);
    const double before = status_mib("VmRSS:");
    std::mt19937 rng(1000);
    std::uniform_int_distribution<std::int64_t> tick(0, timeline.duration().value - 1);
    for (unsigned long i = 0; i < seeks; ++i) {
      if (auto frame = e.render_preview_frame({tick(rng), rate}); !frame) {
        std::fprintf(stderr, "preview: %s\n", frame.error().message().c_str());
        return 1;
      }
    }
    std::printf("%lu random seeks: resident %.0f MiB before, %.0f MiB after, peak %.0f MiB, "
                "%zu decoders open\n",
                seeks, before, status_mib("VmRSS:"), status_mib("VmHWM:"), e.open_decoder_count());
  }
  made->reset();
  std::filesystem::remove_all(cache);
  return status;
}
