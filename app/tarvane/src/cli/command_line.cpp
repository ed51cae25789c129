/*
 * Turns the arguments into one CommandLine or one error text, without starting anything. A first
 * pass walks the arguments left to right, storing option values and collecting the bare names as
 * files. Only then is the action decided, in a fixed order: help, version, join, export and,
 * failing those, the window. The checks that span several options sit in that second half, so the
 * order in which options were typed does not matter to them. What the bare files mean also waits
 * until then: pieces for a join, an error for an export, a project or media for the window.
 */
#include "cli/command_line.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

#include "tarvane/models/project_file_kind.hpp"

namespace tarvane::cli {
namespace {

// The rows of the export dialog's drop-downs, by their command-line names.
struct Choice {
  std::string_view name;
  std::int32_t value;
};
// The names here must stay lower case, since choose() lowers only what the user typed. A row added
// here shows up in the error text by itself, but help_text() spells the names out by hand.
constexpr std::array kResolutions{Choice{"original", 0}, Choice{"2160p", 2160}, Choice{"1440p", 1440},
                                  Choice{"1080p", 1080}, Choice{"720p", 720},   Choice{"480p", 480}};
constexpr std::array kFrameRates{Choice{"timeline", 0}, Choice{"24", 24}, Choice{"25", 25},
                                 Choice{"30", 30},      Choice{"50", 50}, Choice{"60", 60}};
// The values are encoder CRF numbers, where a lower number means better quality and a larger file.
// The "high" value equals the default in ExportChoices, which is what runs without --quality.
constexpr std::array kQualities{Choice{"high", 18}, Choice{"medium", 23}, Choice{"low", 28}};

// Takes each character as unsigned char because std::tolower is undefined for negative values,
// which plain char can give for bytes outside ASCII.
std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Looks a typed name up in one of the tables, ignoring case, so "1080P" gives 1080. The array's
// size is a template parameter, which lets the tables differ in length.
template <std::size_t N>
std::expected<std::int32_t, std::string> choose(std::string_view option, std::string_view value,
                                                const std::array<Choice, N>& choices) {
  const std::string wanted = lower(value);
  for (const Choice& c : choices)
    if (c.name == wanted) return c.value;
  // Nothing matched, so the error lists every accepted name in table order: "--quality takes one
  // of high, medium, low, not "best"".
  std::string names;
  for (const Choice& c : choices) names += (names.empty() ? "" : ", ") + std::string(c.name);
  return std::unexpected(fmt::format("{} takes one of {}, not \"{}\"", option, names, value));
}

// Reads a finite time of zero or more, and the whole text must be the number: "12.5" passes, while
// "12.5s" stops before its end and is refused. The finite check is needed because from_chars also
// accepts "inf" and "nan".
std::expected<double, std::string> seconds(std::string_view option, std::string_view value) {
  double out = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), out);
  if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(out) || out < 0)
    return std::unexpected(fmt::format("{} takes a time in seconds (such as 12.5), not \"{}\"", option, value));
  return out;
}

// Looks at the last extension only, in any case: "cut.MP4" passes and "cut.mp4.mov" does not. A
// file named just ".mp4" has no extension and fails.
bool ends_with_mp4(const std::filesystem::path& path) { return lower(path.extension().string()) == ".mp4"; }

// The options, each of which takes a value.
constexpr std::array<std::string_view, 9> kValueOptions{"--export", "--output", "-o",   "--resolution", "--fps",
                                                        "--quality", "--from",  "--to", "--join"};

bool takes_value(std::string_view name) { return std::ranges::find(kValueOptions, name) != kValueOptions.end(); }

}  // namespace

bool is_project_path(const std::filesystem::path& path) {
  return models::persist::names_project(path);
}

// The first error ends the parse, and nothing gathered so far is returned with it.
std::expected<CommandLine, std::string> parse_command_line(std::span<const std::string_view> arguments) {
  CommandLine line;
  std::vector<std::filesystem::path> files;
  bool exporting = false;
  bool joining = false;
  std::optional<std::string> export_option;  // the first export option seen, for the error without --export
  bool help = false;
  bool version = false;
  bool files_only = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view arg = arguments[i];
    // A lone "-" counts as a file name, and after "--" so does everything, which is how a file
    // whose name starts with a dash can be given.
    if (files_only || arg == "-" || !arg.starts_with('-')) {
      files.emplace_back(std::string(arg));
      continue;
    }
    if (arg == "--") {
      files_only = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      help = true;
      continue;
    }
    if (arg == "--version") {
      version = true;
      continue;
    }
    // --name value, or --name=value.
    std::string_view name = arg;
    std::optional<std::string_view> value;
    // Only long options split at "=", and only at the first one: "--output=a=b.mp4" gives the
    // value "a=b.mp4". A short "-o=x.mp4" stays whole and is refused as unknown.
    if (const auto eq = arg.find('='); eq != std::string_view::npos && arg.starts_with("--")) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    // Checked before a value is fetched, so a mistyped option at the end is called unknown instead
    // of lacking a value. It also refuses "--help=x", because the name without its value is not in
    // the list.
    if (!takes_value(name)) return std::unexpected(fmt::format("unknown option {}", name));
    if (!value) {
      if (i + 1 >= arguments.size()) return std::unexpected(fmt::format("{} needs a value", name));
      // Steps past the next argument so the loop does not read it again as a file. It may start
      // with a dash: "--from -5" reaches seconds(), which refuses the negative number.
      value = arguments[++i];
    }
    // Catches "--output=" as well as an empty argument. The checks after the loop rely on this: an
    // empty line.output there can only mean that no option set it.
    if (value->empty()) return std::unexpected(fmt::format("{} needs a value", name));
    if (name == "--export") {
      if (exporting) return std::unexpected("--export takes one project");
      exporting = true;
      line.project = std::filesystem::path(std::string(*value));
    } else if (name == "--join") {
      if (joining) return std::unexpected("--join takes one movie to write");
      joining = true;
      line.output = std::filesystem::path(std::string(*value));
    } else {
      // Reached by every option but --export and --join. Those two refuse a repeat, while for
      // these the last value given wins.
      if (!export_option) export_option = std::string(name);
      if (name == "--output" || name == "-o") {
        line.output = std::filesystem::path(std::string(*value));
      } else if (name == "--resolution") {
        auto v = choose(name, *value, kResolutions);
        if (!v) return std::unexpected(v.error());
        line.choices.short_side = *v;
      } else if (name == "--fps") {
        auto v = choose(name, *value, kFrameRates);
        if (!v) return std::unexpected(v.error());
        line.choices.fps = *v;
      } else if (name == "--quality") {
        auto v = choose(name, *value, kQualities);
        if (!v) return std::unexpected(v.error());
        line.choices.crf = *v;
      } else if (name == "--from" || name == "--to") {
        auto v = seconds(name, *value);
        if (!v) return std::unexpected(v.error());
        (name == "--from" ? line.choices.from_seconds : line.choices.to_seconds) = *v;
      }
    }
  }

  // Help and version win over the checks below, so "--help --fps 30" prints the help. An error
  // inside the loop has already returned, so "--help --fps 29" is still refused.
  if (help) {
    line.action = Action::Help;
    return line;
  }
  if (version) {
    line.action = Action::Version;
    return line;
  }
  if (exporting && joining) return std::unexpected("--export and --join are separate runs");
  if (joining) {
    // Also keeps line.output unambiguous, since --join and --output both write to it.
    if (export_option) return std::unexpected(fmt::format("{} belongs to --export, not --join", *export_option));
    if (!ends_with_mp4(line.output)) return std::unexpected("the joined movie's name must end in .mp4");
    if (files.empty()) return std::unexpected("--join needs the pieces to join, in their order");
    line.action = Action::Join;
    line.pieces = std::move(files);
    return line;
  }
  if (exporting) {
    if (!files.empty())
      return std::unexpected(fmt::format("unexpected argument \"{}\" (the export takes one project)",
                                         files.front().string()));
    if (line.output.empty()) return std::unexpected("--export needs --output MOVIE.mp4");
    if (!ends_with_mp4(line.output)) return std::unexpected("the movie's name (--output) must end in .mp4");
    // Compared only when both ends were given; either one alone leaves the other side open. Equal
    // times are refused, as the piece would be empty.
    if (line.choices.from_seconds && line.choices.to_seconds &&
        *line.choices.to_seconds <= *line.choices.from_seconds)
      return std::unexpected("--to must come after --from");
    line.action = Action::Export;
    return line;
  }
  if (export_option) return std::unexpected(fmt::format("{} belongs to --export", *export_option));
  line.action = Action::Window;
  // May open the files named, because a project is also known by its first bytes.
  const auto projects = std::ranges::count_if(files, [](const auto& f) { return is_project_path(f); });
  // A project must stand alone: two projects, or one project with one media file, are refused.
  // Past this line a count of 1 means files holds exactly that project, so front() is the right
  // one.
  if (projects > 0 && files.size() > 1)
    return std::unexpected("give one project to open, or media files to import into a new project");
  if (projects == 1) {
    line.project = files.front();
  } else {
    // With no files at all this stays empty, and the window opens on a new project.
    line.media = std::move(files);
  }
  return line;
}

// Names and defaults are written out here by hand, so a change to the tables or to ExportChoices
// needs the same change in this text.
std::string help_text() {
  return "Usage: tarvane [PROJECT.tarvane | MEDIA...]\n"
         "       tarvane --export PROJECT.tarvane --output MOVIE.mp4 [OPTION...]\n"
         "       tarvane --join MOVIE.mp4 PIECE.mp4...\n"
         "\n"
         "Without options, opens the editor's window: on PROJECT.tarvane when one is\n"
         "given, or on a new project with the MEDIA files imported.\n"
         "\n"
         "  --export PROJECT.tarvane  render the project into a movie without a window\n"
         "  -o, --output MOVIE.mp4    the movie to write; a MOVIE already there is\n"
         "                            replaced, once complete, only if Tarvane wrote it\n"
         "  --resolution SIZE         original (the canvas), 2160p, 1440p, 1080p, 720p\n"
         "                            or 480p; default original\n"
         "  --fps RATE                timeline (the project's), 24, 25, 30, 50 or 60;\n"
         "                            default timeline\n"
         "  --quality LEVEL           high, medium or low; default high\n"
         "  --from SECONDS            render from this time on (a piece of the export)\n"
         "  --to SECONDS              render up to this time (a piece of the export)\n"
         "  --join MOVIE.mp4 PIECE... join pieces rendered with --from/--to, in order,\n"
         "                            without encoding them again; a MOVIE already\n"
         "                            there is replaced only if Tarvane wrote it\n"
         "  -h, --help                show this help and exit\n"
         "  --version                 show the version and exit\n"
         "\n"
         "Progress goes to standard error; Ctrl+C (or SIGTERM, or SIGHUP) stops an\n"
         "export and leaves any earlier movie of that name as it was.\n"
         "Exit status: 0 done, 1 failed (or no display for the window), 2 a refused\n"
         "command line or a file that cannot be opened, 130 stopped by Ctrl+C.\n";
}

std::string version_text() { return fmt::format("Tarvane {}\n", TARVANE_VERSION); }

}  // namespace tarvane::cli
