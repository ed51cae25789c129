// Playback in the editor's real window, for bench/window_playback.sh: the
// editor is started and driven as a person drives it (the end-to-end suite's
// driver). A press at the ruler's start, then Space once the player shows the
// clip's first picture; while it plays, the window's own frame swaps are
// counted, and of them the ones that presented a new picture in the player
// (bench/presented_pictures.hpp), with how far the playhead moved.
//
//   window_playback_job MEDIA
//     a project whose timeline runs at 30 fps is opened with Open (its file
//     written here, as the editor saves one), MEDIA (1080p30 with sound) is
//     imported and dropped on the timeline, and 15 seconds of playback are
//     counted;
//   window_playback_job heavy HD UHD
//     opens the project of bench/playback_project.hpp, cut from HD (1080p30)
//     and UHD (4K30), and plays it to its end. Printed for each of its parts
//     and for the first second after Space: the new pictures presented a
//     second and the playhead's steps a second, over the wall time the
//     playhead spent there.
//   window_playback_job normal MEDIA
//     a 24 fps timeline of MEDIA alone at normal speed with its sound
//     (bench/playback_project.hpp), played to its end. Printed, from the
//     playhead's first step to its last: the distinct pictures presented a
//     second, beside the distinct source pictures due at the ticks the
//     playhead passed, a second (24 for a clip of 24 fps or more; fewer for a
//     clip of variable rate whose pictures stay longer than a tick), and the
//     playhead's steps a second.
//
//   window_playback_job in-turn FIRST THEN
//     a 24 fps timeline of FIRST then THEN, each whole at normal speed with
//     its sound (bench/playback_project.hpp), played to its end. Printed for
//     each clip's stretch: the distinct pictures presented a second and the
//     playhead's steps a second over the wall time the playhead spent there,
//     beside the distinct source pictures due there a second.
//
//   window_playback_job crossfade HD
//     a 24 fps timeline of two stretches of HD (1080p30 with sound, at least
//     10 s) with a 1 s crossfade between them and a title over both
//     (bench/playback_project.hpp), played to its end; printed as in-turn.
//
//   window_playback_job click HD UHD
//     the heavy project again: a press on the ruler in its 4K at 2x part and
//     Space at once, as a person who knows where to play from does. Printed:
//     how long after Space the playhead first stepped;
//   window_playback_job edit HD UHD
//     the same after a press at the start and the first clip's speed set to
//     1.5x, Space as soon as the timeline shows it.
//
// The others print how long after Space the playhead first stepped and the
// player first presented a new picture. The playhead follows the sound when
// there is an audio output, so a playhead that keeps the timeline's rate is
// sound that keeps time.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/editor_driver.hpp"
#include "globals/frame_view.hpp"
#include "globals/globals.hpp"
#include "playback_project.hpp"
#include "presented_pictures.hpp"
#include "tarvane/decoder/video/keyframe_index.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/support/log.hpp"

using namespace tarvane;

namespace {

// Opens `project_file` with Open; false, with the reason, when the editor
// does not show a timeline at `fps`.
bool open_project(e2e::Editor& editor, const std::filesystem::path& project_file, int fps) {
  editor.file_answers.push_back(QString::fromStdString(project_file.string()));
  (void)editor.eval(QStringLiteral("EditorState.open_project()"));
  if (editor.wait_for(
          QStringLiteral("!AppState.show_home && EditorState.project.timeline.fps_num === %1").arg(fps)))
    return true;
  std::fprintf(stderr, "the editor did not open the %d fps project\n", fps);
  return false;
}

// Presses the ruler at its start and waits until the player shows a picture
// of the timeline's start (`shown`): as a person presses play after seeing
// it, so that what is measured is playing, not the decoders' opening.
bool show_start(e2e::Editor& editor, const std::function<bool()>& shown) {
  QQuickItem* ruler = editor.await_item(QStringLiteral("seek_area"));
  if (ruler == nullptr) {
    std::fprintf(stderr, "no ruler\n");
    return false;
  }
  editor.click(ruler, QPointF(2, ruler->height() / 2));
  if (e2e::wait_until(shown)) return true;
  std::fprintf(stderr, "the player shows no picture\n");
  return false;
}

// A private null sink takes a newly connected stream only in the long blocks
// it plays while idle, for up to two seconds after the editor has connected
// at start-up; later it takes it at once. Space comes three seconds after the
// editor started, so the first step after Space measures the editor, not
// that.
void hold_for_the_sound(std::chrono::steady_clock::time_point started) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(started + std::chrono::seconds(3) -
                                                                          std::chrono::steady_clock::now());
  if (left.count() <= 0) return;
  QEventLoop loop;
  QTimer::singleShot(left, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

bool press_play(e2e::Editor& editor) {
  editor.key(Qt::Key_Space);
  if (editor.wait_for(QStringLiteral("TimelineState.playing && TimelineState.playhead > 0"))) return true;
  std::fprintf(stderr, "playback did not start\n");
  return false;
}

// Runs the window's own event loop for at most `limit`, or until playback
// stops: a loop that polls and sleeps would hold back the pictures it counts.
void play_for(e2e::Editor& editor, std::chrono::milliseconds limit) {
  QEventLoop loop;
  QTimer::singleShot(limit, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  QObject::connect(editor.g().timeline_state.get(), &globals::TimelineState::playingChanged, &loop,
                   &QEventLoop::quit);
  loop.exec();
}

// How long after Space the playhead first stepped and the player first
// presented a new picture.
void print_first_after_space(std::int64_t step_ns, const std::vector<bench::PresentedPictures::Presented>& presented) {
  std::printf("  the first step %.0f ms after Space, the first new picture %s\n", static_cast<double>(step_ns) / 1e6,
              presented.empty() ? "never"
                                : (std::to_string(static_cast<long long>(presented.front().ns / 1'000'000)) +
                                   " ms after Space").c_str());
}

int plain(const std::filesystem::path& media) {
  e2e::TempHome home("window-playback");
  const std::filesystem::path project_file = home.path() / "playback.tarvane";
  if (auto written = models::persist::write_project(models::Project::new_("playback", {30, 1}), project_file);
      !written) {
    std::fprintf(stderr, "project: %s\n", written.error().message.c_str());
    return 1;
  }
  const auto started = std::chrono::steady_clock::now();
  e2e::Editor editor;
  if (!editor.started() || !open_project(editor, project_file, 30)) return 1;
  // The player shows the empty timeline's picture until the clip's first one arrives.
  auto* player = qobject_cast<globals::FrameView*>(editor.await_item(QStringLiteral("frame_image")));
  if (player == nullptr) {
    std::fprintf(stderr, "no player\n");
    return 1;
  }
  const qint64 empty_timeline = player->frame().cacheKey();
  editor.file_answers.push_back(QString::fromStdString(media.string()));
  (void)editor.eval(QStringLiteral("EditorState.import_media()"));
  if (!editor.wait_for(QStringLiteral("EditorState.project.media.count === 1"))) {
    std::fprintf(stderr, "the editor did not import the clip\n");
    return 1;
  }
  (void)editor.eval(QStringLiteral("EditorState.drop_media(EditorState.project.media.get(0).id, '', 0, 0, false)"));
  if (!editor.wait_for(QStringLiteral("EditorState.can_undo"))) {
    std::fprintf(stderr, "the editor did not drop the clip\n");
    return 1;
  }
  if (!show_start(editor, [&] { return !player->frame().isNull() && player->frame().cacheKey() != empty_timeline; }))
    return 1;
  const double fps = editor.eval(QStringLiteral("EditorState.project.timeline.fps_num / EditorState.project.timeline.fps_den")).toDouble();
  hold_for_the_sound(started);
  globals::TimelineState* timeline = editor.g().timeline_state.get();
  // From Space to the playhead's first step and to the first new picture.
  bench::PresentedPictures after_space(editor.window(), player, nullptr);
  std::int64_t first_step_ns = -1;
  QObject::connect(timeline, &globals::TimelineState::playheadChanged, player, [&] {
    if (first_step_ns < 0) first_step_ns = after_space.elapsed_ns();
  });
  after_space.start();
  if (!press_play(editor)) return 1;

  bench::PresentedPictures pictures(editor.window(), player, nullptr);
  int arrived = 0;
  // The frames asked for: every step of the playhead sends one request.
  int steps = 0;
  QObject::connect(editor.g().preview_state.get(), &globals::PreviewState::frameChanged, player, [&] { ++arrived; });
  QObject::connect(timeline, &globals::TimelineState::playheadChanged, player, [&] { ++steps; });
  const int from = timeline->playhead();
  pictures.start();
  play_for(editor, std::chrono::seconds(15));
  pictures.stop();
  const double seconds = static_cast<double>(pictures.elapsed_ns()) / 1e9;
  const bool still_playing = timeline->playing();
  const int to = timeline->playhead();
  QObject::disconnect(editor.g().preview_state.get(), nullptr, player, nullptr);
  QObject::disconnect(timeline, nullptr, player, nullptr);
  after_space.stop();
  std::printf("%.1f s of playback of a %.3g fps timeline: %.2f new pictures presented a second (%.2f reached the "
              "player, %.2f asked for), %.2f frame swaps a second, playhead %.2f timeline frames a second%s\n",
              seconds, fps, static_cast<double>(pictures.presented().size()) / seconds, arrived / seconds,
              steps / seconds, pictures.swaps() / seconds, (to - from) / seconds,
              still_playing ? "" : " (playback stopped early)");
  print_first_after_space(first_step_ns, after_space.presented());
  editor.key(Qt::Key_Space);
  return 0;
}

// Where the playhead was from when: one entry per step.
struct Step {
  std::int64_t ns = 0;
  int playhead = 0;
};

// Presses Space and plays for at most 40 s or until playback stops,
// `pictures` counting from just before the press: the playhead's steps, and
// in `end_ns` the time counted when it ended. Playback may still be on.
std::vector<Step> play_through(e2e::Editor& editor, globals::FrameView& player, bench::PresentedPictures& pictures,
                               std::int64_t& end_ns) {
  globals::TimelineState* timeline = editor.g().timeline_state.get();
  std::vector<Step> steps;
  QObject::connect(timeline, &globals::TimelineState::playheadChanged, &player,
                   [&] { steps.push_back({pictures.elapsed_ns(), timeline->playhead()}); });
  pictures.start();
  editor.key(Qt::Key_Space);
  play_for(editor, std::chrono::seconds(40));
  end_ns = pictures.elapsed_ns();
  pictures.stop();
  QObject::disconnect(timeline, nullptr, &player, nullptr);
  return steps;
}

// New pictures and playhead steps a second over the wall time the playhead
// spent in `part`, and beside them, when given, the distinct source pictures
// due there a second.
void print_part(const bench::TimelinePart& part, const std::vector<Step>& steps, std::int64_t end_ns,
                const std::vector<bench::PresentedPictures::Presented>& presented,
                std::optional<double> due = std::nullopt) {
  std::int64_t ns = 0;
  int moves = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].playhead < part.first || steps[i].playhead >= part.end) continue;
    ns += (i + 1 < steps.size() ? steps[i + 1].ns : end_ns) - steps[i].ns;
    ++moves;
  }
  int shown = 0;
  for (const auto& p : presented) shown += (p.mark >= part.first && p.mark < part.end) ? 1 : 0;
  if (ns == 0) {
    std::printf("  %-22s not reached\n", part.name.c_str());
    return;
  }
  const double seconds = static_cast<double>(ns) / 1e9;
  char of_due[32] = "";
  if (due) std::snprintf(of_due, sizeof of_due, " of %.1f due", *due);
  std::printf("  %-22s %5.1f new pictures a second%s, playhead %5.1f steps a second (%.2f s of wall time)\n",
              part.name.c_str(), shown / seconds, of_due, moves / seconds, seconds);
}

// Opens `project_file` (a timeline at `fps`) in the freshly started `editor`
// and gets it ready for Space: its start shown in the player, the window
// settled, the sound's first seconds past. The player; none, with the
// reason, when any of it fails.
globals::FrameView* open_to_play(e2e::Editor& editor, const std::filesystem::path& project_file, int fps) {
  const auto started = std::chrono::steady_clock::now();
  if (!editor.started() || !open_project(editor, project_file, fps)) return nullptr;
  auto* player = qobject_cast<globals::FrameView*>(editor.await_item(QStringLiteral("frame_image")));
  if (player == nullptr) {
    std::fprintf(stderr, "no player\n");
    return nullptr;
  }
  if (!show_start(editor, [&] { return e2e::shows_picture(player->frame()); })) return nullptr;
  editor.settle();
  hold_for_the_sound(started);
  return player;
}

// The source pictures due at ticks [from, to) of a timeline at `rate` whose
// one clip shows `media` from its start at normal speed: how many differ.
std::optional<int> pictures_due(const std::filesystem::path& media, models::Rational rate, int from, int to) {
  auto index = decoder::video::build_keyframe_index(media);
  if (!index) {
    std::fprintf(stderr, "index: %s\n", index.error().message().c_str());
    return std::nullopt;
  }
  std::optional<std::int64_t> last;
  int due = 0;
  for (int tick = from; tick < to; ++tick) {
    const std::int64_t picture = index->picture_due_at(
        index->ticks_to_stream_ts(tick, static_cast<std::int32_t>(rate.num), static_cast<std::int32_t>(rate.den)));
    if (last != picture) ++due;
    last = picture;
  }
  return due;
}

int normal(const std::filesystem::path& media) {
  e2e::TempHome home("window-playback-normal");
  const std::filesystem::path project_file = home.path() / "normal.tarvane";
  bench::PlaybackProject project;
  if (!bench::write_single_clip_project(project_file, media, {24, 1}, project)) return 1;
  e2e::Editor editor;
  globals::FrameView* player = open_to_play(editor, project_file, 24);
  if (player == nullptr) return 1;

  globals::TimelineState* timeline = editor.g().timeline_state.get();
  bench::PresentedPictures pictures(editor.window(), player, nullptr, true);
  std::int64_t end_ns = 0;
  const std::vector<Step> steps = play_through(editor, *player, pictures, end_ns);
  if (timeline->playing()) editor.key(Qt::Key_Space);
  if (steps.size() < 2) {
    std::fprintf(stderr, "playback did not start\n");
    return 1;
  }
  const std::int64_t first_ns = steps.front().ns;
  const std::int64_t last_ns = steps.back().ns;
  const double seconds = static_cast<double>(last_ns - first_ns) / 1e9;
  const auto shown = std::count_if(pictures.presented().begin(), pictures.presented().end(),
                                   [&](const auto& p) { return p.ns > first_ns && p.ns <= last_ns; });
  const auto due = pictures_due(media, project.rate, steps.front().playhead, steps.back().playhead);
  if (!due) return 1;
  std::printf("  %.1f s of playback of the clip on a 24 fps timeline: %5.1f distinct pictures presented a second "
              "of %5.1f due, playhead %5.1f steps a second\n",
              seconds, static_cast<double>(shown) / seconds, *due / seconds,
              static_cast<double>(steps.size() - 1) / seconds);
  print_first_after_space(first_ns, pictures.presented());
  return 0;
}

// Opens `project_file` (`project` as written, a 24 fps timeline), plays it
// to its end and prints each part's figures, the source pictures due there
// a second beside them (`due` of the part's index; none when it cannot say).
int play_parts(const std::filesystem::path& project_file, const bench::PlaybackProject& project, const char* what,
               const std::function<std::optional<double>(std::size_t)>& due) {
  e2e::Editor editor;
  globals::FrameView* player = open_to_play(editor, project_file, 24);
  if (player == nullptr) return 1;

  globals::TimelineState* timeline = editor.g().timeline_state.get();
  bench::PresentedPictures pictures(editor.window(), player, [timeline] { return timeline->playhead(); }, true);
  std::int64_t end_ns = 0;
  const std::vector<Step> steps = play_through(editor, *player, pictures, end_ns);
  const bool finished = !timeline->playing() && timeline->playhead() >= project.duration - 1;
  if (timeline->playing()) editor.key(Qt::Key_Space);
  if (steps.size() < 2) {
    std::fprintf(stderr, "playback did not start\n");
    return 1;
  }
  std::printf("  %.1f s of playback of %s on a 24 fps timeline%s\n", static_cast<double>(end_ns) / 1e9, what,
              finished ? "" : " (stopped before its end)");
  for (std::size_t i = 0; i < project.parts.size(); ++i) {
    const auto due_here = due(i);
    if (!due_here) return 1;
    print_part(project.parts[i], steps, end_ns, pictures.presented(), *due_here);
  }
  return 0;
}

int in_turn(const std::filesystem::path& first, const std::filesystem::path& then) {
  e2e::TempHome home("window-playback-in-turn");
  const std::filesystem::path project_file = home.path() / "in-turn.tarvane";
  bench::PlaybackProject project;
  if (!bench::write_clips_in_turn(project_file, {first, then}, {24, 1}, project)) return 1;
  const std::filesystem::path files[] = {first, then};
  return play_parts(project_file, project, "the two clips in turn", [&](std::size_t i) -> std::optional<double> {
    const bench::TimelinePart& part = project.parts[i];
    const auto due = pictures_due(files[i], project.rate, 0, static_cast<int>(part.end - part.first));
    if (!due) return std::nullopt;
    return *due * static_cast<double>(project.rate.num) /
           (static_cast<double>(part.end - part.first) * static_cast<double>(project.rate.den));
  });
}

int crossfade(const std::filesystem::path& hd) {
  e2e::TempHome home("window-playback-crossfade");
  const std::filesystem::path project_file = home.path() / "crossfade.tarvane";
  bench::PlaybackProject project;
  if (!bench::write_crossfade_title_project(project_file, hd, project)) return 1;
  // A 1080p30 clip gives each tick of 24 a picture of its own.
  return play_parts(project_file, project, "1080p with a crossfade and a title",
                    [](std::size_t) { return std::optional<double>(24.0); });
}

int heavy(const std::filesystem::path& hd, const std::filesystem::path& uhd) {
  e2e::TempHome home("window-playback-heavy");
  const std::filesystem::path project_file = home.path() / "heavy.tarvane";
  bench::PlaybackProject project;
  if (!bench::write_playback_project(project_file, hd, uhd, project)) return 1;
  e2e::Editor editor;
  globals::FrameView* player = open_to_play(editor, project_file, static_cast<int>(project.rate.num));
  if (player == nullptr) return 1;

  globals::TimelineState* timeline = editor.g().timeline_state.get();
  bench::PresentedPictures pictures(editor.window(), player, [timeline] { return timeline->playhead(); });
  std::int64_t end_ns = 0;
  const std::vector<Step> steps = play_through(editor, *player, pictures, end_ns);
  const bool finished = !timeline->playing() && timeline->playhead() >= project.duration - 1;
  if (timeline->playing()) editor.key(Qt::Key_Space);
  if (steps.empty()) {
    std::fprintf(stderr, "playback did not start\n");
    return 1;
  }

  const double seconds = static_cast<double>(end_ns) / 1e9;
  std::printf("%.1f s of playback of a %lld-tick %d fps timeline%s: %.2f new pictures presented a second, playhead "
              "%.2f steps a second\n",
              seconds, static_cast<long long>(project.duration), static_cast<int>(project.rate.num),
              finished ? "" : " (stopped before its end)", static_cast<double>(pictures.presented().size()) / seconds,
              static_cast<double>(steps.size()) / seconds);
  print_first_after_space(steps.front().ns, pictures.presented());
  int first_second = 0;
  for (const auto& p : pictures.presented()) first_second += p.ns < 1'000'000'000 ? 1 : 0;
  std::printf("  %-22s %5.1f new pictures\n", "first second", static_cast<double>(first_second));
  for (const auto& part : project.parts) print_part(part, steps, end_ns, pictures.presented());
  return 0;
}

// What is done right before Space in click_then_play.
enum class BeforeSpace { press_in_uhd, speed_edit };

int click_then_play(const std::filesystem::path& hd, const std::filesystem::path& uhd, BeforeSpace before) {
  e2e::TempHome home("window-playback-click");
  const std::filesystem::path project_file = home.path() / "heavy.tarvane";
  bench::PlaybackProject project;
  if (!bench::write_playback_project(project_file, hd, uhd, project)) return 1;
  const auto started = std::chrono::steady_clock::now();
  e2e::Editor editor;
  if (!editor.started() || !open_project(editor, project_file, static_cast<int>(project.rate.num))) return 1;
  QQuickItem* ruler = editor.await_item(QStringLiteral("TimelineRuler"));
  if (ruler == nullptr) {
    std::fprintf(stderr, "no ruler\n");
    return 1;
  }
  editor.settle();
  hold_for_the_sound(started);
  const double frame = before == BeforeSpace::press_in_uhd
                           ? static_cast<double>(project.uhd.first + project.uhd.end) / 2
                           : 0;
  editor.click(ruler, QPointF(frame * ruler->property("pixels_per_frame").toDouble() +
                                  ruler->property("scroll_x").toDouble() + 0.5,
                              ruler->height() / 2));
  if (before == BeforeSpace::speed_edit) {
    // The first clip and its sound at 1.5x, as the inspector sets it.
    const int seen = editor.eval(QStringLiteral("EditorState.projection_revision")).toInt();
    (void)editor.eval(QStringLiteral("InspectorState.set_clip_speed('%1', 3, 2, false)")
                          .arg(QString::number(project.hd_clip.value)));
    if (!editor.wait_for(QStringLiteral("EditorState.projection_revision > %1").arg(seen))) {
      std::fprintf(stderr, "the speed did not change\n");
      return 1;
    }
  }
  globals::TimelineState* timeline = editor.g().timeline_state.get();
  QElapsedTimer since_space;
  std::int64_t first_step_ns = -1;
  QEventLoop loop;
  QObject::connect(timeline, &globals::TimelineState::playheadChanged, &loop, [&] {
    first_step_ns = since_space.nsecsElapsed();
    loop.quit();
  });
  QTimer::singleShot(std::chrono::seconds(10), &loop, &QEventLoop::quit);
  since_space.start();
  editor.key(Qt::Key_Space);
  loop.exec();
  if (timeline->playing()) editor.key(Qt::Key_Space);
  if (first_step_ns < 0) {
    std::fprintf(stderr, "playback did not start\n");
    return 1;
  }
  std::printf("  Space at once after %s: the first step %.0f ms after Space\n",
              before == BeforeSpace::press_in_uhd ? "a press in the 4K at 2x part" : "the first clip's speed set to 1.5x",
              static_cast<double>(first_step_ns) / 1e6);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool is_heavy = argc == 4 && std::string(argv[1]) == "heavy";
  const bool is_click = argc == 4 && std::string(argv[1]) == "click";
  const bool is_edit = argc == 4 && std::string(argv[1]) == "edit";
  const bool is_normal = argc == 3 && std::string(argv[1]) == "normal";
  const bool is_in_turn = argc == 4 && std::string(argv[1]) == "in-turn";
  const bool is_crossfade = argc == 3 && std::string(argv[1]) == "crossfade";
  if (argc != 2 && !is_heavy && !is_click && !is_edit && !is_normal && !is_in_turn && !is_crossfade) {
    std::fprintf(stderr,
                 "usage: window_playback_job MEDIA\n       window_playback_job heavy HD UHD\n"
                 "       window_playback_job click HD UHD\n       window_playback_job edit HD UHD\n"
                 "       window_playback_job normal MEDIA\n       window_playback_job in-turn FIRST THEN\n"
                 "       window_playback_job crossfade HD\n");
    return 2;
  }
  support::init_logging();
  QGuiApplication app(argc, argv);
  if (is_heavy) return heavy(std::filesystem::absolute(argv[2]), std::filesystem::absolute(argv[3]));
  if (is_click || is_edit)
    return click_then_play(std::filesystem::absolute(argv[2]), std::filesystem::absolute(argv[3]),
                           is_click ? BeforeSpace::press_in_uhd : BeforeSpace::speed_edit);
  if (is_normal) return normal(std::filesystem::absolute(argv[2]));
  if (is_in_turn) return in_turn(std::filesystem::absolute(argv[2]), std::filesystem::absolute(argv[3]));
  if (is_crossfade) return crossfade(std::filesystem::absolute(argv[2]));
  return plain(std::filesystem::absolute(argv[1]));
}
