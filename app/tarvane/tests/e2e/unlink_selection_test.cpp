// Unlink of a picture and its sound in the real window, from either clip's
// menu, the toolbar or Ctrl+Shift+L: the clip acted on stays selected alone,
// so a drag of the sound right after moves the sound alone and the picture
// stays where it was.

#include <gtest/gtest.h>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "linked_pair_project.hpp"

namespace tarvane::e2e {
namespace unlink_selection {

enum class Via { clip_menu, toolbar, keys };

struct Unlink {
  const char* name;
  Via via;
  // The clip right-clicked, or clicked before the toolbar or the keys.
  bool on_sound;
};

void PrintTo(const Unlink& unlink, std::ostream* out) { *out << unlink.name; }

class UnlinkSelection : public ::testing::TestWithParam<Unlink> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(editor_.started());
    LinkedPair pair;
    ASSERT_NO_FATAL_FAILURE(open_linked_pair(editor_, home_.path() / "partners.tarvane", pair));
    picture_ = pair.picture;
    sound_ = pair.sound;
  }

  TempHome home_{"unlink-selection"};
  Editor editor_;
  QString picture_;
  QString sound_;
};

// The magnet off, so a move of the picture along with the sound would show.
TEST_P(UnlinkSelection, TheClipActedOnStaysSelectedAloneAndTheSoundThenMovesAlone) {
  const Unlink& unlink = GetParam();
  editor_.click(editor_.await_item(QStringLiteral("magnet_button")));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("!TimelineState.magnet")));
  const QString acted = unlink.on_sound ? sound_ : picture_;
  switch (unlink.via) {
    case Via::clip_menu:
      editor_.click(clip_item(editor_, acted), QPointF(20, 20), Qt::NoModifier, Qt::RightButton);
      editor_.click(editor_.await_item(QStringLiteral("clip_menu_link")));
      break;
    case Via::toolbar:
      ASSERT_NO_FATAL_FAILURE(select_on_timeline(editor_, acted));
      editor_.click(editor_.await_item(QStringLiteral("unlink_button")));
      break;
    case Via::keys:
      ASSERT_NO_FATAL_FAILURE(select_on_timeline(editor_, acted));
      editor_.key(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
      break;
  }
  // A clip linked to no other shows no group.
  ASSERT_TRUE(editor_.wait_for(clip_expr(picture_) + QStringLiteral(".link === '' && ") +
                               clip_expr(sound_) + QStringLiteral(".link === ''")))
      << "the two are still linked";
  const QString selection = QStringLiteral(
      "TimelineState.selected_clip + ' of ' + TimelineState.selected_clips.join(',')");
  EXPECT_TRUE(editor_.wait_for(selection + QStringLiteral(" === '%1 of %1'").arg(acted)))
      << "selected: " << editor_.eval(selection).toString().toStdString();

  QQuickItem* sound = clip_item(editor_, sound_);
  ASSERT_NE(sound, nullptr);
  const double second = 24 * editor_.eval(QStringLiteral("TimelineState.zoom")).toDouble();
  const QPointF from = sound->mapToScene(QPointF(20, 20));
  editor_.drag(from, from + QPointF(second, 0));
  EXPECT_TRUE(clip_span_becomes(editor_, sound_, "24+24"));
  EXPECT_EQ(clip_span(editor_, picture_), "0+24") << "the picture moved with its sound";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, UnlinkSelection,
    ::testing::Values(Unlink{"the_pictures_menu", Via::clip_menu, false},
                      Unlink{"the_sounds_menu", Via::clip_menu, true},
                      Unlink{"the_toolbar_with_the_sound_clicked", Via::toolbar, true},
                      Unlink{"ctrl_shift_l_with_the_picture_clicked", Via::keys, false}),
    [](const ::testing::TestParamInfo<Unlink>& info) { return std::string(info.param.name); });

}  // namespace unlink_selection
}  // namespace tarvane::e2e
