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
//     prints one line of figures, "name=value" each:
//       open      from the Open call to the window's first frame swap that
//                 drew the project's tracks;
//       memory    the resident memory two seconds after that frame;
//       rows      from the Open call to the track rows reaching the window's
//                 models (what the worker costs: the file, the projection);
//       zoom      from one Ctrl+wheel notch on the lanes (out, then in, in
//                 turn, a tenth of a second apart) to the frame swap that
//                 drew it, median of the notches;
//       scroll    the same for one Shift+wheel notch (sideways, onwards);
//     then, from the default zoom, a click on Fit, on "+" and on "−" (back to
//     the widest zoom) and one Shift+wheel notch there, several times over:
//       fit, plus from the click's release to the frame swap that drew it,
//                 medians;
//       wide_scroll the notch at the widest zoom, the same way ("-" when the
//                 timeline fits the view there and nothing scrolls);
//       far_memory the resident memory two seconds after those steps;
//       stall     the longest time the window's thread did not get to its
//                 event loop during all the steps after the open (a timer
//                 on that thread asks every few milliseconds; a click made
//                 then would have waited as long);
//       open_stall the same from the Open call to the open's memory figure.
//     Frame times come from the scene graph: the swaps of the window's own
//     render loop, taken in its own event loop.

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "e2e/editor_driver.hpp"
#include "globals/globals.hpp"
#include "process_memory.hpp"
#include "stall_probe.hpp"
#include "tarvane/engine/engine.hpp"
#include "tarvane/models/persist.hpp"

using tarvane::bench::StallProbe;
using tarvane::bench::status_mib;
#include "tarvane/support/log.hpp"

using namespace tarvane;

namespace {

constexpr std::int64_t kClipFrames = 60;
const int kNotches = qEnvironmentVariableIsSet("TIMELINE_VIEW_NOTCHES")
                         ? qEnvironmentVariableIntValue("TIMELINE_VIEW_NOTCHES")
                         : 8;
constexpr int kFarRounds = 4;
constexpr auto kBetweenNotches = std::chrono::milliseconds(100);

int write_project(std::size_t clips, const std::filesystem::path& out, const std::string& video,
                  const std::string& audio) {
  // The engine's frame cache goes to a folder of its own, not the current one.
  engine::EngineConfig config;
  config.cache_dir = std::filesystem::temp_directory_path() /
                     ("tarvane-timeline-view-" + std::to_string(::getpid()));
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
  const models::TrackId tracks[] = {
      p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "video")),
      p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "audio"))};
  std::mt19937 rng(38);
  for (std::size_t i = 0; i < clips; ++i) {
    const std::size_t which = i % 2;
    const models::MediaSource* m = p.media(ids[which]);
    const std::int64_t frames =
        models::rescale_ticks(m->duration.value, m->duration.rate, m->frame_rate);
    // The clip's length in the media's own units: a sound counts in milliseconds.
    const std::int64_t length = models::rescale_ticks(kClipFrames, rate, m->frame_rate);
    std::uniform_int_distribution<std::int64_t> first(0,
                                                      std::max<std::int64_t>(frames - length, 0));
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
// comes within a minute, or at once when `changed` says that `act` changed
// nothing), run in the window's own event loop.
double to_next_swap(
    QQuickWindow* window, const std::function<void()>& act,
    const std::function<bool()>& changed = [] { return true; }) {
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
  if (ms < 0 && changed()) loop.exec();
  QObject::disconnect(swapped);
  return ms;
}

// A left click on the item's centre, as the window gets it from the system.
void click(QQuickWindow* window, QQuickItem* item) {
  const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at.toPoint());
}

// Spins the event loop for a while (what the user does between two steps).
// The objects a step let go of are deleted here, as the application's own
// event loop deletes them right after the step: the job runs no such loop,
// and they would otherwise wait for the next step's nested one and count
// there.
void pause(std::chrono::milliseconds time) {
  (void)e2e::wait_until(
      [] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return false;
      },
      time);
}

std::string figure(double v) {
  if (v < 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

void wheel(QQuickWindow* window, QPointF at, QPoint angle, Qt::KeyboardModifiers modifiers) {
  QWheelEvent event(at, window->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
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
  QObject::connect(
      window, &QQuickWindow::beforeSynchronizing, &opened,
      [&] {
        drawing_project =
            !g.app_state->show_home() && g.editor_state->project_models().tracks()->count() > 0;
      },
      Qt::DirectConnection);
  QObject::connect(
      window, &QQuickWindow::frameSwapped, &opened,
      [&] {
        if (drawing_project && open_ms < 0) {
          open_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
          QMetaObject::invokeMethod(&opened, &QEventLoop::quit, Qt::QueuedConnection);
        }
      },
      Qt::DirectConnection);
  // When the track rows reach the user interface: what comes before is the
  // worker's (reading the file, the projection), what comes after the window's.
  double rows_ms = -1;
  QObject::connect(g.editor_state->project_models().tracks(),
                   &QAbstractItemModel::rowsAboutToBeInserted, &opened, [&] {
                     if (rows_ms < 0) rows_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
                   });
  QTimer::singleShot(std::chrono::minutes(5), &opened, &QEventLoop::quit);
  editor.file_answers.push_back(QString::fromStdString(project_file.string()));
  StallProbe probe(qEnvironmentVariableIsSet("TIMELINE_VIEW_GAPS"));
  probe.restart();
  clock.start();
  (void)editor.eval(QStringLiteral("EditorState.open_project()"));
  if (open_ms < 0) opened.exec();
  QObject::disconnect(window, nullptr, &opened, nullptr);
  QObject::disconnect(g.editor_state->project_models().tracks(), nullptr, &opened, nullptr);
  if (open_ms < 0) {
    std::fprintf(stderr, "the project was not drawn\n");
    return 1;
  }
  pause(std::chrono::seconds(2));
  const double memory = status_mib("VmRSS:");
  const double open_stall = probe.longest_ms();
  const int clips =
      editor
          .eval(QStringLiteral(
              "(function() { let n = 0; const t = EditorState.project.timeline.tracks;"
              " for (let i = 0; i < t.count; ++i) n += t.get(i).clips.count; return n })()"))
          .toInt();

  QQuickItem* lanes = editor.item(QStringLiteral("lanes_area"));
  if (lanes == nullptr) {
    std::fprintf(stderr, "no lanes\n");
    return 1;
  }
  QQuickItem* fit_button = editor.item(QStringLiteral("fit_button"));
  QQuickItem* zoom_in = editor.item(QStringLiteral("zoom_in_button"));
  QQuickItem* zoom_out = editor.item(QStringLiteral("zoom_out_button"));
  if (fit_button == nullptr || zoom_in == nullptr || zoom_out == nullptr) {
    std::fprintf(stderr, "no zoom buttons\n");
    return 1;
  }
  const QPointF at = lanes->mapToScene(QPointF(lanes->width() / 3, 80));
  editor.settle();
  QElapsedTimer frame_clock;
  frame_clock.start();
  qint64 sync_start = 0;
  qint64 render_start = 0;
  if (qEnvironmentVariableIsSet("TIMELINE_VIEW_GAPS")) {
    QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window,
        [&] { sync_start = frame_clock.nsecsElapsed(); }, Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::beforeRendering, window,
        [&] { render_start = frame_clock.nsecsElapsed(); }, Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
          const qint64 now = frame_clock.nsecsElapsed();
          if (now - sync_start > 20'000'000)
            std::fprintf(stderr, "frame sync %lld render %lld ms\n",
                         (render_start - sync_start) / 1'000'000, (now - render_start) / 1'000'000);
        },
        Qt::DirectConnection);
  }
  probe.restart();
  std::vector<double> zooms;
  std::vector<double> scrolls;
  probe.step("zoom");
  for (int i = 0; i < kNotches; ++i) {
    // Out, then back in: the same two scales in turn.
    const int dy = i % 2 == 0 ? -120 : 120;
    zooms.push_back(
        to_next_swap(window, [&] { wheel(window, at, QPoint(0, dy), Qt::ControlModifier); }));
    // The pause between two notches of a quick hand.
    pause(kBetweenNotches);
  }
  probe.step("scroll");
  for (int i = 0; i < kNotches; ++i) {
    scrolls.push_back(
        to_next_swap(window, [&] { wheel(window, at, QPoint(0, -120), Qt::ShiftModifier); }));
    pause(kBetweenNotches);
  }
  bool all_drawn = std::none_of(zooms.begin(), zooms.end(), [](double v) { return v < 0; }) &&
                   std::none_of(scrolls.begin(), scrolls.end(), [](double v) { return v < 0; });

  // From the default zoom to Fit, one "+" and one "−" back, and a scroll
  // notch there, with a pause between the steps as a person makes.
  const auto scroll_x = [&] { return g.timeline_interaction->scroll_x(); };
  std::vector<double> fits;
  std::vector<double> pluses;
  std::vector<double> wide_scrolls;
  for (int i = 0; i < kFarRounds; ++i) {
    probe.step("default_zoom");
    (void)editor.eval(
        QStringLiteral("EditorCommands.zoom_to(3); TimelineInteraction.scroll_x = 0"));
    pause(std::chrono::milliseconds(300));
    probe.step("fit");
    fits.push_back(to_next_swap(window, [&] { click(window, fit_button); }));
    pause(std::chrono::milliseconds(300));
    probe.step("plus");
    pluses.push_back(to_next_swap(window, [&] { click(window, zoom_in); }));
    pause(std::chrono::milliseconds(300));
    probe.step("minus");
    const double zoom_before = g.timeline_state->zoom();
    all_drawn = to_next_swap(window, [&] { click(window, zoom_out); }) >= 0 && all_drawn;
    if (qEnvironmentVariableIsSet("TIMELINE_VIEW_GAPS"))
      std::fprintf(stderr, "minus %g -> %g\n", zoom_before,
                   static_cast<double>(g.timeline_state->zoom()));
    pause(std::chrono::milliseconds(300));
    probe.step("wide_scroll");
    const float before = scroll_x();
    const double scrolled = to_next_swap(
        window, [&] { wheel(window, at, QPoint(0, -120), Qt::ShiftModifier); },
        [&] { return scroll_x() != before; });
    if (scrolled >= 0) wide_scrolls.push_back(scrolled);
    pause(std::chrono::milliseconds(300));
  }
  all_drawn = all_drawn && std::none_of(fits.begin(), fits.end(), [](double v) { return v < 0; }) &&
              std::none_of(pluses.begin(), pluses.end(), [](double v) { return v < 0; });
  if (qEnvironmentVariableIsSet("TIMELINE_VIEW_GAPS")) {
    for (double v : fits) std::fprintf(stderr, "fit %.1f\n", v);
    for (double v : pluses) std::fprintf(stderr, "plus %.1f\n", v);
    std::fprintf(stderr, "window %dx%d\n", window->width(), window->height());
  }
  probe.step("after");
  pause(std::chrono::seconds(2));
  const double far_memory = status_mib("VmRSS:");
  const double stall = probe.longest_ms();
  const double stall_work = probe.longest_work_ms();
  // The longest wait of each step, for a look at where they come from.
  if (qEnvironmentVariableIsSet("TIMELINE_VIEW_STEPS"))
    std::fprintf(stderr, "stalls:%s\n", probe.steps().c_str());

  std::printf(
      "figures: clips=%d open=%.0f memory=%.0f rows=%.0f zoom=%.1f scroll=%.1f fit=%.1f plus=%.1f "
      "wide_scroll=%s far_memory=%.0f stall=%.0f stall_work=%.0f open_stall=%.0f%s\n",
      clips, open_ms, memory, rows_ms, median(zooms), median(scrolls), median(fits), median(pluses),
      wide_scrolls.empty() ? "-" : figure(median(wide_scrolls)).c_str(), far_memory, stall,
      stall_work, open_stall, all_drawn ? "" : " (a step drew no frame)");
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
  QGuiApplication app(argc, argv);
  return view(std::filesystem::absolute(argv[2]));
}
