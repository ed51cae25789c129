// What an edit, a drag and an open cost in the editor's real window, for
// bench/timeline_edit.sh and bench/first_open.sh. The projects are those of
// timeline_view_job (two-second clips end to end, video with sound on a
// video track, audio on an audio track below it).
//
//   timeline_edit_job edits PROJECT
//     opens PROJECT from the start screen, then, on the audio track in view
//     and with the person's own keys and pointer: Delete of a selected clip,
//     a move of its left neighbour into the gap (drag and release), Ctrl+Z
//     of both, a split with Ctrl+B at the playhead, its Ctrl+Z, Ctrl+Shift+Z
//     and Ctrl+Z again, a trim of a video clip's right edge (drag and
//     release) and its Ctrl+Z; each
//     timed from the key or the release to the window's first frame swap
//     that draws the new projection. Prints the medians over the rounds, and
//     the longest time the window's thread kept its event loop waiting
//     during the rounds (a timer on that thread asks every few
//     milliseconds; a click made then would have waited as long).
//   timeline_edit_job drags PROJECT
//     opens PROJECT, then times single pointer moves to the frame swap that
//     draws them: a clip moved along its track, the right edge of a clip
//     trimmed, a marquee drawn over both tracks; then holds a moved clip's
//     pointer beyond the lanes' right edge and measures how fast the lanes
//     scroll by themselves (pixels a second, from the scroll offset); and
//     the longest wait of the window's thread during all of it, as above.
//   timeline_edit_job open PROJECT
//     opens PROJECT from the start screen (the session's first open), closes
//     it back to the start screen and opens it again, several times; each
//     open timed from the Open call to the first frame swap that draws the
//     project's tracks. The first open waits until the preview engine is
//     ready and the editor is prepared behind the start screen (at most 5 s)
//     and reports how long after the start screen's showing that was. Each
//     open is also timed to the first frame swap that shows the project's
//     first picture in the player as well.
//   timeline_edit_job recent PROJECT
//     opens PROJECT once, then closes it and opens it again with a click on
//     its entry in the start screen's recent projects, several times; each
//     timed from the click to the first frame swap that draws its tracks and
//     to the first that shows its first picture.
//
// Frame times come from the window's own render loop, taken in its event
// loop. Figures go to standard output, one line per mode. With
// TIMELINE_EDIT_STEPS set, the longest wait of each step (the press, the key,
// the drag...) goes to standard error; with TIMELINE_EDIT_GAPS, every wait
// over 50 ms as it comes; with TIMELINE_EDIT_MARKS, each timed edit's name
// and the realtime clock (in seconds) at its start and end, to line a profile
// up with, and a line of what the window's thread did from its start to its
// frame swap (edit_frame_log.hpp). With TIMELINE_EDIT_CALLGRIND set, under
// valgrind --tool=callgrind, each timed edit's costs, all threads', from the
// key or the release to its frame swap are dumped on their own, named after
// the edit (the counts before each are dropped), so one edit's instructions
// can be read apart from the open's and the steps between the edits.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/editor_driver.hpp"
#include "edit_frame_log.hpp"
#include "globals/globals.hpp"
#include "globals/preview_state.hpp"
#include "globals/timeline_interaction.hpp"
#include "shell/command_sender.hpp"
#include "stall_probe.hpp"
#include "tarvane/support/log.hpp"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name) (void)(name)
#endif

using namespace tarvane;
using tarvane::bench::StallProbe;

namespace {

constexpr int kRounds = 5;

// The longest wait of each step, for a look at where they come from.
void print_steps(const StallProbe& probe) {
  if (qEnvironmentVariableIsSet("TIMELINE_EDIT_STEPS"))
    std::fprintf(stderr, "stalls:%s\n", probe.steps().c_str());
}
constexpr int kMoves = 16;

double median(std::vector<double> v) {
  v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double realtime_s() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double ms_since(const QElapsedTimer& clock) {
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Milliseconds from `act` to the end of the first frame swap whose frame was
// synchronised once `ready[i]` held, for each i (-1 for one that did not hold
// within a minute).
std::vector<double> to_swaps_after(QQuickWindow* window, const std::function<void()>& act,
                                   const std::vector<std::function<bool()>>& ready) {
  QEventLoop loop;
  QElapsedTimer clock;
  std::vector<double> ms(ready.size(), -1);
  std::vector<bool> synced(ready.size(), false);
  const auto done = [&ms] { return std::ranges::all_of(ms, [](double m) { return m >= 0; }); };
  const auto sync = QObject::connect(
      window, &QQuickWindow::beforeSynchronizing, &loop,
      [&] {
        for (std::size_t i = 0; i < ready.size(); ++i) synced[i] = synced[i] || ready[i]();
      },
      Qt::DirectConnection);
  const auto swapped = QObject::connect(
      window, &QQuickWindow::frameSwapped, &loop,
      [&] {
        for (std::size_t i = 0; i < ready.size(); ++i) {
          if (synced[i] && ms[i] < 0) ms[i] = ms_since(clock);
        }
        if (done()) QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
      },
      Qt::DirectConnection);
  QTimer::singleShot(std::chrono::minutes(1), &loop, &QEventLoop::quit);
  clock.start();
  act();
  window->update();
  if (!done()) loop.exec();
  QObject::disconnect(sync);
  QObject::disconnect(swapped);
  return ms;
}

// Milliseconds from `act` to the end of the first frame swap whose frame was
// synchronised once `ready` held (-1 when none within a minute).
double to_swap_after(QQuickWindow* window, const std::function<void()>& act,
                     const std::function<bool()>& ready) {
  return to_swaps_after(window, act, {ready}).front();
}

// To the first swap after `act` (any frame).
double to_next_swap(QQuickWindow* window, const std::function<void()>& act) {
  return to_swap_after(window, act, [] { return true; });
}

class Session {
 public:
  bool start() {
    if (!editor_.started()) return false;
    if (!editor_.wait_for(QStringLiteral("AppState.show_home"))) {
      std::fprintf(stderr, "no start screen\n");
      return false;
    }
    // The start screen stays as long as it does after a close (see close),
    // so that the first open and the opens after it start alike.
    (void)e2e::wait_until([] { return false; }, std::chrono::milliseconds(500));
    editor_.settle();
    return true;
  }

  e2e::Editor& editor() { return editor_; }
  globals::Globals& g() { return editor_.g(); }
  QQuickWindow* window() { return editor_.window(); }

  // Opens the project from the start screen: milliseconds from the Open call
  // to the swap of the first frame that draws its tracks; `picture_ms`, when
  // given, gets those to the swap of the first frame that also shows a
  // picture the preview made after the call (-1 when none came).
  // With `from_recent`, the open is a click on the project's entry in the
  // start screen's recent projects instead, timed from the click.
  double open(const std::filesystem::path& file, double* picture_ms = nullptr, bool from_recent = false) {
    QPoint entry;
    if (from_recent) {
      QQuickItem* row = editor_.item_with_text(QString::fromStdString(file.string()));
      if (row == nullptr) {
        std::fprintf(stderr, "no recent entry of %s on the start screen\n", file.c_str());
        return -1;
      }
      entry = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
    } else {
      editor_.file_answers.push_back(QString::fromStdString(file.string()));
    }
    bool pictured = false;
    const auto picture = QObject::connect(g().preview_state.get(), &globals::PreviewState::frameChanged,
                                          window(), [&pictured] { pictured = true; });
    const auto tracks_shown = [&] {
      return !g().app_state->show_home() && g().editor_state->project_models().tracks()->count() > 0;
    };
    std::vector<std::function<bool()>> ready{tracks_shown};
    if (picture_ms != nullptr) ready.emplace_back([&] { return pictured && tracks_shown(); });
    const double start = realtime_s();
    const std::vector<double> ms = to_swaps_after(
        window(),
        [&] {
          if (from_recent) {
            QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, entry);
          } else {
            (void)editor_.eval(QStringLiteral("EditorState.open_project()"));
          }
        },
        ready);
    if (qEnvironmentVariableIsSet("TIMELINE_EDIT_MARKS"))
      std::fprintf(stderr, "mark open %.6f %.6f\n", start, realtime_s());
    QObject::disconnect(picture);
    if (picture_ms != nullptr) *picture_ms = ms.back();
    // The lanes and the player settle before anything is measured.
    (void)e2e::wait_until([] { return false; }, std::chrono::milliseconds(1500));
    editor_.settle();
    return ms.front();
  }

  // Closes the project with the window's close button; true once the start
  // screen is back.
  bool close() {
    if (g().editor_state->project_dirty())
      editor_.question_answers.push_back(QStringLiteral("Don't Save"));
    (void)editor_.eval(QStringLiteral("WindowChrome.close_window()"));
    const bool home = editor_.wait_for(QStringLiteral("AppState.show_home"));
    // The editor's own event loop deletes what the close let go of (the
    // editor layer's items) as soon as it returns; this program's turns of
    // the loop do not, and the next open's timed loop would.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    (void)e2e::wait_until([] { return false; }, std::chrono::milliseconds(500));
    editor_.settle();
    return home;
  }

  QQuickItem* lanes() { return editor_.item(QStringLiteral("lanes_area")); }
  double zoom() { return editor_.eval(QStringLiteral("TimelineState.zoom")).toDouble(); }
  double scroll_x() { return g().timeline_interaction->scroll_x(); }

  // The row of the first track of `kind` (0 video, 1 audio).
  int row_of(int kind) {
    return editor_
        .eval(
            QStringLiteral("(function() { const t = EditorState.project.timeline.tracks;"
                           " for (let i = 0; i < t.count; ++i) if (t.get(i).kind === %1) return i;"
                           " return -1 })()")
                .arg(kind))
        .toInt();
  }
  // Window position of frame `frame` at `dy` below the top of lane `row`.
  QPointF at(int row, double frame, double dy = 30) {
    QQuickItem* area = lanes();
    return area->mapToScene(QPointF(frame * zoom() + scroll_x(),
                                    (row + 1) * 68 + dy + g().timeline_interaction->scroll_y()));
  }
  int revision() { return g().editor_state->projection_revision(); }

  // Milliseconds from `act` to the first swap that draws a projection newer
  // than the one shown before it.
  double edit(const std::function<void()>& act, const char* name = "edit") {
    static const bool profiled = qEnvironmentVariableIsSet("TIMELINE_EDIT_CALLGRIND");
    const int before = revision();
    if (profiled) CALLGRIND_ZERO_STATS;
    static const bool marked = qEnvironmentVariableIsSet("TIMELINE_EDIT_MARKS");
    std::optional<tarvane::bench::EditFrameLog> frames;
    if (marked) {
      std::fprintf(stderr, "edit %s begins\n", name);  // what the editor logs from here on falls inside it
      frames.emplace(window(), g().editor_state.get(), &globals::EditorState::projection_revisionChanged);
    }
    const double start = realtime_s();
    const double ms = to_swap_after(
        window(),
        [&] {
          act();
          if (frames) frames->note("acted");
        },
        [&] { return revision() > before; });
    if (profiled) CALLGRIND_DUMP_STATS_AT(name);
    if (marked) {
      std::fprintf(stderr, "mark %s %.6f %.6f\n", name, start, realtime_s());
      frames->print(name, ms);
    }
    return ms;
  }

  void click(QPointF p) {
    editor_.settle();
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, p.toPoint());
    QCoreApplication::processEvents();
    editor_.settle();
  }
  void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window(), static_cast<Qt::Key>(key), modifiers);
  }
  // Waits for the worker's answer to land (the projection after an edit,
  // the preview frame after it) before the next step.
  void calm() {
    (void)e2e::wait_until([] { return false; }, std::chrono::milliseconds(300));
    editor_.settle();
  }

 private:
  e2e::Editor editor_;
};

int edits(const std::filesystem::path& file) {
  e2e::TempHome home("timeline-edit");
  Session s;
  if (!s.start()) return 1;
  if (s.open(file) < 0) {
    std::fprintf(stderr, "the project was not drawn\n");
    return 1;
  }
  const int audio = s.row_of(1);
  if (audio < 0 || s.lanes() == nullptr) {
    std::fprintf(stderr, "no audio lane\n");
    return 1;
  }
  const int video = s.row_of(0);
  if (video < 0) {
    std::fprintf(stderr, "no video lane\n");
    return 1;
  }
  std::vector<double> splits, deletes, moves, trims, undos, redos;
  StallProbe probe(qEnvironmentVariableIsSet("TIMELINE_EDIT_GAPS"));
  probe.restart();
  for (int round = 0; round < kRounds; ++round) {
    // Clips a and b (b right of a) in the middle of the view.
    const double first = std::floor(-s.scroll_x() / s.zoom() / 60) * 60;
    const double a = first + 60 * (2 + round % 3);
    const double b = a + 60;
    probe.step("select");
    s.click(s.at(audio, b + 30));
    probe.step("delete");
    deletes.push_back(s.edit([&] { s.key(Qt::Key_Delete); }, "delete"));
    s.calm();
    // The drag: press a, move right by half a clip, release.
    const QPointF from = s.at(audio, a + 30);
    const QPointF to = s.at(audio, a + 60);
    probe.step("drag");
    QTest::mousePress(s.window(), Qt::LeftButton, Qt::NoModifier, from.toPoint());
    for (int i = 1; i <= 8; ++i) {
      QTest::mouseMove(s.window(), (from + (to - from) * (i / 8.0)).toPoint(), 10);
      QCoreApplication::processEvents();
    }
    s.editor().settle();
    probe.step("move");
    moves.push_back(s.edit(
        [&] { QTest::mouseRelease(s.window(), Qt::LeftButton, Qt::NoModifier, to.toPoint(), 10); }, "move"));
    s.calm();
    probe.step("undo");
    undos.push_back(s.edit([&] { s.key(Qt::Key_Z, Qt::ControlModifier); }, "undo"));
    s.calm();
    undos.push_back(s.edit([&] { s.key(Qt::Key_Z, Qt::ControlModifier); }, "undo"));
    s.calm();
    // The split: a selected, the playhead into its middle with a press on the ruler.
    probe.step("select");
    s.click(s.at(audio, a + 30));
    QQuickItem* ruler = s.editor().item(QStringLiteral("seek_area"));
    if (ruler == nullptr) {
      std::fprintf(stderr, "no ruler\n");
      return 1;
    }
    const QPointF mid = s.at(audio, a + 27);
    probe.step("seek");
    s.click(QPointF(mid.x(), ruler->mapToScene(QPointF(0, ruler->height() / 2)).y()));
    s.calm();  // the frame at the new playhead is drawn before the split
    probe.step("split");
    splits.push_back(s.edit([&] { s.key(Qt::Key_B, Qt::ControlModifier); }, "split"));
    s.calm();
    probe.step("undo");
    undos.push_back(s.edit([&] { s.key(Qt::Key_Z, Qt::ControlModifier); }, "undo"));
    s.calm();
    probe.step("redo");
    redos.push_back(s.edit([&] { s.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }, "redo"));
    s.calm();
    undos.push_back(s.edit([&] { s.key(Qt::Key_Z, Qt::ControlModifier); }, "undo"));
    s.calm();
    // The trim: the right edge of the video clip over a, pressed just inside
    // and dragged a quarter of a clip inwards, released.
    (void)s.editor().eval(QStringLiteral("EditorCommands.clear_selection()"));
    const QPointF edge = s.at(video, a + 60 - 1.0 / s.zoom());
    const QPointF in = s.at(video, a + 45 - 1.0 / s.zoom());
    probe.step("trim drag");
    QTest::mousePress(s.window(), Qt::LeftButton, Qt::NoModifier, edge.toPoint());
    for (int i = 1; i <= 8; ++i) {
      QTest::mouseMove(s.window(), (edge + (in - edge) * (i / 8.0)).toPoint(), 10);
      QCoreApplication::processEvents();
    }
    s.editor().settle();
    probe.step("trim");
    trims.push_back(s.edit(
        [&] { QTest::mouseRelease(s.window(), Qt::LeftButton, Qt::NoModifier, in.toPoint(), 10); }, "trim"));
    if (trims.back() < 0) {
      std::fprintf(stderr, "round %d: the trim drew no new projection within a minute\n", round);
      return 1;
    }
    s.calm();
    probe.step("undo");
    undos.push_back(s.edit([&] { s.key(Qt::Key_Z, Qt::ControlModifier); }, "undo"));
    s.calm();
    if (!s.editor().eval(QStringLiteral("!EditorState.can_undo")).toBool()) {
      std::fprintf(stderr, "round %d left an edit behind\n", round);
      return 1;
    }
  }
  const double stall = probe.longest_ms();
  print_steps(probe);
  const int clips =
      s.editor()
          .eval(QStringLiteral(
              "(function() { let n = 0; const t = EditorState.project.timeline.tracks;"
              " for (let i = 0; i < t.count; ++i) n += t.get(i).clips.count; return n })()"))
          .toInt();
  std::printf(
      "%d clips: edits to the screen: split %.1f ms, delete %.1f ms, move %.1f ms, trim %.1f ms, undo %.1f ms,"
      " redo %.1f ms; the longest wait of the window's thread %.0f ms\n",
      clips, median(splits), median(deletes), median(moves), median(trims), median(undos), median(redos),
      stall);
  std::fflush(stdout);
  return 0;
}

int drags(const std::filesystem::path& file) {
  e2e::TempHome home("timeline-drag");
  Session s;
  if (!s.start()) return 1;
  if (s.open(file) < 0) {
    std::fprintf(stderr, "the project was not drawn\n");
    return 1;
  }
  const int audio = s.row_of(1);
  const int video = s.row_of(0);
  QQuickItem* lanes = s.lanes();
  if (audio < 0 || video < 0 || lanes == nullptr) {
    std::fprintf(stderr, "no lanes\n");
    return 1;
  }
  QQuickWindow* w = s.window();
  auto& view = *s.g().timeline_interaction;
  StallProbe probe(qEnvironmentVariableIsSet("TIMELINE_EDIT_GAPS"));
  const auto gesture = [&](const char* name, QPointF from, QPointF step,
                           const std::function<bool()>& armed, std::vector<double>& out) {
    s.editor().settle();
    probe.step(name);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from.toPoint());
    QPointF p = from;
    // The first moves arm the gesture and load what it shows; then it is timed.
    for (int i = 0; i < 4 + kMoves; ++i) {
      p += step;
      const double ms = to_next_swap(w, [&] { QTest::mouseMove(w, p.toPoint(), 0); });
      if (i >= 4) out.push_back(armed() ? ms : -1);
    }
    probe.step("release");
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, p.toPoint(), 10);
    QCoreApplication::processEvents();
    s.calm();
    probe.step("undo");
    (void)s.editor().eval(QStringLiteral("EditorCommands.clear_selection()"));
    while (s.editor().eval(QStringLiteral("EditorState.can_undo")).toBool()) {
      (void)s.edit([&] { s.key(Qt::Key_Z, Qt::ControlModifier); });
      s.calm();
    }
  };
  std::vector<double> moves, trims, marquees;
  probe.restart();
  for (int round = 0; round < kRounds; ++round) {
    const double first = std::floor(-s.scroll_x() / s.zoom() / 60) * 60;
    const double a = first + 60 * 2;
    // A move along the audio track, three pixels a step.
    gesture(
        "clip_move", s.at(audio, a + 30), QPointF(3, 0),
        [&] { return !view.drag_clip().isEmpty(); }, moves);
    // The right edge of a video clip, inwards.
    gesture(
        "trim", s.at(video, a + 60 - 1.0 / s.zoom()), QPointF(-3, 0),
        [&] { return view.trimming(); }, trims);
    // A marquee from the free band above the lanes, down and right over both tracks.
    gesture(
        "marquee", s.at(-1, a + 10, 20), QPointF(6, 10), [&] { return view.marquee_active(); },
        marquees);
  }

  // Edge auto-scroll: a clip of the audio track held beyond the right edge.
  const double first = std::floor(-s.scroll_x() / s.zoom() / 60) * 60;
  const QPointF from = s.at(audio, first + 60 * 2 + 30);
  const QPointF right(lanes->mapToScene(QPointF(lanes->width() + 20, 0)).x(), from.y());
  probe.step("auto_scroll");
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from.toPoint());
  for (int i = 1; i <= 6; ++i) {
    QTest::mouseMove(w, (from + (right - from) * (i / 6.0)).toPoint(), 10);
    QCoreApplication::processEvents();
  }
  // From the first scroll on, one second of it.
  const double start_scroll = s.scroll_x();
  (void)e2e::wait_until([&] { return s.scroll_x() != start_scroll; }, std::chrono::seconds(5));
  QElapsedTimer clock;
  clock.start();
  const double x0 = s.scroll_x();
  (void)e2e::wait_until([] { return false; }, std::chrono::milliseconds(1000));
  const double seconds = ms_since(clock) / 1000;
  const double speed = (x0 - s.scroll_x()) / seconds;
  QTest::mouseMove(w, from.toPoint(), 10);
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, from.toPoint(), 10);
  QCoreApplication::processEvents();
  const double stall = probe.longest_ms();
  print_steps(probe);

  if (moves.empty() || median(moves) < 0 || median(trims) < 0 || median(marquees) < 0) {
    std::fprintf(stderr, "a gesture was not armed\n");
    return 1;
  }
  std::printf(
      "drags, one pointer move to the screen: clip move %.1f ms, trim %.1f ms, marquee %.1f ms;"
      " edge auto-scroll %.0f px/s; the longest wait of the window's thread %.0f ms\n",
      median(moves), median(trims), median(marquees), speed, stall);
  std::fflush(stdout);
  return 0;
}

int opens(const std::filesystem::path& file) {
  e2e::TempHome home("first-open");
  Session s;
  QElapsedTimer shown;
  shown.start();
  if (!s.start()) return 1;
  // The editor's window takes input once its preview engine is ready; on a
  // busy machine that can be after the start screen's half second here, and
  // an open sent before it would wait for the engine. A person reads the
  // start screen before opening a project, and the editor is prepared behind
  // it in the meantime.
  (void)shell::wait_until_handled(*s.editor().session().sender(), std::chrono::seconds(10));
  (void)e2e::wait_until([&s] { return s.editor().session().editor_layer_prepared(); },
                        std::chrono::seconds(5));
  const double prepared = s.editor().session().editor_layer_prepared() ? ms_since(shown) : -1;
  s.editor().settle();
  double first_picture = -1;
  const double first = s.open(file, &first_picture);
  std::vector<double> again;
  std::vector<double> pictures_again;
  for (int i = 0; i < 3; ++i) {
    if (!s.close()) {
      std::fprintf(stderr, "the project did not close\n");
      return 1;
    }
    again.push_back(s.open(file, &pictures_again.emplace_back(-1)));
  }
  std::printf("open from the start screen: first %.0f ms, again %.0f ms (%s); to the first picture: "
              "first %.0f ms, again %.0f ms\n",
              first, median(again),
              prepared < 0 ? "the editor not prepared"
                           : QStringLiteral("the editor prepared %1 ms after the start screen showed")
                                 .arg(prepared, 0, 'f', 0)
                                 .toStdString()
                                 .c_str(),
              first_picture, median(pictures_again));
  std::fflush(stdout);
  return first < 0 ? 1 : 0;
}

// Opens the project once from the start screen (unmeasured: it puts the
// project on the recent list), then kRounds times closes it and opens it
// again with a click on its recent entry, each timed from the click to the
// first frame swap that draws its tracks and to the one that also shows its
// first picture.
int recent_opens(const std::filesystem::path& file) {
  e2e::TempHome home("recent-open");
  Session s;
  if (!s.start()) return 1;
  (void)shell::wait_until_handled(*s.editor().session().sender(), std::chrono::seconds(10));
  (void)e2e::wait_until([&s] { return s.editor().session().editor_layer_prepared(); },
                        std::chrono::seconds(5));
  s.editor().settle();
  if (s.open(file) < 0) {
    std::fprintf(stderr, "the project did not open\n");
    return 1;
  }
  std::vector<double> tracks;
  std::vector<double> pictures;
  for (int i = 0; i < kRounds; ++i) {
    if (!s.close()) {
      std::fprintf(stderr, "the project did not close\n");
      return 1;
    }
    tracks.push_back(s.open(file, &pictures.emplace_back(-1), true));
    if (tracks.back() < 0 || pictures.back() < 0) {
      std::fprintf(stderr, "the open from the recent entry drew no tracks or no picture within a minute\n");
      return 1;
    }
  }
  std::printf("open from its recent entry, medians of %d: to the tracks %.0f ms, to the first picture %.0f ms\n",
              kRounds, median(tracks), median(pictures));
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc != 3 || (mode != "edits" && mode != "drags" && mode != "open" && mode != "recent")) {
    std::fprintf(stderr, "usage: timeline_edit_job edits|drags|open|recent PROJECT\n");
    return 2;
  }
  support::init_logging();
  QGuiApplication app(argc, argv);
  const std::filesystem::path file = std::filesystem::absolute(argv[2]);
  if (mode == "edits") return edits(file);
  if (mode == "drags") return drags(file);
  if (mode == "recent") return recent_opens(file);
  return opens(file);
}
