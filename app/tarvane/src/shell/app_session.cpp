// AppSession: one running editor's globals, window, workers, assistant and handlers.

#include "shell/app_session.hpp"

#include <fontconfig/fontconfig.h>

#include <QCloseEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlError>
#include <QQuickItem>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "dialog_kit/editor_look.hpp"
#include "globals/weak_global.hpp"
#include "runtime/runtime.hpp"
#include "shell/analysis_link.hpp"
#include "shell/app.hpp"
#include "shell/assistant_handlers.hpp"
#include "shell/build_while_reading.hpp"
#include "shell/dialogs.hpp"
#include "shell/image_provider.hpp"
#include "shell/media_link.hpp"
#include "shell/opened_picture_hold.hpp"
#include "shell/preview_link.hpp"
#include "shell/recent.hpp"
#include "shell/recovered_work.hpp"
#include "shell/text_styles.hpp"
#include "shell/ui_bridge.hpp"
#include "shell/unreleased_gesture.hpp"
#include "shell/window_focus.hpp"
#include "shell/window_renderer.hpp"
#include "tarvane/cache/cache_paths.hpp"
#include "tarvane/support/log.hpp"
#include "tarvane/support/named_thread.hpp"
#include "tarvane/support/temporary_files.hpp"
#include "workers/assistant_bridge.hpp"
#include "workers/autosave.hpp"
#include "workers/export_job.hpp"

namespace tarvane::shell {

// Answers the window system's close request with the close routine and
// keeps the window shown; the routine decides when the loop ends.
class CloseFilter final : public QObject {
 public:
  explicit CloseFilter(std::function<void()> on_close) : on_close_(std::move(on_close)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Close) return QObject::eventFilter(watched, event);
    event->ignore();
    on_close_();
    return true;
  }

 private:
  std::function<void()> on_close_;
};

namespace {

constexpr std::chrono::seconds kAutosaveInterval{30};
constexpr std::chrono::milliseconds kRecoveryOfferDelay{300};
// How often the worker looks again at the pool's files: a file put back or
// replaced on disk is followed soon after, for a file look-up each.
constexpr std::chrono::seconds kMissingMediaInterval{2};
// How long show() waits for the window's first frame before it waits for the
// preview engine anyway (a window that draws nothing, e.g. one never exposed).
constexpr std::chrono::seconds kFirstFrameWait{2};

std::vector<std::string> system_font_families() {
  std::vector<std::string> names;
  if (FcInit() == FcFalse) return names;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch) {
        names.emplace_back(reinterpret_cast<const char*>(family));
      }
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Lists the fonts off the UI thread, once the window has drawn (the listing
// would take the processor from the first frame), and hands them to the text
// inspector. The listing is one call that cannot be interrupted; it ends on
// its own and is joined at shutdown. Without the thread the font list stays
// empty.
std::jthread spawn_font_warmup(UiBridgePtr bridge,
                               globals::WeakGlobal<globals::InspectorState> inspector) {
  auto thread = support::start_named_thread("tarvane-fonts", [bridge, inspector] {
    runtime::wait_released();
    std::vector<std::string> names = system_font_families();
    (void)bridge->post([inspector, names = std::move(names)] {
      auto* state = inspector.upgrade();
      if (state == nullptr) return;
      QStringList families;
      for (const auto& n : names) families << QString::fromStdString(n);
      state->set_font_families(families);
    });
  });
  if (!thread) {
    tarvane::support::logger("tarvane_ui")->error("font list not started: {}", thread.error());
    return {};
  }
  return std::move(*thread);
}

void offer_recovery(dialogs::RestoreCopy restore, UiBridge& bridge,
                    const std::vector<workers::autosave::Candidate>& left) {
  const std::string refused = bridge.post([restore = std::move(restore), candidates = left] {
    dialogs::recovery_dialog(restore, candidates);
  });
  if (!refused.empty()) {
    tarvane::support::logger("tarvane_ui")->error("failed to offer autosave recovery: {}", refused);
  }
}

// A preview worker hook from the runtime, made when the worker first calls
// it: the worker runs in the runtime, so the runtime is there by then.
template <class Hook>
Hook made_on_first_use(Hook (*runtime::Runtime::*make)()) {
  return [made = std::make_shared<Hook>(), make](auto&&... args) {
    if (!*made) *made = ((*runtime::get())->*make)();
    return (*made)(std::forward<decltype(args)>(args)...);
  };
}

// Starts the preview worker, which builds its engine with an empty session
// on its own thread; its error (PreviewWorker::wait_ready, after the window's
// first frame) ends start-up. A cache that cannot be opened at all is the
// engine's warning, not a failure.
std::expected<std::unique_ptr<PreviewWorker>, std::string> launch_preview_worker(
    const UiBridgePtr& bridge, globals::Globals& g, const MediaLink& media, const AnalysisLink& analysis) {
  engine::EngineConfig config;
  config.cache_dir = cache::default_cache_dir();
  workers::WorkerContext ctx;
  ctx.sink.poster = std::make_shared<GlobalsPoster>(bridge, g, media.thumbnail_requests());
  ctx.sink.push_recent = [](const std::filesystem::path& project) {
    return recent::push(recent::file_path(), project);
  };
  ctx.hooks.start_export = made_on_first_use(&runtime::Runtime::make_start_export);
  media.connect_worker(ctx);
  analysis.connect_worker(ctx);
  ctx.hooks.apply_agent_plan = made_on_first_use(&runtime::Runtime::make_apply_agent_plan);
  return shell::launch_preview_worker(std::move(config), std::move(ctx));
}

std::vector<recent::RecentProject> load_recent_projects(globals::EditorState& editor) {
  std::vector<recent::RecentProject> projects = recent::to_ui_model(recent::load(recent::file_path()));
  QVariantList rows;
  for (const auto& r : projects) {
    rows.push_back(QVariantMap{{QStringLiteral("name"), QString::fromStdString(r.name)},
                               {QStringLiteral("path"), QString::fromStdString(r.path)}});
  }
  editor.recent_projects()->assign(rows);
  return projects;
}

}  // namespace

std::expected<std::unique_ptr<AppSession>, std::string> AppSession::start(
    QGuiApplication& app, std::jthread font_configuration, std::jthread qml_types) {
  auto log = tarvane::support::logger("tarvane_ui");
  std::unique_ptr<AppSession> s(new AppSession());
  globals::Globals& g = s->globals_;
  // The system's fonts are listed once for the whole program, on first use:
  // the start screen's first text would wait for the listing on this thread.
  // Listed beside the loading of the window's QML, it is ready by then. The
  // configuration read ahead is waited for: the listing would read it again.
  if (auto listing = support::start_named_thread(
          "tarvane-font-db", [configuration = std::move(font_configuration)]() mutable {
            if (configuration.joinable()) configuration.join();
            (void)QFontDatabase::families();
          })) {
    s->font_database_ = std::move(*listing);
  }
  // The editor is dark on every desktop: the toolkit's controls are too, and
  // the shared widgets read the dark scheme from the same palette.
  QGuiApplication::setPalette(dialog_kit::editor_palette());
  g.style_palette->follow_platform();
  globals::register_for_qml(g);
  const bool software_renderer = choose_window_renderer();

  // A plain engine, not the application engine: that one adds a file
  // selector when it first loads, which then looks up every URL the window's
  // QML loads (no file of the editor has variants by platform or locale),
  // on the loading thread before the first frame among them. What else it
  // adds the editor wants is done here: the toolkit's translations, and the
  // window's incubation controller below.
  s->engine_ = std::make_unique<QQmlEngine>();
  QQmlEngine& engine = *s->engine_;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  dialog_kit::install_toolkit_translations(engine);
  install_image_provider(engine);
  QStringList qml_errors;
  const auto warnings = QObject::connect(&engine, &QQmlEngine::warnings, &engine,
                                         [&qml_errors](const QList<QQmlError>& list) {
                                           for (const auto& w : list) qml_errors << w.toString();
                                         });
  const QUrl main_window(QStringLiteral("qrc:/qt/qml/Tarvane/qml/Window/MainWindow.qml"));
  {
    // The window's QML starts compiling on the engine's loading thread, and
    // the component below waits for the same compiled file. Meanwhile this
    // thread makes the start screen's font engines and reads the recent
    // projects, so the start screen is built as it first shows, then lays
    // out and draws its texts (GlyphWarmUp) while the compiling goes on,
    // which the creation and the first frame would do otherwise. The loading
    // thread asks this one to set up each module it imports and waits for
    // the answer, the first time soon after it starts: its requests are
    // handled between two faces and between two texts.
    // The modules registered ahead are there before any file imports them.
    if (qml_types.joinable()) qml_types.join();
    const QQmlComponent compiling(&engine, main_window, QQmlComponent::Asynchronous);
    for (const TextStyle& style : kStartScreenTextStyles) {
      make_font_engines(std::span(&style, 1));
      QCoreApplication::sendPostedEvents(nullptr, QEvent::User);
    }
    make_font_engines(std::span(&kNarrowSmallTextFace, 1));
    GlyphWarmUp glyphs(kStartScreenTextStyles, QGuiApplication::primaryScreen()->devicePixelRatio(),
                       software_renderer);
    for (const auto& project : load_recent_projects(*g.editor_state)) {
      glyphs.add(kRecentNameStyle, QString::fromStdString(project.name));
      glyphs.add(kRecentPathStyle, QString::fromStdString(project.path));
    }
    while (compiling.isLoading() && glyphs.step()) QCoreApplication::sendPostedEvents(nullptr, QEvent::User);
    QQmlComponent window_component(&engine, main_window);
    s->window_object_.reset(window_component.create());
    for (const auto& error : window_component.errors()) qml_errors << error.toString();
  }
  QObject::disconnect(warnings);
  s->window_ = qobject_cast<QQuickWindow*>(s->window_object_.get());
  if (s->window_ == nullptr) {
    return std::unexpected(qml_errors.isEmpty() ? std::string("the main window could not be created")
                                                : qml_errors.join(u'\n').toStdString());
  }
  // Objects the window's layers build in steps (the editor prepared behind
  // the start screen) are built between its frames.
  engine.setIncubationController(s->window_->incubationController());
  log->info("main window created");
  QQuickWindow* window = s->window_;
  s->build_while_reading_ = std::make_unique<BuildWhileReading>(engine, *window, *g.app_state);
  QObject::connect(window, SIGNAL(project_asked()), s->build_while_reading_.get(), SLOT(begin()));
  s->opened_picture_hold_ =
      std::make_unique<OpenedPictureHold>(*window, *g.app_state, *g.preview_state);
  QObject::connect(window, SIGNAL(project_asked()), s->opened_picture_hold_.get(), SLOT(begin()));

  g.app_state->set_menu_bar_enabled(false);
  g.app_state->set_frameless(false);
  // The icon is decoded once the window has drawn its first frame, which it
  // would otherwise delay; the window system shows it a moment later. The
  // window is given it itself: a window already shown keeps the icon it was
  // created with when only the application's changes. Queued: the frame may
  // be swapped on the render thread.
  QObject::connect(
      window, &QQuickWindow::frameSwapped, window,
      [window] {
        const QIcon icon = dialog_kit::window_icon();
        QGuiApplication::setWindowIcon(icon);
        window->setIcon(icon);
      },
      static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));

  // The editor's layer is prepared once the start screen has drawn: compiled
  // on the QML engine's loading thread, then built hidden behind the start
  // screen in small steps between the window's events (see MainWindow's
  // prepare_editor_layer), so the first frame and the start screen's input
  // do not wait for it, and the first project opened shows it instead of
  // building it, which costs a first build about twice what later ones do.
  QObject::connect(
      window, &QQuickWindow::frameSwapped, window,
      [session = s.get()] { session->prepare_editor_layer(); },
      static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
  // The dialog program starts a moment after the window is on screen, when
  // the start's own work is done, so that the first dialog opens at once.
  QObject::connect(
      window, &QQuickWindow::frameSwapped, window,
      [window] {
        QTimer::singleShot(std::chrono::seconds(1), window, [] { dialogs::prepare_dialog_host(); });
      },
      static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));

  // The editor's own title bar is the window's caption. This platform has
  // no frame that keeps its edges without a caption, so the window has no
  // frame at all (MainWindow's flags): the title bar moves it and its own
  // edges resize it. AppState.frameless keeps its value for what reads it.
  install_window_chrome(*g.window_chrome, window);

  s->bridge_ = std::make_shared<UiBridge>();
  const UiBridgePtr& bridge = s->bridge_;
  bridge->open(&app);

  // The thumbnail and strip workers and the audio output come before the
  // preview worker that feeds them. Their threads start now but run the
  // runtime's bodies only once the window has drawn its first frame (see
  // show): the runtime loads then, and the preview worker builds its engine
  // (the GPU device and the compositor's pipelines) on its own thread;
  // commands sent before it is ready wait in its channel.
  auto media = MediaLink::start(bridge, g, [] { return runtime::audio_facility(); });
  if (!media) return std::unexpected(media.error());
  s->media_ = std::move(*media);
  s->analysis_ = std::make_unique<AnalysisLink>();
  auto preview_worker = launch_preview_worker(bridge, g, *s->media_, *s->analysis_);
  if (!preview_worker) return std::unexpected(preview_worker.error());
  s->preview_worker_ = std::move(*preview_worker);
  // The preview worker is reached through this sender; what is sent before
  // its engine is ready waits in its channel.
  s->sender_ = s->preview_worker_->sender();
  const CommandSenderPtr sender = s->sender_;
  workers::autosave::claim_unsaved_slot(workers::autosave::dir());
  // What killed autosaves were writing would otherwise stay for ever.
  (void)support::remove_stale_temporaries(workers::autosave::dir());
  // And what killed exports were writing beside their destination.
  (void)support::remove_abandoned_temporaries(workers::export_notes_dir());
  // Only what earlier sessions left is recovery: the scan runs before this
  // session can write a slot of its own, though the question comes later.
  const std::vector<workers::autosave::Candidate> left_slots =
      workers::autosave::choose_slots(workers::autosave::dir());

  // The assistant reaches the live project only through the preview worker.
  auto assistant = start_assistant(bridge, g, sender, {}, s->analysis_->queue());
  if (!assistant) return std::unexpected(assistant.error());
  s->assistant_ = std::move(*assistant);

  // The analysis thread hands its results to the preview worker.
  if (auto started = s->analysis_->start(bridge, g, sender); !started) return std::unexpected(started.error());
  install_handlers(g, sender, s->media_->clock_seek());
  // The playhead leads the sound by the time the window takes to show its pictures.
  s->present_delay_ = std::make_unique<PresentDelay>(s->window_, *g.timeline_state, *g.preview_state);
  s->media_->install_handlers(
      g, [delay = s->present_delay_->meter().shared()] { return delay->load(std::memory_order_relaxed); });

  // Close: the title bar's button and the window system's request behave the same.
  QPointer<globals::AppState> weak_app(g.app_state.get());
  QPointer<globals::EditorState> weak_editor(g.editor_state.get());
  QPointer<globals::ExportState> weak_export(g.export_state.get());
  const auto close = [weak_app, weak_editor, weak_export, sender] {
    if (weak_app && weak_editor && weak_export)
      request_close(*weak_app, *weak_editor, *weak_export, sender);
  };
  g.window_chrome->on_close_window(close);
  s->close_filter_ = std::make_unique<CloseFilter>(close);
  window->installEventFilter(s->close_filter_.get());
  s->text_field_release_ = std::make_unique<TextFieldRelease>(window);
  window->installEventFilter(s->text_field_release_.get());
  s->unreleased_gesture_end_ =
      std::make_unique<UnreleasedGestureEnd>(window, g.editor_commands.get());
  window->installEventFilter(s->unreleased_gesture_end_.get());
  dialogs::set_owner_window(window);
  dialogs::set_error_dialog_editor(g.editor_state.get());

  s->autosave_timer_ = std::make_unique<QTimer>();
  s->autosave_timer_->setInterval(kAutosaveInterval);
  QObject::connect(s->autosave_timer_.get(), &QTimer::timeout, s->autosave_timer_.get(),
                   [sender] { sender->send(workers::cmd::Autosave{}); });
  s->autosave_timer_->start();
  s->missing_media_timer_ = std::make_unique<QTimer>();
  s->missing_media_timer_->setInterval(kMissingMediaInterval);
  QObject::connect(s->missing_media_timer_.get(), &QTimer::timeout, s->missing_media_timer_.get(),
                   [sender] { sender->send(workers::cmd::CheckMediaFiles{}); });
  s->missing_media_timer_->start();
  // Offered once the window is up; not after the session has gone.
  if (!left_slots.empty()) {
    QTimer::singleShot(kRecoveryOfferDelay, s->autosave_timer_.get(),
                       [restore = restore_recovered(globals::as_weak(g.editor_state.get()),
                                                    globals::as_weak(g.export_state.get()), sender,
                                                    HeldProject::kAsk),
                        bridge, left = left_slots] { offer_recovery(restore, *bridge, left); });
  }

  fill_catalogues(*g.effects_state);
  s->font_warmup_ = spawn_font_warmup(bridge, globals::as_weak(g.inspector_state.get()));
  return s;
}

void AppSession::prepare_editor_layer() {
  if (editor_layer_) return;
  globals::AppState* app_state = globals_.app_state.get();
  // Only the editor behind the session's first start screen is prepared:
  // once shown (a project opened before it was ready included), the editors
  // after it are built when shown.
  if (!app_state->show_home()) return;
  QObject::connect(
      app_state, &globals::AppState::show_homeChanged, window_,
      [this, app_state] {
        if (!app_state->show_home()) window_->setProperty("prepare_editor_layer", false);
      },
      Qt::SingleShotConnection);
  editor_layer_ = std::make_unique<QQmlComponent>(
      engine_.get(), QUrl(QStringLiteral("qrc:/qt/qml/Tarvane/qml/Window/EditorLayer.qml")),
      QQmlComponent::Asynchronous);
  QQmlComponent* component = editor_layer_.get();
  const auto compiled = [this, component, app_state] {
    if (component->isError()) {
      tarvane::support::logger("tarvane_ui")
          ->warn("editor layer not prepared: {}", component->errorString().trimmed().toStdString());
    } else if (component->isReady() && app_state->show_home()) {
      window_->setProperty("prepare_editor_layer", true);
    }
  };
  if (component->isLoading()) {
    QObject::connect(component, &QQmlComponent::statusChanged, component, compiled);
  } else {
    compiled();
  }
}

bool AppSession::editor_layer_prepared() const {
  if (window_ == nullptr) return false;
  const std::function<QQuickItem*(QQuickItem*)> find = [&find](QQuickItem* at) -> QQuickItem* {
    if (at->objectName() == QStringLiteral("EditorLayer")) return at;
    for (QQuickItem* child : at->childItems()) {
      if (QQuickItem* found = find(child)) return found;
    }
    return nullptr;
  };
  QQuickItem* slot = find(window_->contentItem());
  return slot != nullptr && slot->property("item").value<QObject*>() != nullptr;
}

void AppSession::show(std::function<void(const std::expected<void, std::string>&)> engine_ready) {
  auto answered = std::make_shared<bool>(false);
  auto wait = [this, answered, engine_ready = std::move(engine_ready)] {
    if (*answered) return;
    *answered = true;
    runtime::release();
    engine_ready(preview_worker_->wait_ready());
  };
  // Queued: the frame may be swapped on the render thread, and the wait
  // comes after the frame reached the screen.
  QObject::connect(
      window_, &QQuickWindow::frameSwapped, window_,
      [wait] {
        tarvane::support::logger("tarvane_ui")->info("window drawn");
        wait();
      },
      static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
  QTimer::singleShot(kFirstFrameWait, window_, wait);
  window_->show();
}

void AppSession::shut_down() {
  if (shut_down_) return;
  shut_down_ = true;
  auto log = tarvane::support::logger("tarvane_ui");
  // Workers still waiting for the runtime go on to see their channels closed.
  runtime::release();
  if (bridge_) bridge_->close();
  if (window_ != nullptr) window_->hide();
  // Stops a running prompt; a plan being replayed still gets its answer.
  if (assistant_) assistant_->close();
  // A save or autosave asked for by the close must reach the disk before
  // the process goes.
  if (sender_ && !wait_until_handled(*sender_, kCloseWriteWait)) {
    log->warn("preview worker still writing after {} s; exiting anyway", kCloseWriteWait.count());
  }
  if (autosave_timer_) autosave_timer_->stop();
  if (missing_media_timer_) missing_media_timer_->stop();
  // Ends the worker once it has handled what is queued; handlers that still
  // hold the sender are refused from here on.
  // A running analysis is stopped: what it would have learnt is asked for again.
  if (analysis_) analysis_->close();
  if (preview_worker_) preview_worker_->close();
  if (media_) media_->close();
  if (font_warmup_.joinable()) font_warmup_.join();
  if (font_database_.joinable()) font_database_.join();
}

AppSession::~AppSession() { shut_down(); }

}  // namespace tarvane::shell
