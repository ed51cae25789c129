// Shot changes and measures of footage made by the ffmpeg tool at test time.

#include "tarvane/analysis/shot_scan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "footage.hpp"

namespace tarvane::analysis {
namespace {

using testing::media;

// 320x180 at 30 fps, 13 s:
//   [0, 60)     testsrc2
//   [60, 120)   smptebars                            cut at 60
//   [120, 180)  testsrc2 blurred                     cut at 120
//   [180, 330)  colorchart, a 1 s dissolve into      cut at 180
//               testsrc over [240, 270)              change at 255
//   [330, 390)  testsrc2 seen through a shaking crop cut at 330
constexpr int kFrames = 390;
const std::vector<std::int64_t> kChanges = {60, 120, 180, 255, 330};

TEST(ShotScan, FindsEveryCutAndDissolveWithinOneFrameAndNothingElse) {
  auto found = scan_shots(media("shots.mp4"));
  ASSERT_TRUE(found.has_value()) << found.error().message();
  EXPECT_EQ(found->frames, kFrames);
  EXPECT_EQ(found->frame_rate, (FrameRate{30, 1}));
  ASSERT_EQ(found->changes.size(), kChanges.size());
  for (std::size_t i = 0; i < kChanges.size(); ++i) {
    EXPECT_NEAR(found->changes[i].frame, kChanges[i], 1) << "change " << i;
  }
  EXPECT_EQ(found->changes[3].kind, ShotChangeKind::Gradual);
  for (const std::size_t cut : {0U, 1U, 2U, 4U}) {
    EXPECT_EQ(found->changes[cut].kind, ShotChangeKind::Cut) << "change " << cut;
    EXPECT_EQ(found->changes[cut].frame, kChanges[cut]) << "a cut is exact";
  }

  ASSERT_EQ(found->shots.size(), kChanges.size() + 1);
  std::int64_t at = 0;
  for (const FoundShot& shot : found->shots) {
    EXPECT_EQ(shot.start, at);
    EXPECT_GT(shot.end, shot.start);
    EXPECT_GE(shot.steadiness, 0.0f);
    EXPECT_LE(shot.steadiness, 1.0f);
    EXPECT_GE(shot.sharpness, 0.0f);
    EXPECT_LE(shot.sharpness, 1.0f);
    at = shot.end;
  }
  EXPECT_EQ(at, kFrames);
  // The blurred shot is the least sharp, the shaking one the least steady.
  const auto& shots = found->shots;
  const auto least = [&](auto measure) {
    return std::min_element(
               shots.begin(), shots.end(),
               [&](const FoundShot& a, const FoundShot& b) { return measure(a) < measure(b); }) -
           shots.begin();
  };
  EXPECT_EQ(least([](const FoundShot& s) { return s.sharpness; }), 2);
  EXPECT_EQ(least([](const FoundShot& s) { return s.steadiness; }), 5);
  for (std::size_t i = 0; i + 1 < shots.size(); ++i) {
    EXPECT_GT(shots[i].steadiness, 0.8f) << "shot " << i << " stands still";
  }
  EXPECT_LT(shots[5].steadiness, 0.3f);
}

TEST(ShotScan, PlacesADissolveAtItsMiddleWhetherItsShotsMoveOrStandStill) {
  // testsrc2 and mandelbrot move; rgbtestsrc and smptebars stand still. The
  // first or last mixed frame of most of these jumps in colours as a cut
  // does, and the colours go on changing on its other side.
  struct Case {
    const char* first;
    const char* second;
    int rate;
  };
  const Case cases[] = {
      {"testsrc2", "rgbtestsrc", 24}, {"rgbtestsrc", "testsrc2", 24},
      {"testsrc2", "mandelbrot", 24}, {"rgbtestsrc", "smptebars", 24},
      {"testsrc2", "rgbtestsrc", 25},
  };
  for (const Case& c : cases) {
    const std::string name =
        std::string(c.first) + " into " + c.second + " at " + std::to_string(c.rate) + " fps";
    const auto path = testing::dissolve(c.first, c.second, c.rate);
    ASSERT_FALSE(path.empty()) << name;
    auto found = scan_shots(path);
    ASSERT_TRUE(found.has_value()) << name << ": " << found.error().message();
    std::string frames;
    for (const ShotChange& change : found->changes) frames += " " + std::to_string(change.frame);
    ASSERT_EQ(found->changes.size(), 1U) << name << ": changes at" << frames;
    EXPECT_EQ(found->changes[0].kind, ShotChangeKind::Gradual) << name;
    // Mixed from frame 2 × rate on for a second: half and half at its middle.
    EXPECT_NEAR(found->changes[0].frame, 2.5 * c.rate, 1.0) << name;
  }
}

TEST(ShotScan, KeepsEveryCutBetweenShotsShorterThanHalfASecond) {
  // A dissolve's colours change on every frame of it; between these cuts
  // they hold still, however soon the next cut comes.
  struct Case {
    const char* name;
    std::string graph;
    int shot_frames;  // every shot but the last
    int cuts;
  };
  const std::string flat = ":s=320x180:r=25:d=0.4[";
  const Case cases[] = {
      {"hue-turns", "testsrc2=s=320x180:r=24:d=4,hue=h='60*floor(t*3)'", 8, 11},
      {"flat-colours",
       "color=red" + flat + "a];color=blue" + flat + "b];color=green" + flat + "c];color=yellow" +
           flat + "d];color=white" + flat +
           "e];color=gray:s=320x180:r=25:d=2[f];[a][b][c][d][e][f]concat=n=6:v=1:a=0",
       10, 5},
  };
  for (const Case& c : cases) {
    const auto path = testing::made(c.name, c.graph);
    ASSERT_FALSE(path.empty()) << c.name;
    auto found = scan_shots(path);
    ASSERT_TRUE(found.has_value()) << c.name << ": " << found.error().message();
    std::string frames;
    for (const ShotChange& change : found->changes) frames += " " + std::to_string(change.frame);
    ASSERT_EQ(found->changes.size(), static_cast<std::size_t>(c.cuts))
        << c.name << ": changes at" << frames;
    for (std::size_t k = 0; k < found->changes.size(); ++k) {
      EXPECT_EQ(found->changes[k].kind, ShotChangeKind::Cut) << c.name << " at" << frames;
      EXPECT_NEAR(found->changes[k].frame, static_cast<double>((k + 1) * c.shot_frames), 1.0)
          << c.name << " at" << frames;
    }
  }
}

TEST(ShotScan, OneShotIsOneShotAndASteadyPanIsSteady) {
  // A camera flash (one white frame, or two half-lit ones) is no change of
  // shot, into it or out of it.
  for (const char* name : {"one.mp4", "pan.mp4", "flashes.mp4"}) {
    auto found = scan_shots(media(name));
    ASSERT_TRUE(found.has_value()) << found.error().message();
    EXPECT_TRUE(found->changes.empty()) << name;
    ASSERT_EQ(found->shots.size(), 1U) << name;
    EXPECT_EQ(found->shots[0].start, 0);
    EXPECT_EQ(found->shots[0].end, 100);
    EXPECT_EQ(found->frame_rate, (FrameRate{25, 1}));
    EXPECT_GT(found->shots[0].steadiness, 0.8f) << name;
  }
}

TEST(ShotScan, ReportsProgressInOrderAndStopsWhenAsked) {
  std::vector<double> seen;
  auto whole = scan_shots(media("shots.mp4"), [&](double f) { seen.push_back(f); });
  ASSERT_TRUE(whole.has_value());
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_LE(seen.size(), 101U);
  EXPECT_DOUBLE_EQ(seen.back(), 1.0);

  std::stop_source stop;
  seen.clear();
  auto stopped = scan_shots(
      media("shots.mp4"),
      [&](double f) {
        seen.push_back(f);
        if (f >= 0.3) stop.request_stop();
      },
      stop.get_token());
  ASSERT_FALSE(stopped.has_value());
  EXPECT_EQ(stopped.error(), AnalysisError::stopped());
  EXPECT_LT(seen.back(), 0.5);
}

TEST(ShotScan, RefusesWhatHoldsNoVideoInWords) {
  struct Case {
    const char* name;
    AnalysisError::Kind kind;
    const char* text;
  };
  const Case cases[] = {
      {"tone.wav", AnalysisError::Kind::Unsupported, "unsupported: no video stream found"},
      {"still.png", AnalysisError::Kind::Unsupported, "unsupported: no video stream found"},
      {"missing.mp4", AnalysisError::Kind::Open, "failed to open media"},
  };
  for (const Case& c : cases) {
    auto found = scan_shots(media(c.name));
    ASSERT_FALSE(found.has_value()) << c.name;
    EXPECT_EQ(found.error().kind, c.kind) << c.name;
    EXPECT_EQ(found.error().message(), c.text) << c.name;
  }
}

}  // namespace
}  // namespace tarvane::analysis
