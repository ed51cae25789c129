#pragma once
// What the command-line tests share: the editor run as a program, projects
// made with the engine from media made with the ffmpeg tool, and the ffmpeg
// and ffprobe tools' answers about the movies written.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tarvane::cli::testing {

struct EditorRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the editor with `arguments` (each one word), HOME set to `home`, no
// display and no sound server, and waits for it.
[[nodiscard]] EditorRun run_editor(const std::filesystem::path& home, const std::vector<std::string>& arguments,
                             const std::string& environment = {});

// The bytes of a file ("" when it cannot be read).
[[nodiscard]] std::string read_all(const std::filesystem::path& file);

// Runs a shell command and returns its standard output ("" when it failed).
[[nodiscard]] std::string shell_output(const std::string& command);

// A folder of its own for one test, removed afterwards.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return root_; }

 private:
  std::filesystem::path root_;
};

// A 320x180 video of `seconds` at 24 fps, the ffmpeg tool's test pattern (a
// moving gradient and a counter over colour bars), with a tone that changes
// pitch every second (so a shifted or broken sound shows).
void make_clip(const std::filesystem::path& file, int seconds);

// A project of the whole of `clip` on one video track (its own sound plays),
// written to `project`.
void write_project(const std::filesystem::path& project, const std::filesystem::path& clip);
// The same of several clips, one after another in their order.
void write_project(const std::filesystem::path& project,
                   const std::vector<std::filesystem::path>& clips);

// The ffmpeg tool's framemd5 of both streams, without its header lines.
[[nodiscard]] std::string frame_hashes(const std::filesystem::path& movie);

// The movie's sound as 48 kHz mono 16-bit samples.
[[nodiscard]] std::vector<std::int16_t> sound_samples(const std::filesystem::path& movie);

}  // namespace tarvane::cli::testing
