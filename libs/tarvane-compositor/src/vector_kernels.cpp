// The switch between the CPU drawing's AVX2 kernels and its plain loops.

#include "vector_kernels.hpp"

#include <atomic>

namespace tarvane::compositor {
namespace {

std::atomic<bool> plain_loops{false};

}  // namespace

bool avx2_kernels() {
#if defined(__x86_64__)
  static const bool has_avx2 = __builtin_cpu_supports("avx2");
  return has_avx2 && !plain_loops.load(std::memory_order_relaxed);
#else
  return false;
#endif
}

void use_plain_loops(bool plain) { plain_loops.store(plain, std::memory_order_relaxed); }

}  // namespace tarvane::compositor
