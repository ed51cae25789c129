// The look of an edit, made in the real editor with the mouse and keys: an
// effect from the Effects tab with a parameter changed in the inspector, a
// transition between two abutting clips, a keyframed position that moves
// the picture in the player, a 2x speed and a speed-ramp preset, fades,
// music ducked under a voice track, and a styled text from the Text tab.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include <QImage>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "globals/frame_view.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// The id of a clip once the timeline shows it; empty when it never does.
QString clip_id(Editor& editor, int track, int index) {
  const QString clip = QStringLiteral("EditorState.project.timeline.tracks.get(%1).clips.get(%2)").arg(track).arg(index);
  if (!editor.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count > %1 && ").arg(track) + clip + " !== undefined"))
    return {};
  return editor.eval(clip + QStringLiteral(".id")).toString();
}

// The horizontal centre of the red pixels of the player's frame, in [0, 1].
double red_centre(Editor& editor) {
  auto* view = qobject_cast<globals::FrameView*>(editor.item(QStringLiteral("frame_image")));
  if (view == nullptr) return -1;
  const QImage frame = view->frame().convertToFormat(QImage::Format_RGBA8888);
  double sum = 0;
  int count = 0;
  for (int y = 0; y < frame.height(); y += 2) {
    for (int x = 0; x < frame.width(); x += 2) {
      const QColor c = frame.pixelColor(x, y);
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) {
        sum += x;
        ++count;
      }
    }
  }
  return count == 0 ? -1 : sum / count / frame.width();
}

TEST(Look, EffectTransitionAndAKeyframedPositionThatMovesInThePlayer) {
  TempHome home("look");
  const fs::path clip = home.path() / "street.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i testsrc=size=320x180:rate=30:duration=4 -pix_fmt yuv420p " +
                                           clip.string()));
  const fs::path badge = home.path() / "badge.png";
  ASSERT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i color=c=red:size=64x64 -frames:v 1 " + badge.string()));

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(clip));

  // Split in the middle: two clips that abut.
  const QString whole = clip_id(editor, 0, 0);
  ASSERT_FALSE(whole.isEmpty());
  select_on_timeline(editor, whole, std::nullopt);
  seek(editor, 60);
  editor.key(Qt::Key_B, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.count === 2")));
  const QString first = clip_id(editor, 0, 0);
  const QString second = clip_id(editor, 0, 1);

  // A transition from the Transitions tab joins them.
  select_on_timeline(editor, first, QPointF(10, 20));
  open_category(editor, QStringLiteral("Transitions"));
  click_first_catalogue_tile(editor);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.tracks.get(0).transitions.length === 1")));
  const QString transition_name =
      editor.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).transitions[0].name")).toString();
  ASSERT_FALSE(transition_name.isEmpty());
  EXPECT_NE(editor.item_with_text(transition_name, editor.item(QStringLiteral("lanes_area"))), nullptr);

  // An effect from the Effects tab, with its first parameter changed in the inspector.
  select_on_timeline(editor, second, QPointF(40, 20));
  open_category(editor, QStringLiteral("Effects"));
  click_first_catalogue_tile(editor);
  const QString effects = QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(1).effects");
  ASSERT_TRUE(editor.wait_for(effects + QStringLiteral(".length === 1")));
  QQuickItem* param = of_class(editor, "EffectParamRow");
  ASSERT_NE(param, nullptr);
  scroll_into_view(editor, param);
  const double max = editor.eval(effects + QStringLiteral("[0].params[0].max")).toDouble();
  const double min = editor.eval(effects + QStringLiteral("[0].params[0].min")).toDouble();
  const double wanted = std::round((min + (max - min) * 0.75) * 100) / 100;
  enter_value(editor, param, QString::number(wanted));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("Math.abs(%1[0].params[0].value - %2) < 0.01").arg(effects).arg(wanted)))
      << editor.eval(effects + QStringLiteral("[0].params[0].value")).toDouble();

  // A red badge on a track of its own after the video, its position
  // keyframed at two frames.
  editor.file_answers.push_back(QString::fromStdString(badge.string()));
  open_category(editor, QStringLiteral("Media"));
  editor.click(editor.await_item(QStringLiteral("import_button")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.count === 2")));
  QQuickItem* tile = nullptr;
  ASSERT_TRUE(wait_until([&] {
    tile = media_tile(editor, QStringLiteral("badge"));
    return tile != nullptr;
  }));
  QQuickItem* lanes = editor.await_item(QStringLiteral("lanes_area"));
  // Past the end of the video, so nothing covers it.
  QQuickItem* ruler = editor.await_item(QStringLiteral("TimelineRuler"));
  const double past_video =
      130 * ruler->property("pixels_per_frame").toDouble() + ruler->property("scroll_x").toDouble();
  editor.drag(Editor::centre(tile), lanes->mapToScene(QPointF(past_video, 100)));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.get(1).uses === 1")));
  const QString badge_id = editor.eval(QStringLiteral(
      "(function() { const t = EditorState.project.timeline.tracks;"
      " for (let i = 0; i < t.count; ++i) for (let j = 0; j < t.get(i).clips.count; ++j)"
      "  if (t.get(i).clips.get(j).media === EditorState.project.media.get(1).id) return t.get(i).clips.get(j).id;"
      " return '' })()")).toString();
  ASSERT_FALSE(badge_id.isEmpty());
  const QString badge_clip = clip_expr(badge_id);
  const int badge_start = editor.eval(badge_clip + QStringLiteral(".start")).toInt();

  select_on_timeline(editor, badge_id);
  seek(editor, badge_start);
  QQuickItem* position_x = editor.await_item(QStringLiteral("position_x_row"));
  ASSERT_NE(position_x, nullptr);
  scroll_into_view(editor, position_x);
  // A quarter of the canvas to the left, then to the right.
  const int quarter = static_cast<int>(position_x->property("max").toDouble() / 4);
  ASSERT_GT(quarter, 0);
  enter_value(editor, position_x, QString::number(-quarter));
  ASSERT_TRUE(editor.wait_for(badge_clip + QStringLiteral(".position_x < 0")));
  editor.click(editor.item(QStringLiteral("keyframe_toggle"), position_x));
  ASSERT_TRUE(editor.wait_for(badge_clip + QStringLiteral(".kf_position.length === 1")));
  seek(editor, badge_start + 60);
  enter_value(editor, position_x, QString::number(quarter));
  ASSERT_TRUE(editor.wait_for(badge_clip + QStringLiteral(".kf_position.length === 2")))
      << editor.eval(badge_clip + QStringLiteral(".kf_position.length")).toInt();

  // The player draws the badge left at the first key and right at the second.
  seek(editor, badge_start);
  double left = -1;
  ASSERT_TRUE(wait_until([&] { return (left = red_centre(editor)) >= 0 && left < 0.45; })) << left;
  seek(editor, badge_start + 60);
  double right = -1;
  ASSERT_TRUE(wait_until([&] { return (right = red_centre(editor)) > 0.55; })) << right;
  seek(editor, badge_start + 30);
  double middle = -1;
  ASSERT_TRUE(wait_until([&] { return (middle = red_centre(editor)) > left + 0.05 && middle < right - 0.05; }))
      << left << " " << middle << " " << right;
}

TEST(Look, SpeedAndARampPresetFadesAndMusicDuckedUnderAVoice) {
  TempHome home("sound");
  const fs::path clip = home.path() / "walk.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i testsrc=size=320x180:rate=30:duration=4 -f lavfi -i sine=frequency=330:duration=4 "
      "-pix_fmt yuv420p -c:a aac -shortest " + clip.string()));
  const fs::path voice = home.path() / "voice.wav";
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i \"aevalsrc='0.6*sin(2*PI*220*t)*gt(mod(t,1),0.5)':s=48000:d=4\" " + voice.string()));
  const fs::path music = home.path() / "music.wav";
  ASSERT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i sine=frequency=440:duration=4:sample_rate=48000 " +
                                           music.string()));

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(clip));
  const QString video = clip_id(editor, 0, 0);
  ASSERT_FALSE(video.isEmpty());
  const QString video_clip = QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0)");
  const int duration = editor.eval(video_clip + QStringLiteral(".duration")).toInt();

  // 2x halves the clip; a ramp preset gives it a curve.
  select_on_timeline(editor, video, std::nullopt);
  QQuickItem* speed = editor.await_item(QStringLiteral("VisualSpeedBranch"));
  ASSERT_NE(speed, nullptr);
  scroll_into_view(editor, editor.item(QStringLiteral("rate_select"), speed));
  choose(editor, speed, QStringLiteral("rate_select"), QStringLiteral("2x"));
  ASSERT_TRUE(editor.wait_for(video_clip + QStringLiteral(".speed === 2")));
  EXPECT_NEAR(editor.eval(video_clip + QStringLiteral(".duration")).toInt(), duration / 2, 1);
  QQuickItem* ramp = editor.await_item(QStringLiteral("VisualSpeedRampBranch"));
  ASSERT_NE(ramp, nullptr);
  QQuickItem* preset = editor.item(QStringLiteral("preset_select"), ramp);
  ASSERT_NE(preset, nullptr);
  scroll_into_view(editor, preset);
  const QStringList presets = preset->property("options").toStringList();
  ASSERT_FALSE(presets.isEmpty());
  choose(editor, ramp, QStringLiteral("preset_select"), presets.back());
  ASSERT_TRUE(editor.wait_for(video_clip + QStringLiteral(".has_ramp && ") + video_clip +
                              QStringLiteral(".speed_points.length > 1")));

  // Voice and music on audio tracks of their own, dropped from the library.
  QQuickItem* lanes = editor.await_item(QStringLiteral("lanes_area"));
  for (const fs::path& file : {voice, music}) {
    const int media_before = editor.eval(QStringLiteral("EditorState.project.media.count")).toInt();
    editor.file_answers.push_back(QString::fromStdString(file.string()));
    editor.click(editor.await_item(QStringLiteral("import_button")));
    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.count === %1").arg(media_before + 1)));
    const QString name = QString::fromStdString(file.stem().string());
    QQuickItem* tile = nullptr;
    ASSERT_TRUE(wait_until([&] {
      tile = media_tile(editor, name);
      return tile != nullptr;
    }));
    const int tracks_before = editor.eval(QStringLiteral("EditorState.project.timeline.tracks.count")).toInt();
    editor.drag(Editor::centre(tile), lanes->mapToScene(QPointF(4, lanes->height() - 20)));
    ASSERT_TRUE(editor.wait_for(
        QStringLiteral("EditorState.project.timeline.tracks.count === %1").arg(tracks_before + 1)));
  }
  const QString find_clip = QStringLiteral(
      "(function() { const t = EditorState.project.timeline.tracks;"
      " for (let i = 0; i < t.count; ++i) for (let j = 0; j < t.get(i).clips.count; ++j)"
      "  if (t.get(i).clips.get(j).name === '%1') return { track: t.get(i), clip: t.get(i).clips.get(j) }; })()");
  const QString voice_track = find_clip.arg(QStringLiteral("voice")) + QStringLiteral(".track");
  const QString music_clip = find_clip.arg(QStringLiteral("music")) + QStringLiteral(".clip");
  const QString voice_track_id = editor.eval(voice_track + QStringLiteral(".id")).toString();
  ASSERT_FALSE(voice_track_id.isEmpty());

  // The voice track's "V" toggle makes it the voice lane.
  QQuickItem* header = find_in(editor.item(QStringLiteral("header_column")), [&](QQuickItem* i) {
    auto* track = qvariant_cast<QObject*>(i->property("track"));
    return track != nullptr && track->property("id").toString() == voice_track_id;
  });
  ASSERT_NE(header, nullptr);
  QQuickItem* duck_toggle = editor.item(QStringLiteral("TrackDuckToggle"), header);
  ASSERT_NE(duck_toggle, nullptr);
  editor.click(duck_toggle);
  ASSERT_TRUE(editor.wait_for(voice_track + QStringLiteral(".duck_source")));

  // Fades on the music, then ducking under the voice.
  const QString music_id = editor.eval(music_clip + QStringLiteral(".id")).toString();
  select_on_timeline(editor, music_id, QPointF(40, 20));
  QQuickItem* fade_in = editor.await_item(QStringLiteral("fade_in_row"));
  ASSERT_NE(fade_in, nullptr);
  enter_value(editor, fade_in, QStringLiteral("0.5"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("Math.abs(%1.fade_in - 0.5) < 1e-6").arg(music_clip)));
  enter_value(editor, editor.item(QStringLiteral("fade_out_row")), QStringLiteral("1.2"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("Math.abs(%1.fade_out - 1.2) < 0.05").arg(music_clip)));
  EXPECT_NEAR(editor.eval(music_clip + QStringLiteral(".fade_in")).toDouble(), 0.5, 1e-6);

  QQuickItem* duck = editor.await_item(QStringLiteral("DuckUnderVoiceRow"));
  ASSERT_NE(duck, nullptr);
  editor.click(duck);
  ASSERT_TRUE(editor.wait_for(music_clip + QStringLiteral(".has_volume_keys"), std::chrono::seconds(60)));
  EXPECT_GT(editor.eval(music_clip + QStringLiteral(".kf_volume.length")).toInt(), 1);
}

TEST(Look, TextFromTheTextTabStyledInTheInspectorAndDrawnInThePlayer) {
  TempHome home("text");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());

  // The Text tab's tile dropped on the lanes makes a text clip.
  drop_from_library(editor, QStringLiteral("Text"), QStringLiteral("Default text"), QPointF(40, 30));
  const QString text_id = clip_id(editor, 0, 0);
  ASSERT_FALSE(text_id.isEmpty());
  const QString text_clip = QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0)");
  ASSERT_EQ(editor.eval(text_clip + QStringLiteral(".kind")).toString(), QStringLiteral("text"));
  const int start = editor.eval(text_clip + QStringLiteral(".start")).toInt();

  select_on_timeline(editor, text_id);
  seek(editor, start + 10);

  // The caption, typed; it is committed when the box loses the focus to the
  // font size field, where a size is typed in.
  QQuickItem* caption = editor.await_item(QStringLiteral("text_input"));
  ASSERT_NE(caption, nullptr);
  editor.click(caption);
  editor.key(Qt::Key_A, Qt::ControlModifier);
  editor.type(QStringLiteral("HELLO"));
  QQuickItem* size = editor.await_item(QStringLiteral("font_size_input"));
  ASSERT_NE(size, nullptr);
  scroll_into_view(editor, size);
  editor.click(size);
  ASSERT_TRUE(editor.wait_for(text_clip + QStringLiteral(".text === 'HELLO'")))
      << editor.eval(text_clip + QStringLiteral(".text")).toString().toStdString();
  editor.key(Qt::Key_A, Qt::ControlModifier);
  editor.type(QStringLiteral("120"));
  editor.key(Qt::Key_Return);
  ASSERT_TRUE(editor.wait_for(text_clip + QStringLiteral(".style.size === 120")))
      << editor.eval(text_clip + QStringLiteral(".style.size")).toDouble();

  // A font from the list.
  QQuickItem* font = editor.await_item(QStringLiteral("font_select"));
  ASSERT_NE(font, nullptr);
  const QStringList fonts = font->property("options").toStringList();
  ASSERT_FALSE(fonts.isEmpty());
  // The second family: the first rows are in sight when the list opens.
  const QString family = fonts.size() > 1 ? fonts.at(1) : fonts.front();
  scroll_into_view(editor, font);
  choose(editor, editor.item(QStringLiteral("InspectorTextBranch")), QStringLiteral("font_select"), family);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("%1.style.font === '%2'").arg(text_clip, family)))
      << editor.eval(text_clip + QStringLiteral(".style.font")).toString().toStdString();

  // A fill from the swatch picker: the first swatch of the second row.
  QQuickItem* fill = editor.await_item(QStringLiteral("fill_color_button"));
  ASSERT_NE(fill, nullptr);
  scroll_into_view(editor, fill);
  const QString fill_before = editor.eval(text_clip + QStringLiteral(".style.fill.toString()")).toString();
  editor.click(editor.item(QStringLiteral("color_touch"), fill));
  QQuickItem* row = editor.await_item(QStringLiteral("swatch_row_1"));
  ASSERT_NE(row, nullptr);
  QQuickItem* swatch = editor.item(QStringLiteral("swatch_touch"), row);
  ASSERT_NE(swatch, nullptr);
  editor.click(swatch);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("%1.style.fill.toString() !== '%2'").arg(text_clip, fill_before)));

  // Shadow and stroke switched on from their section headers, both in view,
  // back to back. The shadow goes first: the stroke's rows, once shown,
  // would move the shadow header from under the pointer.
  QQuickItem* stroke = editor.await_item(QStringLiteral("stroke_header"));
  QQuickItem* shadow = editor.await_item(QStringLiteral("shadow_header"));
  ASSERT_TRUE(stroke != nullptr && shadow != nullptr);
  scroll_into_view(editor, stroke);
  scroll_into_view(editor, shadow);
  scroll_into_view(editor, stroke);
  editor.click(editor.item(QStringLiteral("toggle_touch"), shadow));
  editor.click(editor.item(QStringLiteral("toggle_touch"), stroke));
  ASSERT_TRUE(editor.wait_for(text_clip + QStringLiteral(".style.stroke_on && ") + text_clip +
                              QStringLiteral(".style.shadow_on")));

  // The player draws the caption in the picked fill on the black canvas. A
  // regular-weight face covers about half a percent of a 720p frame at this
  // size, so the share asked for leaves room for thinner faces.
  const QColor picked(editor.eval(text_clip + QStringLiteral(".style.fill.toString()")).toString());
  auto fill_share = [&] {
    auto* view = qobject_cast<globals::FrameView*>(editor.item(QStringLiteral("frame_image")));
    if (view == nullptr || view->frame().isNull()) return 0.0;
    const QImage frame = view->frame().convertToFormat(QImage::Format_RGBA8888);
    int filled = 0;
    int all = 0;
    for (int y = 0; y < frame.height(); y += 2) {
      for (int x = 0; x < frame.width(); x += 2, ++all) {
        const QColor c = frame.pixelColor(x, y);
        if (std::abs(c.red() - picked.red()) < 40 && std::abs(c.green() - picked.green()) < 40 &&
            std::abs(c.blue() - picked.blue()) < 40)
          ++filled;
      }
    }
    return all == 0 ? 0.0 : static_cast<double>(filled) / all;
  };
  double share = 0;
  ASSERT_TRUE(wait_until([&] { return (share = fill_share()) > 0.001; })) << share;
}

}  // namespace
}  // namespace tarvane::e2e



