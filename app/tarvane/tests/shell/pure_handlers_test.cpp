#include <gtest/gtest.h>

#include "globals/globals.hpp"
#include "shell/app.hpp"

namespace tarvane::shell {
namespace {

QVariantMap clip(const char* id, int start, int duration, const char* link = "") {
  return {{"id", id},          {"link", link},         {"start", start},
          {"start_num", 30},   {"start_den", 1},       {"duration", duration},
          {"duration_num", 30}, {"duration_den", 1},   {"scale", 1.0f},
          {"opacity", 1.0f},   {"anchor_x", 0.5f},     {"anchor_y", 0.5f}};
}

// Video track 1 with clips 10 and 11 (10 linked to 20), audio track 2 with
// clip 20, audio track 3 marked as the voice.
QVariantMap timeline() {
  const QVariantMap video{{"id", "1"}, {"kind", 0}, {"enabled", true},
                          {"clips", QVariantList{clip("10", 0, 30, "7"), clip("11", 40, 20)}}};
  const QVariantMap music{{"id", "2"}, {"kind", 1}, {"enabled", true},
                          {"clips", QVariantList{clip("20", 0, 90, "7")}}};
  const QVariantMap voice{{"id", "3"}, {"kind", 1}, {"enabled", true}, {"duck_source", true},
                          {"clips", QVariantList{}}};
  return {{"fps_num", 30},          {"fps_den", 1},
          {"canvas_width", 1920.0f}, {"canvas_height", 1080.0f},
          {"tracks", QVariantList{video, music, voice}}};
}

class PureHandlers : public ::testing::Test {
 protected:
  void SetUp() override { install_pure_handlers(g_); }
  globals::Globals g_;
};

TEST_F(PureHandlers, SelectionFollowsLinksFromTheUserInterfacesRecords) {
  const QVariantMap linked = g_.timeline_logic->press_selection(timeline(), "1", "10", true);
  EXPECT_EQ(linked.value("clip").toString(), "10");
  EXPECT_EQ(linked.value("track").toString(), "1");
  EXPECT_TRUE(linked.value("clips").toStringList().contains("20"));
  const QVariantMap alone = g_.timeline_logic->press_selection(timeline(), "1", "10", false);
  EXPECT_EQ(alone.value("clips").toStringList(), QStringList{"10"});
  EXPECT_TRUE(g_.timeline_logic->selection_has_link(timeline(), {"11", "20"}));
  EXPECT_FALSE(g_.timeline_logic->selection_has_link(timeline(), {"11"}));
}

TEST_F(PureHandlers, EndFrameAndClipLookup) {
  EXPECT_EQ(g_.time_format->timeline_end_frame(timeline()), 90);
  EXPECT_EQ(g_.time_format->timeline_end_frame({}), 0);
  const QVariantMap found = g_.inspector_state->find_clip(timeline(), "1", "11");
  EXPECT_TRUE(found.value("found").toBool());
  EXPECT_EQ(found.value("start").toInt(), 40);
  EXPECT_FALSE(g_.inspector_state->find_clip(timeline(), "2", "11").value("found").toBool());
}

TEST_F(PureHandlers, DuckIsOfferedWhenAnotherAudioTrackIsTheVoice) {
  EXPECT_TRUE(g_.inspector_state->audio_track_is_voice(timeline(), "2"));
  EXPECT_FALSE(g_.inspector_state->audio_track_is_voice(timeline(), "3"));
}

TEST_F(PureHandlers, SnappingReturnsPlacementRecords) {
  const QVariantMap snapped = g_.snap_logic->snap_frame(timeline(), "1", "11", 32, 20, 5, -1);
  EXPECT_TRUE(snapped.value("snapped").toBool());
  EXPECT_EQ(snapped.value("start").toInt(), 30);
  const QVariantList spans = g_.snap_logic->clip_spans(timeline(), {"10", "20"});
  EXPECT_EQ(spans.size(), 2);
}

}  // namespace
}  // namespace tarvane::shell
