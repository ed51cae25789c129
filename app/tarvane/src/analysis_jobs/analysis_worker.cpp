/*
 * Carries each job from the queue through its kind's function to the sink, one at a time. push()
 * adds requests; run() loops on take(), calls the kind without holding the queue's lock, sends
 * updates and results to the sink and ends each turn with finish(). One mutex guards the queued
 * requests, the record of the running job and the failures, so a taken job is still found, in
 * running_, until finish() clears it. Each take() that yields a job needs its finish(), or the job
 * goes on counting as running after it has ended.
 */
#include "analysis_jobs/analysis_worker.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "tarvane/support/log.hpp"
#include "tarvane/support/thread_priority.hpp"

namespace tarvane::analysis_jobs {

void JobProgress::report(double fraction) {
  const auto now = std::chrono::steady_clock::now();
  // A report inside the interval is dropped and leaves last_ alone, so frequent calls cannot put
  // off the next posting: with 100 ms, reports at 0, 40 and 120 ms post the first and the third.
  // posted_ lets the first one through whatever the clock reads.
  if (posted_ && now - last_ < interval_) return;
  posted_ = true;
  last_ = now;
  if (post_) post_(std::clamp(fraction, -1.0, 1.0));
}

const JobKind* find_kind(std::span<const JobKind> kinds, std::string_view name) {
  const auto it = std::ranges::find(kinds, name, &JobKind::name);
  // The pointer leads into the caller's table and is good only as long as that table is.
  return it == kinds.end() ? nullptr : &*it;
}

bool AnalysisQueue::push(JobRequest request) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    const auto same = [&](std::uint64_t media, std::string_view kind, std::uint64_t session) {
      return media == request.input.media_id && kind == request.kind && session == request.input.session;
    };
    if (running_ && same(running_->media_id, running_->kind, running_->session)) return false;
    for (JobRequest& q : queued_) {
      if (!same(q.input.media_id, q.kind, q.input.session)) continue;
      // The flag can only go from true to false here: a user's ask claims a background job, and a
      // later background ask does not hand it back.
      q.input.background = q.input.background && request.input.background;
      return false;
    }
    // A new ask forgets the pair's last failure. This has to come before the move below, which
    // empties request.
    failures_.erase(std::pair(request.input.media_id, request.kind));
    queued_.push_back(std::move(request));
  }
  ready_.notify_all();
  return true;
}

bool AnalysisQueue::cancel(std::uint64_t media_id, std::string_view kind) {
  std::lock_guard lock(mutex_);
  if (running_ && running_->media_id == media_id && running_->kind == kind) {
    // Stop callbacks run on this thread while mutex_ is held, so none of them may call back into
    // the queue. running_ stays set until finish(), so the job is still pending after this.
    running_->stop.request_stop();
    return true;
  }
  const auto it = std::ranges::find_if(
      queued_, [&](const JobRequest& q) { return q.input.media_id == media_id && q.kind == kind; });
  if (it == queued_.end()) return false;
  queued_.erase(it);
  return true;
}

void AnalysisQueue::cancel_all_but(std::uint64_t session) {
  std::lock_guard lock(mutex_);
  std::erase_if(queued_, [session](const JobRequest& q) { return q.input.session != session; });
  if (running_ && running_->session != session) running_->stop.request_stop();
  // Failures are keyed by media id and kind without the session, so one left from another project
  // would show up under an equal id in this one.
  failures_.clear();
}

AnalysisQueue::Status AnalysisQueue::status(std::uint64_t media_id, std::string_view kind) {
  std::lock_guard lock(mutex_);
  Status out;
  out.pending = (running_ && running_->media_id == media_id && running_->kind == kind) ||
                std::ranges::any_of(queued_, [&](const JobRequest& q) {
                  return q.input.media_id == media_id && q.kind == kind;
                });
  if (const auto it = failures_.find(std::pair(media_id, std::string(kind))); it != failures_.end())
    out.failure = it->second;
  return out;
}

void AnalysisQueue::learnt(const JobInput& done, const JobResult& result) {
  if (!result) return;
  std::lock_guard lock(mutex_);
  for (JobRequest& q : queued_) {
    if (q.input.media_id == done.media_id && q.input.session == done.session &&
        q.input.fingerprint == done.fingerprint) {
      q.input.analysis = result(q.input.analysis, done.fingerprint);
    }
  }
}

void AnalysisQueue::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    queued_.clear();
    if (running_) running_->stop.request_stop();
  }
  ready_.notify_all();
}

std::optional<AnalysisQueue::Taken> AnalysisQueue::take(
    const std::stop_token& stop, const std::function<JobPriority(std::string_view kind)>& priority_of) {
  std::unique_lock lock(mutex_);
  if (!ready_.wait(lock, stop, [&] { return closed_ || !queued_.empty(); })) return std::nullopt;
  // close() empties the queue and also ends the wait, so without this check begin() below would be
  // dereferenced on an empty deque.
  if (closed_) return std::nullopt;
  // The first of the most urgent: deque order is the order asked.
  auto best = queued_.begin();
  for (auto it = queued_.begin(); it != queued_.end(); ++it) {
    // The strict comparison leaves ties with the earlier job: of Low, Normal, Normal the second is
    // taken. priority_of is called under the lock and must not use the queue.
    if (priority_of(it->kind) < priority_of(best->kind)) best = it;
  }
  Taken taken{std::move(*best), {}};
  queued_.erase(best);
  // Set under the same lock as the erase, so push(), cancel() and status() never find the job in
  // neither place.
  running_ = Running{taken.request.input.media_id, taken.request.kind, taken.request.input.session,
                     std::stop_source()};
  taken.stop = running_->stop.get_token();
  return taken;
}

void AnalysisQueue::finish(std::string failure) {
  std::lock_guard lock(mutex_);
  // The key comes from running_, so this must happen before the reset. An empty failure records
  // nothing.
  if (running_ && !failure.empty()) failures_[std::pair(running_->media_id, running_->kind)] = std::move(failure);
  running_.reset();
}

namespace {

JobUpdate update_of(const JobRequest& request, const JobKind* kind, JobState state) {
  JobUpdate u;
  u.media_id = request.input.media_id;
  u.kind = request.kind;
  u.label = kind != nullptr ? std::string(kind->label) : request.kind;
  u.state = state;
  u.session = request.input.session;
  u.background = request.input.background;
  return u;
}

}  // namespace

void run(std::shared_ptr<AnalysisQueue> queue, std::shared_ptr<AnalysisSink> sink, std::span<const JobKind> kinds,
         const std::stop_token& stop) {
  support::lower_current_thread_priority();
  const auto log = support::logger(kLogTarget);
  const auto priority_of = [kinds](std::string_view name) {
    const JobKind* kind = find_kind(kinds, name);
    // An unknown name ranks as Normal, so its request is taken in turn and the loop below can
    // report it.
    return kind != nullptr ? kind->priority : JobPriority::Normal;
  };
  while (auto taken = queue->take(stop, priority_of)) {
    const JobRequest& request = taken->request;
    const JobKind* kind = find_kind(kinds, request.kind);
    if (kind == nullptr) {
      JobUpdate failed = update_of(request, kind, JobState::Failed);
      failed.message = "This kind of analysis is not known: " + request.kind;
      sink->update(std::move(failed));
      queue->finish();
      continue;
    }
    // The editor's closing stops the job as a cancel does.
    std::stop_source job_stop;
    // A callback made after the stop was requested runs at once, so a cancel that came between
    // take() and here is not lost. Both callbacks are declared after job_stop and so are destroyed
    // before it.
    std::stop_callback on_cancel(taken->stop, [&job_stop] { job_stop.request_stop(); });
    std::stop_callback on_close(stop, [&job_stop] { job_stop.request_stop(); });
    sink->update(update_of(request, kind, JobState::Running));
    JobProgress progress(
        [&](double fraction) {
          JobUpdate u = update_of(request, kind, JobState::Running);
          u.progress = fraction;
          sink->update(std::move(u));
        },
        job_stop.get_token());
    log->info("{} of media {} ({}) started", kind->name, request.input.media_id, request.input.path.string());
    auto result = kind->run(request.input, progress);
    // Tested before the result: a job that finished just as it was cancelled is not stored, and an
    // error it returned because of the cancel is not told as a failure.
    if (job_stop.stop_requested()) {
      log->info("{} of media {} cancelled", kind->name, request.input.media_id);
      sink->update(update_of(request, kind, JobState::Cancelled));
    } else if (!result) {
      log->warn("{} of media {} failed: {}", kind->name, request.input.media_id, result.error());
      if (JobResult kept = progress.take_kept()) {
        queue->learnt(request.input, kept);
        sink->store(JobOutcome{request.input, std::move(kept), kind->unsaved});
      }
      JobUpdate failed = update_of(request, kind, JobState::Failed);
      failed.headline = fmt::format("{} {}", kind->failure, request.input.path.filename().string());
      failed.message = fmt::format("{}: {}", failed.headline, result.error());
      // Copied before failed is moved away, so that status() later gives the same words the sink
      // got, such as "Could not find the shots of a.mp4: it has no moving picture".
      std::string said = failed.message;
      sink->update(std::move(failed));
      queue->finish(std::move(said));
      continue;
    } else {
      log->info("{} of media {} done", kind->name, request.input.media_id);
      // Must come before the line below, which moves the result out.
      queue->learnt(request.input, *result);
      sink->store(JobOutcome{request.input, std::move(*result), kind->unsaved});
      sink->update(update_of(request, kind, JobState::Done));
    }
    queue->finish();
  }
}

}  // namespace tarvane::analysis_jobs
