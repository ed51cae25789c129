// A clip and the same clip reversed side by side on the timeline, a picture
// and a sound: the reversed clip's filmstrip runs from its source's end at its
// left edge to its start at its right, and its waveform is the forward one
// mirrored, while the forward clip of the same file keeps its own strips. A
// clip with a speed ramp, forwards or reversed, shows in each filmstrip tile
// the picture it shows where the tile begins, and its waveform under each
// place the sound it plays there. A clip that starts inside its file shows
// its own first picture at its head, at every zoom.

#include <gtest/gtest.h>

#include <QColor>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "tarvane/models/clip.hpp"
#include "tarvane/models/param.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// The mean colour of the rows between a quarter and three quarters of the
// height of `image`, from x0 to x1.
QColor mean_colour(const QImage& image, int x0, int x1) {
  double r = 0, g = 0, b = 0, n = 0;
  for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
    for (int x = x0; x < x1; ++x) {
      const QRgb p = image.pixel(x, y);
      r += qRed(p);
      g += qGreen(p);
      b += qBlue(p);
      ++n;
    }
  }
  if (n == 0) return {};
  return QColor(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
}

// The colours the window shows at the left and the right end of a strip,
// inside its first and last fifth, clear of its edges.
std::pair<QColor, QColor> ends(const QImage& strip) {
  const int w = strip.width();
  return {mean_colour(strip, 4, w / 5), mean_colour(strip, w - w / 5, w - 4)};
}

bool red(const QColor& c) { return c.red() > 150 && c.blue() < 90; }
bool blue(const QColor& c) { return c.blue() > 150 && c.red() < 90; }

std::string named(const QColor& c) { return c.name().toStdString(); }

class ReversedStrips : public ::testing::Test {
 protected:
  // The id of clip `clip` of track `track`.
  QString clip_id(int track, int clip) {
    return editor_
        .eval(QStringLiteral("EditorState.project.timeline.tracks.get(%1).clips.get(%2).id").arg(track).arg(clip))
        .toString();
  }
  // Imports `file`, drops it on a new track at the start and again on that
  // track at `after`; the track's index.
  int import_twice(const fs::path& file, int after) {
    const int count = editor_.eval(QStringLiteral("EditorState.project.media.count")).toInt();
    const int tracks = editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.count")).toInt();
    editor_.file_answers.push_back(QString::fromStdString(file.string()));
    (void)editor_.eval(QStringLiteral("EditorState.import_media()"));
    EXPECT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.media.count === %1").arg(count + 1)));
    (void)editor_.eval(
        QStringLiteral("EditorState.drop_media(EditorState.project.media.get(%1).id, '', 0, 0, false)").arg(count));
    EXPECT_TRUE(
        editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === %1").arg(tracks + 1)));
    // The new track is the one with a single clip.
    const int track = editor_
                          .eval(QStringLiteral("(function() { const t = EditorState.project.timeline.tracks;"
                                               " for (let i = 0; i < t.count; ++i)"
                                               "  if (t.get(i).clips.count === 1) return i; return -1; })()"))
                          .toInt();
    EXPECT_GE(track, 0);
    drop_after(count, track, after);
    return track;
  }
  void drop_after(int media, int track, int after) {
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count > %1 &&"
                                                " EditorState.project.timeline.tracks.get(%1).clips.count === 1")
                                     .arg(track)));
    (void)editor_.eval(QStringLiteral("EditorState.drop_media(EditorState.project.media.get(%1).id,"
                                      " EditorState.project.timeline.tracks.get(%2).id, %3, 0, false)")
                           .arg(media)
                           .arg(track)
                           .arg(after));
    ASSERT_TRUE(editor_.wait_for(
        QStringLiteral("EditorState.project.timeline.tracks.get(%1).clips.count === 2").arg(track)));
  }
  // Selects the clip and ticks Reverse in the inspector.
  void reverse(const QString& id) {
    ASSERT_NO_FATAL_FAILURE(select_on_timeline(editor_, id));
    QQuickItem* box = editor_.await_item(QStringLiteral("reverse_box"));
    ASSERT_NE(box, nullptr);
    scroll_into_view(editor_, box);
    editor_.click(box);
    ASSERT_TRUE(editor_.wait_for(clip_expr(id) + QStringLiteral(".reversed === true"))) << id.toStdString();
  }
  // What the window shows of the strip `part` of the clip.
  QImage strip(const QString& id, const QString& part) {
    QQuickItem* clip = clip_item(editor_, id);
    QQuickItem* shown = clip != nullptr ? editor_.item(part, clip) : nullptr;
    return shown != nullptr ? editor_.grab(shown) : QImage();
  }

  TempHome home_{"reversed-strips"};
  Editor editor_;
};

TEST_F(ReversedStrips, AReversedClipsStripsRunFromItsSourcesEnd) {
  // Two seconds of red, then two of blue; two seconds of a loud tone, then
  // two of silence.
  const fs::path video = home_.path() / "red_then_blue.mp4";
  const fs::path sound = home_.path() / "tone_then_silence.wav";
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i color=c=red:size=320x180:rate=30:duration=2 -f lavfi -i "
      "color=c=blue:size=320x180:rate=30:duration=2 -filter_complex concat=n=2:v=1:a=0 -pix_fmt yuv420p " +
      video.string()));
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=4 -af \"volume=7,volume=0:enable=gte(t\\,2)\" " +
      sound.string()));
  ASSERT_TRUE(editor_.started());
  ASSERT_TRUE(editor_.new_project_with_clip(video));
  ASSERT_NO_FATAL_FAILURE(drop_after(0, 0, 120));  // the video's track is the only one
  const int sounds = import_twice(sound, 120);
  ASSERT_FALSE(HasFailure());
  const int pictures = sounds == 0 ? 1 : 0;
  const QString forward_picture = clip_id(pictures, 0);
  const QString reversed_picture = clip_id(pictures, 1);
  const QString forward_sound = clip_id(sounds, 0);
  const QString reversed_sound = clip_id(sounds, 1);
  ASSERT_NO_FATAL_FAILURE(reverse(reversed_picture));
  ASSERT_NO_FATAL_FAILURE(reverse(reversed_sound));
  // Nothing selected, so that no outline lies over the strips.
  editor_.key(Qt::Key_Escape);

  std::pair<QColor, QColor> forward, reversed;
  EXPECT_TRUE(wait_until([&] {
    forward = ends(strip(forward_picture, QStringLiteral("ClipFilmstrip")));
    reversed = ends(strip(reversed_picture, QStringLiteral("ClipFilmstrip")));
    return red(forward.first) && blue(forward.second) && blue(reversed.first) && red(reversed.second);
  })) << "forwards the filmstrip runs " << named(forward.first) << " to " << named(forward.second)
      << ", reversed " << named(reversed.first) << " to " << named(reversed.second);

  // The waveform's white bars: tall over the tone, thin over the silence.
  std::pair<double, double> forward_wave, reversed_wave;
  const auto brightness = [](const QImage& image) {
    const auto [left, right] = ends(image);
    return std::pair{left.valueF(), right.valueF()};
  };
  EXPECT_TRUE(wait_until([&] {
    forward_wave = brightness(strip(forward_sound, QStringLiteral("ClipWaveform")));
    reversed_wave = brightness(strip(reversed_sound, QStringLiteral("ClipWaveform")));
    return forward_wave.first > forward_wave.second + 0.06 && reversed_wave.second > reversed_wave.first + 0.06 &&
           std::abs(forward_wave.first - reversed_wave.second) < 0.04;
  })) << "the forward waveform's brightness runs " << forward_wave.first << " to " << forward_wave.second
      << ", the reversed one's " << reversed_wave.first << " to " << reversed_wave.second;
}

// Four seconds whose first half of every second is blue and second half red,
// twice on one track, both given "Ramp up" in the inspector and the second
// reversed: each filmstrip tile shows the colour the clip shows at its left
// edge, where the ramp has taken the source by then.
TEST_F(ReversedStrips, ARampedClipsTilesShowThePictureAtTheirPlaceThroughTheRamp) {
  const fs::path video = home_.path() / "halves.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i \"color=c=red:size=160x90:rate=30:duration=4,drawbox=c=blue:t=fill:enable='lt(mod(t,1),0.5)'\" "
      "-pix_fmt yuv420p " + video.string()));
  ASSERT_TRUE(editor_.started());
  ASSERT_TRUE(editor_.new_project_with_clip(video));
  ASSERT_NO_FATAL_FAILURE(drop_after(0, 0, 120));
  const QString forward = clip_id(0, 0);
  const QString reversed = clip_id(0, 1);
  for (const QString& id : {forward, reversed}) {
    ASSERT_NO_FATAL_FAILURE(select_on_timeline(editor_, id));
    QQuickItem* ramp = editor_.await_item(QStringLiteral("VisualSpeedRampBranch"));
    ASSERT_NE(ramp, nullptr);
    scroll_into_view(editor_, editor_.item(QStringLiteral("preset_select"), ramp));
    choose(editor_, ramp, QStringLiteral("preset_select"), QStringLiteral("Ramp up"));
    ASSERT_TRUE(editor_.wait_for(clip_expr(id) + QStringLiteral(".has_ramp")));
  }
  ASSERT_NO_FATAL_FAILURE(reverse(reversed));
  editor_.key(Qt::Key_Escape);
  (void)editor_.eval(QStringLiteral("EditorCommands.zoom_to(12)"));
  const auto curve = models::speed_curve_preset("ramp_up");
  ASSERT_TRUE(curve);

  for (const QString& id : {forward, reversed}) {
    SCOPED_TRACE(id == forward ? "forwards" : "reversed");
    const bool backwards = id == reversed;
    const double start = editor_.eval(clip_expr(id) + QStringLiteral(".start")).toDouble();
    const double length = editor_.eval(clip_expr(id) + QStringLiteral(".duration")).toDouble();
    (void)editor_.eval(QStringLiteral("TimelineInteraction.scroll_x = -%1 * TimelineState.zoom").arg(start));
    const double ppf = editor_.eval(QStringLiteral("TimelineState.zoom")).toDouble();
    // The source second shown at x pixels from the clip's left edge.
    const auto source_at = [&](double x) {
      const double shown = 4.0 * models::Clip::speed_progress(*curve, x / ppf / length, models::kThousandths);
      return backwards ? 4.0 - shown : shown;
    };
    int checked = 0;
    std::string seen;
    EXPECT_TRUE(wait_until([&] {
      editor_.settle();
      checked = 0;
      seen.clear();
      QQuickItem* loader = editor_.item(QStringLiteral("ClipFilmstrip"), clip_item(editor_, id));
      auto* strip = loader != nullptr ? loader->property("item").value<QQuickItem*>() : nullptr;
      if (strip == nullptr) return false;
      const QImage shown = editor_.grab(strip);
      if (shown.isNull() || strip->width() <= 0) return false;
      const double scale = shown.width() / strip->width();
      for (const QVariant& value : strip->property("tiles").toList()) {
        const QVariantMap tile = value.toMap();
        const double x = tile.value(QStringLiteral("x")).toDouble();
        const double width = tile.value(QStringLiteral("width")).toDouble();
        if (tile.value(QStringLiteral("image")).toString().isEmpty()) return false;
        if (x + width > strip->width() - 2) continue;
        const double second = source_at(x);
        const double within = std::fmod(second, 0.5);
        if (within < 0.05 || within > 0.45) continue;  // too near a change of colour to tell
        const bool want_blue = std::fmod(second, 1.0) < 0.5;
        const QColor colour = mean_colour(shown, static_cast<int>((x + width * 0.3) * scale),
                                          static_cast<int>((x + width * 0.7) * scale));
        seen += " " + std::to_string(static_cast<int>(x)) + ":" + named(colour);
        if (want_blue ? !blue(colour) : !red(colour)) return false;
        ++checked;
      }
      return checked >= 3;
    })) << "tiles checked " << checked << ", at x:colour" << seen;
  }
}

// A file red until 2.4 s and blue from there, split there with Ctrl+B and
// its first part reversed: at the opening zoom, zoomed in and zoomed out, the
// head of each part shows the picture the part shows there (the second
// part's first, blue; the reversed part's, its source's last, red), not the
// picture that starts the file's tile around it (before, a picture from
// outside the part).
TEST_F(ReversedStrips, AClipsHeadShowsItsOwnFirstPictureAtEveryZoom) {
  const fs::path video = home_.path() / "red_then_blue_at_2.4.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i "
      "\"color=c=red:size=160x90:rate=30:duration=4.8,drawbox=c=blue:t=fill:enable='gte(n,72)'\" "
      "-pix_fmt yuv420p " +
      video.string()));
  ASSERT_TRUE(editor_.started());
  ASSERT_TRUE(editor_.new_project_with_clip(video));
  // The playhead stepped to 2.4 s from a click on the ruler's start, one
  // picture a press, with nothing selected: the arrows would nudge the
  // dropped clip, which the drop selected.
  editor_.key(Qt::Key_Escape);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 0")));
  ASSERT_NO_FATAL_FAILURE(seek(editor_, 0));
  for (int frame = 1; frame <= 72; ++frame) {
    editor_.key(Qt::Key_Right);
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.playhead === %1").arg(frame)))
        << editor_.eval(QStringLiteral("TimelineState.playhead")).toInt() << " for " << frame;
  }
  editor_.key(Qt::Key_B, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(
      QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.count === 2")));
  const QString reversed = clip_id(0, 0);
  const QString second = clip_id(0, 1);
  ASSERT_NO_FATAL_FAILURE(reverse(reversed));
  editor_.key(Qt::Key_Escape);
  const double opening = editor_.eval(QStringLiteral("TimelineState.zoom")).toDouble();

  for (const double zoom : {opening, 12.0, 0.6}) {
    (void)editor_.eval(QStringLiteral("EditorCommands.zoom_to(%1)").arg(zoom));
    for (const QString& id : {second, reversed}) {
      SCOPED_TRACE((id == second ? "the second part at zoom " : "the reversed part at zoom ") +
                   std::to_string(zoom));
      const double start = editor_.eval(clip_expr(id) + QStringLiteral(".start")).toDouble();
      QColor head;
      EXPECT_TRUE(wait_until([&] {
        (void)editor_.eval(
            QStringLiteral("TimelineInteraction.scroll_x = -%1 * TimelineState.zoom").arg(start));
        editor_.settle();
        QQuickItem* loader = editor_.item(QStringLiteral("ClipFilmstrip"), clip_item(editor_, id));
        auto* strip = loader != nullptr ? loader->property("item").value<QQuickItem*>() : nullptr;
        if (strip == nullptr || strip->width() < 20) return false;
        const QImage shown = editor_.grab(strip);
        if (shown.isNull()) return false;
        const double scale = shown.width() / strip->width();
        head = mean_colour(shown, static_cast<int>(2 * scale), static_cast<int>(12 * scale));
        return id == second ? blue(head) : red(head);
      })) << "its head shows "
          << named(head);
    }
  }
}

// Four seconds of sound whose first half of every second is a loud tone and
// second half silence, given "Ramp up" in the inspector: the waveform is
// tall wherever the ramp plays the tone and flat wherever it plays the
// silence, as the ramp moves through the source.
TEST_F(ReversedStrips, ARampedClipsWaveformShowsAtEachPlaceTheSoundPlayedThere) {
  const fs::path sound = home_.path() / "tone_halves.wav";
  ASSERT_TRUE(
      workers::testing::run_ffmpeg("-f lavfi -i sine=frequency=440:sample_rate=48000:duration=4 "
                                   "-af \"volume=7,volume=0:enable='gte(mod(t,1),0.5)'\" " +
                                   sound.string()));
  ASSERT_TRUE(editor_.started());
  ASSERT_TRUE(editor_.new_project_with_clip(sound));
  // The id of the clip on the one track that holds one.
  const QString first_clip = QStringLiteral(
      "(function() { const t = EditorState.project.timeline.tracks;"
      " for (let i = 0; i < t.count; ++i)"
      "  if (t.get(i).clips.count === 1) return t.get(i).clips.get(0).id;"
      " return ''; })()");
  ASSERT_TRUE(editor_.wait_for(first_clip + QStringLiteral(" !== ''")));
  const QString id = editor_.eval(first_clip).toString();
  ASSERT_NO_FATAL_FAILURE(select_on_timeline(editor_, id));
  QQuickItem* ramp = editor_.await_item(QStringLiteral("AudioSpeedRampBranch"));
  ASSERT_NE(ramp, nullptr);
  scroll_into_view(editor_, editor_.item(QStringLiteral("preset_select"), ramp));
  choose(editor_, ramp, QStringLiteral("preset_select"), QStringLiteral("Ramp up"));
  ASSERT_TRUE(editor_.wait_for(clip_expr(id) + QStringLiteral(".has_ramp")));
  editor_.key(Qt::Key_Escape);
  (void)editor_.eval(QStringLiteral("EditorCommands.zoom_to(12)"));
  (void)editor_.eval(QStringLiteral("TimelineInteraction.scroll_x = 0"));
  const auto curve = models::speed_curve_preset("ramp_up");
  ASSERT_TRUE(curve);
  const double length = editor_.eval(clip_expr(id) + QStringLiteral(".duration")).toDouble();
  const double ppf = editor_.eval(QStringLiteral("TimelineState.zoom")).toDouble();
  // The source second played at x pixels from the clip's left edge.
  const auto played_at = [&](double x) {
    return 4.0 * models::Clip::speed_progress(*curve, x / ppf / length, models::kThousandths);
  };
  std::string seen;
  EXPECT_TRUE(wait_until([&] {
    editor_.settle();
    seen.clear();
    QQuickItem* loader = editor_.item(QStringLiteral("ClipWaveform"), clip_item(editor_, id));
    auto* strip = loader != nullptr ? loader->property("item").value<QQuickItem*>() : nullptr;
    if (strip == nullptr) return false;
    const QImage shown = editor_.grab(strip);
    if (shown.isNull() || strip->width() <= 0) return false;
    const double scale = shown.width() / strip->width();
    // The stretch of the strip its delivered tiles cover.
    double covered = 0.0;
    for (const QVariant& value : strip->property("tiles").toList()) {
      const QVariantMap tile = value.toMap();
      if (tile.value(QStringLiteral("image")).toString().isEmpty()) return false;
      if (tile.value(QStringLiteral("x")).toDouble() <= covered + 0.5) {
        covered = std::max(covered, tile.value(QStringLiteral("x")).toDouble() +
                                        tile.value(QStringLiteral("width")).toDouble());
      }
    }
    double quietest_tone = 1.0;
    double loudest_silence = 0.0;
    int tones = 0;
    int silences = 0;
    for (double x = 6.0; x < std::min(covered, strip->width()) - 6.0; x += 3.0) {
      const double second = played_at(x);
      const double within = std::fmod(second, 0.5);
      if (within < 0.1 || within > 0.4) continue;  // too near a change to tell
      // The white of the waveform's bars, over the clip's colour.
      const double bright = mean_colour(shown, static_cast<int>((x - 3.0) * scale),
                                        static_cast<int>((x + 3.0) * scale))
                                .blueF();
      if (std::fmod(second, 1.0) < 0.5) {
        quietest_tone = std::min(quietest_tone, bright);
        ++tones;
      } else {
        loudest_silence = std::max(loudest_silence, bright);
        ++silences;
      }
    }
    seen = std::to_string(tones) + " places of tone, the least white " +
           std::to_string(quietest_tone) + "; " + std::to_string(silences) +
           " of silence, the most " + std::to_string(loudest_silence);
    return tones >= 8 && silences >= 8 && quietest_tone > loudest_silence + 0.2;
  })) << seen;
}

}  // namespace
}  // namespace tarvane::e2e
