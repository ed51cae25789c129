/*
 * Checks channels between threads: order, room, timeouts, stop requests, and what each side sees
 * once the other is gone. The sleeps give a wrong result time to show, while the waits that must
 * succeed have no deadline.
 */
#include "tarvane/support/channel.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace tarvane::support;
using namespace std::chrono_literals;

TEST(Channel, DeliversInOrderAndDisconnectsWhenSendersGo) {
  auto [tx, rx] = make_channel<int>();
  // The thread's function owns the only sender, which goes when the thread is done; that is what
  // disconnects the receiver.
  std::thread producer([tx = std::move(tx)] {
    for (int i = 0; i < 100; ++i) tx.send(i);
  });
  for (int i = 0; i < 100; ++i) EXPECT_EQ(rx.recv(), i);
  producer.join();
  // All 100 values are taken, so an empty result here means disconnected, where recv would
  // otherwise wait.
  EXPECT_EQ(rx.recv(), std::nullopt);
  EXPECT_TRUE(rx.disconnected());
}

TEST(Channel, SendFailsWithoutReceivers) {
  auto [tx, rx] = make_channel<int>();
  rx.reset();
  EXPECT_FALSE(tx.send(1));
}

TEST(Channel, TryRecvAndTimeoutNeverBlock) {
  auto [tx, rx] = make_channel<int>();
  EXPECT_EQ(rx.try_recv(), std::nullopt);
  EXPECT_EQ(rx.recv_for(5ms), std::nullopt);
  tx.send(7);
  EXPECT_EQ(rx.try_recv(), 7);
}

TEST(Channel, SelectReportsTheReadyReceiver) {
  auto [tx_a, rx_a] = make_channel<int>();
  auto [tx_b, rx_b] = make_channel<std::string>();
  std::thread later([&] {
    std::this_thread::sleep_for(10ms);
    tx_b.send("b");
  });
  // With no timeout it waits until "b" arrives; the result is the receiver's place among the
  // arguments, from 0, so rx_b is 1.
  EXPECT_EQ(select_ready(std::nullopt, rx_a, rx_b), 1u);
  later.join();
  EXPECT_EQ(rx_b.try_recv(), "b");
  // Selecting took nothing from the queue; the try_recv above did, so now neither receiver is
  // ready and the 5 ms run out.
  EXPECT_EQ(select_ready(5ms, rx_a, rx_b), std::nullopt);
}

TEST(Channel, BoundedSendWaitsForRoomAndGivesUpWithoutReceivers) {
  auto [tx, rx] = make_bounded_channel<int>(2);
  std::atomic<int> sent{0};
  // Starts as true, so the false at the end can only come from the fourth send.
  std::atomic<bool> last_send = true;
  std::thread producer([&, tx = std::move(tx)] {
    for (int i = 0; i < 4; ++i) {
      if (i < 3) {
        tx.send(i);
      } else {
        last_send = tx.send(i);
      }
      // Counted after send returns, so a send still waiting for room is not in the number.
      ++sent;
    }
  });
  // The producer may start late on a loaded machine: wait for the two that fit,
  // then give the third time to (wrongly) get through.
  while (sent.load() < 2) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(sent.load(), 2);  // the third waits for room
  EXPECT_EQ(rx.recv(), 0);
  while (sent.load() < 3) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(20ms);
  // Taking 0 left 1 in the queue and let 2 in, which fills both places again.
  EXPECT_EQ(sent.load(), 3);  // the fourth waits again
  rx.reset();                 // ...until the receiver is gone
  producer.join();
  EXPECT_FALSE(last_send.load());
}

TEST(Channel, AStopRequestEndsAWaitWhileSendersRemain) {
  auto [tx, rx] = make_channel<int>();
  std::stop_source stop;
  tx.send(1);
  EXPECT_EQ(rx.recv(stop.get_token()), 1);
  std::thread stopper([&] {
    std::this_thread::sleep_for(10ms);
    stop.request_stop();
  });
  // `tx` is still alive, so the empty result comes from the stop request and not from a
  // disconnect.
  EXPECT_EQ(rx.recv(stop.get_token()), std::nullopt);
  stopper.join();
  // Once stopped, what is still queued is left there.
  tx.send(2);
  EXPECT_EQ(rx.recv(stop.get_token()), std::nullopt);
  EXPECT_EQ(rx.try_recv(), 2);
}
