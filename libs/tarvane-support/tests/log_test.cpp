/*
 * Checks that a capture sees events with their target, whatever the default filter hides, and that
 * console lines have a fixed layout. The layout is tested on a message built by hand, so neither
 * the clock nor a real console affects the result.
 */
#include "tarvane/support/log.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>

using namespace tarvane::support;

TEST(Log, CaptureSeesEventsOfEveryLevelWithTheirTarget) {
  // Must exist before the events are logged, since it is what lets the debug line through.
  LogCapture capture;
  logger("tarvane_test::a")->debug("hidden by the default filter");
  logger("tarvane_test::b")->warn("went {}", "wrong");
  EXPECT_TRUE(capture.contains("hidden by the default filter", "tarvane_test::a"));
  EXPECT_TRUE(capture.contains("went wrong", "tarvane_test::b"));
  EXPECT_FALSE(capture.contains("went wrong", "tarvane_test::a"));
}

namespace {

std::string console_line(spdlog::level::level_enum level, bool colour) {
  using namespace std::chrono;
  // The nanoseconds are chosen to tell cutting from rounding: 123456789 gives .123456 when cut and
  // .123457 when rounded.
  const auto when =
      sys_days{year{2026} / 3 / 4} + hours{5} + minutes{6} + seconds{7} + nanoseconds{123456789};
  const spdlog::details::log_msg msg(time_point_cast<system_clock::duration>(when),
                                     spdlog::source_loc{}, "tarvane_ui::audio", level,
                                     "audio output ready sample_rate=48000");
  spdlog::memory_buf_t out;
  console_formatter(colour)->format(msg, out);
  return fmt::to_string(out);
}

// Removes each colour sequence from the escape byte through its closing 'm'; a sequence that ends
// in another letter would take text with it.
std::string without_escapes(std::string text) {
  for (std::size_t at; (at = text.find('\x1b')) != std::string::npos;) {
    text.erase(at, text.find('m', at) - at + 1);
  }
  return text;
}

}  // namespace

TEST(Log, ConsoleLinesCarryUtcMicrosecondsLevelAndTarget) {
  const std::pair<spdlog::level::level_enum, const char*> levels[] = {
      {spdlog::level::trace, "TRACE"}, {spdlog::level::debug, "DEBUG"},
      {spdlog::level::info, " INFO"},  {spdlog::level::warn, " WARN"},
      {spdlog::level::err, "ERROR"},
  };
  for (const auto& [level, text] : levels) {
    // Level names are padded on the left to five characters, so INFO and WARN have a second space
    // before them.
    const std::string expected = std::string("2026-03-04T05:06:07.123456Z ") + text +
                                 " tarvane_ui::audio: audio output ready sample_rate=48000\n";
    EXPECT_EQ(console_line(level, false), expected);
    const std::string coloured = console_line(level, true);
    EXPECT_NE(coloured.find("\x1b["), std::string::npos) << text;
    // Colour may only add escapes: with them removed, the line equals the plain one.
    EXPECT_EQ(without_escapes(coloured), expected);
  }
}
