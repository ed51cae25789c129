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
//     exports the whole project as the editor's export job does;
//   many_clips_job pip CLIPS PROJECT LISTS VIDEO MUSIC
//     builds the picture-in-picture project (see build_pip) and writes its
//     cuts as LISTS-v1.txt, LISTS-v2.txt and LISTS-a2.txt;
//   many_clips_job single PROJECT VIDEO SECONDS
//     builds a project of one clip, the first SECONDS of VIDEO.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "job_result.hpp"
#include "tarvane/engine/engine.hpp"
#include "tarvane/models/persist.hpp"
#include "process_memory.hpp"

using tarvane::bench::status_mib;

using namespace tarvane;
using tarvane::bench::must;

namespace {

constexpr std::int64_t kClipFrames = 6;
constexpr std::int64_t kGop = 30;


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

// The picture-in-picture project: `clips` clips of kPipFrames pictures, a
// quarter on each of four tracks laid end to end: V1 the video full frame, V2
// the same file at 35 % in the lower right corner, A1 the video's sound
// (linked to V1), A2 the music. Every video clip starts at a keyframe picked
// at random; the music clips anywhere. Writes the cuts of V1 (with its
// sound), V2 and A2 as three lists for the ffmpeg tool's concat demuxer.
constexpr std::int64_t kPipFrames = 15;

int build_pip(engine::Engine& e, std::size_t clips, const std::filesystem::path& out, const std::string& lists,
              const std::filesystem::path& video, const std::filesystem::path& music) {
  const models::Rational rate{30, 1};
  e.replace_project(models::Project::new_("picture in picture", rate));
  std::vector<models::MediaId> ids;
  for (const auto& path : {video, music}) {
    auto imported = must(e.apply(engine::act::Project{engine::act::Import{path.string()}}), "import");
    ids.push_back(imported.get_if<engine::Outcome::Imported>()->media);
  }
  models::Project p = e.project();
  const models::MediaSource* v = p.media(ids[0]);
  const models::MediaSource* a = p.media(ids[1]);
  if (v->frame_rate != rate) {
    std::fprintf(stderr, "the video is not at 30 pictures a second\n");
    return 1;
  }
  const models::TrackId v1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
  const models::TrackId v2 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V2"));
  const models::TrackId a1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
  const models::TrackId a2 = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A2"));
  std::mt19937 rng(49);
  std::uniform_int_distribution<std::int64_t> gop(0, v->duration.value / kGop - 1);
  const std::int64_t song_length = models::rescale_ticks(kPipFrames, rate, a->frame_rate);
  std::uniform_int_distribution<std::int64_t> song_start(0, a->duration.value - song_length);
  std::ofstream main_list(lists + "-v1.txt"), inset_list(lists + "-v2.txt"), song_list(lists + "-a2.txt");
  auto cut = [](std::ofstream& list, const std::filesystem::path& file, double from, double to) {
    list << "file '" << std::filesystem::absolute(file).string() << "'\ninpoint " << from << "\noutpoint " << to
         << "\n";
  };
  for (std::size_t i = 0; i < clips / 4; ++i) {
    const models::RationalTime start{static_cast<std::int64_t>(i) * kPipFrames, rate};
    const std::int64_t shown = gop(rng) * kGop;
    const std::int64_t inset_shown = gop(rng) * kGop;
    const std::int64_t song = song_start(rng);
    const models::TimeRange main{{shown, rate}, {kPipFrames, rate}};
    const models::TimeRange inset{{inset_shown, rate}, {kPipFrames, rate}};
    const models::TimeRange sound{{song, a->frame_rate}, {song_length, a->frame_rate}};
    auto c1 = p.add_clip(v1, ids[0], main, start);
    auto c2 = p.add_clip(v2, ids[0], inset, start);
    auto c3 = p.add_clip(a1, ids[0], main, start);
    auto c4 = p.add_clip(a2, ids[1], sound, start);
    if (!c1 || !c2 || !c3 || !c4) {
      std::fprintf(stderr, "clip %zu could not be placed\n", i);
      return 1;
    }
    p.clip_mut(*c1)->link = i + 1;
    p.clip_mut(*c3)->link = i + 1;
    models::Clip* pip = p.clip_mut(*c2);
    pip->transform.scale = models::Param::constant(0.35F);
    pip->transform.position = models::Vec2Param::constant({0.3F, 0.3F});
    cut(main_list, video, static_cast<double>(shown) / 30.0, static_cast<double>(shown + kPipFrames) / 30.0);
    cut(inset_list, video, static_cast<double>(inset_shown) / 30.0,
        static_cast<double>(inset_shown + kPipFrames) / 30.0);
    const double song_rate = static_cast<double>(a->frame_rate.num) / a->frame_rate.den;
    cut(song_list, music, static_cast<double>(song) / song_rate, static_cast<double>(song + song_length) / song_rate);
  }
  if (auto saved = models::persist::write_project(p, out); !saved) {
    std::fprintf(stderr, "save: %s\n", saved.error().message.c_str());
    return 1;
  }
  return 0;
}

// A project of one clip: the first `seconds` of `video`.
int build_single(engine::Engine& e, const std::filesystem::path& out, const std::filesystem::path& video,
                 std::int64_t seconds) {
  const models::Rational rate{30, 1};
  e.replace_project(models::Project::new_("one clip", rate));
  auto imported = must(e.apply(engine::act::Project{engine::act::Import{video.string()}}), "import");
  const auto id = imported.get_if<engine::Outcome::Imported>()->media;
  const auto track = models::TrackId{
      must(e.apply(engine::act::AddTrack{models::TrackKind::Video, "V1", {}}), "track").change()->id};
  const models::Rational media_rate = e.project().media(id)->frame_rate;
  const std::int64_t length = models::rescale_ticks(seconds * 30, rate, media_rate);
  must(e.apply(engine::act::AddClip{track, id, {{0, media_rate}, {length, media_rate}}, {0, rate}}), "clip");
  if (auto saved = models::persist::write_project(e.project(), out); !saved) {
    std::fprintf(stderr, "save: %s\n", saved.error().message.c_str());
    return 1;
  }
  return 0;
}

engine::EngineConfig config_with_cache(const std::filesystem::path& cache) {
  engine::EngineConfig config;
  config.cache_dir = cache;
  return config;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!((mode == "project" && argc > 5) || (mode == "seeks" && argc == 4) || (mode == "export" && argc == 4) ||
        (mode == "pip" && argc == 7) || (mode == "single" && argc == 5))) {
    std::fprintf(stderr,
                 "usage: many_clips_job project CLIPS PROJECT CUTS.txt MEDIA...\n"
                 "       many_clips_job seeks PROJECT SEEKS\n"
                 "       many_clips_job export PROJECT OUT.mp4\n"
                 "       many_clips_job pip CLIPS PROJECT LISTS VIDEO MUSIC\n"
                 "       many_clips_job single PROJECT VIDEO SECONDS\n");
    return 2;
  }
  const std::filesystem::path project_file = argv[mode == "project" || mode == "pip" ? 3 : 2];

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
  if (mode == "pip") {
    status = build_pip(e, std::stoul(argv[2]), argv[3], argv[4], argv[5], argv[6]);
  } else if (mode == "single") {
    status = build_single(e, argv[2], argv[3], std::stol(argv[4]));
  } else if (mode == "project") {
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
