#include "shell/analysis_link.hpp"

#include "globals/weak_global.hpp"
#include "runtime/runtime.hpp"
#include "shell/config_lookup.hpp"
#include "shell/vision_model_setup.hpp"
#include "tarvane/support/app_folder.hpp"
#include "tarvane/support/named_thread.hpp"

namespace tarvane::shell {
namespace {

namespace jobs = analysis_jobs;

// Reports become rows; failures the error dialog (the title bar's line for a
// job the editor asked for by itself); results a command for the
// preview worker. Called on the analysis thread.
class AnalysisPoster final : public jobs::AnalysisSink {
 public:
  AnalysisPoster(UiBridgePtr bridge, globals::Globals& g, CommandSenderPtr sender)
      : bridge_(std::move(bridge)),
        jobs_(globals::as_weak(g.analysis_jobs.get())),
        editor_(globals::as_weak(g.editor_state.get())),
        sender_(std::move(sender)) {}

  void update(jobs::JobUpdate u) override {
    (void)bridge_->post([jobs = jobs_, editor = editor_, u = std::move(u)] {
      auto* state = jobs.upgrade();
      if (state == nullptr) return;
      const QString media = QString::number(u.media_id);
      const QString kind = QString::fromStdString(u.kind);
      switch (u.state) {
        case jobs::JobState::Queued:
        case jobs::JobState::Running:
          state->show(media, kind, QString::fromStdString(u.label), u.progress, u.state == jobs::JobState::Running);
          break;
        case jobs::JobState::Failed:
          state->remove(media, kind);
          if (auto* e = editor.upgrade();
              e != nullptr && e->session_generation() == static_cast<int>(u.session)) {
            // Work nobody asked for does not stop the window for its failure.
            if (u.background) {
              e->set_background_notice(QString::fromStdString(u.headline));
              e->set_background_detail(QString::fromStdString(u.message));
            } else {
              e->report({}, QString::fromStdString(u.message));
            }
          }
          break;
        case jobs::JobState::Done:
        case jobs::JobState::Cancelled: state->remove(media, kind); break;
      }
    });
  }

  void store(jobs::JobOutcome outcome) override {
    workers::cmd::StoreAnalysis command{models::MediaId{outcome.input.media_id},
                                        outcome.input.path,
                                        outcome.input.fingerprint,
                                        std::move(outcome.result.analysis),
                                        outcome.input.session,
                                        outcome.unsaved,
                                        std::move(outcome.input.clips),
                                        std::move(outcome.result.sound_offsets)};
    (void)sender_->send(std::move(command));
  }

 private:
  UiBridgePtr bridge_;
  globals::WeakGlobal<globals::AnalysisJobs> jobs_;
  globals::WeakGlobal<globals::EditorState> editor_;
  CommandSenderPtr sender_;
};

}  // namespace

AnalysisLink::AnalysisLink() : queue_(std::make_shared<jobs::AnalysisQueue>()) {}

AnalysisLink::~AnalysisLink() { close(); }

void AnalysisLink::connect_worker(workers::WorkerContext& ctx) const {
  ctx.hooks.queue_analysis = [queue = queue_](jobs::JobRequest request) { return queue->push(std::move(request)); };
}

std::expected<void, std::string> AnalysisLink::start(UiBridgePtr bridge, globals::Globals& g, CommandSenderPtr sender) {
  auto sink = std::make_shared<AnalysisPoster>(bridge, g, sender);
  auto thread = support::start_named_thread("tarvane-analysis", [queue = queue_, sink](std::stop_token stop) {
    if (auto rt = runtime::get()) jobs::run(queue, sink, (*rt)->analysis_kinds(), stop);
  });
  if (!thread) return std::unexpected(thread.error());
  thread_ = std::move(*thread);
  jobs_ = g.analysis_jobs.get();
  jobs_->on_start([sender](const QString& media_id, const QString& kind) {
    (void)sender->send(workers::cmd::StartAnalysis{media_id.toStdString(), kind.toStdString(), {}});
  });
  jobs_->on_cancel([queue = queue_, jobs = globals::as_weak(jobs_)](const QString& media_id, const QString& kind) {
    bool ok = false;
    const std::uint64_t media = media_id.toULongLong(&ok);
    if (ok) (void)queue->cancel(media, kind.toStdString());
    // The row goes at once; a running job's end says so again.
    if (auto* state = jobs.upgrade()) state->remove(media_id, kind);
  });
  jobs_->on_look_for_vision_model([jobs = globals::as_weak(jobs_)] {
    auto* state = jobs.upgrade();
    if (state == nullptr) return;
    const auto config = support::app_folder() / "config.toml";
    const ConfigLookup found = look_for_vision_model(config);
    state->set_vision_model(found.named);
    state->set_vision_setup(
        found.named ? QString() : QString::fromStdString(vision_model_setup_text(config, found)));
  });
  g.transcript_panel->on_look_for_speech_server(
      [panel = globals::as_weak(g.transcript_panel.get())] {
        auto* p = panel.upgrade();
        if (p == nullptr) return;
        const ConfigLookup found = look_for_speech_server(support::app_folder() / "config.toml");
        p->set_speech_server(found.named);
        p->set_speech_server_problem(QString::fromStdString(found.problem));
      });
  // Another project took the place of the one the jobs were asked in.
  QObject::connect(g.editor_state.get(), &globals::EditorState::session_generationChanged, jobs_,
                   [queue = queue_, jobs = jobs_, editor = g.editor_state.get()] {
                     queue->cancel_all_but(static_cast<std::uint64_t>(editor->session_generation()));
                     jobs->clear();
                   });
  return {};
}

void AnalysisLink::close() {
  if (closed_) return;
  closed_ = true;
  if (jobs_ != nullptr) {
    jobs_->on_start(nullptr);
    jobs_->on_cancel(nullptr);
    jobs_->on_look_for_vision_model(nullptr);
  }
  queue_->close();
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace tarvane::shell
