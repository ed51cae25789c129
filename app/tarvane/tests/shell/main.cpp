#include <gtest/gtest.h>

#include <QApplication>

// Qt-side tests need an application object (offscreen under scripts/test).
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
