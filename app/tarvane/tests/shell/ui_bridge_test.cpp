// The bridge from the workers' threads to the UI event loop: what it refuses,
// and the order in which the loop takes what is posted.

#include "shell/ui_bridge.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tarvane::shell {
namespace {

TEST(UiBridge, RefusesPostsBeforeTheLoopOpensAndAfterItEnds) {
  UiBridge bridge;
  EXPECT_EQ(bridge.post([] {}), "there is no event loop");
  QObject target;
  bridge.open(&target);
  bool ran = false;
  EXPECT_EQ(bridge.post([&ran] { ran = true; }), "");
  QApplication::processEvents();
  EXPECT_TRUE(ran);
  bridge.close();
  EXPECT_EQ(bridge.post([] {}), "the event loop has already ended");
}

// A picture posted by a worker while the window takes a long projection is
// taken before whatever the projection's turn put in the loop after it (the
// window's next frame): the frame shows both.
TEST(UiBridge, TakesATaskPostedWhileAnotherRunsBeforeTheLoopsLaterEvents) {
  QObject target;
  UiBridge bridge;
  bridge.open(&target);
  std::vector<std::string> order;
  ASSERT_EQ(bridge.post([&] {
    order.emplace_back("projection");
    QMetaObject::invokeMethod(
        &target, [&order] { order.emplace_back("frame"); }, Qt::QueuedConnection);
    // From the worker's thread, as the picture comes.
    std::thread([&bridge, &order] {
      EXPECT_EQ(bridge.post([&order] { order.emplace_back("picture"); }), "");
    }).join();
  }),
            "");
  for (int i = 0; i < 10 && order.size() < 3; ++i) QApplication::processEvents();
  EXPECT_EQ(order, (std::vector<std::string>{"projection", "picture", "frame"}));
  bridge.close();
}

// Tasks that keep coming leave the loop its other events.
TEST(UiBridge, TasksThatKeepComingLeaveTheLoopItsTurn) {
  QObject target;
  UiBridge bridge;
  bridge.open(&target);
  bool other = false;
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    if (!other) (void)bridge.post(again);
  };
  ASSERT_EQ(bridge.post(again), "");
  QMetaObject::invokeMethod(
      &target, [&other] { other = true; }, Qt::QueuedConnection);
  for (int i = 0; i < 1000 && !other; ++i) QApplication::processEvents();
  EXPECT_TRUE(other);
  EXPECT_GT(runs, 0);
  bridge.close();
  QApplication::processEvents();
}

// A task that runs a loop of its own (a question waiting for its answer)
// has the tasks posted meanwhile taken there.
TEST(UiBridge, ATaskThatRunsALoopOfItsOwnHasLaterTasksTakenThere) {
  QObject target;
  UiBridge bridge;
  bridge.open(&target);
  bool answered = false;
  ASSERT_EQ(bridge.post([&] {
    QEventLoop question;
    std::thread([&bridge, &question, &answered] {
      EXPECT_EQ(bridge.post([&question, &answered] {
        answered = true;
        question.quit();
      }),
                "");
    }).join();
    QMetaObject::invokeMethod(
        &question,
        [&question] {
          // Bounded: a lost answer fails the test rather than hanging it.
          QMetaObject::invokeMethod(&question, &QEventLoop::quit, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    if (!answered) question.exec();
  }),
            "");
  for (int i = 0; i < 10 && !answered; ++i) QApplication::processEvents();
  EXPECT_TRUE(answered);
  bridge.close();
}

}  // namespace
}  // namespace tarvane::shell
