#include <cstdlib>

#include "gpu_fixture.hpp"

namespace tarvane::compositor::testing {
namespace {

using Context = GpuTest;

TEST_F(Context, DescribesTheChosenDevice) {
  const gpu::GpuContext& ctx = gpu_->context;
  EXPECT_FALSE(ctx.adapter().name.empty());
  EXPECT_EQ(ctx.max_texture_dimension_2d(), 8192U);
}

TEST_F(Context, ContextsComeAndGoIndependently) {
  // Two export-style jobs one after the other, each with its own device and
  // compositor; the shared context keeps working throughout.
  // The second job reads its YUV planes through copies, as on a discrete GPU.
  for (int job = 0; job < 2; ++job) {
    auto ctx = gpu::init(gpu::InitOptions{.validation = true, .unified_readback = job == 0});
    ASSERT_TRUE(ctx.has_value()) << ctx.error().message();
    auto comp = Compositor::create(*ctx);
    ASSERT_TRUE(comp.has_value()) << comp.error().message();
    auto planes = comp->composite_yuv(*ctx, {4, 2, {255, 0, 0}}, {});
    ASSERT_TRUE(planes.has_value());
    EXPECT_EQ(planes->y, std::vector<std::uint8_t>(8, 63));
    EXPECT_EQ(planes->u, std::vector<std::uint8_t>(2, 102));
    EXPECT_EQ(planes->v, std::vector<std::uint8_t>(2, 240));
    // A compositor refuses frames of another context.
    auto wrong = comp->composite_rgba(gpu_->context, {4, 2, {0, 0, 0}}, {});
    EXPECT_FALSE(wrong.has_value());
    EXPECT_EQ(ctx->validation_messages(), 0U);
  }
  EXPECT_EQ(render({2, 2, {9, 9, 9}}, {}).bytes[0], 9);
}

}  // namespace
}  // namespace tarvane::compositor::testing

namespace tarvane::compositor::testing {
namespace {

// With no Vulkan driver to load there is no adapter: the error the engine
// shows when it cannot be created.
TEST(GpuInit, NoDriverMeansNoAdapter) {
  ASSERT_NE(shared_gpu(), nullptr);  // the shared device stays usable afterwards
  ::setenv("VK_DRIVER_FILES", "/nonexistent/tarvane_icd.json", 1);
  ::setenv("VK_ICD_FILENAMES", "/nonexistent/tarvane_icd.json", 1);
  auto ctx = gpu::init();
  ::unsetenv("VK_DRIVER_FILES");
  ::unsetenv("VK_ICD_FILENAMES");
  ASSERT_FALSE(ctx.has_value());
  EXPECT_EQ(ctx.error().message(), "no GPU adapter available");
  auto frame =
      shared_gpu()->compositor.composite_rgba(shared_gpu()->context, {2, 2, {1, 2, 3}}, {});
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->bytes[2], 3);
}

}  // namespace
}  // namespace tarvane::compositor::testing
