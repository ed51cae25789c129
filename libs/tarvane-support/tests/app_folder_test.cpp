/*
 * Checks the folder app_folder() gives for a set, an empty and an unset HOME.
 */
#include "tarvane/support/app_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using tarvane::support::app_folder;

TEST(AppFolder, HomeElseTheCurrentFolder) {
  const char* saved = std::getenv("HOME");
  // Copied, because the setenv calls below may overwrite or free the text getenv points to.
  const std::optional<std::string> home = saved ? std::optional<std::string>(saved) : std::nullopt;
  const struct {
    const char* home;
    std::filesystem::path expected;
  } cases[] = {
      {"/home/ann", "/home/ann/.tarvane"},
      {"", "./.tarvane"},
      {nullptr, "./.tarvane"},
  };
  for (const auto& c : cases) {
    // A null stands for an unset variable, which setenv cannot express.
    if (c.home) {
      ::setenv("HOME", c.home, 1);
    } else {
      ::unsetenv("HOME");
    }
    EXPECT_EQ(app_folder(), c.expected) << (c.home ? c.home : "(unset)");
  }
  if (home) {
    ::setenv("HOME", home->c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}
