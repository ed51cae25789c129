#pragma once
// AnalysisLink: the analysis thread ("tarvane-analysis") and its ways to the
// user interface and the preview worker. The preview worker queues the jobs
// the user asks for (cmd::StartAnalysis, with the live media item); the
// thread's reports become rows of AnalysisJobs, its failures the error
// dialog's text, and its results cmd::StoreAnalysis.

#include <expected>
#include <memory>
#include <string>
#include <thread>

#include "analysis_jobs/analysis_worker.hpp"
#include "globals/globals.hpp"
#include "shell/command_sender.hpp"
#include "shell/ui_bridge.hpp"
#include "workers/worker_context.hpp"

namespace tarvane::shell {

class AnalysisLink {
 public:
  AnalysisLink();
  ~AnalysisLink();
  AnalysisLink(const AnalysisLink&) = delete;
  AnalysisLink& operator=(const AnalysisLink&) = delete;

  // The preview worker's hook that queues a job.
  void connect_worker(workers::WorkerContext& ctx) const;
  // Starts the thread (it runs the jobs once the runtime is there) and
  // installs AnalysisJobs' handlers.
  [[nodiscard]] std::expected<void, std::string> start(UiBridgePtr bridge, globals::Globals& g,
                                                       CommandSenderPtr sender);
  // Stops the running job and joins the thread. Idempotent.
  void close();

  [[nodiscard]] const std::shared_ptr<analysis_jobs::AnalysisQueue>& queue() const { return queue_; }

 private:
  std::shared_ptr<analysis_jobs::AnalysisQueue> queue_;
  globals::AnalysisJobs* jobs_ = nullptr;
  std::jthread thread_;
  bool closed_ = false;
};

}  // namespace tarvane::shell
