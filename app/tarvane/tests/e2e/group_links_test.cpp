// Two answers of an interview dragged together on the timeline of the real
// window, each picture of the main lane with its own sound on an audio track
// (the camera's, a 24 fps file, and the lavalier's, at 30 fps as the
// timeline): every sound stays with its picture, the magnet on and off, and
// one Ctrl+Z brings all back.

#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "short_media.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::e2e::group_links {
namespace {

namespace fs = std::filesystem;

constexpr models::Rational kRate{30, 1};
constexpr int kSecond = 30;

// The clips of the interview in the window, by id.
struct Interview {
  QString first, first_sound, second, second_sound, last;
  std::vector<QString> pictures;  // every picture of V1, in order
};

// How the two answers are linked and laid out.
struct Layout {
  bool one_link_group;  // both answers in one link group, or each in its own
  bool shot_between;    // a shot of its own on V1 between the two answers
};

// V1, the main lane, holds one-second pictures back to back: an opening
// shot, the first answer (a 24 fps camera file), the shot between when
// asked, the second answer (a 30 fps file) and a closing shot. The first
// answer's sound lies under it on A1, the second's on A2, each linked to its
// picture; on a 30 fps timeline, saved to `file` and opened in `editor`.
Interview open_interview(Editor& editor, const fs::path& file, const Layout& layout) {
  models::Project p = models::Project::new_("interview", kRate);
  const auto a2 = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A2"));
  const auto a1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
  const auto v1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
  const auto file_at = [&](const char* name, int rate, const char* colour) {
    return add_short_file(
        p, file.parent_path() / name,
        std::string("-f lavfi -i color=c=") + colour + ":size=160x90:rate=" + std::to_string(rate) +
            ":duration=1 -f lavfi -i sine=frequency=440:duration=1 -c:a aac -shortest",
        1, true, {rate, 1});
  };
  const auto camera = file_at("camera.mp4", 24, "0x3060a0");
  const auto lavalier = file_at("lavalier.mp4", 30, "0xa06030");
  const models::TimeRange camera_second{{0, {24, 1}}, {24, {24, 1}}};
  const models::TimeRange lavalier_second{{0, {30, 1}}, {30, {30, 1}}};
  Interview out;
  std::int64_t at = 0;
  const auto picture = [&](models::MediaId media, const models::TimeRange& source) {
    const auto id = p.add_clip(v1, media, source, {at, kRate});
    EXPECT_TRUE(id.has_value());
    out.pictures.push_back(QString::number(id->value));
    at += kSecond;
    return *id;
  };
  const auto sound = [&](models::TrackId track, models::MediaId media,
                         const models::TimeRange& source, models::ClipId of, std::uint64_t link) {
    const auto id = p.add_clip(track, media, source, p.clip(of)->timeline.start);
    EXPECT_TRUE(id.has_value());
    p.clip_mut(of)->link = link;
    p.clip_mut(of)->audio_detached = true;
    p.clip_mut(*id)->link = link;
    return QString::number(id->value);
  };
  (void)picture(camera, camera_second);
  const auto first = picture(camera, camera_second);
  if (layout.shot_between) (void)picture(camera, camera_second);
  const auto second = picture(lavalier, lavalier_second);
  (void)picture(camera, camera_second);
  out.first = QString::number(first.value);
  out.second = QString::number(second.value);
  out.last = out.pictures.back();
  out.first_sound = sound(a1, camera, camera_second, first, 1);
  out.second_sound = sound(a2, lavalier, lavalier_second, second, layout.one_link_group ? 1 : 2);
  EXPECT_TRUE(models::persist::write_project(p, file).has_value());
  editor.file_answers.push_back(QString::fromStdString(file.string()));
  (void)editor.eval(QStringLiteral("EditorState.open_project()"));
  EXPECT_TRUE(editor.wait_for(QStringLiteral("!AppState.show_home && %1.clips.count === %2 && "
                                             "TimelineState.magnet && TimelineState.linkage")
                                  .arg(track_expr(QStringLiteral("V1")))
                                  .arg(out.pictures.size())));
  return out;
}

std::int64_t start_of(Editor& editor, const QString& id) {
  return editor.eval(clip_expr(id) + QStringLiteral(".start")).toLongLong();
}

// Picks both answers, pictures and sounds, as a person does: a click on the
// first picture (its link group with Link on), with a Shift+click on the
// second when the two are linked apart.
void pick_both_answers(Editor& editor, const Interview& interview, const Layout& layout) {
  QTest::mouseClick(editor.window(), Qt::LeftButton, Qt::NoModifier,
                    clip_item(editor, interview.first)->mapToScene(QPointF(20, 20)).toPoint());
  if (!layout.one_link_group) {
    ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clips.length === 2")));
    editor.click(clip_item(editor, interview.second), QPointF(20, 20), Qt::ShiftModifier);
  }
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clips.length === 4")))
      << editor.eval(QStringLiteral("TimelineState.selected_clips.join(',')"))
             .toString()
             .toStdString();
}

// Both answers picked and dragged by the first picture a second past the
// closing shot. With the magnet on the lane closes up behind them and takes them at
// its end; with it off they land where they are dropped. Either way each
// sound starts with its picture, and one Ctrl+Z puts every clip back.
void drag_both_answers_past_the_end(Editor& editor, const Interview& interview,
                                    const Layout& layout, bool magnet) {
  if (!magnet) {
    editor.click(editor.await_item(QStringLiteral("magnet_button")));
    ASSERT_TRUE(editor.wait_for(QStringLiteral("!TimelineState.magnet")));
  }
  std::vector<std::int64_t> before;
  for (const QString& id : interview.pictures) before.push_back(start_of(editor, id));
  const std::int64_t first_was = start_of(editor, interview.first);
  pick_both_answers(editor, interview, layout);
  const QPointF from = clip_item(editor, interview.first)->mapToScene(QPointF(20, 20));
  // Dropped a second past the closing shot, the first picture where the
  // second would come.
  QQuickItem* last = clip_item(editor, interview.last);
  const double per_frame = editor.eval(QStringLiteral("TimelineState.zoom")).toDouble();
  editor.drag(from,
              QPointF(last->mapToScene(QPointF(last->width() + 20, 20)).x() + kSecond * per_frame,
                      from.y()));
  ASSERT_TRUE(editor.wait_for(
      clip_expr(interview.first) +
      QStringLiteral(".start !== %1 || EditorState.error_message !== ''").arg(first_was)));
  ASSERT_EQ(editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString(), "");
  const std::int64_t first = start_of(editor, interview.first);
  const std::int64_t second = start_of(editor, interview.second);
  EXPECT_EQ(start_of(editor, interview.first_sound), first) << "the first answer's sound";
  EXPECT_EQ(start_of(editor, interview.second_sound), second) << "the second answer's sound";
  const auto shots = static_cast<std::int64_t>(interview.pictures.size()) - 2;
  if (magnet) {
    // Packed: the other shots first, then the two answers, back to back.
    EXPECT_EQ(first, shots * kSecond);
    EXPECT_EQ(second, (shots + 1) * kSecond);
  } else {
    EXPECT_EQ(second - first, before[interview.pictures.size() - 2] - first_was);
  }

  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(
      editor.wait_for(clip_expr(interview.first) + QStringLiteral(".start === %1").arg(first_was)));
  for (std::size_t i = 0; i < interview.pictures.size(); ++i)
    EXPECT_EQ(start_of(editor, interview.pictures[i]), before[i]) << "picture " << i;
  EXPECT_EQ(start_of(editor, interview.first_sound), first_was);
  EXPECT_EQ(start_of(editor, interview.second_sound), start_of(editor, interview.second));
}

class GroupLinks : public ::testing::TestWithParam<std::tuple<Layout, bool>> {};

TEST_P(GroupLinks, BothAnswersDraggedPastTheEndKeepEverySoundWithItsPicture) {
  const auto& [layout, magnet] = GetParam();
  TempHome home{"group-links"};
  Editor editor;
  ASSERT_TRUE(editor.started());
  const Interview interview = open_interview(editor, home.path() / "interview.tarvane", layout);
  ASSERT_FALSE(interview.first_sound.isEmpty());
  drag_both_answers_past_the_end(editor, interview, layout, magnet);
}

INSTANTIATE_TEST_SUITE_P(Answers, GroupLinks,
                         ::testing::Values(std::tuple{Layout{false, false}, true},
                                           std::tuple{Layout{true, false}, true},
                                           std::tuple{Layout{true, true}, true},
                                           std::tuple{Layout{true, true}, false}),
                         [](const auto& info) {
                           const Layout& layout = std::get<0>(info.param);
                           const bool magnet = std::get<1>(info.param);
                           return std::string(layout.one_link_group ? "OneLinkGroup"
                                                                    : "LinkedApart") +
                                  (layout.shot_between ? "WithAShotBetween" : "BackToBack") +
                                  (magnet ? "MagnetOn" : "MagnetOff");
                         });

}  // namespace
}  // namespace tarvane::e2e::group_links
