// The system's font configuration read ahead on a thread of its own, as the
// editor starts.

#include "shell/font_configuration.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <QFontDatabase>

namespace tarvane::shell {
namespace {

TEST(FontConfiguration, ReadAheadItHoldsTheSystemFontsTheFontDatabaseLists) {
  std::jthread reading = start_reading_font_configuration();
  ASSERT_TRUE(reading.joinable());
  reading.join();
  // The configuration is fontconfig's current one from here on: its fonts
  // are there without another reading.
  const FcFontSet* fonts = FcConfigGetFonts(nullptr, FcSetSystem);
  ASSERT_NE(fonts, nullptr);
  EXPECT_GT(fonts->nfont, 0);
  EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

}  // namespace
}  // namespace tarvane::shell
