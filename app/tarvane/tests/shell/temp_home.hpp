/*
 * Redirects HOME for the whole process while a TempHome lives, so overlapping objects must end in
 * reverse order. The text helpers take any path and work in binary mode, which keeps the bytes
 * unchanged.
 */
#pragma once
// A fresh temporary folder set as HOME for one test, restored afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace tarvane::shell::testing {

class TempHome {
 public:
  TempHome() {
    std::random_device rd;
    root_ = std::filesystem::temp_directory_path() /
            ("tarvane-shell-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(root_);
    // Copied now, since the setenv below may invalidate the pointer.
    if (const char* old = std::getenv("HOME")) old_home_ = old;
    ::setenv("HOME", root_.c_str(), 1);
  }
  ~TempHome() {
    if (old_home_) {
      ::setenv("HOME", old_home_->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
    // With an error_code, a failed removal does not throw out of the destructor, which would end
    // the program.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& path() const { return root_; }

 private:
  std::filesystem::path root_;
  std::optional<std::string> old_home_;
};

inline void write_text(const std::filesystem::path& file, std::string_view text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string.
inline std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace tarvane::shell::testing
