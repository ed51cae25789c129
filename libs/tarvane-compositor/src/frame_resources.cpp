/*
 * Hands out buffer slices and descriptor sets from blocks and pools that are kept from one frame
 * to the next. Both allocators move a cursor forward through their list, append a block or pool
 * once the cursor passes the end, then loop to allocate from it. reset() puts the cursor back at
 * the start, so whatever was handed out before it must no longer be in use.
 */
#include "frame_resources.hpp"

#include <algorithm>
#include <array>

#include "vk/check.hpp"

namespace tarvane::compositor {

std::expected<ArenaSlice, CompositorError> FrameArena::allocate(const vk::Device& device,
                                                                VkDeviceSize size,
                                                                VkDeviceSize alignment) {
  while (true) {
    if (current_ < blocks_.size()) {
      vk::Buffer& block = blocks_[current_];
      // Rounds up to the next multiple of alignment: offset 100 with alignment 64 gives 163 & ~63
      // = 128. The mask works only for powers of two.
      const VkDeviceSize start = (offset_ + alignment - 1) & ~(alignment - 1);
      if (start + size <= block.size()) {
        offset_ = start + size;
        last_used_[current_] = frame_;
        return ArenaSlice{block.get(), start, size, block.mapped() + start};
      }
      // The rest of this block stays unused until the next reset(), even if a later, smaller
      // request would fit.
      ++current_;
      offset_ = 0;
      continue;
    }
    // A request above the usual block size gets a block as large as itself, so the next turn of
    // the loop finds room at offset 0.
    const VkDeviceSize block_size = std::max(block_size_, size);
    auto block = vk::Buffer::create(device, block_size, usage_, vk::MemoryUse::Upload, label_);
    if (!block) return std::unexpected(block.error());
    blocks_.push_back(std::move(*block));
    // Runs parallel to blocks_: both vectors must grow and shrink together.
    last_used_.push_back(frame_);
    current_ = blocks_.size() - 1;
    offset_ = 0;
  }
}

void FrameArena::reset() {
  // Counts resets, the clock for idle blocks: one last used in frame 10 goes when this reaches
  // 131, as 121 is the first difference above 120.
  ++frame_;
  // Blocks are filled in order, so the idle ones are always at the end.
  while (blocks_.size() > 1 && frame_ - last_used_.back() > kIdleFrames) {
    blocks_.pop_back();
    last_used_.pop_back();
  }
  current_ = 0;
  offset_ = 0;
}

std::expected<VkDescriptorSet, CompositorError> DescriptorAllocator::allocate(
    const vk::Device& device, VkDescriptorSetLayout layout, const char* label) {
  while (true) {
    if (current_ < pools_.size()) {
      VkDescriptorSetAllocateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
      info.descriptorPool = pools_[current_].get();
      info.descriptorSetCount = 1;
      info.pSetLayouts = &layout;
      VkDescriptorSet set = VK_NULL_HANDLE;
      const VkResult r = vkAllocateDescriptorSets(device.get(), &info, &set);
      if (r == VK_SUCCESS) {
        device.set_name(VK_OBJECT_TYPE_DESCRIPTOR_SET, reinterpret_cast<std::uint64_t>(set), label);
        return set;
      }
      // Only the two results that mean this pool has no room lead on to the next pool; any other
      // failure is returned at once.
      if (r != VK_ERROR_OUT_OF_POOL_MEMORY && r != VK_ERROR_FRAGMENTED_POOL) {
        return std::unexpected(vk::check(r, "vkAllocateDescriptorSets").error());
      }
      ++current_;
      continue;
    }
    // Room for 128 sets with one uniform buffer, three sampled images and one sampler each.
    // Storage buffers are budgeted at 24 for the whole pool, so layouts that use them can fill it
    // much sooner.
    constexpr std::uint32_t kSets = 128;
    const std::array<VkDescriptorPoolSize, 4> sizes{{
        {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, kSets},
        {VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, 3 * kSets},
        {VK_DESCRIPTOR_TYPE_SAMPLER, kSets},
        {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 3 * 8},
    }};
    VkDescriptorPoolCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    info.maxSets = kSets;
    info.poolSizeCount = static_cast<std::uint32_t>(sizes.size());
    info.pPoolSizes = sizes.data();
    VkDescriptorPool pool = VK_NULL_HANDLE;
    if (auto r = vk::check(vkCreateDescriptorPool(device.get(), &info, nullptr, &pool),
                           "vkCreateDescriptorPool");
        !r) {
      return std::unexpected(r.error());
    }
    device.set_name(VK_OBJECT_TYPE_DESCRIPTOR_POOL, reinterpret_cast<std::uint64_t>(pool),
                    "frame_descriptors");
    pools_.emplace_back(device.get(), pool);
    current_ = pools_.size() - 1;
  }
}

void DescriptorAllocator::reset(const vk::Device& device) {
  for (const vk::DescriptorPool& pool : pools_) {
    // Returns all of the pool's sets at once, which makes the handles from the last frame invalid.
    // The pools themselves are kept, and their number never shrinks here.
    vkResetDescriptorPool(device.get(), pool.get(), 0);
  }
  current_ = 0;
}

}  // namespace tarvane::compositor
