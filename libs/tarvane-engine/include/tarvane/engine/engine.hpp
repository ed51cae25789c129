#pragma once
// The editing session around one project: the project, its undo history, the
// unsaved-change counters, the project file path, the live preview overrides
// and the resources that show a tick of the timeline. One thread drives an
// engine at a time; nothing in it is shared.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "tarvane/engine/action.hpp"
#include "tarvane/engine/engine_error.hpp"
#include "tarvane/engine/export_settings.hpp"
#include "tarvane/engine/history.hpp"
#include "tarvane/engine/outcome.hpp"
#include "tarvane/engine/placement.hpp"
#include "tarvane/engine/preview_frame.hpp"
#include "tarvane/models/clip_transform.hpp"
#include "tarvane/models/generator.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::cache {
class FrameCache;
}

namespace tarvane::engine {

struct EngineConfig {
  // Opened relative to the current folder when relative.
  std::filesystem::path cache_dir = ".tarvane/cache";
  std::uint64_t cache_max_bytes = 53'687'091'200ULL;  // 50 GiB
  std::size_t history_limit = 100;                     // raised to 1
  // false: decoded video reaches the GPU as YUV planes; true: as RGBA made on the CPU.
  bool legacy_cpu_path = false;
  // Builds the keyframe indexes of a project's video files ahead, for their
  // first seek (Engine::wait_for_indexes); the assistant's sandbox, which
  // shows no pictures, does not.
  bool index_ahead = true;

  // The assistant's sandbox: a private per-user folder in the temporary
  // folder, limited to 16 MiB.
  [[nodiscard]] static EngineConfig sandbox();
};

class Engine {
 public:
  // Opens the frame cache, then the GPU context and the compositor (their
  // failure is an error of kind not_supported carrying the compositor's text,
  // such as "no GPU adapter available"), and starts with an untitled 24/1
  // project. A frame cache that cannot be opened is logged as a warning and
  // the engine works without one (frame_cache() is then null).
  [[nodiscard]] static std::expected<std::unique_ptr<Engine>, IoError> new_(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- the project ----
  void new_project();
  // Installs a copy of someone's project (the sandbox); its media are not
  // registered with the frame cache.
  void replace_project(models::Project project);
  // Reads a project file and installs it as unsaved work; `current_path` is
  // recorded as the project's own path (a restored autosave keeps the path
  // of the project it belongs to). A failure changes nothing.
  [[nodiscard]] EngineResult<void> load_project_file(const std::filesystem::path& file,
                                                     std::optional<std::filesystem::path> current_path);

  // ---- edits ----
  [[nodiscard]] EngineResult<Outcome> apply(Action action);
  bool undo();
  bool redo();
  // A begin while a group is open joins it; the first end closes it.
  void begin_history_group();
  void end_history_group();
  // Reverts the open group's steps newest first. When a revert fails, the
  // project goes back to exactly its state at the group's start.
  void rollback_history_group();
  // Whether the project differs from what it was when the open group began
  // (true with no group open): a gesture whose steps cancel out leaves no
  // undo step behind.
  [[nodiscard]] bool history_group_changed_project() const;
  // Records a step of the owner's own (a setting outside the project that
  // an edit went with) into the open group, or as an entry of its own, so
  // one undo takes back the edit and the setting together. Changes nothing
  // now: the owner has already made the change the step reverts.
  void record_step(StepPtr step);
  // Stores what was learnt from a media item's file (the result of an
  // analysis job), replacing what it had. Not an edit of the user's: no undo
  // step, but an unsaved change, so the next save and autosave keep it.
  // False, changing nothing, when the pool has no such item. With `unsaved`
  // false, a project that had no unsaved change still has none (what the
  // editor found by itself, which the next open finds again, is no change of
  // the user's to be asked about). Either way the state keeps its number
  // (state()): the timeline and the history are as they were.
  bool set_media_analysis(models::MediaId media, models::AnalysisRef analysis, bool unsaved = true);

  // ---- overrides ----
  void set_preview_override(std::optional<std::pair<models::ClipId, models::Generator>> value);
  [[nodiscard]] const std::optional<std::pair<models::ClipId, models::Generator>>& generator_override() const {
    return generator_override_;
  }
  // Written directly by the owner while the user drags a clip on the canvas.
  std::optional<std::pair<models::ClipId, models::ClipTransform>> transform_override;
  // A media item the player shows alone, as a source to mark a range in:
  // while it is set (and in the pool), prefetch_frame and render_preview_frame
  // show the item's picture at the tick (from its first frame, at the
  // timeline rate) fitted to the canvas, instead of the timeline.
  std::optional<models::MediaId> source_view;
  // Set by the owner while the ticks it renders are steps of playback, not
  // seeks: render_preview_frame then renders as in playback, and where its
  // pictures cannot keep up with the ticks (ticks were passed over, or a
  // decoder's last picture lies far behind the tick's), its decoders leave
  // out the pictures no other refers to and show what they decode, late,
  // until the playhead passes a keyframe: the player shows fewer pictures,
  // spread out, instead of falling further behind with every tick.
  bool playback_step = false;

  // ---- a trial ----
  // Applies `trial` and runs `look` on the project it makes (a preview of
  // what an edit being dragged would show), then takes the edits back: the
  // project, its history and its revisions are as they were. The first
  // refused edit ends the trial before `look` runs, with its error.
  [[nodiscard]] EngineResult<void> with_trial(std::vector<Action> trial, const std::function<void()>& look);

  // ---- rendering ----
  // The size of a generated item's picture on the canvas: the canvas itself
  // for a solid colour, the raster's size for text and shapes; nothing when
  // the item draws nothing.
  [[nodiscard]] std::optional<std::pair<std::uint32_t, std::uint32_t>> generator_extent(
      const models::Generator& generator);
  // Where the visible part of a generated item lies in its picture (canvas
  // pixels from the picture's top-left corner): the inked box of a text (its
  // stroke, shadow and background included), a shape's own width and height
  // centred in the picture, the whole canvas for a solid colour; nothing when
  // the item draws nothing.
  [[nodiscard]] std::optional<GeneratorBox> generator_box(const models::Generator& generator);
  // Decodes and caches what `tick` (at the timeline rate) shows, without the
  // live overrides and without GPU work.
  [[nodiscard]] EngineResult<void> prefetch_frame(const models::RationalTime& tick);
  // The player's picture of `tick` at the preview size, with both overrides.
  [[nodiscard]] EngineResult<PreviewFrame> render_preview_frame(const models::RationalTime& tick);
  // A whole export on its own GPU context, compositor and hardware-first
  // decoder pool; needs no engine. GPU failures read "export: {text}".
  [[nodiscard]] static EngineResult<ExportStats> export_(const models::Project& project,
                                                        const std::filesystem::path& path, bool legacy_cpu_path,
                                                        const ExportSettings& settings,
                                                        const ExportProgress& progress);
  // Open decoders of the pool (for tests and diagnostics).
  [[nodiscard]] std::size_t open_decoder_count() const;

  // ---- state the owner reads ----
  [[nodiscard]] const models::Project& project() const { return project_; }
  [[nodiscard]] std::uint64_t revision() const { return revision_; }
  [[nodiscard]] std::uint64_t saved_revision() const { return saved_revision_; }
  // The number of the project's state now. An edit gives a new number and an
  // undo or redo gives back the number of the state it returns to, so the
  // number after an edit made and undone again is what it was: the project,
  // and its newest undo step, are as they were. What an analysis learnt
  // (set_media_analysis) keeps the number: it edits nothing, and no undo
  // takes it back.
  [[nodiscard]] std::uint64_t state() const { return state_; }
  // Also false after undo or redo bring the project back to what was saved.
  [[nodiscard]] bool has_unsaved_changes() const { return revision_ != saved_revision_; }
  [[nodiscard]] const std::optional<std::filesystem::path>& current_path() const { return current_path_; }
  [[nodiscard]] const History& history() const { return history_; }
  [[nodiscard]] const EngineConfig& config() const { return config_; }
  [[nodiscard]] const std::shared_ptr<cache::FrameCache>& frame_cache() const { return frame_cache_; }
  // Waits until the keyframe indexes the engine builds ahead (those of every
  // video file of a project opened, loaded or replaced, or imported) are
  // built; a file's first preview frame otherwise builds it if it must.
  void wait_for_indexes();

 private:
  struct Rendering;
  Engine(EngineConfig config, std::shared_ptr<cache::FrameCache> cache, std::unique_ptr<Rendering> rendering);

  struct EditContextHolder;
  // Makes `project` the one edited, with no history; the id counters are
  // raised past its ids beforehand.
  void reset_project(models::Project project);
  // Called whenever the project changes wholesale: the decoder pool empties.
  void clear_decoders();
  // Has the keyframe indexes of the project's video files built ahead, on a
  // thread of their own, for their first seek.
  void warm_indexes();
  // The project as it is now is the one its file holds.
  void mark_saved();
  // After an undo or redo: back at the saved state, nothing is unsaved.
  void note_saved_state();
  // A number for a state of the project no number was given before.
  std::uint64_t new_state() { return ++last_state_; }

  EngineConfig config_;
  std::shared_ptr<cache::FrameCache> frame_cache_;
  // GPU context, compositor, decoder pool and rasteriser.
  std::unique_ptr<Rendering> rendering_;
  models::Project project_;
  History history_;
  std::uint64_t revision_ = 0;
  std::uint64_t saved_revision_ = 0;
  // The project's states are numbered: each edit makes a new one, and each
  // undo step carries the number of the state its revert gives back.
  std::uint64_t state_ = 0;
  std::uint64_t last_state_ = 0;
  // The state last saved, opened or started, while the file holds it and
  // the history can reach it: an undo or redo that brings the project back
  // to it leaves nothing unsaved. None once a change no step takes back
  // (a relink, what an analysis learnt) set every state of the history
  // apart from the file.
  std::optional<std::uint64_t> saved_state_;
  std::optional<std::filesystem::path> current_path_;
  std::optional<std::pair<models::ClipId, models::Generator>> generator_override_;
  // The project as it was when the open history group began, and its state.
  std::optional<models::Project> group_start_;
  std::uint64_t group_start_state_ = 0;
};

}  // namespace tarvane::engine
