#pragma once
// Analysis jobs: work on one media item's file that takes long enough to want
// progress and a way to cancel (transcribing its speech, finding its shots,
// describing its pictures), done on the analysis thread ("tarvane-analysis",
// analysis_worker.hpp), never on the preview worker.
//
// A job's road:
//   the tile or a menu         AnalysisJobs.start(media_id, kind)
//   the preview worker         cmd::StartAnalysis: reads the live media item
//                              into a JobInput and queues it (AnalysisQueue)
//   the analysis thread        runs the kind's `run`, reporting progress
//                              (posted to the user interface at most every
//                              100 ms), and hands the result back as
//                              cmd::StoreAnalysis
//   the preview worker         stores the new analysis in the live project
//                              (an unsaved change, no undo step), so the
//                              library, the inspector and the assistant see it
//                              and the next save and autosave keep it.
// A failure reaches the user in words, and what the job learnt before it
// failed and asked to keep (JobProgress::keep) is stored all the same; a
// cancelled job leaves nothing.
//
// A job may work on clips instead (synchronising them by their sound): it is
// shown and cancelled on the tile of the item the first clip plays, reads
// the stretches of sound the input names, and its result holds what it
// found for them (JobResult::sound_offsets), which the preview worker makes
// into the edit of those clips, one undo step.
//
// Adding a kind is one function: write
//     JobKind find_shots_kind();
// returning its name (what the user interface asks for), its label (the
// tile's line while it runs), its failure's opening words, its priority and
// its `run`, in a file of its
// own under analysis_jobs/kinds/, and add the call to the table in
// kinds/job_kinds.cpp. `run` reads the file named by the input, calls
// progress.report() now and then, returns early when progress.cancelled(),
// and returns a JobResult that puts what it learnt into the media's
// analysis (models::with_transcript, models::with_shots), or an error in the
// user's words. Nothing else changes: the queue, the tile's progress and
// cancel button, and the storing are the same for every kind.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tarvane/models/media_analysis.hpp"
#include "tarvane/models/rational.hpp"
#include "tarvane/models/rational_time.hpp"
#include "tarvane/models/time_range.hpp"

namespace tarvane::analysis_jobs {

// Normal jobs go before low ones (a shot scan waits behind a transcript);
// jobs of one priority run in the order asked.
enum class JobPriority : std::uint8_t { Normal = 0, Low = 1 };

// A stretch of one file's sound that a clip plays.
struct SoundStretch {
  std::string name;  // the clip as the user knows it
  std::filesystem::path path;
  models::TimeRange source;
};

// The media item as the live project had it when the job was asked for.
struct JobInput {
  std::uint64_t media_id = 0;
  std::filesystem::path path;
  models::FileFingerprint fingerprint;  // of the file as it was read for the job
  models::Rational frame_rate{1, 1};
  models::RationalTime duration;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool has_audio = false;
  bool is_image = false;
  models::AnalysisRef analysis;  // what was known before
  std::uint64_t session = 0;     // the project the job was asked in
  // Asked by the editor itself, not by the user (a shot scan on opening):
  // its failure is said quietly, not in a dialog.
  bool background = false;
  // A job on clips: their ids, and the sound each link group of them is
  // heard by (the first the one that stays).
  std::vector<std::string> clips;
  std::vector<SoundStretch> sounds;
};

// A job asked for: its kind's name and its media item.
struct JobRequest {
  std::string kind;
  JobInput input;
};

// How the media's analysis changes with what the job learnt: given the
// analysis the item has when the result arrives and the fingerprint the job
// read, the new analysis.
using AnalysisChange = std::function<models::AnalysisRef(const models::AnalysisRef& now, models::FileFingerprint of)>;

// What a job found: a change of the media's analysis, or, for a job on
// clips, the seconds each sound after the first starts before the first.
struct JobResult {
  JobResult() = default;
  JobResult(AnalysisChange change) : analysis(std::move(change)) {}  // NOLINT(google-explicit-constructor)
  // The media's new analysis (a media job's result only).
  models::AnalysisRef operator()(const models::AnalysisRef& now, models::FileFingerprint of) const {
    return analysis(now, of);
  }
  // Whether it holds anything to store.
  explicit operator bool() const { return static_cast<bool>(analysis) || !sound_offsets.empty(); }
  AnalysisChange analysis;
  std::vector<double> sound_offsets;
};

// What a running job tells and asks. Not thread-safe: the job's own thread
// only.
class JobProgress {
 public:
  using Post = std::function<void(double fraction)>;
  JobProgress(Post post, std::stop_token stop, std::chrono::milliseconds interval = std::chrono::milliseconds(100))
      : post_(std::move(post)), stop_(std::move(stop)), interval_(interval) {}

  // How far the job is, from 0 to 1 (negative: not known). Handed on at most
  // once per interval; the last value of a burst is handed on at the next
  // report after it.
  void report(double fraction);
  // Whether the user cancelled the job or the editor is closing: the job
  // then returns soon, with any error; its result is not kept.
  [[nodiscard]] bool cancelled() const { return stop_.stop_requested(); }
  // For calls that can be cut short (a transfer, a decode).
  [[nodiscard]] const std::stop_token& stop_token() const { return stop_; }
  // What the job learnt so far, stored should it then fail (the lines of
  // the shots described before a server stopped answering); the last one
  // kept counts. Not stored when the job succeeds or is cancelled.
  void keep(JobResult learnt) { kept_ = std::move(learnt); }
  [[nodiscard]] JobResult take_kept() { return std::exchange(kept_, {}); }

 private:
  Post post_;
  std::stop_token stop_;
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point last_{};
  bool posted_ = false;
  JobResult kept_;
};

using JobRun = std::function<std::expected<JobResult, std::string>(const JobInput&, JobProgress&)>;

struct JobKind {
  std::string_view name;     // "transcribe"
  std::string_view label;    // "Transcribing": the tile's line while it runs
  std::string_view failure;  // "Could not transcribe": before the file's name when it fails
  JobPriority priority = JobPriority::Normal;
  JobRun run;
  // Whether the result is a change the user is asked to save; false for
  // what the editor finds by itself on this machine (the shots), which
  // leaves a saved project saved.
  bool unsaved = true;
};

// The kind named `name` among `kinds`, or nullptr.
[[nodiscard]] const JobKind* find_kind(std::span<const JobKind> kinds, std::string_view name);

}  // namespace tarvane::analysis_jobs
