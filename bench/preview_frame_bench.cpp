// Preview frames of a 1080p H.264 clip through the real engine: the median
// time of a frame at a random tick (seek and decode), the same frames again
// from the disk frame cache, and, for reference, the median time of the
// ffmpeg tool seeking to the same instants (`ffmpeg -ss T -i FILE -frames:v 1`).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tarvane/cache/frame_cache.hpp"
#include "tarvane/engine/engine.hpp"

using namespace tarvane;
using Clock = std::chrono::steady_clock;

namespace {

double median_ms(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
  const auto dir = std::filesystem::temp_directory_path() / "tarvane-preview-bench";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto video = dir / "1080p.mp4";
  const std::string make = "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=1920x1080:r=30:d=20 "
                           "-c:v libx264 -preset veryfast -pix_fmt yuv420p -g 60 -bf 3 '" + video.string() + "'";
  if (std::system(make.c_str()) != 0) return 1;

  engine::EngineConfig config;
  config.cache_dir = dir / "cache";
  auto made = engine::Engine::new_(config);
  if (!made) {
    std::fprintf(stderr, "engine: %s\n", made.error().message.c_str());
    return 1;
  }
  auto& e = **made;
  auto imported = e.apply(engine::act::Project{engine::act::Import{video.string()}});
  auto track = e.apply(engine::act::AddTrack{models::TrackKind::Video, "v", {}});
  if (!imported || !track) return 1;
  const auto media_id = imported->get_if<engine::Outcome::Imported>()->media;
  const auto* media = e.project().media(media_id);
  const models::Rational rate = e.project().timeline.frame_rate;
  if (!e.apply(engine::act::AddClip{models::TrackId{track->change()->id}, media_id,
                                    {{0, media->frame_rate}, media->duration}, {0, rate}})) {
    return 1;
  }

  std::mt19937 rng(7);
  std::uniform_int_distribution<std::int64_t> pick(0, 19 * rate.num / rate.den);
  std::vector<std::int64_t> ticks(25);
  for (auto& t : ticks) t = pick(rng);

  std::vector<double> seek, cached, tool;
  for (auto t : ticks) {
    const auto start = Clock::now();
    if (!e.render_preview_frame({t, rate})) return 1;
    seek.push_back(ms_since(start));
  }
  e.frame_cache()->sync();
  for (auto t : ticks) {
    const auto start = Clock::now();
    if (!e.render_preview_frame({t, rate})) return 1;
    cached.push_back(ms_since(start));
  }
  for (auto t : ticks) {
    const double seconds = static_cast<double>(t) * rate.den / rate.num;
    const std::string cmd = "ffmpeg -hide_banner -loglevel error -nostdin -ss " + std::to_string(seconds) + " -i '" +
                            video.string() + "' -frames:v 1 -f null -";
    const auto start = Clock::now();
    if (std::system(cmd.c_str()) != 0) return 1;
    tool.push_back(ms_since(start));
  }
  std::printf("random-seek preview frame: %.1f ms median\n", median_ms(seek));
  std::printf("ffmpeg -ss T -frames:v 1:   %.1f ms median (ratio %.2f)\n", median_ms(tool),
              median_ms(seek) / median_ms(tool));
  std::printf("cached preview frame:      %.1f ms median\n", median_ms(cached));
  made->reset();
  std::filesystem::remove_all(dir);
  return 0;
}
