#include "media_workers/media_fixtures.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <system_error>

namespace tarvane::workers::testing {

namespace {

struct Folder {
  std::filesystem::path path;
  Folder() {
    path = std::filesystem::temp_directory_path() /
           ("tarvane-media-workers-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

}  // namespace

bool run_ffmpeg(const std::string& args) {
  const std::string command = "ffmpeg -nostdin -y -loglevel error " + args;
  return std::system(command.c_str()) == 0;
}

const MediaFixtures& media() {
  static Folder folder;
  static std::unique_ptr<MediaFixtures> made;
  if (made) return *made;
  auto m = std::make_unique<MediaFixtures>();
  m->dir = folder.path;
  m->video = m->dir / "clip.mp4";
  m->image = m->dir / "still.png";
  m->tone = m->dir / "tone.wav";
  m->dc = m->dir / "dc.wav";
  m->dc2 = m->dir / "dc-short.wav";
  EXPECT_TRUE(run_ffmpeg(
      "-f lavfi -i testsrc=size=160x90:rate=25:duration=1 -f lavfi -i "
      "sine=frequency=440:sample_rate=48000:duration=1 -c:v mpeg4 -q:v 5 -c:a aac -shortest " +
      quoted(m->video)));
  EXPECT_TRUE(run_ffmpeg("-f lavfi -i testsrc=size=160x90:rate=1:duration=1 -frames:v 1 " +
                         quoted(m->image)));
  EXPECT_TRUE(
      run_ffmpeg("-f lavfi -i sine=frequency=440:sample_rate=48000:duration=2 -c:a pcm_s16le " +
                 quoted(m->tone)));
  EXPECT_TRUE(
      run_ffmpeg("-f lavfi -i 'aevalsrc=0.5|0.5:s=48000:d=1' -c:a pcm_s16le " + quoted(m->dc)));
  EXPECT_TRUE(
      run_ffmpeg("-f lavfi -i 'aevalsrc=0.5|0.5:s=48000:d=0.5' -c:a pcm_s16le " + quoted(m->dc2)));
  made = std::move(m);
  return *made;
}

}  // namespace tarvane::workers::testing
