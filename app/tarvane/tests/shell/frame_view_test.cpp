// Preview frames on their way to the screen: the poster turns the worker's
// frame into PreviewState.frame, and FrameView draws an image letterboxed.

#include "globals/frame_view.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <thread>

#include "globals/globals.hpp"
#include "shell/preview_link.hpp"

namespace tarvane::shell {
namespace {

// A w x h frame whose pixel (x, y) is (x, y, 7, 255).
engine::PreviewFrame gradient_frame(std::uint32_t w, std::uint32_t h) {
  engine::PreviewFrame frame{w, h, {}};
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      frame.rgba.insert(frame.rgba.end(), {static_cast<std::uint8_t>(x),
                                           static_cast<std::uint8_t>(y), 7, 255});
    }
  }
  return frame;
}

TEST(PreviewFramePost, SetsThePreviewFrameAndKeepsItOverAMalformedOne) {
  globals::Globals g;
  auto bridge = std::make_shared<UiBridge>();
  bridge->open(QApplication::instance());
  GlobalsPoster poster(bridge, g);

  std::thread from_worker([&poster] {
    EXPECT_TRUE(poster.post(workers::post::PreviewFrame{gradient_frame(6, 4)}).has_value());
  });
  from_worker.join();
  QApplication::processEvents();

  const QImage frame = g.preview_state->frame();
  ASSERT_EQ(frame.size(), QSize(6, 4));
  EXPECT_EQ(frame.format(), QImage::Format_RGBA8888);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(frame.pixelColor(x, y), QColor(x, y, 7, 255));
  }

  // A buffer one pixel short of its size would be read past its end.
  engine::PreviewFrame short_frame = gradient_frame(3, 3);
  short_frame.rgba.resize(short_frame.rgba.size() - 4);
  ASSERT_TRUE(poster.post(workers::post::PreviewFrame{std::move(short_frame)}).has_value());
  QApplication::processEvents();
  EXPECT_EQ(g.preview_state->frame().size(), QSize(6, 4));
  bridge->close();
}

TEST(PreviewFramePost, AFrameGoesBackToTheEngineOnceNothingShowsIt) {
  globals::Globals g;
  auto bridge = std::make_shared<UiBridge>();
  bridge->open(QApplication::instance());
  GlobalsPoster poster(bridge, g);
  auto buffers = std::make_shared<engine::PreviewBuffers>();
  const auto show = [&](engine::PreviewFrame frame) {
    frame.buffers = buffers;
    ASSERT_TRUE(poster.post(workers::post::PreviewFrame{std::move(frame)}).has_value());
    QApplication::processEvents();
  };
  engine::PreviewFrame first = gradient_frame(6, 4);
  const std::uint8_t* memory = first.rgba.data();
  show(std::move(first));
  EXPECT_TRUE(buffers->take().empty()) << "the frame is still shown";
  show(gradient_frame(6, 4));
  const std::vector<std::uint8_t> back = buffers->take();
  EXPECT_EQ(back.data(), memory);
  EXPECT_EQ(back.size(), 6U * 4 * 4);
  bridge->close();
}

// Renders a red square frame into a blue window of the given size and checks
// the square's area and the bars around it.
struct LetterboxCase {
  QSize window;
  QPoint inside;   // window points that show the frame
  QPoint inside2;
  QPoint bar;      // window points that show the background
  QPoint bar2;
};

TEST(FrameView, DrawsTheFrameLetterboxedOnTheSoftwareRenderer) {
  const auto previous = QQuickWindow::graphicsApi();
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QImage square(40, 40, QImage::Format_RGBA8888);
  square.fill(QColor(255, 0, 0));

  const LetterboxCase cases[] = {
      // Wide item: bars left and right, the square spans x 50..150.
      {{200, 100}, {60, 5}, {140, 95}, {20, 50}, {180, 50}},
      // Tall item: bars above and below, the square spans y 50..150.
      {{100, 200}, {5, 60}, {95, 140}, {50, 20}, {50, 180}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window.width());
    QQuickWindow window;
    window.setColor(QColor(0, 0, 255));
    window.resize(c.window);
    globals::FrameView view(window.contentItem());
    view.setSize(QSizeF(c.window));
    view.set_frame(square);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QImage shot = window.grabWindow();
    ASSERT_EQ(shot.size(), c.window);
    EXPECT_EQ(shot.pixelColor(c.inside), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(c.inside2), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(c.bar), QColor(0, 0, 255));
    EXPECT_EQ(shot.pixelColor(c.bar2), QColor(0, 0, 255));
  }
  QQuickWindow::setGraphicsApi(previous);
}

}  // namespace
}  // namespace tarvane::shell
