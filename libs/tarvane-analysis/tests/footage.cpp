// Footage made by the ffmpeg tool once per test run, in a folder removed at
// the end. See the tests for what each file holds.

#include "footage.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tarvane::analysis::testing {
namespace {

namespace fs = std::filesystem;

class Footage : public ::testing::Environment {
 public:
  void SetUp() override {
    dir() = fs::temp_directory_path() / ("tarvane-shots-" + std::to_string(::getpid()));
    fs::create_directories(dir());
    const std::string s = "s=320x180:r=30";
    const std::string graph =
        "testsrc2=" + s + ":d=2[a];smptebars=" + s + ":d=2[b];testsrc2=" + s +
        ":d=2,boxblur=6:2[c];colorchart=r=30:d=3,scale=320:180,setsar=1[d0];testsrc=" + s +
        ":d=3[d1];[d0][d1]xfade=transition=fade:duration=1:offset=2[d];testsrc2=s=480x270:r=30:d=2,"
        "crop=320:180:x='80+60*sin(n*2.1)':y='45+40*cos(n*1.3)'[e];"
        "[a][b][c][d][e]concat=n=5:v=1:a=0,format=yuv420p[out]";
    run("ffmpeg -hide_banner -loglevel error -nostdin -y -filter_complex \"" + graph +
        "\" -map \"[out]\" -c:v libx264 -preset veryfast -crf 16 -g 90 " +
        (dir() / "shots.mp4").string());
    run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=320x180:r=25:d=4 "
        "-c:v libx264 -preset veryfast -crf 16 " +
        (dir() / "one.mp4").string());
    // One shot lit by a camera flash every second: a white frame at 12 and
    // 62, and at 37 and 87 one caught by a rolling shutter, lighting the
    // bottom half of that frame and the top half of the next; the very first
    // and last frames are white too, with nothing on their other side.
    run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=320x180:r=25:d=4 "
        "-vf "
        "\"drawbox=color=white:t=fill:enable='eq(n\\,0)+eq(n\\,12)+eq(n\\,62)+eq(n\\,99)',"
        "drawbox=y=ih/2:h=ih/2:color=white:t=fill:enable='eq(n\\,37)+eq(n\\,87)',"
        "drawbox=h=ih/2:color=white:t=fill:enable='eq(n\\,38)+eq(n\\,88)'\" "
        "-c:v libx264 -preset veryfast -crf 16 " +
        (dir() / "flashes.mp4").string());
    // A pan over a still picture with detail in both directions.
    run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
        "mandelbrot=s=640x360:end_pts=0.04 "
        "-frames:v 1 " +
        (dir() / "texture.png").string());
    run("ffmpeg -hide_banner -loglevel error -nostdin -y -loop 1 -r 25 -i " +
        (dir() / "texture.png").string() +
        " -t 4 -vf crop=320:180:x='n*3':y='n',format=yuv420p -c:v libx264 -preset veryfast -crf "
        "16 " +
        (dir() / "pan.mp4").string());
    // 1280x720 at 25 fps: 25 frames of red, then 25 of blue.
    run("ffmpeg -hide_banner -loglevel error -nostdin -y -filter_complex "
        "\"color=red:s=1280x720:r=25:d=1[a];color=blue:s=1280x720:r=25:d=1[b];[a][b]concat=n=2:v=1:"
        "a=0,"
        "format=yuv420p[out]\" -map \"[out]\" -c:v libx264 -preset veryfast " +
        (dir() / "colours.mp4").string());
    run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i sine=d=1 " +
        (dir() / "tone.wav").string());
    run("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=64x48 -frames:v "
        "1 " +
        (dir() / "still.png").string());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir(), ec);
  }
  static fs::path& dir() {
    static fs::path path;
    return path;
  }
  static bool run(const std::string& command) {
    if (std::system(command.c_str()) == 0) return true;
    ADD_FAILURE() << "fixture command failed: " << command;
    return false;
  }
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Footage);

}  // namespace

fs::path media(const std::string& name) { return Footage::dir() / name; }

fs::path made(const std::string& name, const std::string& graph) {
  const fs::path path = Footage::dir() / (name + ".mp4");
  if (fs::exists(path)) return path;
  if (!Footage::run("ffmpeg -hide_banner -loglevel error -nostdin -y -filter_complex \"" + graph +
                    ",format=yuv420p[out]\" -map \"[out]\" -c:v libx264 -preset veryfast -crf 16 " +
                    path.string())) {
    return {};
  }
  return path;
}

fs::path dissolve(const std::string& first, const std::string& second, int rate) {
  const std::string r = std::to_string(rate);
  // trim, as mandelbrot has no duration of its own.
  const auto source = [&](const std::string& name, const char* label) {
    return name + "=s=320x180:r=" + r + ",trim=duration=3,format=yuv420p,settb=1/" + r + label;
  };
  return made("dissolve-" + first + "-" + second + "-" + r,
              source(first, "[a];") + source(second, "[b];") +
                  "[a][b]xfade=transition=fade:duration=1:offset=2");
}

}  // namespace tarvane::analysis::testing
