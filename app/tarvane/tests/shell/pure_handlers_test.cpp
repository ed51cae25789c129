#include <gtest/gtest.h>

#include <algorithm>

#include "globals/globals.hpp"
#include "shell/app.hpp"

namespace tarvane::shell {
namespace {

namespace rec = globals::records;

QVariantMap clip(const char* id, int start, int duration, const char* link = "") {
  return {{"id", id},       {"link", link},         {"start", start},     {"start_num", 30},
          {"start_den", 1}, {"duration", duration}, {"duration_num", 30}, {"duration_den", 1},
          {"scale", 1.0f},  {"opacity", 1.0f},      {"anchor_x", 0.5f},   {"anchor_y", 0.5f}};
}

// Video track 1 with clips 10 and 11 (10 linked to 20), audio track 2 with
// clip 20, audio track 3 marked as the voice. Built the way QML builds it,
// through the UiRecords factories.
rec::TimelineView timeline(globals::UiRecords& records) {
  const QVariantMap video{{"id", "1"},
                          {"kind", 0},
                          {"enabled", true},
                          {"clips", QVariantList{clip("10", 0, 30, "7"), clip("11", 40, 20)}}};
  const QVariantMap music{
      {"id", "2"}, {"kind", 1}, {"enabled", true}, {"clips", QVariantList{clip("20", 0, 90, "7")}}};
  const QVariantMap voice{{"id", "3"},
                          {"kind", 1},
                          {"enabled", true},
                          {"duck_source", true},
                          {"clips", QVariantList{}}};
  return records.make_timeline({{"fps_num", 30},
                                {"fps_den", 1},
                                {"canvas_width", 1920.0f},
                                {"canvas_height", 1080.0f},
                                {"tracks", QVariantList{video, music, voice}}});
}

class PureHandlers : public ::testing::Test {
 protected:
  void SetUp() override { install_pure_handlers(g_); }
  rec::TimelineView timeline() { return shell::timeline(*g_.ui_records); }
  globals::Globals g_;
};

TEST_F(PureHandlers, SelectionFollowsLinksFromTheUserInterfacesRecords) {
  const rec::ClipSelection linked = g_.timeline_logic->press_selection(timeline(), "1", "10", true);
  EXPECT_EQ(linked.clip, "10");
  EXPECT_EQ(linked.track, "1");
  EXPECT_NE(std::ranges::find(linked.clips, "20"), linked.clips.end());
  const rec::ClipSelection alone = g_.timeline_logic->press_selection(timeline(), "1", "10", false);
  EXPECT_EQ(alone.clips, std::vector<std::string>{"10"});
  EXPECT_TRUE(g_.timeline_logic->selection_has_link(timeline(), {"11", "20"}));
  EXPECT_FALSE(g_.timeline_logic->selection_has_link(timeline(), {"11"}));
}

TEST_F(PureHandlers, EndFrameAndClipLookup) {
  EXPECT_EQ(g_.time_format->timeline_end_frame(timeline()), 90);
  EXPECT_EQ(g_.time_format->timeline_end_frame({}), 0);
  const rec::ResolvedClip found = g_.inspector_state->find_clip(timeline(), "1", "11");
  EXPECT_TRUE(found.found);
  EXPECT_EQ(found.track_kind, 0);
  EXPECT_EQ(found.clip.start, 40);
  EXPECT_FLOAT_EQ(found.clip.anchor_x, 0.5f);
  EXPECT_FALSE(g_.inspector_state->find_clip(timeline(), "2", "11").found);
  EXPECT_FALSE(g_.inspector_state->find_clip({}, "1", "11").found);
}

TEST_F(PureHandlers, DuckIsOfferedWhenAnotherAudioTrackIsTheVoice) {
  EXPECT_TRUE(g_.inspector_state->audio_track_is_voice(timeline(), "2"));
  EXPECT_FALSE(g_.inspector_state->audio_track_is_voice(timeline(), "3"));
}

TEST_F(PureHandlers, SnappingReturnsPlacementRecords) {
  const rec::SnapResult snapped = g_.snap_logic->snap_frame(timeline(), "1", "11", 32, 20, 5, -1);
  EXPECT_TRUE(snapped.snapped);
  EXPECT_EQ(snapped.start, 30);
  const QVariantList spans = g_.snap_logic->clip_spans(timeline(), {"10", "20"});
  ASSERT_EQ(spans.size(), 2);
  EXPECT_EQ(spans.at(0).value<rec::ClipGhost>().duration, 30);
}

TEST_F(PureHandlers, SamplingReadsTheClipsKeyframeRows) {
  auto& records = *g_.ui_records;
  const rec::ClipInfo faded =
      records.make_clip({{"start", 10},
                         {"duration", 30},
                         {"volume", 1.0f},
                         {"kf_volume", QVariantList{QVariantMap{{"tick", 10}, {"value", 0.0f}},
                                                    QVariantMap{{"tick", 20}, {"value", 1.0f}}}}});
  const rec::SampledAudio audio = g_.inspector_state->sample_audio(faded, 15);
  EXPECT_NEAR(audio.value, 0.5f, 1e-5f);
  EXPECT_TRUE(audio.status.has_keyframes);
  EXPECT_EQ(audio.status.next, 20);
  EXPECT_EQ(g_.keyframe_state->transform_keyframe_frames(faded), QVariantList{});
  const rec::SampledTransform still =
      g_.inspector_state->sample_transform(records.make_clip(clip("10", 0, 30)), 0);
  EXPECT_FLOAT_EQ(still.scale, 1.0f);
  EXPECT_FALSE(still.scale_status.has_keyframes);
}

}  // namespace
}  // namespace tarvane::shell
