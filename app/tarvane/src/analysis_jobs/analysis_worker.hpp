#pragma once
// The analysis thread ("tarvane-analysis") and its queue: one job at a time,
// the most urgent first (job_kind.hpp says what a job is and how a kind is
// added).
//
// The queue is the thread's only way in: the preview worker pushes jobs, the
// user interface cancels them, and the thread takes them. A job is known by
// its media item and kind; a second ask for the same pair while the first is
// queued or running is refused. What the thread has to say (queued, how far,
// done, failed, cancelled) and the results go out through an AnalysisSink,
// which the shell implements by posting to the user interface's event loop
// and by sending the result to the preview worker.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis_jobs/job_kind.hpp"

namespace tarvane::analysis_jobs {

inline constexpr char kLogTarget[] = "tarvane_ui::analysis";

enum class JobState : std::uint8_t { Queued, Running, Done, Failed, Cancelled };

// One change of a job, for the user interface.
struct JobUpdate {
  std::uint64_t media_id = 0;
  std::string kind;
  std::string label;       // the kind's label; the kind's name for an unknown kind
  JobState state = JobState::Queued;
  double progress = -1.0;  // 0-1 while running; negative: not known
  std::string message;     // why it failed
  std::string headline;    // a failure in short: what could not be done to which file
  std::uint64_t session = 0;
  bool background = false;  // the job's JobInput::background
};

// A finished job's result for the live project.
struct JobOutcome {
  JobInput input;
  JobResult result;
  bool unsaved = true;  // the kind's JobKind::unsaved
};

// Implemented by the shell and by tests. Called on the analysis thread; must
// not wait for the user interface.
class AnalysisSink {
 public:
  virtual ~AnalysisSink() = default;
  virtual void update(JobUpdate update) = 0;
  virtual void store(JobOutcome outcome) = 0;
};

class AnalysisQueue {
 public:
  // Queues a job; false when one of that media item and kind, asked in the
  // same project, is queued or running already, or the queue is closed. The
  // user's ask for a job the editor queued by itself makes the queued one
  // the user's.
  bool push(JobRequest request);
  // Cancels the job of that media item and kind: a queued one is dropped
  // (without a word from the thread: the canceller says so), a running one is
  // asked to stop (the thread then reports it cancelled). Returns whether
  // there was one.
  bool cancel(std::uint64_t media_id, std::string_view kind);
  // Cancels every job asked in another project than `session` (that project
  // gave its place to this one; the new one's jobs may be queued already).
  void cancel_all_but(std::uint64_t session);

  // Where the job of that media item and kind is: queued or running, or
  // neither; and, when the last one ended in a failure, why (as the user
  // was told).
  struct Status {
    bool pending = false;
    std::string failure;
  };
  [[nodiscard]] Status status(std::uint64_t media_id, std::string_view kind);
  // The job `done` has learnt `result`: the jobs of its media item, file
  // (fingerprint) and project still queued start from it (a description
  // asked while the shots are being found uses the shots found, not a
  // second scan).
  void learnt(const JobInput& done, const JobResult& result);
  // No more jobs; the running one is asked to stop and take() returns none.
  void close();

  // ---- the analysis thread's side ----
  struct Taken {
    JobRequest request;
    std::stop_token stop;
  };
  // The most urgent queued job (by `priority_of` its kind, then by age),
  // waiting for one; none once closed or on `stop`.
  std::optional<Taken> take(const std::stop_token& stop,
                            const std::function<JobPriority(std::string_view kind)>& priority_of);
  // The job taken last has ended (`failure`: why it failed, empty when it
  // did not); its pair may be asked for again.
  void finish(std::string failure = {});

 private:
  struct Running {
    std::uint64_t media_id = 0;
    std::string kind;
    std::uint64_t session = 0;
    std::stop_source stop;
  };
  std::mutex mutex_;
  std::condition_variable_any ready_;
  std::deque<JobRequest> queued_;
  std::optional<Running> running_;
  std::map<std::pair<std::uint64_t, std::string>, std::string, std::less<>> failures_;
  bool closed_ = false;
};

// The thread body: takes jobs until the queue closes or `stop` is requested,
// running each with its kind from `kinds`, at a lowered priority.
void run(std::shared_ptr<AnalysisQueue> queue, std::shared_ptr<AnalysisSink> sink, std::span<const JobKind> kinds,
         const std::stop_token& stop);

}  // namespace tarvane::analysis_jobs
