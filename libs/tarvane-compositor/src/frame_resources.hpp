#pragma once
// Per-frame allocations that live until the frame's commands have finished:
// uniform data and upload staging (linear arenas over host-visible buffers)
// and descriptor sets (pools reset per frame). A frame call waits for the GPU
// before it returns, so the next frame may reset them.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <vector>

#include "tarvane/compositor/compositor_error.hpp"
#include "vk/device.hpp"
#include "vk/handle.hpp"
#include "vk/resources.hpp"

namespace tarvane::compositor {

struct ArenaSlice {
  VkBuffer buffer = VK_NULL_HANDLE;
  VkDeviceSize offset = 0;
  VkDeviceSize size = 0;
  std::uint8_t* data = nullptr;
};

class FrameArena {
 public:
  FrameArena(VkBufferUsageFlags usage, const char* label, VkDeviceSize block_size)
      : usage_(usage), label_(label), block_size_(block_size) {}

  // `size` bytes aligned to `alignment` (a power of two); grows by new blocks.
  [[nodiscard]] std::expected<ArenaSlice, CompositorError> allocate(const vk::Device& device,
                                                                    VkDeviceSize size,
                                                                    VkDeviceSize alignment);
  // Starts a new frame. Blocks beyond the first that no frame needed for
  // kIdleFrames frames are released, so one unusually large frame does not
  // pin its memory for the rest of the session.
  void reset();
  [[nodiscard]] std::size_t block_count() const { return blocks_.size(); }

  static constexpr std::uint64_t kIdleFrames = 120;

 private:
  VkBufferUsageFlags usage_;
  const char* label_;
  VkDeviceSize block_size_;
  std::vector<vk::Buffer> blocks_;
  std::vector<std::uint64_t> last_used_;  // frame of each block's last use
  std::uint64_t frame_ = 0;
  std::size_t current_ = 0;
  VkDeviceSize offset_ = 0;
};

class DescriptorAllocator {
 public:
  [[nodiscard]] std::expected<VkDescriptorSet, CompositorError> allocate(
      const vk::Device& device, VkDescriptorSetLayout layout, const char* label);
  void reset(const vk::Device& device);

 private:
  std::vector<vk::DescriptorPool> pools_;
  std::size_t current_ = 0;
};

}  // namespace tarvane::compositor
