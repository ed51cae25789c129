#pragma once
// The CPU drawing's plain loops (what a processor without AVX2 runs) while a
// PlainLoops(true) lives, its AVX2 kernels (where the processor has them)
// with PlainLoops(false); every failure inside its scope names which.

#include <gtest/gtest.h>

#include "vector_kernels.hpp"

namespace tarvane::compositor {

class PlainLoops {
 public:
  explicit PlainLoops(bool plain)
      : trace_(__FILE__, __LINE__, plain ? "the plain loops" : "the AVX2 kernels, where the processor has them") {
    use_plain_loops(plain);
  }
  ~PlainLoops() { use_plain_loops(false); }
  PlainLoops(const PlainLoops&) = delete;
  PlainLoops& operator=(const PlainLoops&) = delete;

 private:
  ::testing::ScopedTrace trace_;
};

}  // namespace tarvane::compositor
