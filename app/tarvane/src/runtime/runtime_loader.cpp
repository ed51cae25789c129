// The runtime for the editor: the module beside the executable, loaded on the
// first thread that asks once start-up has released it.

#include <dlfcn.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "runtime/installed_file.hpp"
#include "runtime/runtime.hpp"
#include "tarvane/support/log.hpp"
#include "tarvane/support/process_state.hpp"

namespace tarvane::runtime {
namespace {

constexpr const char* kModuleName = "libtarvane_runtime.so";
constexpr const char* kEntryName = "tarvane_runtime_entry";
constexpr const char* kAudioModuleName = "libtarvane_audio.so";
constexpr const char* kAudioEntryName = "tarvane_audio_backend";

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

// Opens `name` (kept open for the life of the process: its threads run until
// exit) and finds `entry` in it. The error is the user's text.
std::expected<void*, std::string> open_module(const char* name, const char* entry, const char* what) {
  const std::expected<std::filesystem::path, std::string> found_module = installed_file(name);
  if (!found_module) return std::unexpected(found_module.error());
  const std::filesystem::path& module = *found_module;
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    return std::unexpected(std::string("the editor's ") + what + " could not be loaded: " +
                           (why ? why : module.string()));
  }
  void* found = ::dlsym(handle, entry);
  if (found == nullptr) {
    return std::unexpected(std::string("the editor's ") + what + " " + module.string() + " has no entry point " +
                           entry);
  }
  support::logger("tarvane_ui")->debug("{} loaded from {}", what, module.string());
  return found;
}

std::expected<const Runtime*, std::string> load() {
  auto entry = open_module(kModuleName, kEntryName, "runtime");
  if (!entry) return std::unexpected(entry.error());
  const Runtime* runtime = reinterpret_cast<const Runtime* (*)()>(*entry)();
  // Before any of the module's threads starts: they wait on the hold this
  // program's window sets.
  runtime->adopt_process_state(support::process_state());
  return runtime;
}

// The facility that could not be loaded: every question gets that answer.
class MissingFacility final : public workers::audio::OutputBackend {
 public:
  explicit MissingFacility(std::string error) : error_(std::move(error)) {}
  std::optional<std::expected<workers::audio::DeviceConfig, std::string>> default_output() override {
    return std::unexpected(error_);
  }
  std::expected<std::unique_ptr<workers::audio::OutputStream>, std::string> start_stream(
      const workers::audio::DeviceConfig&, std::unique_ptr<workers::audio::OutputCallbackState>) override {
    return std::unexpected(error_);
  }

 private:
  std::string error_;
};

}  // namespace

void wait_released() {
  Loader& l = loader();
  std::unique_lock lock(l.mutex);
  l.released_cv.wait(lock, [&l] { return l.released; });
}

std::expected<const Runtime*, std::string> get() {
  Loader& l = loader();
  wait_released();
  std::call_once(l.once, [&l] {
    l.outcome = load();
    if (!l.outcome) support::logger("tarvane_ui")->error("{}", l.outcome.error());
  });
  return l.outcome;
}

std::unique_ptr<workers::audio::OutputBackend> audio_facility() {
  auto entry = open_module(kAudioModuleName, kAudioEntryName, "audio module");
  if (!entry) return std::make_unique<MissingFacility>(entry.error());
  return std::unique_ptr<workers::audio::OutputBackend>(
      reinterpret_cast<workers::audio::OutputBackend* (*)(support::ProcessState&)>(*entry)(support::process_state()));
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
