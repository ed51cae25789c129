#include "frame_resources.hpp"
#include "gpu_fixture.hpp"

namespace tarvane::compositor::testing {
namespace {

using FrameArenas = GpuTest;

TEST_F(FrameArenas, GrowForLargeFramesAndShrinkWhenIdle) {
  const vk::Device& device = *gpu_->context.device();
  FrameArena arena(VK_BUFFER_USAGE_TRANSFER_SRC_BIT, "test_arena", 1024);
  auto a = arena.allocate(device, 1000, 16);
  ASSERT_TRUE(a.has_value());
  auto b = arena.allocate(device, 5000, 16);  // larger than a block: a block of its own
  ASSERT_TRUE(b.has_value());
  EXPECT_NE(a->buffer, b->buffer);
  EXPECT_EQ(arena.block_count(), 2U);
  for (std::uint64_t i = 0; i <= FrameArena::kIdleFrames; ++i) {
    arena.reset();
    ASSERT_TRUE(arena.allocate(device, 100, 256).has_value());
  }
  EXPECT_EQ(arena.block_count(), 1U);
  auto c = arena.allocate(device, 100, 256);
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->offset % 256, 0U);
}

}  // namespace
}  // namespace tarvane::compositor::testing
