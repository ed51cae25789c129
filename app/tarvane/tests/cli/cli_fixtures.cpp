/*
 * Builds the inputs of the command-line tests and reads back what came out, mostly through shell
 * commands whose paths go through one quoting helper. Projects are made by a real engine that
 * imports clips, lays them on one track and saves, so the media must exist before the project is
 * written. The editor then runs as a separate process with its output caught in files, and the
 * ffmpeg tool turns movies into hashes or samples. No state is shared between the functions.
 */
#include "cli_fixtures.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "media_workers/media_fixtures.hpp"
#include "tarvane/engine/engine.hpp"
#include "tarvane/models/persist.hpp"

namespace tarvane::cli::testing {

namespace fs = std::filesystem;

namespace {

// Makes one shell word of any text: inside single quotes only the quote itself is special, so it
// closes, adds an escaped quote and reopens. For example, it's becomes 'it'\''s'.
std::string quoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}


}  // namespace

std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `environment` goes in unquoted so that it can hold several assignments, and after the defaults
// so that it wins: "QT_QPA_PLATFORM=" empties the xcb set before it.
EditorRun run_editor(const fs::path& home, const std::vector<std::string>& arguments, const std::string& environment) {
  const fs::path out_file = home / "editor-stdout.txt";
  const fs::path err_file = home / "editor-stderr.txt";
  // No display, no sound server: what a render machine has.
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u PULSE_SERVER QT_QPA_PLATFORM=xcb NO_COLOR=1 HOME=" +
                        quoted(home.string()) + " " + environment + " " + quoted(TARVANE_EXECUTABLE);
  for (const auto& a : arguments) command += " " + quoted(a);
  command += " </dev/null >" + quoted(out_file.string()) + " 2>" + quoted(err_file.string());
  const int raw = std::system(command.c_str());
  EditorRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = read_all(out_file);
  run.err = read_all(err_file);
  // Tests list `home` to see what the editor wrote, so the captured output must not stay there.
  fs::remove(out_file);
  fs::remove(err_file);
  return run;
}

std::string shell_output(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // The status is known only once the pipe is closed; on failure, output already read is dropped
  // too.
  return ::pclose(pipe) == 0 ? out : std::string();
}

TempFolder::TempFolder(const std::string& name) {
  std::random_device rd;
  root_ = fs::temp_directory_path() / ("tarvane-cli-" + name + "-" + std::to_string(rd()));
  fs::create_directories(root_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The overload with an error code does not throw on a failed removal, which in a destructor
  // would end the test program.
  fs::remove_all(root_, ignored);
}

void make_clip(const fs::path& file, int seconds) {
  const std::string length = std::to_string(seconds);
  // The tone steps through 330, 440, 550 and 660 Hz, one a second, then starts over. A failed
  // assertion returns from this function only; the calling test goes on.
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i testsrc2=size=320x180:rate=24:duration=" + length +
      " -f lavfi -i \"aevalsrc=0.4*sin(2*PI*(330+110*mod(floor(t)\\,4))*t):s=48000:d=" + length +
      "\" -c:v libx264 -preset ultrafast -g 48 -pix_fmt yuv420p -c:a aac -ac 2 -shortest " + quoted(file.string())));
}

void write_project(const fs::path& project, const fs::path& clip) {
  write_project(project, std::vector{clip});
}

void write_project(const fs::path& project, const std::vector<fs::path>& clips) {
  engine::EngineConfig config;
  config.cache_dir = project.parent_path() / "engine-cache";
  config.cache_max_bytes = 1 << 20;
  config.index_ahead = false;
  auto made = engine::Engine::new_(std::move(config));
  ASSERT_TRUE(made) << made.error().message;
  engine::Engine& e = **made;
  const models::Rational rate{24, 1};
  e.replace_project(models::Project::new_("film", rate));
  std::vector<models::MediaId> media;
  for (const fs::path& clip : clips) {
    auto imported = e.apply(engine::act::Project{engine::act::Import{clip.string()}});
    ASSERT_TRUE(imported) << imported.error().message();
    media.push_back(imported->get_if<engine::Outcome::Imported>()->media);
  }
  auto track = e.apply(engine::act::AddTrack{models::TrackKind::Video, "video", {}});
  ASSERT_TRUE(track) << track.error().message();
  const models::TrackId video{track->change()->id};
  // Where the next clip starts, in ticks of the project's 24 fps: clips of 8 s, 1 s and 1 s start
  // at 0, 192 and 216.
  std::int64_t at = 0;
  for (const models::MediaId id : media) {
    const models::MediaSource* source = e.project().media(id);
    ASSERT_NE(source, nullptr);
    const models::Rational clip_rate = source->frame_rate;
    // The source range counts in the clip's own rate and the position in the project's, hence the
    // rescaling below.
    auto added = e.apply(engine::act::AddClip{
        video, id, {{0, clip_rate}, {source->duration.value, clip_rate}}, {at, rate}});
    ASSERT_TRUE(added) << added.error().message();
    at += models::rescale_ticks(source->duration.value, clip_rate, rate);
  }
  auto written = models::persist::write_project(e.project(), project);
  ASSERT_TRUE(written) << written.error().message;
}

std::string frame_hashes(const fs::path& movie) {
  const std::string all =
      shell_output("ffmpeg -v error -nostdin -i " + quoted(movie.string()) + " -map 0 -f framemd5 - 2>/dev/null");
  std::istringstream in(all);
  std::string out;
  // Header lines start with '#'; what is left is one line per packet, comparable between movies.
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with('#')) out += line + "\n";
  return out;
}

std::vector<std::int16_t> sound_samples(const fs::path& movie) {
  const std::string raw = shell_output("ffmpeg -v error -nostdin -i " + quoted(movie.string()) +
                                       " -map 0:a -ac 1 -ar 48000 -f s16le - 2>/dev/null");
  std::vector<std::int16_t> samples(raw.size() / 2);
  // The s16le bytes are copied as they are, which relies on a little-endian machine.
  std::memcpy(samples.data(), raw.data(), samples.size() * 2);
  return samples;
}

}  // namespace tarvane::cli::testing
