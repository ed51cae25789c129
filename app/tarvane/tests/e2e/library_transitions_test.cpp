// A transition picked in the library's Transitions tab goes to the cut the
// user stands at: the selected clip's cut nearer the playhead, or, with
// nothing selected, the cut nearest the playhead on the main lane.

#include <gtest/gtest.h>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// V1 holds three one-second clips end to end: a 0-24 | b 24-48 | c 48-72.
class LibraryTransitions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(editor_.started());
    ASSERT_TRUE(workers::testing::run_ffmpeg(
        "-f lavfi -i color=c=red:size=160x90:rate=24:duration=1 -pix_fmt yuv420p " + video_.string()));
    ASSERT_TRUE(editor_.new_project_with_clip(video_));
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.magnet && EditorState.project.timeline.tracks.count === 1")));
    for (const int at : {24, 48}) {
      (void)editor_.eval(QStringLiteral("EditorState.drop_media(EditorState.project.media.get(0).id,"
                                        " EditorState.project.timeline.tracks.get(0).id, %1, 0, true)")
                             .arg(at));
      ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.count === %1")
                                       .arg(at / 24 + 1)));
    }
    // The playhead goes exactly where the ruler is clicked, a few frames off a cut.
    (void)editor_.eval(QStringLiteral("TimelineState.snapping = false"));
  }

  QString clip_at(int start) {
    return editor_
        .eval(QStringLiteral("(function() { const c = EditorState.project.timeline.tracks.get(0).clips;"
                             " for (let j = 0; j < c.count; ++j) if (c.get(j).start === %1) return c.get(j).id;"
                             " return '' })()")
                  .arg(start))
        .toString();
  }
  // The left clips of V1's transitions, in order, joined by spaces.
  QString transition_lefts() {
    return editor_
        .eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).transitions.map(t => t.clip).join(' ')"))
        .toString();
  }

  TempHome home_{"library-transitions"};
  fs::path video_ = home_.path() / "red.mp4";
  Editor editor_;
};

TEST_F(LibraryTransitions, AClickPutsTheTransitionAtTheCutByThePlayhead) {
  const QString a = clip_at(0);
  const QString b = clip_at(24);
  ASSERT_FALSE(a.isEmpty());
  ASSERT_FALSE(b.isEmpty());

  // b selected, the playhead just after its start: the cut a|b, not b|c.
  select_on_timeline(editor_, b);
  seek(editor_, 26);
  open_category(editor_, QStringLiteral("Transitions"));
  click_first_catalogue_tile(editor_);
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.get(0).transitions.length === 1")));
  EXPECT_EQ(transition_lefts(), a) << "the transition went to the selected clip's other cut";

  // Nothing selected, the playhead near b|c: the tile still adds, there.
  QQuickItem* lanes = editor_.await_item(QStringLiteral("lanes_area"));
  ASSERT_NE(lanes, nullptr);
  editor_.click(lanes, QPointF(lanes->width() - 20, 68 + 30));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clip === ''")));
  seek(editor_, 50);
  click_first_catalogue_tile(editor_);
  EXPECT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.get(0).transitions.length === 2")))
      << "a click with nothing selected added nothing";
  EXPECT_EQ(transition_lefts(), a + QStringLiteral(" ") + b);
}

}  // namespace
}  // namespace tarvane::e2e
