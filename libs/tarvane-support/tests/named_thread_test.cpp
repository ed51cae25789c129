/*
 * Checks how a thread's name is shortened for the system while the log keeps it whole, and that a
 * named thread stops and joins when it is dropped.
 */
#include "tarvane/support/named_thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <array>
#include <atomic>
#include <optional>

#include "tarvane/support/log.hpp"

using namespace tarvane::support;

TEST(NamedThread, SystemNameIsCutToFifteenBytesWithoutSplittingACharacter) {
  EXPECT_EQ(system_thread_name("tarvane-preview"), "tarvane-preview");
  EXPECT_EQ(system_thread_name("tarvane-audio-mixer"), "tarvane-audio-m");
  // Eight ASCII bytes and four two-byte characters make 16. Byte 15 is the second half of the last
  // character, so the cut moves back to 14 and three characters stay.
  EXPECT_EQ(system_thread_name("tarvane-\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"),
            "tarvane-\xC3\xA9\xC3\xA9\xC3\xA9");
}

TEST(NamedThread, RunsTheBodyUnderTheShortNameAndLogsTheFullOne) {
  LogCapture log;
  // Has room for the full 19-byte name, so a short result was not cut by the buffer.
  std::array<char, 32> seen{};
  {
    auto thread = start_named_thread("tarvane-audio-mixer", [&seen] {
      (void)::pthread_getname_np(::pthread_self(), seen.data(), seen.size());
    });
    ASSERT_TRUE(thread.has_value()) << thread.error();
  }
  // The block's end joined the thread, so `seen` is complete here.
  EXPECT_STREQ(seen.data(), "tarvane-audio-m");
  EXPECT_TRUE(
      log.contains("thread started name=\"tarvane-audio-mixer\"", "tarvane_support::thread"));
}

TEST(NamedThread, DroppingTheThreadAsksItsBodyToStopAndJoinsIt) {
  std::atomic<bool> started = false;
  // A plain bool is enough: it is read only after the join, which orders the thread's write before
  // the read.
  bool stopped = false;
  std::optional<std::jthread> thread;
  {
    auto made = start_named_thread("waits-for-stop", [&](std::stop_token stop) {
      started = true;
      while (!stop.stop_requested()) std::this_thread::yield();
      stopped = true;
    });
    ASSERT_TRUE(made.has_value()) << made.error();
    thread = std::move(*made);
  }
  while (!started) std::this_thread::yield();
  // Destroying a jthread requests a stop and then joins; without the request the body would spin
  // forever.
  thread.reset();
  EXPECT_TRUE(stopped);
}
