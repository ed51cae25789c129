#pragma once
// The editor's runtime: the bodies of the threads that decode, composite,
// encode, mix and talk to the model. They need the media, GPU and network
// libraries, which take longer to load than the whole window takes to draw,
// so the editor keeps them in a module of their own (tarvane_runtime) that
// it loads once its window has drawn its first frame; the tests link the same
// bodies in directly (tarvane_runtime_linked). Threads started before the
// runtime is there ask for it first and wait.

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <span>
#include <stop_token>
#include <string>

#include "analysis_jobs/job_kind.hpp"
#include "cli/command_line.hpp"
#include "media_workers/audio_output.hpp"
#include "media_workers/mixer.hpp"
#include "media_workers/strips.hpp"
#include "media_workers/thumbnails.hpp"
#include "tarvane/ai/agent/assistant_thread.hpp"
#include "tarvane/support/process_state.hpp"
#include "workers/preview_worker.hpp"

namespace tarvane::runtime {

using StartExport = decltype(workers::WorkerHooks::start_export);
using ApplyAgentPlan = decltype(workers::WorkerHooks::apply_agent_plan);

struct Runtime {
  void (*preview_main)(engine::EngineConfig, support::Receiver<workers::PreviewCommand>,
                       support::Sender<workers::PreviewReady>, workers::WorkerContext);
  void (*thumbnails_main)(support::Receiver<workers::thumbnails::ThumbnailRequest>,
                          std::shared_ptr<workers::thumbnails::ThumbnailSink>, const std::stop_token&);
  void (*strips_main)(support::Receiver<workers::strips::StripRequest>, std::shared_ptr<workers::strips::StripSink>,
                      const std::stop_token&);
  void (*mixer_main)(support::Receiver<workers::audio::MixerCommand>, workers::audio::ChunkProducer,
                     std::shared_ptr<workers::audio::PlaybackShared>, std::uint32_t);
  void (*assistant_main)(support::Receiver<ai::agent::AgentRequest>, std::shared_ptr<std::atomic<bool>>,
                         std::shared_ptr<ai::agent::AssistantSink>, std::shared_ptr<ai::agent::PreviewLink>,
                         ai::agent::AssistantOptions);
  // The kinds of analysis job (analysis_jobs/kinds/job_kinds.hpp).
  std::span<const analysis_jobs::JobKind> (*analysis_kinds)();
  // The preview worker's hooks for exports and the assistant's plans.
  StartExport (*make_start_export)();
  ApplyAgentPlan (*make_apply_agent_plan)();
  // The command line's runs without a window (cli/jobs.hpp): the exit status.
  int (*command_line_job)(const cli::CommandLine&);
  // The module's copy of the process's state, and the way to hand it the
  // program's (support/process_state.hpp), which the loader does at once.
  support::ProcessState& (*process_state)();
  void (*adopt_process_state)(support::ProcessState&);
};

// The runtime, once start-up has let it load (see `release`): waits for that
// and for the loading, which happens once, on the first thread that asks.
// The error says why the module could not be loaded.
[[nodiscard]] std::expected<const Runtime*, std::string> get();

// Lets the runtime load: the window has drawn its first frame, gave up
// waiting for it, or the editor is shutting down. Idempotent.
void release();

// Waits until `release` has been called (at once where nothing is loaded).
void wait_released();

// The bodies linked into this program; what the module hands out.
[[nodiscard]] const Runtime& linked();

// The audio facility (RtAudio). The editor loads it from a small module of
// its own (libtarvane_audio.so) when it opens the audio output, after the
// first frame, so that the sound system's libraries do not load before main.
// A facility that cannot be loaded answers every question with that error,
// and playback runs on the wall clock.
[[nodiscard]] std::unique_ptr<workers::audio::OutputBackend> audio_facility();

}  // namespace tarvane::runtime
