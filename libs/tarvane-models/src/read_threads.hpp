#pragma once
// How many threads read a long project file: one a core this process may
// run on but one (four at most), as long as each gets `least` of the `work`.

#include <cstddef>

namespace tarvane::models::detail {

[[nodiscard]] std::size_t read_threads(std::size_t work, std::size_t least);

}  // namespace tarvane::models::detail
