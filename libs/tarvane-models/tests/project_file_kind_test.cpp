// A project known by its first bytes, as the file manager knows it, whatever
// its name; other files, JSON or not, and what is no file are not projects.

#include "tarvane/models/project_file_kind.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tarvane/models/persist.hpp"
#include "test_support.hpp"

namespace tarvane::models::project_file_kind_test {
namespace {

namespace fs = std::filesystem;

TEST(ProjectFileKind, AProjectIsKnownByItsHead) {
  const auto written = persist::project_to_string(test::rich_project());
  ASSERT_TRUE(written) << written.error().message;
  // Proper JSON with the right kind, but the 300 letters push the "kind" key to byte 313. The row
  // expects a no, which pins that only a limited head is searched.
  const std::string far_kind =
      "{\"name\": \"" + std::string(300, 'x') + "\", \"kind\": \"tarvane.project\"}";
  const struct {
    const char* what;
    std::string head;
    bool project;
  } cases[] = {
      {"a saved project", *written, true},
      {"the schema's first form", R"({"schema": {"version": 1, "kind": "tarvane.project"}})", true},
      {"other JSON", R"({"captions": [{"content": "Hello", "startTime": 0}]})", false},
      {"the kind past the head", far_kind, false},
      {"not an object", R"(["tarvane.project"])", false},
      {"the kind unquoted", "{tarvane.project}", false},
      {"nothing", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(persist::starts_as_project(c.head), c.project) << c.what;
}

TEST(ProjectFileKind, OnlyARegularFileIsReadForIt) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // files.
  const fs::path dir =
      fs::temp_directory_path() / fmt::format("tarvane-project-kind-{}", ::getpid());
  fs::create_directories(dir);
  const fs::path copy = dir / "film.orig.json";
  ASSERT_TRUE(persist::write_project(test::rich_project(), copy));
  // The stream is a temporary, closed at the end of this statement, so the text is on file before
  // it is read below.
  std::ofstream(dir / "captions.json") << R"({"captions": []})";
  const fs::path pipe = dir / "pipe";
  // No one writes to this pipe, so opening it for reading in the usual blocking way would hang the
  // test rather than fail it.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_TRUE(persist::is_project_file(copy));
  EXPECT_FALSE(persist::is_project_file(dir / "captions.json"));
  EXPECT_FALSE(persist::is_project_file(dir / "gone.tarvane"));
  EXPECT_FALSE(persist::is_project_file(dir));
  EXPECT_FALSE(persist::is_project_file(pipe));  // returns: a pipe is never opened
  // Reached even when an EXPECT above fails, but a failed ASSERT returns earlier and leaves the
  // directory behind.
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tarvane::models::project_file_kind_test
