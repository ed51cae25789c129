#pragma once

#include <string>
#include <vector>

namespace tarvane::compositor::vk {

// Keeps the Vulkan drivers loaded for the life of the process.
//
// The loader unloads the drivers, and what they load (LLVM for lavapipe), with
// the last instance, and the next instance loads and sets them up again: on
// lavapipe an instance then takes about 13-18 ms instead of 5 ms. An export, an
// assistant's sandbox and a test each make a device of their own, so most
// instances after the first would pay it.
//
// Made before the process's first instance, it notes the shared objects loaded
// then; `keep()`, called once that instance is made, marks every object loaded
// since as never to be unloaded. Later ones do nothing; a first one that is
// never kept (no instance could be made) leaves the task to the next. Thread-
// safe.
class DriversKeptLoaded {
 public:
  DriversKeptLoaded();
  ~DriversKeptLoaded();
  DriversKeptLoaded(const DriversKeptLoaded&) = delete;
  DriversKeptLoaded& operator=(const DriversKeptLoaded&) = delete;
  void keep();

 private:
  bool first_ = false;
  std::vector<std::string> before_;
};

}  // namespace tarvane::compositor::vk
