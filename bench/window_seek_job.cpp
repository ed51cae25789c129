// Seeks into a 4K clip in the editor's real window, for
// bench/window_playback.sh, against libav getting the same picture in the
// same process (bench/libav_frames.hpp, the preview-frame benchmark's anchor,
// skipping the non-reference pictures before the instant as the engine does).
//
//   window_seek_job HD UHD ROUNDS
//
// Each round opens the project of bench/playback_project.hpp again (which
// closes every decoder), waits as a person looks at it, then presses the
// ruler at a tick of the 4K clip never shown before: the time from the press
// to the swap that presents the new picture is the first seek. A press at
// another such tick of the same clip is the second seek. The anchor's first
// seek opens the file and its decoder, seeks and decodes the same picture and
// scales it to the player's frame size; its second gets the second picture on
// the same decoder. The two sides take turns, each round in the other order.
// Medians are printed, with the ratio of the editor to the anchor.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "e2e/editor_driver.hpp"
#include "globals/frame_view.hpp"
#include "globals/globals.hpp"
#include "libav_frames.hpp"
#include "playback_project.hpp"
#include "presented_pictures.hpp"
#include "tarvane/support/log.hpp"
#include "timing.hpp"

using namespace tarvane;
using tarvane::bench::Clock;
using tarvane::bench::load_average;
using tarvane::bench::median;
using tarvane::bench::ms_since;

namespace {

struct Times {
  std::vector<double> first;
  std::vector<double> second;
};

// The editor's side of a round: milliseconds from each press to the new
// picture, or nothing when a press showed none.
bool editor_round(e2e::Editor& editor, const std::filesystem::path& project_file, const bench::PlaybackProject& p,
                  std::int64_t first, std::int64_t second, Times& times) {
  editor.file_answers.push_back(QString::fromStdString(project_file.string()));
  (void)editor.eval(QStringLiteral("EditorState.open_project()"));
  if (!editor.wait_for(QStringLiteral("!AppState.show_home && EditorState.project.timeline.tracks.count === %1")
                           .arg(p.project.timeline.order.size()))) {
    std::fprintf(stderr, "the project did not open\n");
    return false;
  }
  auto* player = qobject_cast<globals::FrameView*>(editor.await_item(QStringLiteral("frame_image")));
  QQuickItem* ruler = editor.await_item(QStringLiteral("seek_area"));
  if (player == nullptr || ruler == nullptr ||
      !e2e::wait_until([&] { return e2e::shows_picture(player->frame()); })) {
    std::fprintf(stderr, "the player shows no picture\n");
    return false;
  }
  // As a person looks at what opened before pressing anywhere.
  (void)e2e::wait_until([] { return false; }, std::chrono::seconds(3));
  editor.settle();
  globals::TimelineState* timeline = editor.g().timeline_state.get();
  bench::PresentedPictures pictures(editor.window(), player, nullptr);
  const auto seek = [&](std::int64_t tick, std::vector<double>& into) {
    const double zoom = timeline->zoom();
    const double scroll = editor.eval(QStringLiteral("TimelineInteraction.scroll_x")).toDouble();
    const QPointF at(static_cast<double>(tick) * zoom + scroll, ruler->height() / 2);
    if (at.x() < 0 || at.x() >= ruler->width()) {
      std::fprintf(stderr, "tick %lld is not on the ruler\n", static_cast<long long>(tick));
      return false;
    }
    // Counted from just before the press.
    pictures.start();
    editor.click(ruler, at);
    if (!e2e::wait_until([&] { return !pictures.presented().empty(); }, std::chrono::seconds(20))) {
      std::fprintf(stderr, "the press at tick %lld showed no new picture\n", static_cast<long long>(tick));
      return false;
    }
    into.push_back(static_cast<double>(pictures.presented().front().ns) / 1e6);
    pictures.stop();
    if (timeline->playhead() != tick) {
      std::fprintf(stderr, "the press meant for tick %lld went to %d\n", static_cast<long long>(tick),
                   timeline->playhead());
      return false;
    }
    // The picture asked for after it (none) and the prefetch settle.
    (void)e2e::wait_until([] { return false; }, std::chrono::milliseconds(500));
    return true;
  };
  if (!seek(first, times.first) || !seek(second, times.second)) return false;
  // Back at the start, in the 1080p clip: the project opened again next
  // round shows the tick the worker showed last, and it must not open the
  // 4K clip's decoder before the press does.
  editor.click(ruler, QPointF(2, ruler->height() / 2));
  return e2e::wait_until([&] { return timeline->playhead() == 0; });
}

// The anchor's side: the same two pictures from a fresh libav input.
bool libav_round(const std::filesystem::path& uhd, double first_s, double second_s, int width, int height,
                 Times& times) {
  std::vector<std::uint8_t> rgba;
  auto start = Clock::now();
  bench::LibavFrames frames(uhd.string(), true);
  if (!frames.frame_at(first_s, width, height, rgba)) return false;
  times.first.push_back(ms_since(start));
  start = Clock::now();
  if (!frames.frame_at(second_s, width, height, rgba)) return false;
  times.second.push_back(ms_since(start));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: window_seek_job HD UHD ROUNDS\n");
    return 2;
  }
  support::init_logging();
  QGuiApplication app(argc, argv);
  const std::filesystem::path hd = std::filesystem::absolute(argv[1]);
  const std::filesystem::path uhd = std::filesystem::absolute(argv[2]);
  const int rounds = std::stoi(argv[3]);
  e2e::TempHome home("window-seek");
  const std::filesystem::path project_file = home.path() / "heavy.tarvane";
  bench::PlaybackProject project;
  if (!bench::write_playback_project(project_file, hd, uhd, project)) return 1;
  const models::Clip* clip = project.project.timeline.clip(project.uhd_clip);

  // Ticks of the 4K clip 6 apart (15 of its pictures at 2x): no press lands
  // on a picture an earlier press or its prefetch of the next four ticks
  // decoded and cached.
  std::vector<std::int64_t> ticks;
  for (std::int64_t t = project.uhd.first + 3; t + 3 < project.uhd.end; t += 6) ticks.push_back(t);
  std::shuffle(ticks.begin(), ticks.end(), std::mt19937(58));
  if (static_cast<std::size_t>(rounds) * 2 > ticks.size()) {
    std::fprintf(stderr, "at most %zu rounds\n", ticks.size() / 2);
    return 2;
  }
  const auto seconds_at = [&](std::int64_t tick) {
    const auto source = clip->source_time_at({tick, project.rate});
    return static_cast<double>((*source)->value) * (*source)->rate.den / (*source)->rate.num;
  };

  e2e::Editor editor;
  if (!editor.started()) return 1;
  const std::string load_before = load_average();
  Times window, libav;
  for (int round = 0; round < rounds; ++round) {
    const std::int64_t first = ticks[2 * round];
    const std::int64_t second = ticks[2 * round + 1];
    const auto editor_side = [&] { return editor_round(editor, project_file, project, first, second, window); };
    // The player's frame is 1280 × 720 for the project's 1920 × 1080 canvas.
    const auto libav_side = [&] { return libav_round(uhd, seconds_at(first), seconds_at(second), 1280, 720, libav); };
    const bool done = round % 2 == 0 ? editor_side() && libav_side() : libav_side() && editor_side();
    if (!done) return 1;
  }
  std::printf("load average %s -> %s\n", load_before.c_str(), load_average().c_str());
  std::printf("first seek into the 4K clip:  window %.0f ms, libav %.0f ms (medians of %d): %.2fx\n",
              median(window.first), median(libav.first), rounds, median(window.first) / median(libav.first));
  std::printf("second seek into the 4K clip: window %.0f ms, libav %.0f ms (medians of %d): %.2fx\n",
              median(window.second), median(libav.second), rounds, median(window.second) / median(libav.second));
  return 0;
}
