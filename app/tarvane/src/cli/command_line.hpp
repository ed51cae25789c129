#pragma once
// What the editor is asked on its command line, read before anything else
// starts: the window (with a project to open or media to import), the help
// or version text, an export without a window, or a join of exported pieces.
// Plain C++ without Qt or the media libraries; a file named is looked at
// only for whether it is a project.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvane::cli {

enum class Action { Window, Help, Version, Export, Join };

// The export dialog's choices, as the command line names them; 0 is the
// dialog's first row (the canvas's size, the timeline's rate).
struct ExportChoices {
  std::int32_t short_side = 0;  // "--resolution 1080p": 1080
  std::int32_t fps = 0;         // "--fps 30": 30
  std::int32_t crf = 18;        // "--quality high": 18
  std::optional<double> from_seconds;
  std::optional<double> to_seconds;
};

struct CommandLine {
  Action action = Action::Window;
  // Window: the project to open, or the media files a new project imports.
  std::optional<std::filesystem::path> project;
  std::vector<std::filesystem::path> media;
  // Export: the project and the movie; Join: the movie and its pieces.
  std::filesystem::path output;
  ExportChoices choices;
  std::vector<std::filesystem::path> pieces;
};

// `arguments` without the program's name. The error is the user's text
// ("unknown option --frobnicate"), printed with a pointer to --help.
[[nodiscard]] std::expected<CommandLine, std::string> parse_command_line(std::span<const std::string_view> arguments);

// Whether a path names a project file: by its extension (.tarvane in any
// case), or by the first bytes of the file there, whatever its name.
[[nodiscard]] bool is_project_path(const std::filesystem::path& path);

// The text of --help.
[[nodiscard]] std::string help_text();

// The text of --version.
[[nodiscard]] std::string version_text();

// The status of a run the command line refused, or whose file could not be
// opened.
inline constexpr int kUsageStatus = 2;

}  // namespace tarvane::cli
