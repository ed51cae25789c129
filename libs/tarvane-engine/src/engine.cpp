#include "tarvane/engine/engine.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "decoder_pool.hpp"
#include "dispatch.hpp"
#include "handlers.hpp"
#include "export.hpp"
#include "generator_raster.hpp"
#include "index_warmer.hpp"
#include "media_import.hpp"
#include "preview.hpp"
#include "tarvane/cache/cache_paths.hpp"
#include "tarvane/cache/frame_cache.hpp"
#include "tarvane/compositor/compositor.hpp"
#include "tarvane/compositor/gpu/gpu_context.hpp"
#include "tarvane/decoder/video/video_decoder.hpp"
#include "tarvane/engine/canvas.hpp"
#include "tarvane/engine/source_project.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/support/frame_memory.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::engine {

// Declared in the order they must be released: the pool and the compositor
// before the GPU context they were made on.
struct Engine::Rendering {
  compositor::gpu::GpuContext gpu;
  compositor::Compositor compositor;
  DecoderPool pool;
  GeneratorRasterizer raster;
  std::shared_ptr<PreviewBuffers> preview_buffers = std::make_shared<PreviewBuffers>();
  // The keyframe indexes of the pool, built ahead by the warmer.
  std::unique_ptr<IndexWarmer> warmer;
  // The tick of the last preview frame, whose followers in playback open
  // the clips that come next ahead.
  std::optional<std::int64_t> last_preview_tick;
};

namespace {

// A cache that cannot be opened (a folder that cannot be created, a full or
// read-only disk) costs speed, not the session: frames are then decoded again
// each time they are shown.
std::shared_ptr<cache::FrameCache> open_frame_cache(const EngineConfig& config) {
  auto cache = cache::FrameCache::open(config.cache_dir, config.cache_max_bytes);
  if (cache) return std::move(*cache);
  support::logger("tarvane_engine::engine")
      ->warn("disk frame cache unavailable, frames are not cached: {} path=\"{}\"",
             cache.error().message(), config.cache_dir.string());
  return nullptr;
}

}  // namespace

std::expected<std::unique_ptr<Engine>, IoError> Engine::new_(EngineConfig config) {
  support::keep_frame_memory();
  std::shared_ptr<cache::FrameCache> cache = open_frame_cache(config);
  auto gpu = compositor::gpu::init();
  if (!gpu) return std::unexpected(IoError{std::make_error_code(std::errc::not_supported), gpu.error().message()});
  auto compositor = compositor::Compositor::create(*gpu);
  if (!compositor) {
    return std::unexpected(IoError{std::make_error_code(std::errc::not_supported), compositor.error().message()});
  }
  auto indexes = std::make_shared<decoder::video::KeyframeIndexCache>();
  auto rendering = std::unique_ptr<Rendering>(new Rendering{std::move(*gpu), std::move(*compositor),
                                                            DecoderPool::sharing_indexes(indexes),
                                                            GeneratorRasterizer{}, std::make_shared<PreviewBuffers>(),
                                                            std::make_unique<IndexWarmer>(indexes)});
  return std::unique_ptr<Engine>(
      new Engine(std::move(config), std::move(cache), std::move(rendering)));
}

Engine::Engine(EngineConfig config, std::shared_ptr<cache::FrameCache> cache, std::unique_ptr<Rendering> rendering)
    : config_(std::move(config)),
      frame_cache_(std::move(cache)),
      rendering_(std::move(rendering)),
      project_(models::Project::new_("untitled", {24, 1})),
      history_(config_.history_limit) {}

Engine::~Engine() = default;

void Engine::clear_decoders() { rendering_->pool.clear(); }

void Engine::warm_indexes() {
  if (!config_.index_ahead) return;
  std::vector<std::filesystem::path> videos;
  for (const auto& [id, media] : project_.media_iter()) {
    if (!media.is_image && media.width > 0) videos.push_back(media.path);
  }
  rendering_->warmer->warm(videos);
}

void Engine::wait_for_indexes() { rendering_->warmer->wait_idle(); }

std::size_t Engine::open_decoder_count() const { return rendering_->pool.decoder_count(); }

void Engine::reset_project(models::Project project) {
  project_ = std::move(project);
  state_ = new_state();
  history_.clear();
  group_start_.reset();
  clear_decoders();
  transform_override.reset();
  source_view.reset();
  generator_override_.reset();
  warm_indexes();
}

void Engine::new_project() {
  models::Project project = models::Project::new_("untitled", {24, 1});
  models::raise_id_counters(project);
  reset_project(std::move(project));
  current_path_.reset();
  ++revision_;
  mark_saved();
}

void Engine::replace_project(models::Project project) {
  models::raise_id_counters(project);
  reset_project(std::move(project));
  current_path_.reset();
  ++revision_;
  mark_saved();
}

void Engine::mark_saved() {
  saved_revision_ = revision_;
  saved_state_ = state_;
}

void Engine::note_saved_state() {
  if (saved_state_ == state_) saved_revision_ = revision_;
}

EngineResult<void> Engine::load_project_file(const std::filesystem::path& file,
                                             std::optional<std::filesystem::path> current_path) {
  auto project = action::read_project_file(file);
  if (!project) return std::unexpected(project.error());
  // A recovered copy of a project's file is called as that file is.
  if (current_path) project->name = action::project_name_of(*current_path);
  if (auto ok = register_project_media(frame_cache_, *project, false); !ok) return ok;
  // Reading the file raised the id counters past its ids.
  reset_project(std::move(*project));
  current_path_ = std::move(current_path);
  saved_revision_ = revision_;
  // What the file of `current_path` holds is not known here.
  saved_state_.reset();
  ++revision_;
  return {};
}

bool Engine::set_media_analysis(models::MediaId media, models::AnalysisRef analysis, bool unsaved) {
  models::MediaSource* item = project_.media_mut(media);
  if (item == nullptr) return false;
  if (item->analysis == analysis) return true;
  const bool was_saved = !has_unsaved_changes();
  item->analysis = std::move(analysis);
  ++revision_;
  // The state keeps its number either way: the timeline and the history are
  // as they were.
  if (!unsaved) {
    // The saved state, reached again, is still the file's, which the next
    // open learns the same of.
    if (was_saved) saved_revision_ = revision_;
  } else {
    // No undo takes it back: no state of the history is the file's now.
    saved_state_.reset();
  }
  return true;
}

EngineResult<Outcome> Engine::apply(Action action) {
  if (auto* project_action = std::get_if<act::Project>(&action)) {
    if (const auto* command = std::get_if<act::Export>(&project_action->command)) {
      // Runs on this engine's own resources, with the project's settings and
      // no cancellation; history and revisions stay as they are.
      // The legacy path converts on the CPU whatever the device.
      ExportDevice device(rendering_->gpu, rendering_->compositor,
                          config_.legacy_cpu_path ? compositor::YuvConversion::Cpu
                                                  : compositor::preferred_yuv_conversion(rendering_->gpu));
      auto stats = export_timeline(project_, rendering_->pool, device, command->path, config_.legacy_cpu_path,
                                   ExportSettings{},
                                   [](std::uint64_t, std::uint64_t) { return true; });
      if (!stats) return std::unexpected(stats.error());
      return Outcome{Outcome::Exported{*stats}};
    }
  }
  EditContext ctx{project_, frame_cache_, current_path_, history_};
  auto applied = dispatch(std::move(action), ctx);
  if (!applied) return std::unexpected(applied.error());
  Outcome& outcome = applied->outcome;
  const std::uint64_t before = state_;
  if (outcome.get_if<Outcome::Saved>()) {
    mark_saved();
  } else if (outcome.get_if<Outcome::Opened>() || outcome.get_if<Outcome::Loaded>()) {
    // A project from a file replaces everything: no overrides of the old one
    // may touch the new one.
    clear_decoders();
    transform_override.reset();
    generator_override_.reset();
    group_start_.reset();
    ++revision_;
    state_ = new_state();
    mark_saved();
    warm_indexes();
  } else if (outcome.get_if<Outcome::Imported>() && !applied->step) {
    // The file was in the pool already: the project did not change.
  } else if (!outcome.get_if<Outcome::Exported>()) {
    ++revision_;
    state_ = new_state();
    // A change no undo takes back sets every state of the history apart
    // from the file.
    if (!applied->step) saved_state_.reset();
  }
  if (outcome.get_if<Outcome::Imported>() || outcome.get_if<Outcome::Relinked>()) warm_indexes();
  if (applied->step) {
    applied->step->returns_to = before;
    history_.record(std::move(applied->step));
  }
  return std::move(applied->outcome);
}

bool Engine::undo() {
  StepPtr step = history_.pop_undo();
  if (!step) return false;
  const std::uint64_t target = step->returns_to;
  EditContext ctx{project_, frame_cache_, current_path_, history_};
  auto inverse = revert(std::move(step), ctx);
  if (!inverse) {
    support::logger("tarvane_engine::engine")->error("undo failed: {}", inverse.error().message());
    return false;
  }
  (*inverse)->returns_to = state_;
  history_.push_redo(std::move(*inverse));
  ++revision_;
  state_ = target;
  note_saved_state();
  return true;
}

bool Engine::redo() {
  StepPtr step = history_.pop_redo();
  if (!step) return false;
  const std::uint64_t target = step->returns_to;
  EditContext ctx{project_, frame_cache_, current_path_, history_};
  auto inverse = revert(std::move(step), ctx);
  if (!inverse) {
    support::logger("tarvane_engine::engine")->error("redo failed: {}", inverse.error().message());
    return false;
  }
  (*inverse)->returns_to = state_;
  history_.push_undo(std::move(*inverse));
  ++revision_;
  state_ = target;
  note_saved_state();
  return true;
}

void Engine::begin_history_group() {
  if (!history_.group_open()) {
    group_start_ = project_;
    group_start_state_ = state_;
  }
  history_.begin_group();
}

void Engine::record_step(StepPtr step) {
  if (!step) return;
  // The project is as it was: the step's revert gives back this state.
  step->returns_to = state_;
  history_.record(std::move(step));
}

void Engine::end_history_group() {
  history_.end_group();
  group_start_.reset();
}

EngineResult<void> Engine::with_trial(std::vector<Action> trial, const std::function<void()>& look) {
  const std::uint64_t revision = revision_;
  const std::uint64_t saved = saved_revision_;
  const std::optional<std::uint64_t> saved_state = saved_state_;
  begin_history_group();
  EngineResult<void> result;
  for (Action& action : trial) {
    if (auto out = apply(std::move(action)); !out) {
      result = std::unexpected(out.error());
      break;
    }
  }
  if (result && look) look();
  rollback_history_group();
  revision_ = revision;
  saved_revision_ = saved;
  saved_state_ = saved_state;
  return result;
}

bool Engine::history_group_changed_project() const {
  return !group_start_ || !(project_ == *group_start_);
}

void Engine::rollback_history_group() {
  auto steps = history_.take_group();
  std::optional<models::Project> start = std::move(group_start_);
  group_start_.reset();
  if (!steps) return;
  // Whole or restored, the project is back at the group's start.
  state_ = group_start_state_;
  EditContext ctx{project_, frame_cache_, current_path_, history_};
  while (!steps->empty()) {
    StepPtr step = std::move(steps->back());
    steps->pop_back();
    if (!revert(std::move(step), ctx)) {
      support::logger("tarvane_engine::engine")->error("history group rollback failed; state may be partial");
      if (start) {
        // A group rolls back whole: put the project back as it was at the start.
        project_ = std::move(*start);
        clear_decoders();
        support::logger("tarvane_engine::engine")->info("restored the project from before the history group");
      }
      return;
    }
  }
}

void Engine::set_preview_override(std::optional<std::pair<models::ClipId, models::Generator>> value) {
  generator_override_ = std::move(value);
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> Engine::generator_extent(const models::Generator& generator) {
  const Size canvas = canvas_size(project_);
  if (canvas.width == 0 || canvas.height == 0) return std::nullopt;
  if (generator.get_if<models::Generator::SolidColor>()) return std::pair{canvas.width, canvas.height};
  auto raster = rendering_->raster.raster_generator(generator, canvas.width, canvas.height);
  if (!raster) return std::nullopt;
  return std::pair{raster->width, raster->height};
}

std::optional<GeneratorBox> Engine::generator_box(const models::Generator& generator) {
  const Size canvas = canvas_size(project_);
  if (canvas.width == 0 || canvas.height == 0) return std::nullopt;
  const auto W = static_cast<float>(canvas.width);
  const auto H = static_cast<float>(canvas.height);
  if (generator.get_if<models::Generator::SolidColor>()) return GeneratorBox{0.0F, 0.0F, W, H};
  auto raster = rendering_->raster.raster_generator(generator, canvas.width, canvas.height);
  if (!raster) return std::nullopt;
  return drawn_box(generator, *raster, canvas.width, canvas.height);
}

EngineResult<void> Engine::prefetch_frame(const models::RationalTime& tick) {
  if (source_view) {
    const auto source = source_project(project_, *source_view);
    if (source) {
      return prefetch_layers(*source, frame_cache_.get(), rendering_->pool, rendering_->raster, tick,
                             config_.legacy_cpu_path);
    }
  }
  return prefetch_layers(project_, frame_cache_.get(), rendering_->pool, rendering_->raster, tick,
                         config_.legacy_cpu_path);
}

EngineResult<PreviewFrame> Engine::render_preview_frame(const models::RationalTime& tick) {
  // A tick a few after the last one: playback (the player steps one at a
  // time, more when it falls behind).
  const std::optional<std::int64_t> last = std::exchange(rendering_->last_preview_tick, tick.value);
  const bool playing = last && tick.value > *last && tick.value - *last <= kPlaybackStep;
  const Pace pace = !playback_step              ? Pace::exact
                    : last && tick.value > *last + 1 ? Pace::behind
                                                     : Pace::playing;
  PreviewResources resources{frame_cache_.get(),     rendering_->pool,
                             rendering_->raster,     rendering_->gpu,
                             rendering_->compositor, rendering_->preview_buffers, playing || playback_step,
                             pace};
  if (source_view) {
    if (const auto source = source_project(project_, *source_view)) {
      return render_preview(*source, resources, tick, config_.legacy_cpu_path, std::nullopt, std::nullopt, nullptr);
    }
  }
  std::optional<models::ClipId> generator_clip;
  const models::Generator* generator = nullptr;
  if (generator_override_) {
    generator_clip = generator_override_->first;
    generator = &generator_override_->second;
  }
  return render_preview(project_, resources, tick, config_.legacy_cpu_path, transform_override, generator_clip,
                        generator);
}

namespace {

// The frame threads of each of an export's software decoders: few, as
// decoding runs far ahead of the H.264 encoder, which takes several times
// longer a picture, so more threads only hold more pictures and cost CPU (a
// 1080p decoder on one thread per core held about 80 MB, on two about 35 MB);
// one where the stream allows (decoder::video::export_frame_threads_for).
constexpr int kExportDecoderThreads = decoder::video::VideoDecoder::kThreadsForExport;

}  // namespace

EngineResult<ExportStats> Engine::export_(const models::Project& project, const std::filesystem::path& path,
                                          bool legacy_cpu_path, const ExportSettings& settings,
                                          const ExportProgress& progress) {
  support::keep_frame_memory();
  auto result = [&] {
    // The job's own device, opened only if a frame needs compositing.
    ExportDevice device(legacy_cpu_path);
    // Hardware decoding first: the job has its own pool, apart from the editor's.
    // It moves forward only, so it keeps no decoder its previous picture did not use.
    DecoderPool pool = DecoderPool::with_hwaccel(HwAccel::Auto, 0, kExportDecoderThreads);
    auto exported = export_timeline(project, pool, device, path, legacy_cpu_path, settings, progress);
    pool.clear();
    return exported;
  }();
  // What the job's threads freed goes back to the system, not to the next job.
  support::give_back_frame_memory();
  return result;
}

}  // namespace tarvane::engine
