#pragma once
// The command line's runs without a window: an export of a project into a
// movie, as the export dialog makes it, and the join of exported pieces.
// Neither needs a display nor a sound server. Progress goes to standard
// error, a bar on a terminal and a line a second elsewhere; Ctrl+C (or
// SIGTERM, or SIGHUP) stops the run at its next frame, and the movie's
// temporary file goes with it, leaving a file already at the destination as
// it was.

#include "cli/command_line.hpp"

namespace tarvane::cli {

// The status of a run stopped by Ctrl+C, SIGTERM or SIGHUP.
inline constexpr int kStoppedStatus = 130;

// Runs an Export or Join command line; returns the exit status: 0 done, 1
// failed, kUsageStatus for a file that cannot be opened, kStoppedStatus.
[[nodiscard]] int run_job(const CommandLine& line);

}  // namespace tarvane::cli
