// What every benchmark program shares besides its figures: a temporary folder
// of its own, so that two runs at once never touch each other's files, and a
// stop that says why the benchmark cannot run.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tarvane::bench {

// Prints "<program>: cannot run: <reason>" and ends the program with status 1.
[[noreturn]] inline void cannot_run(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void cannot_run(const char* format, ...) {
  std::fprintf(stderr, "%s: cannot run: ", program_invocation_short_name);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::exit(1);
}

// A folder made afresh under the system's temporary folder
// (tarvane-<name>-XXXXXX), removed with everything in it when the object goes.
class BenchDir {
 public:
  explicit BenchDir(const std::string& name) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("tarvane-" + name + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
      cannot_run("no temporary folder for %s", name.c_str());
    path_ = pattern;
  }
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;
  ~BenchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] std::filesystem::path operator/(const std::string& name) const {
    return path_ / name;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace tarvane::bench
