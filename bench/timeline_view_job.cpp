// The timeline's cost with many clips, for bench/timeline_view.sh.
//
//   timeline_view_job project CLIPS PROJECT VIDEO AUDIO
//     writes a 30 fps project of CLIPS two-second clips laid end to end, half
//     of them cut from VIDEO on a video track, half from AUDIO on an audio
//     track (imported through the real engine, so the pool is as the editor
//     makes it);
//   timeline_view_job view PROJECT
//     starts the editor as the end-to-end suite does (the real window, its
//     workers and engine), opens PROJECT from the start screen with Open and
//     prints one line of figures:
//       open   from the Open call to the window's first frame swap that drew
//              the project's tracks;
//       memory the resident memory two seconds after that frame;
//       zoom   from one Ctrl+wheel notch on the lanes (out, then in, in turn)
//              to the frame swap that drew it, median of the notches;
//       scroll the same for one Shift+wheel notch (sideways, onwards);
//       rows   from the Open call to the track rows reaching the window's
//              models (what the worker costs: the file, the projection).
//     Frame times come from the scene graph: the swaps of the window's own
//     render loop, taken in its own event loop.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickWindow>
#include <QTimer>
#include <QWheelEvent>
#include <QtQml/QQmlExtensionPlugin>

#include "e2e/editor_driver.hpp"
#include "globals/globals.hpp"
#include "tarvane/engine/engine.hpp"
#include "tarvane/models/persist.hpp"
#include "process_memory.hpp"

using tarvane::bench::status_mib;
#include "tarvane/support/log.hpp"

Q_IMPORT_QML_PLUGIN(TarvanePlugin)
Q_IMPORT_QML_PLUGIN(Tarvane_GlobalsPlugin)

using namespace tarvane;

namespace {

constexpr std::int64_t kClipFrames = 60;
constexpr int kNotches = 8;

int write_project(std::size_t clips, const std::filesystem::path& out, const std::string& video,
                  const std::string& audio) {
  // The engine's frame cache goes to a folder of its own, not the current one.
  engine::EngineConfig config;
  config.cache_dir = std::filesystem::temp_directory_path() / ("tarvane-timeline-view-" + std::to_string(::getpid()));
  struct Remove {
    std::filesystem::path path;
    ~Remove() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } remove{config.cache_dir};
  auto made = engine::Engine::new_(config);
  if (!made) {
    std::fprintf(stderr, "engine: %s\n", made.error().message.c_str());
    return 1;
  }
  auto& e = **made;
  const models::Rational rate{30, 1};
  e.replace_project(models::Project::new_("many clips", rate));
  std::vector<models::MediaId> ids;
  for (const std::string& path : {video, audio}) {
    auto imported = e.apply(engine::act::Project{engine::act::Import{path}});
    if (!imported) {
      std::fprintf(stderr, "import %s: %s\n", path.c_str(), imported.error().message().c_str());
      return 1;
    }
    ids.push_back(imported->get_if<engine::Outcome::Imported>()->media);
  }
  models::Project p = e.project();
  const models::TrackId tracks[] = {p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "video")),
                                    p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "audio"))};
  std::mt19937 rng(38);
  for (std::size_t i = 0; i < clips; ++i) {
    const std::size_t which = i % 2;
    const models::MediaSource* m = p.media(ids[which]);
    const std::int64_t frames = models::rescale_ticks(m->duration.value, m->duration.rate, m->frame_rate);
    // The clip's length in the media's own units: a sound counts in milliseconds.
    const std::int64_t length = models::rescale_ticks(kClipFrames, rate, m->frame_rate);
    std::uniform_int_distribution<std::int64_t> first(0, std::max<std::int64_t>(frames - length, 0));
    const models::TimeRange source{{first(rng), m->frame_rate}, {length, m->frame_rate}};
    const auto start = static_cast<std::int64_t>(i / 2) * kClipFrames;
    if (auto added = p.add_clip(tracks[which], ids[which], source, {start, rate}); !added) {
      std::fprintf(stderr, "clip %zu: %s\n", i, added.error().message().c_str());
      return 1;
    }
  }
  if (auto saved = models::persist::write_project(p, out); !saved) {
    std::fprintf(stderr, "save: %s\n", saved.error().message.c_str());
    return 1;
  }
  return 0;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Milliseconds from `act` to the window's next frame swap (-1 when none
// comes within a minute), run in the window's own event loop.
double to_next_swap(QQuickWindow* window, const std::function<void()>& act) {
  QEventLoop loop;
  QElapsedTimer clock;
  double ms = -1;
  const auto swapped = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
    ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    loop.quit();
  });
  QTimer::singleShot(std::chrono::minutes(1), &loop, &QEventLoop::quit);
  clock.start();
  act();
  if (ms < 0) loop.exec();
  QObject::disconnect(swapped);
  return ms;
}

void wheel(QQuickWindow* window, QPointF at, QPoint angle, Qt::KeyboardModifiers modifiers) {
  QWheelEvent event(at, window->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
                    false);
  QCoreApplication::sendEvent(window, &event);
}

int view(const std::filesystem::path& project_file) {
  e2e::TempHome home("timeline-view");
  e2e::Editor editor;
  if (!editor.started()) return 1;
  QQuickWindow* window = editor.window();
  if (!editor.wait_for(QStringLiteral("AppState.show_home"))) {
    std::fprintf(stderr, "no start screen\n");
    return 1;
  }
  editor.settle();

  // Whether the frame being synchronised shows the project's tracks, and the
  // time of the swap that ends the first such frame.
  globals::Globals& g = editor.g();
  bool drawing_project = false;
  double open_ms = -1;
  QElapsedTimer clock;
  QEventLoop opened;
  QObject::connect(window, &QQuickWindow::beforeSynchronizing, &opened, [&] {
    drawing_project = !g.app_state->show_home() && g.editor_state->project_models().tracks()->count() > 0;
  }, Qt::DirectConnection);
  QObject::connect(window, &QQuickWindow::frameSwapped, &opened, [&] {
    if (drawing_project && open_ms < 0) {
      open_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      QMetaObject::invokeMethod(&opened, &QEventLoop::quit, Qt::QueuedConnection);
    }
  }, Qt::DirectConnection);
  // When the track rows reach the user interface: what comes before is the
  // worker's (reading the file, the projection), what comes after the window's.
  double rows_ms = -1;
  QObject::connect(g.editor_state->project_models().tracks(), &QAbstractItemModel::rowsAboutToBeInserted, &opened,
                   [&] {
                     if (rows_ms < 0) rows_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
                   });
  QTimer::singleShot(std::chrono::minutes(5), &opened, &QEventLoop::quit);
  editor.file_answers.push_back(QString::fromStdString(project_file.string()));
  clock.start();
  (void)editor.eval(QStringLiteral("EditorState.open_project()"));
  if (open_ms < 0) opened.exec();
  QObject::disconnect(window, nullptr, &opened, nullptr);
  QObject::disconnect(g.editor_state->project_models().tracks(), nullptr, &opened, nullptr);
  if (open_ms < 0) {
    std::fprintf(stderr, "the project was not drawn\n");
    return 1;
  }
  const int clips = editor.eval(QStringLiteral(
      "(function() { let n = 0; const t = EditorState.project.timeline.tracks;"
      " for (let i = 0; i < t.count; ++i) n += t.get(i).clips.count; return n })()")).toInt();
  (void)e2e::wait_until([] { return false; }, std::chrono::seconds(2));
  const double memory = status_mib("VmRSS:");

  QQuickItem* lanes = editor.item(QStringLiteral("lanes_area"));
  if (lanes == nullptr) {
    std::fprintf(stderr, "no lanes\n");
    return 1;
  }
  const QPointF at = lanes->mapToScene(QPointF(lanes->width() / 3, 80));
  std::vector<double> zooms;
  std::vector<double> scrolls;
  for (int i = 0; i < kNotches; ++i) {
    // Out, then back in: the same two scales in turn.
    const int dy = i % 2 == 0 ? -120 : 120;
    zooms.push_back(to_next_swap(window, [&] { wheel(window, at, QPoint(0, dy), Qt::ControlModifier); }));
  }
  for (int i = 0; i < kNotches; ++i)
    scrolls.push_back(to_next_swap(window, [&] { wheel(window, at, QPoint(0, -120), Qt::ShiftModifier); }));
  const bool all_drawn = std::none_of(zooms.begin(), zooms.end(), [](double v) { return v < 0; }) &&
                         std::none_of(scrolls.begin(), scrolls.end(), [](double v) { return v < 0; });
  std::printf("%d clips: open %.0f ms, memory %.0f MiB, zoom notch %.1f ms, scroll notch %.1f ms, rows in the window "
              "after %.0f ms%s\n",
              clips, open_ms, memory, median(zooms), median(scrolls), rows_ms, all_drawn ? "" : " (a notch drew no frame)");
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!((mode == "project" && argc == 6) || (mode == "view" && argc == 3))) {
    std::fprintf(stderr,
                 "usage: timeline_view_job project CLIPS PROJECT VIDEO AUDIO\n"
                 "       timeline_view_job view PROJECT\n");
    return 2;
  }
  if (mode == "project")
    return write_project(static_cast<std::size_t>(std::stoul(argv[2])), argv[3], argv[4], argv[5]);
  support::init_logging();
  QApplication app(argc, argv);
  return view(std::filesystem::absolute(argv[2]));
}
