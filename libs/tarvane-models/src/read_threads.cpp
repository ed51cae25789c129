#include "read_threads.hpp"

#include <algorithm>

#include "tarvane/support/usable_cores.hpp"

namespace tarvane::models::detail {

std::size_t read_threads(std::size_t work, std::size_t least) {
  const std::size_t cores = support::usable_cores();
  // One core is left to the window's thread, which works while a project
  // is read.
  const std::size_t spare = cores > 1 ? cores - 1 : 1;
  return std::max<std::size_t>(
      1, std::min({spare, std::size_t{4}, work / std::max<std::size_t>(least, 1)}));
}

}  // namespace tarvane::models::detail
