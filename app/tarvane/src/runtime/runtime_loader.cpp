// The runtime for the editor: the module beside the executable, loaded on the
// first thread that asks once start-up has released it.

#include <dlfcn.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "runtime/runtime.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::runtime {
namespace {

constexpr const char* kModuleName = "libtarvane_runtime.so";
constexpr const char* kEntryName = "tarvane_runtime_entry";

struct Loader {
  std::mutex mutex;
  std::condition_variable released_cv;
  bool released = false;
  std::once_flag once;
  std::expected<const Runtime*, std::string> outcome = std::unexpected(std::string());
};

Loader& loader() {
  static Loader l;
  return l;
}

std::expected<const Runtime*, std::string> load() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::unexpected("the editor cannot find its own folder: " + error.message());
  const std::filesystem::path module = program.parent_path() / kModuleName;
  // Kept for the life of the process: its threads run until exit.
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    return std::unexpected("the editor's runtime could not be loaded: " + std::string(why ? why : module.string()));
  }
  using Entry = const Runtime* (*)();
  auto entry = reinterpret_cast<Entry>(::dlsym(handle, kEntryName));
  if (entry == nullptr) {
    return std::unexpected("the editor's runtime " + module.string() + " has no entry point " + kEntryName);
  }
  support::logger("tarvane_ui")->debug("runtime loaded from {}", module.string());
  return entry();
}

}  // namespace

std::expected<const Runtime*, std::string> get() {
  Loader& l = loader();
  {
    std::unique_lock lock(l.mutex);
    l.released_cv.wait(lock, [&l] { return l.released; });
  }
  std::call_once(l.once, [&l] {
    l.outcome = load();
    if (!l.outcome) support::logger("tarvane_ui")->error("{}", l.outcome.error());
  });
  return l.outcome;
}

void release() {
  Loader& l = loader();
  {
    std::lock_guard lock(l.mutex);
    l.released = true;
  }
  l.released_cv.notify_all();
}

}  // namespace tarvane::runtime
