// Look edits on a selection that holds sound, in the real window: ten
// pictures, each with its detached sound linked to it below, are picked with
// a plain click, Ctrl+clicks (one taken out again and put back) and
// Shift+clicks; each sound shows it came with its picture, and Fill reframes
// the ten pictures for a vertical canvas as one step, leaving the sounds
// alone, as the saved project shows. Three pairs picked the same way take
// an opacity, a scale, a crop, an effect and its parameter from the
// inspector and the Effects tab, each edit one step on the three pictures.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

constexpr models::Rational kPromoRate{24, 1};
constexpr int kPromoPairs = 10;

class SelectionFillScenario : public ::testing::Test {
 protected:
  // talk.mp4: 1 s of a wide picture with a tone; a vertical project of ten
  // one-second pictures on V1, each linked to its sound on A1.
  fs::path write_project() {
    const fs::path media = home_.path() / "talk.mp4";
    EXPECT_TRUE(workers::testing::run_ffmpeg(
        "-f lavfi -i testsrc=size=320x180:rate=24:duration=1 -f lavfi -i sine=frequency=440:duration=1 "
        "-pix_fmt yuv420p -c:a aac -shortest '" + media.string() + "'"));
    models::Project p = models::Project::new_("promo", kPromoRate);
    p.timeline.canvas.aspect = models::CanvasAspect::Vertical;
    const auto video = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
    const auto audio = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
    models::MediaSource m;
    m.id = models::next_media_id();
    m.path = media;
    m.width = 320;
    m.height = 180;
    m.frame_rate = kPromoRate;
    m.duration = {24, kPromoRate};
    m.has_audio = true;
    const auto id = p.insert_media(m);
    for (int i = 0; i < kPromoPairs; ++i) {
      const models::RationalTime at{24 * i, kPromoRate};
      const auto picture = p.add_clip(video, id, {{0, kPromoRate}, {24, kPromoRate}}, at);
      const auto sound = p.add_clip(audio, id, {{0, kPromoRate}, {24, kPromoRate}}, at);
      EXPECT_TRUE(picture.has_value() && sound.has_value());
      if (!picture || !sound) continue;
      p.clip_mut(*picture)->link = static_cast<std::uint64_t>(i + 1);
      p.clip_mut(*picture)->audio_detached = true;
      p.clip_mut(*sound)->link = static_cast<std::uint64_t>(i + 1);
      pictures_.push_back(QString::number(picture->value));
      sounds_.push_back(QString::number(sound->value));
    }
    const fs::path file = home_.path() / "promo.tarvane";
    EXPECT_TRUE(models::persist::write_project(p, file).has_value());
    return file;
  }

  [[nodiscard]] int selected_count() {
    return editor_.eval(QStringLiteral("TimelineState.selected_clips.length")).toInt();
  }

  TempHome home_{"selection-fill"};
  Editor editor_;
  std::vector<QString> pictures_;
  std::vector<QString> sounds_;
};

TEST_F(SelectionFillScenario, TenPicturesWithTheirSoundsAreFilledAsOneStepAndTheSoundsStayAsTheyWere) {
  ASSERT_TRUE(editor_.started());
  const fs::path file = write_project();
  ASSERT_EQ(pictures_.size(), static_cast<std::size_t>(kPromoPairs));
  editor_.file_answers.push_back(QString::fromStdString(file.string()));
  (void)editor_.eval(QStringLiteral("EditorState.open_project()"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral(
      "!AppState.show_home && EditorState.project.timeline.tracks.count === 2"
      " && EditorState.project.timeline.tracks.get(1).clips.count === %1").arg(kPromoPairs)));

  // A plain click takes the first picture and its sound.
  select_on_timeline(editor_, pictures_[0]);
  EXPECT_EQ(selected_count(), 2);
  // Ctrl+click adds one pair at a time; a second Ctrl+click takes it out.
  for (int i = 1; i < 5; ++i) editor_.click(clip_item(editor_, pictures_[i]), QPointF(20, 20), Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 10")));
  editor_.click(clip_item(editor_, pictures_[4]), QPointF(20, 20), Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 8")));
  editor_.click(clip_item(editor_, pictures_[4]), QPointF(20, 20), Qt::ControlModifier);
  // Shift+click as ever; the last one is picked on its sound.
  for (int i = 5; i < kPromoPairs - 1; ++i) editor_.click(clip_item(editor_, pictures_[i]), QPointF(20, 20), Qt::ShiftModifier);
  editor_.click(clip_item(editor_, sounds_[kPromoPairs - 1]), QPointF(20, 20), Qt::ShiftModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 20")));
  // The primary is a picture, so the inspector shows its look: the clip
  // picked last, here by a Ctrl+click that takes a picture out and one that
  // puts it back (a plain click would leave it alone selected).
  editor_.click(clip_item(editor_, pictures_[3]), QPointF(20, 20), Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 18")));
  editor_.click(clip_item(editor_, pictures_[3]), QPointF(20, 20), Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(
      QStringLiteral("TimelineState.selected_clip === '%1' && TimelineState.selected_clips.length === 20")
          .arg(pictures_[3])));
  EXPECT_EQ(selected_count(), 20);

  // Each sound says it came with its picture; the pictures are outlined as ever.
  editor_.settle();
  for (int i = 0; i < kPromoPairs; ++i) {
    QQuickItem* sound = clip_item(editor_, sounds_[i]);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->property("joined_with_picture").toBool()) << i;
    EXPECT_NE(editor_.item(QStringLiteral("partner_mark"), sound), nullptr) << i;
    QQuickItem* picture = clip_item(editor_, pictures_[i]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(editor_.item(QStringLiteral("partner_mark"), picture), nullptr) << i;
  }

  QQuickItem* fill = editor_.await_item(QStringLiteral("fill_button"));
  ASSERT_NE(fill, nullptr);
  scroll_into_view(editor_, fill);
  editor_.click(fill);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project_dirty")));
  EXPECT_EQ(editor_.eval(QStringLiteral("EditorState.error_message")).toString(), QString());

  editor_.file_answers.push_back(QString::fromStdString(file.string()));
  editor_.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!EditorState.project_dirty")));
  const auto saved = models::persist::read_project(file);
  ASSERT_TRUE(saved.has_value()) << saved.error().message();
  // A wide picture fills a vertical frame at (16/9)² of its fitted size.
  for (int i = 0; i < kPromoPairs; ++i) {
    const models::Clip* picture = saved->clip(models::ClipId{pictures_[i].toULongLong()});
    const models::Clip* sound = saved->clip(models::ClipId{sounds_[i].toULongLong()});
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(sound, nullptr);
    const float* scale = picture->transform.scale.constant_value();
    ASSERT_NE(scale, nullptr) << i;
    EXPECT_NEAR(*scale, 3.16f, 0.011f) << i;
    EXPECT_EQ(sound->transform, models::AnimatedTransform{}) << i;
    EXPECT_EQ(sound->link, picture->link) << i;
  }
  // One step: a single undo takes all ten back.
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("%1.scale === 1").arg(clip_expr(pictures_[0]))));
  EXPECT_EQ(editor_.eval(QStringLiteral("%1.scale").arg(clip_expr(pictures_[kPromoPairs - 1]))).toDouble(), 1.0);
}


TEST_F(SelectionFillScenario, OpacityScaleCropAndAnEffectGoToEveryPictureOfTheSelectionAndLeaveTheSoundsAlone) {
  ASSERT_TRUE(editor_.started());
  const fs::path file = write_project();
  ASSERT_EQ(pictures_.size(), static_cast<std::size_t>(kPromoPairs));
  editor_.file_answers.push_back(QString::fromStdString(file.string()));
  (void)editor_.eval(QStringLiteral("EditorState.open_project()"));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral(
      "!AppState.show_home && EditorState.project.timeline.tracks.count === 2"
      " && EditorState.project.timeline.tracks.get(1).clips.count === %1").arg(kPromoPairs)));

  // Three pictures with their sounds; the inspector shows the second.
  select_on_timeline(editor_, pictures_[0]);
  for (int i = 1; i < 3; ++i) editor_.click(clip_item(editor_, pictures_[i]), QPointF(20, 20), Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 6")));
  editor_.click(clip_item(editor_, pictures_[1]), QPointF(20, 20), Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clips.length === 4")));
  editor_.click(clip_item(editor_, pictures_[1]), QPointF(20, 20), Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(
      QStringLiteral("TimelineState.selected_clip === '%1' && TimelineState.selected_clips.length === 6")
          .arg(pictures_[1])));
  EXPECT_EQ(selected_count(), 6);

  // Each edit is one step of the window's history.
  const auto revision = [&] { return editor_.eval(QStringLiteral("EditorState.projection_revision")).toInt(); };
  const auto edit_row = [&](const QString& name, const QString& value) {
    QQuickItem* row = editor_.await_item(name);
    ASSERT_NE(row, nullptr) << name.toStdString();
    scroll_into_view(editor_, row);
    const int before = revision();
    enter_value(editor_, row, value);
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.projection_revision > %1").arg(before)))
        << name.toStdString();
  };
  edit_row(QStringLiteral("opacity_row"), QStringLiteral("40"));
  edit_row(QStringLiteral("scale_row"), QStringLiteral("150"));
  edit_row(QStringLiteral("left_row"), QStringLiteral("10"));
  open_category(editor_, QStringLiteral("Effects"));
  click_first_catalogue_tile(editor_);
  const QString effects = clip_expr(pictures_[0]) + QStringLiteral(".effects");
  ASSERT_TRUE(editor_.wait_for(effects + QStringLiteral(".length === 1")));
  QQuickItem* param = of_class(editor_, "EffectParamRow");
  ASSERT_NE(param, nullptr);
  scroll_into_view(editor_, param);
  const double max = editor_.eval(effects + QStringLiteral("[0].params[0].max")).toDouble();
  const double min = editor_.eval(effects + QStringLiteral("[0].params[0].min")).toDouble();
  const double wanted = std::round((min + (max - min) * 0.75) * 100) / 100;
  enter_value(editor_, param, QString::number(wanted));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("Math.abs(%1[0].params[0].value - %2) < 0.01").arg(effects).arg(wanted)));
  EXPECT_EQ(editor_.eval(QStringLiteral("EditorState.error_message")).toString(), QString());

  editor_.file_answers.push_back(QString::fromStdString(file.string()));
  editor_.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!EditorState.project_dirty")));
  const auto saved = models::persist::read_project(file);
  ASSERT_TRUE(saved.has_value()) << saved.error().message();
  std::string effect_id;
  for (int i = 0; i < kPromoPairs; ++i) {
    SCOPED_TRACE(i);
    const models::Clip* picture = saved->clip(models::ClipId{pictures_[i].toULongLong()});
    const models::Clip* sound = saved->clip(models::ClipId{sounds_[i].toULongLong()});
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->transform, models::AnimatedTransform{});
    EXPECT_EQ(sound->crop, models::CropRect{});
    EXPECT_TRUE(sound->effects.empty());
    if (i >= 3) {
      EXPECT_EQ(picture->transform, models::AnimatedTransform{});
      EXPECT_TRUE(picture->effects.empty());
      continue;
    }
    const models::ClipTransform t = picture->transform.sample_at_tick(0);
    EXPECT_NEAR(t.opacity, 0.4f, 1e-4f);
    EXPECT_NEAR(t.scale, 1.5f, 1e-4f);
    EXPECT_NEAR(picture->crop.x, 0.1f, 1e-4f);
    EXPECT_NEAR(picture->crop.w, 0.9f, 1e-4f);
    ASSERT_EQ(picture->effects.size(), 1u);
    if (effect_id.empty()) effect_id = picture->effects[0].effect_id;
    EXPECT_EQ(picture->effects[0].effect_id, effect_id);
  }
  // The parameter is the same on the three; one undo takes it back on all.
  const QString value_of = QStringLiteral("%1.effects[0].params[0].value");
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(editor_.eval(value_of.arg(clip_expr(pictures_[i]))).toDouble(), wanted, 0.01) << i;
  }
  editor_.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor_.wait_for(
      QStringLiteral("Math.abs(%1 - %2) > 0.01").arg(value_of.arg(clip_expr(pictures_[0]))).arg(wanted)));
  for (int i = 1; i < 3; ++i) {
    EXPECT_GT(std::fabs(editor_.eval(value_of.arg(clip_expr(pictures_[i]))).toDouble() - wanted), 0.01) << i;
  }
}

}  // namespace
}  // namespace tarvane::e2e
