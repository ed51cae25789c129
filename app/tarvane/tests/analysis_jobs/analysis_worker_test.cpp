// The analysis thread runs the most urgent job first, one at a time, tells
// how far each is no more often than asked, stops a cancelled one and keeps
// nothing of it, and says in words why a job failed, keeping what it had
// learnt before.

#include "analysis_jobs/analysis_worker.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tarvane/support/named_thread.hpp"

namespace tarvane::analysis_jobs {
namespace {

using namespace std::chrono_literals;

// Runs the real queue and run loop on a thread of their own against a small table of fake job
// kinds, and judges them by what this sink received. The worker thread writes the sink while the
// test thread reads it, so one mutex guards both lists and each arrival wakes a waiting test. The
// tests on order park a first job at a gate, queue others behind it, open the gate, wait for a
// number of endings and then compare. The last test drives the progress reporter alone, with no
// queue or thread.
class RecordingSink final : public AnalysisSink {
 public:
  void update(JobUpdate u) override {
    std::lock_guard lock(mutex_);
    updates_.push_back(std::move(u));
    changed_.notify_all();
  }
  void store(JobOutcome outcome) override {
    std::lock_guard lock(mutex_);
    stored_.push_back(std::move(outcome));
    changed_.notify_all();
  }
  // Waits (generously) until `done` holds of the updates.
  template <class F>
  bool wait(F done) {
    std::unique_lock lock(mutex_);
    // The condition is also checked before the first sleep, so an update that came earlier is not
    // missed. After 60 s without it the result is false, which fails the test instead of hanging
    // it. `done` runs with the mutex held and must not call updates() or stored().
    return changed_.wait_for(lock, 60s, [&] { return done(updates_); });
  }
  // Hands out a copy, so a test can walk it while the worker adds more. Iterators from two calls
  // do not belong together: keep one copy for both a search and its end().
  std::vector<JobUpdate> updates() {
    std::lock_guard lock(mutex_);
    return updates_;
  }
  std::vector<JobOutcome> stored() {
    std::lock_guard lock(mutex_);
    return stored_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<JobUpdate> updates_;
  std::vector<JobOutcome> stored_;
};

// Counts final updates, not jobs: a job cancelled while still queued sends none and must be left
// out of the number waited for.
std::size_t ended(const std::vector<JobUpdate>& updates) {
  return static_cast<std::size_t>(std::ranges::count_if(updates, [](const JobUpdate& u) {
    return u.state == JobState::Done || u.state == JobState::Failed || u.state == JobState::Cancelled;
  }));
}

JobRequest request(std::uint64_t media, std::string kind) {
  JobRequest r;
  r.kind = std::move(kind);
  r.input.media_id = media;
  // The fake kinds do not open the file, so it need not exist; its name turns up in the failure
  // messages, as clip1.mp4 for media 1.
  r.input.path = "/media/clip" + std::to_string(media) + ".mp4";
  return r;
}

// A gate the first job waits at, so the queue can be filled behind it.
struct Gate {
  std::mutex mutex;
  std::condition_variable_any cv;
  bool open = false;
  void pass(const std::stop_token& stop) {
    std::unique_lock lock(mutex);
    // Returns when the gate opens or when a stop is requested, whichever is first. The gate stays
    // open once released, so later gate jobs go straight through.
    cv.wait(lock, stop, [&] { return open; });
  }
  void release() {
    std::lock_guard lock(mutex);
    open = true;
    cv.notify_all();
  }
};

// The table keeps a reference to the gate, which must therefore outlive the thread that runs the
// jobs.
std::vector<JobKind> kinds(Gate& gate) {
  const auto shots = [](const JobInput&, JobProgress&) -> std::expected<JobResult, std::string> {
    // A result is not an analysis but a function that adds the shots to whatever analysis it is
    // given when it is applied.
    return JobResult([](const models::AnalysisRef& now, models::FileFingerprint of) {
      return models::with_shots(now, of, std::vector<models::Shot>{{0, 10, 1, 1, ""}});
    });
  };
  // The third text begins the failure message. "scan" is the one kind of low priority, so it runs
  // after the others even when it was queued before them.
  return {
      {"gate", "Waiting", "Could not wait", JobPriority::Normal,
       [&gate, shots](const JobInput& in, JobProgress& p) -> std::expected<JobResult, std::string> {
         // What it learnt before it failed is kept, unless it was cancelled.
         p.keep(*shots(in, p));
         // Waits on the job's own stop token, so a cancel gets through while the gate is still
         // shut.
         gate.pass(p.stop_token());
         return std::unexpected("the gate is shut");
       }},
      {"scan", "Scanning", "Could not scan", JobPriority::Low, shots},
      {"words", "Listening", "Could not listen", JobPriority::Normal, shots},
  };
}

TEST(AnalysisWorker, UrgentJobsFirstThenInTheOrderAsked) {
  Gate gate;
  const auto table = kinds(gate);
  auto queue = std::make_shared<AnalysisQueue>();
  auto sink = std::make_shared<RecordingSink>();
  ASSERT_TRUE(queue->push(request(1, "gate")));
  // Declared after all it refers to, so that leaving early through a failed ASSERT stops and joins
  // the thread while the queue, sink, table and gate still exist. The stop also frees a job held
  // at the gate.
  std::jthread thread([&](std::stop_token stop) { run(queue, sink, table, stop); });
  // The first update shows that the gate job has started, so everything pushed from here on queues
  // behind a running job.
  ASSERT_TRUE(sink->wait([](const auto& u) { return !u.empty(); }));
  ASSERT_TRUE(queue->push(request(2, "scan")));
  ASSERT_TRUE(queue->push(request(3, "words")));
  ASSERT_TRUE(queue->push(request(4, "words")));
  // Asked twice while queued or running: refused.
  EXPECT_FALSE(queue->push(request(3, "words")));
  EXPECT_FALSE(queue->push(request(1, "gate")));
  // The queue takes a kind it does not know; the failure comes later, from the worker, and counts
  // as one of the five endings.
  EXPECT_TRUE(queue->push(request(2, "nonesuch")));
  gate.release();
  ASSERT_TRUE(sink->wait([](const auto& u) { return ended(u) == 5; }));
  // Negative progress marks the update sent when a job starts. The unknown kind is absent from the
  // expected order because it fails without such an update.
  std::vector<std::pair<std::uint64_t, std::string>> order;
  for (const JobUpdate& u : sink->updates())
    if (u.state == JobState::Running && u.progress < 0) order.emplace_back(u.media_id, u.kind);
  EXPECT_EQ(order, (std::vector<std::pair<std::uint64_t, std::string>>{
                       {1, "gate"}, {3, "words"}, {4, "words"}, {2, "scan"}}));
  const auto updates = sink->updates();
  const auto failed = std::ranges::find_if(updates, [](const JobUpdate& u) { return u.state == JobState::Failed; });
  ASSERT_NE(failed, updates.end());
  EXPECT_EQ(failed->message, "Could not wait clip1.mp4: the gate is shut");
  const auto unknown = std::ranges::find_if(updates, [](const JobUpdate& u) { return u.kind == "nonesuch"; });
  ASSERT_NE(unknown, updates.end());
  EXPECT_EQ(unknown->message, "This kind of analysis is not known: nonesuch");
  // The three done, and what the failed gate kept.
  EXPECT_EQ(sink->stored().size(), 4u);
  // Ended, a job may be asked for again.
  EXPECT_TRUE(queue->push(request(3, "words")));
  queue->close();
}

TEST(AnalysisWorker, AFailureIsQuietOnlyForAJobNobodyAskedFor) {
  Gate gate;
  const auto table = kinds(gate);
  auto queue = std::make_shared<AnalysisQueue>();
  auto sink = std::make_shared<RecordingSink>();
  const auto of_editor = [](std::uint64_t media) {
    JobRequest r = request(media, "gate");
    r.input.background = true;
    return r;
  };
  ASSERT_TRUE(queue->push(request(1, "gate")));
  std::jthread thread([&](std::stop_token stop) { run(queue, sink, table, stop); });
  ASSERT_TRUE(sink->wait([](const auto& u) { return !u.empty(); }));
  ASSERT_TRUE(queue->push(of_editor(2)));
  ASSERT_TRUE(queue->push(of_editor(3)));
  // The user asks for one the editor queued by itself: it is the user's now.
  EXPECT_FALSE(queue->push(request(3, "gate")));
  gate.release();
  ASSERT_TRUE(sink->wait([](const auto& u) { return ended(u) == 3; }));
  std::vector<std::pair<std::uint64_t, bool>> quiet;
  for (const JobUpdate& u : sink->updates()) {
    if (u.state != JobState::Failed) continue;
    quiet.emplace_back(u.media_id, u.background);
    EXPECT_EQ(u.headline, "Could not wait clip" + std::to_string(u.media_id) + ".mp4");
  }
  EXPECT_EQ(quiet,
            (std::vector<std::pair<std::uint64_t, bool>>{{1, false}, {2, true}, {3, false}}));
  queue->close();
}

TEST(AnalysisWorker, ACancelledJobStopsAndKeepsNothing) {
  Gate gate;
  const auto table = kinds(gate);
  auto queue = std::make_shared<AnalysisQueue>();
  auto sink = std::make_shared<RecordingSink>();
  ASSERT_TRUE(queue->push(request(1, "gate")));
  ASSERT_TRUE(queue->push(request(2, "words")));
  std::jthread thread([&](std::stop_token stop) { run(queue, sink, table, stop); });
  ASSERT_TRUE(sink->wait([](const auto& u) { return !u.empty(); }));
  EXPECT_TRUE(queue->cancel(2, "words"));  // queued: dropped without a word
  EXPECT_FALSE(queue->cancel(2, "words"));
  EXPECT_TRUE(queue->cancel(1, "gate"));  // running: stopped
  // One ending, not two: job 2 was dropped from the queue and sent no update.
  ASSERT_TRUE(sink->wait([](const auto& u) { return ended(u) == 1; }));
  EXPECT_EQ(sink->updates().back().state, JobState::Cancelled);
  // The gate job had handed over its shots before it waited, so this shows that a cancel discards
  // them.
  EXPECT_TRUE(sink->stored().empty());
  // The editor closing stops a running job the same way.
  ASSERT_TRUE(queue->push(request(5, "gate")));
  // Waits for the job to start, so that the stop hits a running job and not a queued one.
  ASSERT_TRUE(sink->wait([](const auto& u) { return u.back().media_id == 5; }));
  thread.request_stop();
  // After the join no more updates can come, so the last one can be read without waiting.
  thread.join();
  EXPECT_EQ(sink->updates().back().state, JobState::Cancelled);
}

TEST(AnalysisWorker, AnotherProjectsJobsGoAndTheNewOnesStayWhateverTheOrder) {
  Gate gate;
  const auto table = kinds(gate);
  auto queue = std::make_shared<AnalysisQueue>();
  auto sink = std::make_shared<RecordingSink>();
  const auto in = [](std::uint64_t media, std::string kind, std::uint64_t session) {
    JobRequest r = request(media, std::move(kind));
    r.input.session = session;
    return r;
  };
  ASSERT_TRUE(queue->push(in(1, "gate", 1)));
  ASSERT_TRUE(queue->push(in(2, "scan", 1)));
  std::jthread thread([&](std::stop_token stop) { run(queue, sink, table, stop); });
  ASSERT_TRUE(sink->wait([](const auto& u) { return !u.empty(); }));
  EXPECT_TRUE(queue->status(1, "gate").pending);
  // The project opened again queues its own jobs before the window hears of
  // the change: the same media ids, kept apart by their project.
  EXPECT_TRUE(queue->push(in(1, "gate", 2)));
  EXPECT_TRUE(queue->push(in(2, "scan", 2)));
  EXPECT_FALSE(queue->push(in(2, "scan", 2)));
  // Comes before the release: the other way round, the first project's gate job could end as
  // Failed instead of Cancelled.
  queue->cancel_all_but(2);
  gate.release();
  // The endings are the first project's gate job cancelled, the second's failed and the second's
  // scan done. The first project's scan was still queued and goes without an update.
  ASSERT_TRUE(sink->wait([](const auto& u) { return ended(u) == 3; }));
  const auto updates = sink->updates();
  EXPECT_EQ(std::ranges::count_if(updates, [](const JobUpdate& u) { return u.state == JobState::Cancelled; }), 1);
  std::vector<std::uint64_t> ran;
  for (const JobUpdate& u : updates)
    if (u.state == JobState::Running && u.progress < 0) ran.push_back(u.session);
  EXPECT_EQ(ran, (std::vector<std::uint64_t>{1, 2, 2}));
  // What the last one said when it failed, until it is asked again.
  const auto status = queue->status(1, "gate");
  EXPECT_FALSE(status.pending);
  // This failure is from session 2, since the gate job of session 1 was cancelled.
  EXPECT_EQ(status.failure, "Could not wait clip1.mp4: the gate is shut");
  EXPECT_EQ(queue->status(2, "scan").failure, "");
  // Asking for another kind on the same media item leaves the gate's failure in place.
  ASSERT_TRUE(queue->push(in(1, "words", 2)));
  EXPECT_EQ(queue->status(1, "gate").failure, "Could not wait clip1.mp4: the gate is shut");
  queue->close();
}

TEST(AnalysisWorker, AJobQueuedBehindAnotherOfTheSameFileStartsFromWhatItLearnt) {
  Gate gate;
  std::vector<JobKind> table = kinds(gate);
  std::mutex mutex;
  std::vector<std::pair<std::uint64_t, bool>> seen;  // media, whether it had shots
  // Notes whether the job was handed shots at its start, then fails so that it adds nothing a
  // later job could find.
  const auto reads = [&](const JobInput& in, JobProgress&) -> std::expected<JobResult, std::string> {
    std::lock_guard lock(mutex);
    seen.emplace_back(in.media_id, in.analysis.shots() != nullptr);
    return std::unexpected("done reading");
  };
  table.push_back({"reads", "Reading", "Could not read", JobPriority::Low, reads});
  // A second name for the same work, because a second "reads" for media 2 would be refused while
  // the first is queued.
  table.push_back({"rereads", "Reading", "Could not read", JobPriority::Low, reads});
  auto queue = std::make_shared<AnalysisQueue>();
  auto sink = std::make_shared<RecordingSink>();
  const auto of = [](std::uint64_t media, std::string kind, std::int64_t mtime) {
    JobRequest r = request(media, std::move(kind));
    r.input.fingerprint = {100, mtime};
    return r;
  };
  ASSERT_TRUE(queue->push(of(1, "gate", 1)));
  std::jthread thread([&](std::stop_token stop) { run(queue, sink, table, stop); });
  ASSERT_TRUE(sink->wait([](const auto& u) { return !u.empty(); }));
  ASSERT_TRUE(queue->push(of(2, "words", 1)));
  ASSERT_TRUE(queue->push(of(2, "reads", 1)));
  ASSERT_TRUE(queue->push(of(3, "reads", 1)));  // another item
  ASSERT_TRUE(queue->push(of(2, "rereads", 2)));  // the file as it is after a change
  gate.release();
  ASSERT_TRUE(sink->wait([](const auto& u) { return ended(u) == 5; }));
  std::lock_guard lock(mutex);
  // "words" has the higher priority and runs first, so "reads" on media 2 finds its shots. Media 3
  // has learnt nothing, and "rereads" carries mtime 2, for which the shots found at mtime 1 do not
  // count.
  EXPECT_EQ(seen, (std::vector<std::pair<std::uint64_t, bool>>{{2, true}, {3, false}, {2, false}}));
  queue->close();
}

TEST(AnalysisWorker, ProgressIsHandedOnAtMostOncePerInterval) {
  std::vector<double> posted;
  std::stop_source stop;
  // With an interval of an hour only the first of the hundred reports, 0.0, is passed on.
  JobProgress progress([&](double f) { posted.push_back(f); }, stop.get_token(), 1h);
  for (int i = 0; i < 100; ++i) progress.report(i / 100.0);
  EXPECT_EQ(posted, std::vector<double>{0.0});
  JobProgress every([&](double f) { posted.push_back(f); }, stop.get_token(), 0ms);
  // An interval of zero lets each report through, and a fraction above 1 is cut to 1.0.
  every.report(2.0);
  EXPECT_EQ(posted.back(), 1.0);
  EXPECT_FALSE(every.cancelled());
  stop.request_stop();
  EXPECT_TRUE(every.cancelled());
}

}  // namespace
}  // namespace tarvane::analysis_jobs
