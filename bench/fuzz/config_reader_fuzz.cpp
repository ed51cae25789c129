// libFuzzer harness of the assistant's configuration reader: every input is
// written as config.toml and read with config::load, the function the
// assistant calls for every prompt (the UTF-8 check, the shape limits and
// the TOML reader as the build compiles it). Whatever the text, load must
// come back with a ConfigFile or a text, within the run's time limit.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tarvane/ai/config/ai_config.hpp"

namespace {

const std::filesystem::path& config_file() {
  static const std::filesystem::path path = [] {
    const char* base = std::getenv("TMPDIR");
    const std::filesystem::path folder = std::filesystem::path(base != nullptr ? base : "/tmp") /
                                         ("tarvane-config-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder / "config.toml";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* out = std::fopen(config_file().c_str(), "wb");
  if (out == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  std::fclose(out);
  const auto file = tarvane::ai::config::load(config_file());
  if (file) {
    // Touch what was read, so a section made of freed or unset memory shows.
    if (file->ai) (void)(file->ai->base_url.size() + file->ai->model.size());
  } else if (file.error().empty()) {
    std::abort();  // a refusal always says why
  }
  return 0;
}
