// Reading the assistant's config.toml (config::load: the file, the UTF-8 check,
// the shape check and the TOML reader) for documents of up to 1 MiB whose shape
// is costly to the reader, beside the anchor: the same size spread over
// ordinary lines. Goal: every one read or refused within 1 s. The shapes and
// the anchor take turns round by round; medians and the slowest round are
// shown with the machine's load before and after.

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tarvane/ai/config/ai_config.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMiB = 1 << 20;
constexpr int kRounds = 9;

std::string loadavg() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// Comment lines of 100 bytes until the text is `size` bytes long (a little less).
void fill_with_comments(std::string& text, std::size_t size) {
  const std::string line = "# " + std::string(97, 'c') + "\n";
  while (text.size() + line.size() <= size) text += line;
}

// Lines of about `width` bytes, each `key = [first, item, item, ...]`, while the
// document holds at most `items` keys, values and tables (as the shape check
// counts them: "=", "[" or "{", and ","), then comments up to 1 MiB.
std::string long_lines_of(std::string_view item, std::size_t item_count, std::size_t width,
                          std::size_t items) {
  std::string text;
  std::size_t counted = 0;
  for (std::size_t n = 0;; ++n) {
    std::string line = fmt::format("k{} = [", n);
    std::size_t on_line = 2;
    while (line.size() + item.size() + 2 <= width && counted + on_line + item_count <= items) {
      line += item;
      on_line += item_count;
    }
    if (on_line == 2) break;
    line += "]\n";
    text += line;
    counted += on_line;
  }
  fill_with_comments(text, kMiB);
  return text;
}

struct Shape {
  std::string name;
  std::string text;
  fs::path path;
  std::vector<double> seconds;
  std::string outcome;
};

std::vector<Shape> shapes() {
  std::vector<Shape> out;
  {
    // The anchor: 1 MiB of ordinary `key = "value"` lines of 100 bytes.
    std::string text = "[ai]\nbase_url = \"http://localhost:11434/v1\"\nmodel = \"llama3.1\"\n";
    for (std::size_t n = 0; text.size() + 100 <= kMiB; ++n) {
      std::string line = fmt::format("key{:06} = \"", n);
      line += std::string(100 - line.size() - 2, 'v') + "\"\n";
      text += line;
    }
    out.push_back({"anchor: 1 MiB of 100-byte key = value lines", std::move(text), {}, {}, {}});
  }
  {
    std::string text = "x = [";
    while (text.size() + 4 < kMiB) text += "1,";
    text += "]\n";
    out.push_back({"a one-line array of 1 MiB", std::move(text), {}, {}, {}});
  }
  {
    std::string text = "x = {";
    for (std::size_t n = 0; text.size() < 64 * 1024; ++n) text += fmt::format("k{}=1,", n);
    text.back() = '}';
    text += "\n";
    out.push_back({"a one-line inline table of 64 KiB", std::move(text), {}, {}, {}});
  }
  {
    std::string text;
    for (std::size_t n = 0; n < 16384; ++n) text += fmt::format("[t{}]\n", n);
    fill_with_comments(text, kMiB);
    out.push_back({"16384 tables, then comments to 1 MiB", std::move(text), {}, {}, {}});
  }
  out.push_back({"16384 values on 4096-byte lines, then comments to 1 MiB",
                 long_lines_of("1,", 1, 4096, 16384),
                 {},
                 {},
                 {}});
  out.push_back({"inline tables on 4096-byte lines up to 16384 items, then comments to 1 MiB",
                 long_lines_of("{a=1},", 3, 4096, 16384),
                 {},
                 {},
                 {}});
  {
    std::string text = "x = [\n";
    while (text.size() + 5 <= kMiB) text += "1,\n";
    text += "]\n";
    out.push_back({"1 MiB of one-value lines (past 16384 items)", std::move(text), {}, {}, {}});
  }
  return out;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  const fs::path dir =
      fs::temp_directory_path() / fmt::format("tarvane-config-bench-{}", ::getpid());
  fs::create_directories(dir);
  std::vector<Shape> all = shapes();
  for (std::size_t i = 0; i < all.size(); ++i) {
    all[i].path = dir / fmt::format("config-{}.toml", i);
    std::ofstream(all[i].path, std::ios::binary) << all[i].text;
    if (all[i].text.size() > kMiB) {
      std::fprintf(stderr, "%s is larger than 1 MiB\n", all[i].name.c_str());
      return 1;
    }
  }
  const std::string load_before = loadavg();
  for (int round = 0; round < kRounds; ++round) {
    // Each round starts at another shape, so none always runs first or last.
    for (std::size_t k = 0; k < all.size(); ++k) {
      Shape& shape = all[(k + static_cast<std::size_t>(round)) % all.size()];
      const auto start = Clock::now();
      const auto read = tarvane::ai::config::load(shape.path);
      shape.seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
      if (shape.outcome.empty()) {
        shape.outcome = read ? std::string("read")
                             : "refused: " + read.error().substr(read.error().find(": TOML") + 2);
      }
    }
  }
  const std::string load_after = loadavg();
  const double anchor = median(all.front().seconds);
  std::printf("config.toml reads, %d rounds, load %s -> %s\n", kRounds, load_before.c_str(),
              load_after.c_str());
  std::printf("%-78s %9s %9s %9s  %s\n", "document", "median s", "max s", "x anchor", "outcome");
  bool within = true;
  for (const Shape& shape : all) {
    const double slowest = *std::max_element(shape.seconds.begin(), shape.seconds.end());
    within = within && slowest <= 1.0;
    std::printf("%-78s %9.4f %9.4f %9.2f  %s\n", shape.name.c_str(), median(shape.seconds), slowest,
                median(shape.seconds) / anchor, shape.outcome.c_str());
  }
  std::printf("goal (every document read or refused within 1 s): %s\n", within ? "met" : "MISSED");
  fs::remove_all(dir);
  return 0;
}
