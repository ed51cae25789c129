// A forecast of identifiers: what a thread draws under it is what the process-wide
// counters hand out next, and they do not move meanwhile.

#include "tarvane/models/id_counters.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "tarvane/models/project.hpp"

namespace tarvane::models {
namespace {

TEST(IdForecast, DrawsTheNumbersTheCountersHandOutNextWithoutMovingThem) {
  TrackId forecast_track{};
  MarkerId forecast_marker{};
  ClipId second_clip{};
  {
    IdForecast forecast;
    forecast_track = next_track_id();
    forecast_marker = next_marker_id();
    (void)next_clip_id();
    second_clip = next_clip_id();
    // Another thread draws from the process-wide counters all the while.
    TrackId elsewhere{};
    std::thread([&] { elsewhere = next_track_id(); }).join();
    EXPECT_EQ(elsewhere, forecast_track);
  }
  EXPECT_EQ(next_track_id().value, forecast_track.value + 1);
  EXPECT_EQ(next_marker_id(), forecast_marker);
  EXPECT_EQ(next_clip_id().value + 1, second_clip.value);
}

TEST(IdForecast, RewindGivesBackWhatAFailedEditDrewButNeverWhatTheProjectHolds) {
  Project project = Project::new_("p", {24, 1});
  IdForecast forecast;
  const IdForecast::Position before = forecast.position();
  const TrackId drawn = next_track_id();
  (void)next_track_id();

  forecast.rewind(before, project);
  EXPECT_EQ(next_track_id(), drawn);

  // A track the failed edit kept in the project is stepped over.
  forecast.rewind(before, project);
  Track kept = Track::new_(TrackKind::Video, "kept");
  ASSERT_EQ(kept.id, drawn);
  ASSERT_TRUE(project.timeline.insert_track(kept, 0));
  forecast.rewind(before, project);
  EXPECT_EQ(next_track_id().value, drawn.value + 1);
}

}  // namespace
}  // namespace tarvane::models
