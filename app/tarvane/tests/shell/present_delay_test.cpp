// The window's present delay and the playhead that leads the sound by it.

#include "shell/present_delay.hpp"

#include <gtest/gtest.h>

#include "globals/globals.hpp"
#include "media_workers/playback.hpp"
#include "shell/playback_handlers.hpp"
#include "tarvane/support/channel.hpp"

namespace tarvane::shell {
namespace {

constexpr std::int64_t ms = 1'000'000;

// One measurement: a step at `asked`, its picture delivered and taken by a
// frame that swaps at `swapped`.
void measure(PresentDelayMeter& meter, std::int64_t asked, std::int64_t swapped) {
  meter.asked(asked * ms);
  meter.delivered();
  meter.synchronising();
  meter.swapped(swapped * ms);
}

TEST(PresentDelay, IsFromTheStepToTheSwapOfTheFrameThatTookItsPicture) {
  PresentDelayMeter meter;
  EXPECT_EQ(meter.delay_ns(), 0);
  // A swap of a frame synchronised before the picture came measures nothing,
  // and a later step joins the measurement under way.
  meter.asked(100 * ms);
  meter.synchronising();
  meter.swapped(105 * ms);
  meter.asked(108 * ms);
  meter.delivered();
  meter.swapped(112 * ms);  // the frame synchronised before the delivery
  EXPECT_EQ(meter.delay_ns(), 0);
  meter.synchronising();
  meter.swapped(140 * ms);
  EXPECT_EQ(meter.delay_ns(), 40 * ms);
  // Later ones weigh an eighth; a stall counts as the longest kept.
  measure(meter, 200, 280);
  EXPECT_EQ(meter.delay_ns(), 45 * ms);
  measure(meter, 300, 2'300);
  EXPECT_EQ(meter.delay_ns(), 45 * ms + (PresentDelayMeter::kLongest - 45 * ms) / 8);
  // A delivery with no step asked for is no measurement.
  const std::int64_t before = meter.delay_ns();
  meter.delivered();
  meter.synchronising();
  meter.swapped(3'000 * ms);
  EXPECT_EQ(meter.delay_ns(), before);
}

// The playhead the window asks for leads the output's clock by the measured
// delay; on the wall clock (a shuttle, no output) it does not.
TEST(PresentDelay, ThePlayheadAskedForLeadsTheSoundHeardByIt) {
  globals::Globals g;
  workers::audio::PlaybackClock clock;
  auto [tx, rx] = support::make_channel<workers::audio::MixerCommand>();
  clock.mixer = tx;
  clock.sample_rate = 48'000;
  std::int64_t lead = 0;
  install_playback_handlers(*g.playback_state, *g.timeline_state, [&] { return clock; }, [&] { return lead; });
  g.playback_state->resume_playback(0, 1, 1);
  clock.shared->frames_played = 48'000;  // one second heard
  struct Case {
    std::int64_t lead_ms;
    int rate;
    int position;  // of a 1,000 fps timeline
  };
  const Case cases[] = {{0, 1, 1'000}, {35, 1, 1'035}, {120, 1, 1'120}};
  for (const Case& c : cases) {
    lead = c.lead_ms * ms;
    EXPECT_EQ(g.playback_state->current_position(0, 0, 0, 1'000, 1, c.rate, 1), c.position) << c.lead_ms;
  }
  // At twice the speed the wall clock runs it: 10 ms since the start.
  lead = 35 * ms;
  EXPECT_EQ(g.playback_state->current_position(0, 0, 10, 1'000, 1, 2, 1), 20);
}

}  // namespace
}  // namespace tarvane::shell
