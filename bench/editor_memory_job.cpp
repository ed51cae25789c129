// The editor process's memory through a long session, for
// bench/editor_memory.sh. The editor is started and driven as the end-to-end
// suite drives it (the real window, its workers and engine, in this process),
// and the figures are this process's resident memory from /proc. The
// projects come from many_clips_job (pip, single).
//
//   editor_memory_job clicks PROJECT CLICKS
//     opens PROJECT, fits the timeline into the window, presses the ruler at
//     CLICKS random places, each once the player has shown the picture the
//     press before asked for, and prints the memory after the open and after
//     the presses;
//   editor_memory_job exports PROJECT OUT.mp4 COUNT
//     opens PROJECT and exports it COUNT times in a row to OUT.mp4 (the
//     export dialog's defaults: the canvas's size and rate, quality 18),
//     printing for each the memory before it, at a tenth and at nine tenths
//     of its frames, the highest while it ran (sampled every 100 ms) and two
//     seconds after it.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "e2e/editor_driver.hpp"
#include "globals/globals.hpp"
#include "process_memory.hpp"
#include "tarvane/support/frame_memory.hpp"
#include "tarvane/support/log.hpp"

using namespace tarvane;
using tarvane::bench::reset_peak_memory;
using tarvane::bench::status_mib;

namespace {

// The editor with PROJECT opened from the start screen, or null.
bool open_project(e2e::Editor& editor, const std::filesystem::path& project) {
  if (!editor.started() || !editor.wait_for(QStringLiteral("AppState.show_home"))) return false;
  editor.settle();
  editor.file_answers.push_back(QString::fromStdString(project.string()));
  (void)editor.eval(QStringLiteral("EditorState.open_project()"));
  if (!editor.wait_for(QStringLiteral("!AppState.show_home && EditorState.project.timeline.tracks.count > 0"),
                       std::chrono::minutes(2))) {
    std::fprintf(stderr, "the project did not open\n");
    return false;
  }
  editor.settle();
  return true;
}

void pause_for(std::chrono::milliseconds time) { (void)e2e::wait_until([] { return false; }, time); }

int clicks(const std::filesystem::path& project, int count) {
  e2e::TempHome home("editor-memory");
  e2e::Editor editor;
  if (!open_project(editor, project)) return 1;
  editor.click(editor.await_item(QStringLiteral("fit_button")));
  editor.settle();
  QQuickItem* ruler = editor.await_item(QStringLiteral("seek_area"));
  if (ruler == nullptr) {
    std::fprintf(stderr, "no ruler\n");
    return 1;
  }
  pause_for(std::chrono::seconds(2));
  const double opened = status_mib("VmRSS:");
  globals::PreviewState* preview = editor.g().preview_state.get();
  int arrived = 0;
  QObject::connect(preview, &globals::PreviewState::frameChanged, preview, [&] { ++arrived; });
  std::mt19937 rng(1000);
  std::uniform_real_distribution<double> x(1.0, ruler->width() - 1.0);
  int unanswered = 0;
  for (int i = 0; i < count; ++i) {
    const int before = arrived;
    editor.click(ruler, QPointF(x(rng), ruler->height() / 2));
    if (!e2e::wait_until([&] { return arrived > before; }, std::chrono::seconds(10))) ++unanswered;
  }
  pause_for(std::chrono::seconds(2));
  std::printf("%d ruler presses: resident %.0f MiB after the open, %.0f MiB after the presses%s\n", count, opened,
              status_mib("VmRSS:"), unanswered == 0 ? "" : " (some presses showed no new picture)");
  std::fflush(stdout);
  return 0;
}

int exports(const std::filesystem::path& project, const std::filesystem::path& out, int count) {
  e2e::TempHome home("editor-memory");
  e2e::Editor editor;
  if (!open_project(editor, project)) return 1;
  pause_for(std::chrono::seconds(2));
  for (int i = 0; i < count; ++i) {
    std::filesystem::remove(out);
    reset_peak_memory();
    const double before = status_mib("VmRSS:");
    double highest = before;
    // The memory once a tenth and nine tenths of the frames are done: the
    // difference is what the export gains per frame, apart from the working
    // set of its encoder and decoders, which it reaches in its first frames.
    double at_tenth = 0;
    double at_nine_tenths = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
      const double now = status_mib("VmRSS:");
      highest = std::max(highest, now);
      const double done = editor.g().export_state->progress();
      if (at_tenth == 0 && done >= 0.1F) at_tenth = now;
      if (at_nine_tenths == 0 && done >= 0.9F) at_nine_tenths = now;
    });
    sampler.start(100);
    QElapsedTimer clock;
    clock.start();
    (void)editor.eval(QStringLiteral("ExportState.reset(); ExportState.start_export('%1', 0, 0, 18)")
                          .arg(QString::fromStdString(out.string())));
    const bool ended = e2e::wait_until(
        [&] { return editor.eval(QStringLiteral("ExportState.export_done || ExportState.export_failed")).toBool(); },
        std::chrono::hours(2));
    sampler.stop();
    // The peak between the samples too.
    highest = std::max(highest, status_mib("VmHWM:"));
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    if (!ended || !editor.eval(QStringLiteral("ExportState.export_done")).toBool()) {
      std::fprintf(stderr, "export %d failed: %s\n", i + 1,
                   editor.eval(QStringLiteral("ExportState.status_text")).toString().toStdString().c_str());
      return 1;
    }
    pause_for(std::chrono::seconds(2));
    std::printf("export %d of %d (%d frames, %.1f s): resident %.0f MiB before, %.0f MiB at a tenth of the frames, "
                "%.0f MiB at nine tenths, highest %.0f MiB while it ran, %.0f MiB after\n",
                i + 1, count, editor.eval(QStringLiteral("ExportState.frames_total")).toInt(), seconds, before,
                at_tenth, at_nine_tenths, highest, status_mib("VmRSS:"));
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!((mode == "clicks" && argc == 4) || (mode == "exports" && argc == 5))) {
    std::fprintf(stderr,
                 "usage: editor_memory_job clicks PROJECT CLICKS\n"
                 "       editor_memory_job exports PROJECT OUT.mp4 COUNT\n");
    return 2;
  }
  // As the editor does before any thread starts.
  support::keep_frame_memory();
  support::init_logging();
  QGuiApplication app(argc, argv);
  const std::filesystem::path project = std::filesystem::absolute(argv[2]);
  if (mode == "clicks") return clicks(project, std::stoi(argv[3]));
  return exports(project, std::filesystem::absolute(argv[3]), std::stoi(argv[4]));
}
