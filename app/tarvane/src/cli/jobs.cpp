#include "cli/jobs.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tarvane/encoder/piece_join.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project_check.hpp"
#include "tarvane/support/log.hpp"
#include "workers/export_job.hpp"
#include "workers/media_file_notices.hpp"
#include "workers/preview_command.hpp"

namespace tarvane::cli {
namespace {

std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void on_stop_signal(int /*signal*/) { g_stop.store(true); }

// Ctrl+C, SIGTERM and SIGHUP (the terminal or the ssh session closed) ask
// the run to stop; a file grown past the size limit (ulimit -f) fails its
// write instead of killing the run, so the temporary file goes and the user
// reads why. The previous handlers come back with the end of the run.
class StopSignals {
 public:
  StopSignals() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kStops.size(); ++i) ::sigaction(kStops[i], &action, &previous_[i]);
    action.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &action, &previous_file_size_);
  }
  ~StopSignals() {
    for (std::size_t i = 0; i < kStops.size(); ++i) ::sigaction(kStops[i], &previous_[i], nullptr);
    ::sigaction(SIGXFSZ, &previous_file_size_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  static constexpr std::array kStops{SIGINT, SIGTERM, SIGHUP};
  std::array<struct sigaction, kStops.size()> previous_{};
  struct sigaction previous_file_size_ {};
};

void say(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

// Progress on standard error: a bar redrawn in place on a terminal, else a
// line a second.
class ProgressLine {
 public:
  explicit ProgressLine(std::string what) : what_(std::move(what)), terminal_(::isatty(STDERR_FILENO) == 1) {}
  ~ProgressLine() { end(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void operator()(std::uint64_t done, std::uint64_t total, std::string_view unit) {
    const auto now = std::chrono::steady_clock::now();
    const bool last = done >= total;
    // A count already shown says nothing new (a piece's export goes on past
    // its last frame with the pictures its encoder only looks at).
    if (ended_ || (drawn_ && done == shown_done_)) return;
    if (drawn_ && !last && now - shown_ < (terminal_ ? std::chrono::milliseconds(100) : std::chrono::seconds(1)))
      return;
    shown_ = now;
    shown_done_ = done;
    drawn_ = true;
    const unsigned percent = total == 0 ? 100 : static_cast<unsigned>(done * 100 / total);
    if (terminal_) {
      constexpr unsigned kWidth = 30;
      const unsigned filled = percent * kWidth / 100;
      say(fmt::format("\r{} [{}{}] {:3}%  {}/{} {}", what_, std::string(filled, '#'),
                      std::string(kWidth - filled, '-'), percent, done, total, unit));
    } else {
      say(fmt::format("{}: {}% ({} of {} {})\n", what_, percent, done, total, unit));
    }
  }

  // Ends the bar's line on a terminal, so that what is said next (the
  // result) has a line of its own; the bar is not drawn again.
  void end() {
    if (terminal_ && drawn_ && !ended_) say("\n");
    ended_ = true;
  }

 private:
  std::string what_;
  bool terminal_;
  bool drawn_ = false;
  bool ended_ = false;
  std::uint64_t shown_done_ = 0;
  std::chrono::steady_clock::time_point shown_{};
};

bool readable(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), R_OK) == 0;
}

int run_export(const CommandLine& line) {
  const std::filesystem::path& file = *line.project;
  auto project = models::persist::read_project(file);
  if (!project) {
    support::logger("tarvane_cli")
        ->info("project not read: {} path={}", project.error().message(), file.string());
    say(fmt::format("tarvane: cannot open {}: {}\n", file.string(),
                    project.error().open_failure_text()));
    return kUsageStatus;
  }
  if (auto checked = models::check_project_values(*project); !checked) {
    say(fmt::format("tarvane: cannot open {}: {}\n", file.string(), checked.error().message()));
    return kUsageStatus;
  }
  // A file replaced since the save would be exported as the project
  // recorded it, its clips past the new end black and silent: the window
  // follows such a file once the project is open, and the save keeps that.
  if (auto changed = workers::changed_since_saved_notice(*project)) {
    support::logger("tarvane_cli")
        ->warn("export refused: media changed since the project was saved: {}", *changed);
    const char* files = changed->find('\n') == std::string::npos ? "file" : "files";
    say(fmt::format(
        "Export failed: {}\nOpen the project in Tarvane, which follows the new {}, and save "
        "it; then export again.\n",
        *changed, files));
    return 1;
  }
  // The dialog's choices mean here what they mean there.
  const workers::cmd::Export command =
      workers::make_export(line.output, line.choices.short_side, line.choices.fps, line.choices.crf);
  engine::ExportSettings settings = workers::export_settings_of(command);
  settings.from_seconds = line.choices.from_seconds;
  settings.to_seconds = line.choices.to_seconds;
  settings.replace_only_own_movies = true;

  StopSignals signals;
  ProgressLine shown("Exporting");
  const engine::ExportProgress progress = [&shown](std::uint64_t done, std::uint64_t total) {
    if (g_stop.load()) return false;
    shown(done, total, "frames");
    return true;
  };
  const auto result = workers::run_export(line.output, *project, settings, false, progress);
  shown.end();
  if (result) {
    say(fmt::format("Saved {}×{}, {} {} to {}\n", result->width, result->height, result->frames,
                    result->frames == 1 ? "frame" : "frames", line.output.string()));
    return 0;
  }
  if (result.error().kind() == engine::EngineErrorKind::ExportCancelled) {
    say("Export cancelled\n");
    return kStoppedStatus;
  }
  say(workers::export_failure_text(result.error()) + "\n");
  return 1;
}

int run_join(const CommandLine& line) {
  for (const auto& piece : line.pieces) {
    if (!readable(piece)) {
      say(fmt::format("tarvane: cannot open {}: no such readable file\n", piece.string()));
      return kUsageStatus;
    }
  }
  StopSignals signals;
  ProgressLine shown("Joining");
  const encoder::JoinProgress progress = [&shown](std::size_t done, std::size_t total) {
    if (g_stop.load()) return false;
    shown(done, total, "pieces");
    return true;
  };
  const auto result = encoder::join_pieces(line.output, line.pieces, progress);
  shown.end();
  if (result) {
    say(fmt::format("Joined {} pieces, {} frames to {}\n", result->pieces, result->frames, line.output.string()));
    return 0;
  }
  if (result.error().kind == encoder::EncoderError::Kind::Unsupported &&
      result.error().detail == encoder::kJoinCancelled) {
    say("Join cancelled\n");
    return kStoppedStatus;
  }
  say(fmt::format("Join failed: {}\n", result.error().message()));
  return 1;
}

}  // namespace

int run_job(const CommandLine& line) {
  g_stop.store(false);
  if (line.action == Action::Export) return run_export(line);
  if (line.action == Action::Join) return run_join(line);
  say("tarvane: nothing to run without a window\n");
  return kUsageStatus;
}

}  // namespace tarvane::cli
