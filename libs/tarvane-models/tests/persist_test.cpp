#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace tarvane::models {
namespace {

using namespace test;

constexpr const char* kEmptyProject = R"({
  "schema": {
    "version": 2,
    "kind": "tarvane.project"
  },
  "id": 1,
  "name": "untitled",
  "metadata": {},
  "media": [],
  "timeline": {
    "frame_rate": {
      "num": 24,
      "den": 1
    },
    "tracks": [],
    "order": [],
    "clip_index": []
  }
}
)";

TEST(Persist, EmptyProjectIsWrittenExactly) {
  Project p = Project::new_("untitled", {24, 1});
  p.id = 1;
  auto text = persist::project_to_string(p);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, kEmptyProject);
}

}  // namespace
}  // namespace tarvane::models
