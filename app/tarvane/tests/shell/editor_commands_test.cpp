#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cstdint>
#include <vector>

#include "globals/globals.hpp"
#include "logic/timeline_geometry.hpp"
#include "shell/app.hpp"

namespace tarvane::shell {
namespace {

namespace rec = globals::records;

QVariantMap clip_row(const char* id, int start, int duration, const char* link = "") {
  return {{"id", id},       {"link", link},         {"start", start},     {"start_num", 30},
          {"start_den", 1}, {"duration", duration}, {"duration_num", 30}, {"duration_den", 1}};
}

// The editor's commands on the real globals with the shell's pure handlers
// (end frame, clip lookup, selection pruning), a playback clock that the
// test sets, and the playback commands recorded.
class EditorCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_pure_handlers(g_);
    commands().set_clock([this] { return now_ms_; });
    g_.playback_state->on_current_position([this](int start_frame, int start_ms, int now_ms, int, int,
                                                  int rate, int) {
      // One frame per 10 ms at the rate, like a 100 fps clock.
      return start_frame + (now_ms - start_ms) / 10 * rate;
    });
    g_.playback_state->on_resume_playback(
        [this](int frame, int rate, int den) { resumed_.push_back({frame, rate, den}); });
    g_.playback_state->on_finish_playback([this] { ++finished_; });
  }

  // Video track 1 with clips 10 (0–30, linked) and 11 (40–60), audio track 2
  // with clip 20 (0–90, linked to 10): the timeline ends at frame 90.
  void load(bool with_clip_10 = true) {
    QVariantList video_clips{clip_row("11", 40, 20)};
    if (with_clip_10) video_clips.prepend(clip_row("10", 0, 30, "7"));
    const QVariantMap video{{"id", "1"}, {"kind", 0}, {"clips", video_clips}};
    const QVariantMap audio{{"id", "2"}, {"kind", 1}, {"clips", QVariantList{clip_row("20", 0, 90, "7")}}};
    auto project = g_.editor_state->project();
    project.timeline = g_.ui_records->make_timeline(
        {{"fps_num", 30}, {"fps_den", 1}, {"tracks", QVariantList{video, audio}}});
    g_.editor_state->set_project(project);
  }

  void select(const QString& clip, const QString& track, const QStringList& clips) {
    g_.timeline_state->set_selected_clips(clips);
    g_.timeline_state->set_selected_track(track);
    g_.timeline_state->set_selected_clip(clip);
  }

  globals::EditorCommands& commands() { return *g_.editor_commands; }
  globals::TimelineState& state() { return *g_.timeline_state; }

  struct Resume {
    int frame, rate, den;
    friend bool operator==(const Resume&, const Resume&) = default;
  };

  globals::Globals g_;
  std::uint64_t now_ms_ = 1000;
  std::vector<Resume> resumed_;
  int finished_ = 0;
};

TEST_F(EditorCommandsTest, AnEmptyTimelineDoesNotPlay) {
  commands().toggle_playback();
  commands().shuttle_forward();
  commands().shuttle_reverse();
  EXPECT_FALSE(state().playing());
  EXPECT_TRUE(resumed_.empty());
  state().set_playhead(12);
  commands().go_to_end();
  EXPECT_EQ(state().playhead(), 0);
}

TEST_F(EditorCommandsTest, SpaceStartsInsideTheRangeOrFromItsStart) {
  struct Case {
    const char* name;
    int in, out, playhead, starts_at;
  };
  const std::vector<Case> cases{
      {"inside the marked range", 10, 50, 20, 20},
      {"at the out point", 10, 50, 50, 10},
      {"after the out point", 10, 50, 70, 10},
      {"before the in point", 10, 50, 5, 10},
      {"no range, at the end", -1, -1, 90, 0},
      {"no range, inside", -1, -1, 45, 45},
  };
  load();
  for (const auto& c : cases) {
    commands().pause();
    resumed_.clear();
    state().set_shuttle_rate(-4);
    state().set_in_point(c.in);
    state().set_out_point(c.out);
    state().set_playhead(c.playhead);
    commands().toggle_playback();
    EXPECT_TRUE(state().playing()) << c.name;
    EXPECT_EQ(resumed_, (std::vector<Resume>{{c.starts_at, 1, 1}})) << c.name;
    commands().toggle_playback();  // pauses
    EXPECT_FALSE(state().playing()) << c.name;
  }
}

TEST_F(EditorCommandsTest, ShuttlesTurnAtTheRangeEnds) {
  load();
  state().set_in_point(10);
  state().set_out_point(50);
  state().set_playhead(10);
  commands().shuttle_reverse();  // at the range start: jumps to its end
  commands().shuttle_reverse();
  state().set_playhead(50);
  commands().shuttle_forward();  // at the range end, playing backward: from the start at 1
  EXPECT_EQ(resumed_, (std::vector<Resume>{{50, -1, 1}, {50, -2, 1}, {10, 1, 1}}));
}

// A source shown in the player plays from its own playhead on the same
// clock, to its last frame, while the timeline's playhead stays; a press on
// its strip while it plays goes on from there; Q pauses it; J and L leave it.
TEST_F(EditorCommandsTest, TheShownSourcePlaysToItsLastFrameAndTheTimelineStays) {
  load();
  state().set_playhead(20);
  commands().open_source(QStringLiteral("5"), QStringLiteral("sky"), 40);
  commands().seek_source(10);
  commands().toggle_playback();
  EXPECT_TRUE(state().playing());
  EXPECT_EQ(resumed_, (std::vector<Resume>{{10, 1, 1}}));
  now_ms_ += 100;
  commands().tick_playback();
  EXPECT_EQ(g_.preview_state->source_tick(), 20);
  EXPECT_EQ(state().playhead(), 20);
  commands().seek_source(30);
  commands().tick_playback();
  EXPECT_EQ(resumed_.back(), (Resume{30, 1, 1}));
  now_ms_ += 500;
  commands().tick_playback();
  EXPECT_EQ(g_.preview_state->source_tick(), 39);
  EXPECT_EQ(finished_, 1);
  // Space on its last frame plays it again from the start.
  commands().toggle_playback();
  EXPECT_EQ(resumed_.back(), (Resume{0, 1, 1}));
  commands().shuttle_forward();
  commands().shuttle_reverse();
  EXPECT_EQ(resumed_.back(), (Resume{0, 1, 1}));
  commands().show_timeline();
  EXPECT_FALSE(state().playing());
  EXPECT_FALSE(commands().source_shown());
  EXPECT_EQ(state().playhead(), 20);
}

// A source opened again comes back marked where it was left, after another
// was opened between: the marks were dropped, and "." then laid the whole
// file over the timeline. Another project starts every source afresh.
TEST_F(EditorCommandsTest, ASourceOpenedAgainKeepsItsMarksAndPlayhead) {
  load();
  auto& source = *g_.preview_state;
  commands().open_source(QStringLiteral("5"), QStringLiteral("sky"), 40);
  commands().seek_source(10);
  commands().mark_in();
  commands().seek_source(20);
  commands().mark_out();
  const int in = source.source_in();
  const int out = source.source_out();
  ASSERT_GE(in, 0);
  ASSERT_GT(out, in);
  commands().show_timeline();
  commands().open_source(QStringLiteral("6"), QStringLiteral("sea"), 30);
  EXPECT_EQ(source.source_in(), -1);
  EXPECT_EQ(source.source_tick(), 0);
  commands().open_source(QStringLiteral("5"), QStringLiteral("sky"), 40);
  EXPECT_EQ(source.source_in(), in);
  EXPECT_EQ(source.source_out(), out);
  EXPECT_EQ(source.source_tick(), 20);
  commands().forget_source();
  commands().open_source(QStringLiteral("5"), QStringLiteral("sky"), 40);
  EXPECT_EQ(source.source_in(), -1);
  EXPECT_EQ(source.source_out(), -1);
  EXPECT_EQ(source.source_tick(), 0);
}

TEST_F(EditorCommandsTest, PlaybackTicksLoopOrStopAtTheEnd) {
  load();
  state().set_playhead(80);
  commands().toggle_playback();
  now_ms_ += 50;
  commands().tick_playback();
  EXPECT_EQ(state().playhead(), 85);
  EXPECT_EQ(commands().tick_frame(), 85);

  // Looping without marks wraps from the end to frame 0 and goes on.
  state().set_looping(true);
  now_ms_ += 100;
  commands().tick_playback();
  EXPECT_EQ(state().playhead(), 0);
  EXPECT_EQ(resumed_.back(), (Resume{0, 1, 1}));
  now_ms_ += 30;
  commands().tick_playback();
  EXPECT_EQ(state().playhead(), 3);

  // A playhead moved during playback restarts the clock there.
  state().set_playhead(85);
  commands().tick_playback();
  EXPECT_EQ(resumed_.back(), (Resume{85, 1, 1}));
  EXPECT_EQ(commands().play_start_frame(), 85);

  // Without looping it stops on the end frame.
  state().set_looping(false);
  now_ms_ += 200;
  commands().tick_playback();
  EXPECT_EQ(state().playhead(), 90);
  EXPECT_EQ(finished_, 1);
}

TEST_F(EditorCommandsTest, PruningKeepsTheClipsThatStillExist) {
  load();
  select("10", "1", {"10", "20", "11"});
  load(false);
  commands().prune_selection();
  // The first kept clip in timeline order (tracks in order, then by start).
  EXPECT_EQ(state().selected_clip(), "11");
  EXPECT_EQ(state().selected_track(), "1");
  EXPECT_EQ(state().selected_clips(), (QStringList{"20", "11"}));

  // An intact selection is left alone.
  QSignalSpy changed(g_.timeline_state.get(), &globals::TimelineState::selected_clipsChanged);
  commands().prune_selection();
  EXPECT_EQ(changed.count(), 0);

  select("10", "1", {"10"});
  commands().prune_selection();
  EXPECT_EQ(state().selected_clip(), "");
  EXPECT_EQ(state().selected_track(), "");
  EXPECT_TRUE(state().selected_clips().isEmpty());
}

TEST_F(EditorCommandsTest, SplitOnlyStrictlyInsideTheSelectedClip) {
  load();
  QSignalSpy invoked(g_.editor_state.get(), &globals::GlobalBase::invoked);
  select("11", "2", {"11"});  // stale: clip 11 is not on track 2
  state().set_playhead(50);
  commands().split();
  EXPECT_EQ(invoked.count(), 0);

  select("11", "1", {"11"});
  commands().split();
  ASSERT_EQ(invoked.count(), 1);
  EXPECT_EQ(invoked.at(0).at(0).toString(), "split_at_playhead");
  EXPECT_EQ(invoked.at(0).at(1).toList(), (QVariantList{"11", 50}));

  // Split stays disabled on its button where it would cut nothing; the key
  // still sends the press, which the worker answers in words.
  for (const int edge : {40, 60, 20}) {
    state().set_playhead(edge);
    EXPECT_FALSE(commands().playhead_in_selected_clip()) << edge;
    EXPECT_FALSE(commands().can_split()) << edge;
    commands().split();
    EXPECT_EQ(invoked.last().at(1).toList(), (QVariantList{"11", edge}));
  }
  ASSERT_EQ(invoked.count(), 4);

  // With nothing selected, the clips under the playhead, whatever they are.
  select("", "", {});
  EXPECT_TRUE(commands().can_split());
  state().set_playhead(20);
  commands().split();
  ASSERT_EQ(invoked.count(), 5);
  EXPECT_EQ(invoked.at(4).at(1).toList(), (QVariantList{"", 20}));
}

TEST_F(EditorCommandsTest, ClipCommandsNeedASelection) {
  load();
  QSignalSpy invoked(g_.editor_state.get(), &globals::GlobalBase::invoked);
  commands().copy();
  commands().duplicate();
  commands().delete_selection();
  commands().paste();  // always forwarded
  ASSERT_EQ(invoked.count(), 1);
  EXPECT_EQ(invoked.at(0).at(0).toString(), "paste");

  select("10", "1", {"10", "20"});
  EXPECT_TRUE(commands().has_linked_selection());
  commands().delete_selection();
  EXPECT_EQ(invoked.last().at(0).toString(), "delete_selection");
  EXPECT_EQ(invoked.last().at(1).toList().at(0).toStringList(), (QStringList{"10", "20"}));
  EXPECT_FALSE(commands().has_selected_clip());
  EXPECT_TRUE(state().selected_clips().isEmpty());
}

TEST_F(EditorCommandsTest, ZoomKeepsThePlayheadInPlaceAndNeverScrollsBeforeZero) {
  auto& view = *g_.timeline_interaction;
  view.set_viewport_width(600);
  view.set_scroll_x(-300);
  state().set_zoom(4.0f);
  state().set_playhead(100);  // x = 100 in view
  commands().zoom_to(8.0f);
  EXPECT_FLOAT_EQ(state().zoom(), 8.0f);
  EXPECT_FLOAT_EQ(view.scroll_x(), -700.0f);  // 100 × 8 − 700 = 100

  commands().zoom_anchor(1000.0f, 0.0f);
  EXPECT_FLOAT_EQ(state().zoom(), 40.0f);
  commands().zoom_anchor(0.0f, 50.0f);
  EXPECT_FLOAT_EQ(state().zoom(), kMinZoom);
  EXPECT_FLOAT_EQ(view.scroll_x(), 0.0f);
  EXPECT_FLOAT_EQ(commands().pending_scroll(), 0.0f);
}

}  // namespace
}  // namespace tarvane::shell
