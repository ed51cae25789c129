// PreviewLink: the preview worker thread and the poster that writes its results to the globals.

#include "shell/preview_link.hpp"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>

#include "globals/clip_clipboard.hpp"
#include "globals/weak_global.hpp"
#include "runtime/runtime.hpp"
#include "shell/projection_records.hpp"
#include "shell/recent.hpp"
#include "tarvane/engine/preview_frame.hpp"
#include "tarvane/support/log.hpp"
#include "tarvane/support/named_thread.hpp"
#include "workers/export_progress.hpp"
#include "workers/failed_files.hpp"

namespace tarvane::shell {

// ---------------------------------------------------------------------------
// GlobalsPoster

struct GlobalsPoster::Targets {
  globals::WeakGlobal<globals::EditorState> editor;
  globals::WeakGlobal<globals::ExportState> export_state;
  globals::WeakGlobal<globals::PreviewState> preview;
  globals::WeakGlobal<globals::TimelineState> timeline;
  globals::WeakGlobal<globals::StripState> strips;
  globals::WeakGlobal<globals::AnalysisJobs> analysis;
  globals::WeakGlobal<globals::TranscriptPanel> transcript;
  std::shared_ptr<workers::thumbnails::ThumbnailRequests> thumbnails;
  // The failed imports the error dialog shows now (UI thread only).
  std::shared_ptr<std::vector<workers::FailedFile>> failed_imports;
  // The clip rows of the last projection (UI thread only).
  std::shared_ptr<workers::ProjectionCache> projection_cache;
  // The words each clip plays, as of the last projection (UI thread only).
  std::shared_ptr<globals::PlayedWordsCache> played_words;
};

GlobalsPoster::GlobalsPoster(UiBridgePtr bridge, globals::Globals& globals,
                             std::shared_ptr<workers::thumbnails::ThumbnailRequests> thumbnails)
    : bridge_(std::move(bridge)),
      targets_(std::make_shared<const Targets>(
          Targets{globals::as_weak(globals.editor_state.get()),
                  globals::as_weak(globals.export_state.get()),
                  globals::as_weak(globals.preview_state.get()),
                  globals::as_weak(globals.timeline_state.get()),
                  globals::as_weak(globals.strip_state.get()),
                  globals::as_weak(globals.analysis_jobs.get()),
                  globals::as_weak(globals.transcript_panel.get()), std::move(thumbnails),
                  std::make_shared<std::vector<workers::FailedFile>>(),
                  std::make_shared<workers::ProjectionCache>(), std::make_shared<globals::PlayedWordsCache>()})) {}

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

void apply_export(globals::ExportState& state, const workers::ExportStateUpdate& u) {
  const workers::ExportStateView view = workers::export_state_view(u);
  state.set_exporting(u.phase == workers::ExportPhase::Running);
  state.set_export_done(u.phase == workers::ExportPhase::Done);
  state.set_export_failed(u.phase == workers::ExportPhase::Failed);
  state.set_frames_done(view.frames_done);
  state.set_frames_total(view.frames_total);
  state.set_progress(view.progress);
  state.set_status_text(q(u.status));
}

// The words of every transcribed file, for AnalysisJobs.transcripts.
QVariantMap transcripts_of(const models::Project& project) {
  QVariantMap out;
  for (const auto& [id, media] : project.media_pool) {
    const models::Transcript* t = media.analysis.transcript();
    if (t == nullptr) continue;
    QString text;
    for (const models::TranscriptWord& w : t->words) {
      if (!text.isEmpty()) text += QLatin1Char(' ');
      text += QString::fromStdString(w.text);
    }
    out.insert(QString::number(id.value), text);
  }
  return out;
}

// Adds a failed import to the error dialog: to the files it lists while it
// still shows them, else as a message of its own, which waits its turn while
// another one shows.
void show_import_failure(globals::EditorState& editor, std::vector<workers::FailedFile>& shown,
                         workers::post::ImportFailed failure) {
  const bool joins =
      !shown.empty() && editor.error_message() == q(workers::failed_files_message("import", shown));
  if (!joins) shown.clear();
  shown.push_back({std::move(failure.path), std::move(failure.reason)});
  const QString text = q(workers::failed_files_message("import", shown));
  if (joins) {
    editor.set_error_message(text);
  } else {
    editor.report({}, text);
  }
}

int next(int value) { return value < 2147483647 ? value + 1 : value; }

// The pieces a cut left of the selected clips (or the copies a duplicate or
// a paste placed, or the clip a drop made) become the selection; the clip
// pressed last stays the one the inspector shows when it is one of them,
// else the first does.
void select_pieces(globals::TimelineState& timeline, const workers::post::SelectPieces& pieces) {
  QStringList clips;
  for (const models::ClipId id : pieces.clips) clips.push_back(QString::number(id.value));
  const auto kept = std::max<qsizetype>(clips.indexOf(timeline.selected_clip()), 0);
  timeline.set_selected_clips(clips);
  timeline.set_selected_track(QString::number(pieces.tracks[static_cast<std::size_t>(kept)].value));
  timeline.set_selected_clip(clips[kept]);
}

// The frame as an image that shares the worker's pixel buffer: the buffer
// moves onto the heap, and when the image's last copy goes it goes back to
// the engine to draw a later frame in (or is freed when the frame has no
// place to go back to). A frame
// whose buffer does not hold width x height RGBA pixels (or that is too large
// for an image) gives a null image rather than a read past its end.
QImage frame_image(engine::PreviewFrame frame) {
  const std::uint64_t row = std::uint64_t{frame.width} * 4;
  if (frame.width == 0 || frame.height == 0 || row > 2147483647ULL ||
      frame.height > 2147483647U || frame.rgba.size() != row * frame.height) {
    tarvane::support::logger("tarvane_ui::preview_worker")
        ->error("preview frame dropped: {} bytes for {}x{} pixels", frame.rgba.size(), frame.width,
                frame.height);
    return {};
  }
  struct Shown {
    std::vector<std::uint8_t> pixels;
    std::shared_ptr<engine::PreviewBuffers> home;
  };
  auto* shown = new Shown{std::move(frame.rgba), std::move(frame.buffers)};
  return QImage(
      shown->pixels.data(), static_cast<int>(frame.width), static_cast<int>(frame.height),
      static_cast<qsizetype>(row), QImage::Format_RGBA8888,
      [](void* buffer) {
        auto* done = static_cast<Shown*>(buffer);
        if (done->home) done->home->give_back(std::move(done->pixels));
        delete done;
      },
      shown);
}

}  // namespace

std::expected<void, std::string> GlobalsPoster::post(workers::UiPost message) {
  auto task = [targets = targets_, message = std::move(message)]() mutable {
    std::visit(
        [&targets](auto& m) {
          using T = std::decay_t<decltype(m)>;
          auto* editor = targets->editor.upgrade();
          if constexpr (std::is_same_v<T, workers::post::PreviewFrame>) {
            (void)editor;
            auto* preview = targets->preview.upgrade();
            if (preview == nullptr) return;
            // A malformed frame leaves the previous one on screen.
            if (QImage image = frame_image(std::move(m.frame)); !image.isNull())
              preview->set_frame(image);
          } else if constexpr (std::is_same_v<T, workers::post::Projection>) {
            // The rows are built here, on the UI thread, from the worker's
            // copy; those of clips that did not change come from the last.
            // Rows the worker built come with the cache they were built with,
            // which the next projection builds on.
            if (editor != nullptr) {
              workers::ProjectionState state;
              if (m.built) {
                *targets->projection_cache = std::move(m.built->cache);
                state = std::move(m.built->state);
              } else {
                state = workers::build_projection(m.snapshot, *targets->projection_cache);
              }
              apply_projection(*editor, std::move(state), targets->thumbnails.get(),
                               targets->strips.upgrade());
            }
            if (auto* analysis = targets->analysis.upgrade(); analysis != nullptr && m.snapshot.project)
              analysis->set_transcripts(transcripts_of(*m.snapshot.project));
            if (auto* transcript = targets->transcript.upgrade();
                transcript != nullptr && m.snapshot.project) {
              if (transcript->shown()) {
                // The projection above has sorted the tracks that changed.
                transcript->set_played(targets->played_words->build(
                    m.snapshot.project,
                    [cache = targets->projection_cache.get()](const models::Track& track) {
                      return cache->sorted_clips(track);
                    }));
              } else {
                // Built when the panel is shown, on tracks it sorts itself:
                // the cache may be another projection's by then.
                transcript->set_played_source(
                    [project = m.snapshot.project, words = targets->played_words] {
                      return words->build(project);
                    });
              }
            }
          } else if constexpr (std::is_same_v<T, workers::post::RecentProjects>) {
            if (editor == nullptr) return;
            QVariantList rows;
            for (const auto& r : recent::to_ui_model(m.paths)) {
              rows.push_back(QVariantMap{{QStringLiteral("name"), q(r.name)},
                                         {QStringLiteral("path"), q(r.path)}});
            }
            editor->recent_projects()->assign(rows);
          } else if constexpr (std::is_same_v<T, workers::post::SaveFinished>) {
            if (editor != nullptr) emit editor->save_finished(m.ok);
          } else if constexpr (std::is_same_v<T, workers::post::SaveChangedOnDisk>) {
            if (editor != nullptr) emit editor->project_changed_on_disk(q(m.path.string()));
          } else if constexpr (std::is_same_v<T, workers::post::RestoreFinished>) {
            if (editor != nullptr) emit editor->restore_finished(q(m.slot.string()), m.held);
          } else if constexpr (std::is_same_v<T, workers::post::ExportState>) {
            if (auto* state = targets->export_state.upgrade()) apply_export(*state, m.update);
          } else if constexpr (std::is_same_v<T, workers::post::SessionError>) {
            if (editor != nullptr) editor->report({}, q(m.message));
          } else if constexpr (std::is_same_v<T, workers::post::SessionNotice>) {
            if (editor != nullptr) editor->report(q(m.title), q(m.message));
          } else if constexpr (std::is_same_v<T, workers::post::EditRefused>) {
            if (editor == nullptr) return;
            // An edit refused on purpose is no failure of the program.
            editor->report(QStringLiteral("Edit not possible"), q(m.message));
            editor->set_refused_edits(next(editor->refused_edits()));
          } else if constexpr (std::is_same_v<T, workers::post::AutosaveNotice>) {
            if (editor == nullptr) return;
            editor->set_autosave_notice(q(m.text));
            editor->set_autosave_failing(m.failing);
            editor->set_autosave_detail(q(m.detail));
          } else if constexpr (std::is_same_v<T, workers::post::ImportFailed>) {
            if (editor != nullptr) show_import_failure(*editor, *targets->failed_imports, std::move(m));
          } else if constexpr (std::is_same_v<T, workers::post::KeyframeCommitEpoch>) {
            if (editor != nullptr)
              editor->set_keyframe_commit_epoch(next(editor->keyframe_commit_epoch()));
          } else if constexpr (std::is_same_v<T, workers::post::MainTrackMagnet>) {
            if (auto* timeline = targets->timeline.upgrade()) timeline->set_magnet(m.enabled);
          } else if constexpr (std::is_same_v<T, workers::post::ClipsCopied>) {
            (void)editor;
            globals::put_copied_clips(m.document);
          } else if constexpr (std::is_same_v<T, workers::post::SelectPieces>) {
            if (auto* timeline = targets->timeline.upgrade()) select_pieces(*timeline, m);
          } else {
            static_assert(std::is_same_v<T, workers::post::SessionGeneration>);
            if (editor != nullptr) {
              editor->set_session_generation(
                  static_cast<int>(std::min<std::uint64_t>(m.session, 2147483647)));
            }
          }
        },
        message);
  };
  std::string refused = bridge_->post(std::move(task));
  if (!refused.empty()) return std::unexpected(std::move(refused));
  return {};
}

// ---------------------------------------------------------------------------
// PreviewWorker

PreviewWorker::PreviewWorker(CommandSenderPtr sender, std::jthread thread,
                             support::Receiver<workers::PreviewReady> ready)
    : sender_(std::move(sender)), thread_(std::move(thread)), ready_(std::move(ready)) {}

PreviewWorker::~PreviewWorker() { close(); }

void PreviewWorker::close() {
  sender_->close();
  if (thread_.joinable()) thread_.join();
}

std::expected<void, std::string> PreviewWorker::wait_ready() {
  if (readiness_) return *readiness_;
  const std::optional<workers::PreviewReady> ready = ready_.recv();
  if (!ready) {
    // The worker has logged why ("preview worker exited: ...").
    if (auto rt = runtime::get(); !rt) {
      readiness_ = std::unexpected(rt.error());
    } else {
      readiness_ = std::unexpected(std::string("receiving on an empty and disconnected channel"));
    }
    return *readiness_;
  }
  tarvane::support::logger("tarvane_ui")
      ->debug("preview worker spawned (empty session) duration_ticks={} tl_rate={}/{}",
              ready->duration_ticks, ready->tl_rate.num, ready->tl_rate.den);
  readiness_.emplace();
  return *readiness_;
}

std::expected<std::unique_ptr<PreviewWorker>, std::string> launch_preview_worker(
    engine::EngineConfig config, workers::WorkerContext ctx) {
  auto [tx, rx] = support::make_channel<workers::PreviewCommand>();
  auto [ready_tx, ready_rx] = support::make_channel<workers::PreviewReady>();
  auto thread = support::start_named_thread(
      "tarvane-preview", [config = std::move(config), rx = std::move(rx),
                          ready_tx = std::move(ready_tx), ctx = std::move(ctx)]() mutable {
        // Without the runtime the ready channel closes unanswered; wait_ready says why.
        if (auto rt = runtime::get())
          (*rt)->preview_main(std::move(config), std::move(rx), std::move(ready_tx), std::move(ctx));
      });
  if (!thread) return std::unexpected(thread.error());
  return std::make_unique<PreviewWorker>(std::make_shared<CommandSender>(std::move(tx)),
                                         std::move(*thread), std::move(ready_rx));
}

std::expected<std::unique_ptr<PreviewWorker>, std::string> spawn_preview_worker(
    engine::EngineConfig config, workers::WorkerContext ctx) {
  auto worker = launch_preview_worker(std::move(config), std::move(ctx));
  if (!worker) return worker;
  if (auto ready = (*worker)->wait_ready(); !ready) return std::unexpected(ready.error());
  return worker;
}

}  // namespace tarvane::shell
