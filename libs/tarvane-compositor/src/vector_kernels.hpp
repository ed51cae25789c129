#pragma once
// Whether the CPU drawing runs its AVX2 kernels: where the processor has
// AVX2, unless the plain loops are asked for. The plain loops are what a
// processor without AVX2 runs; the tests draw with both, so that both are
// held to the same pictures on a machine that has it.

namespace tarvane::compositor {

[[nodiscard]] bool avx2_kernels();

// While set, every CPU drawing runs the plain loops (for tests).
void use_plain_loops(bool plain);

}  // namespace tarvane::compositor
