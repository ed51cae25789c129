/*
 * Compares the objects loaded before and after the first Vulkan instance is made and pins the
 * newcomers. Only the holder that set g_claimed does the work; once keep() has run, the claim
 * stays set and later holders do nothing.
 */
#include "vk/drivers_kept_loaded.hpp"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <mutex>

namespace tarvane::compositor::vk {
namespace {

std::mutex g_mutex;
bool g_claimed = false;  // a first instance is being made, or was

std::vector<std::string> loaded_objects() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        // The main program is listed with an empty name and needs no pinning.
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
          static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
        return 0;
      },
      &names);
  // keep() searches such a list with std::binary_search, which needs it sorted.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

DriversKeptLoaded::DriversKeptLoaded() {
  std::lock_guard lock(g_mutex);
  if (g_claimed) return;
  g_claimed = true;
  first_ = true;
  before_ = loaded_objects();
}

DriversKeptLoaded::~DriversKeptLoaded() {
  // Still set only if keep() never ran; the claim is then given back for the next holder.
  if (!first_) return;
  std::lock_guard lock(g_mutex);
  g_claimed = false;
}

void DriversKeptLoaded::keep() {
  if (!first_) return;
  first_ = false;
  for (const std::string& name : loaded_objects()) {
    if (std::binary_search(before_.begin(), before_.end(), name)) continue;
    // A reference never given back, on an object marked never to be unloaded.
    (void)::dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
}

}  // namespace tarvane::compositor::vk
