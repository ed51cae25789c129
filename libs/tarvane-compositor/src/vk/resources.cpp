/*
 * Creates buffers and images in the order Vulkan needs: object, memory requirements, allocation,
 * binding, then a mapping for buffers the CPU touches or a view for images. allocate() turns a
 * MemoryUse into memory flags for both. Each handle moves into the result as soon as it exists, so
 * an early error return frees what was made before it. transition() and full_barrier() then record
 * the waits between GPU commands, and Buffer::invalidate() is the CPU's side of a readback.
 */
#include "vk/resources.hpp"

#include "vk/check.hpp"

namespace tarvane::compositor::vk {
namespace {

// Gives the resource an allocation of its own, of the type that Device::memory_type() picks from
// those the resource permits. `coherent` may be null when the caller doesn't map the memory.
std::expected<DeviceMemory, CompositorError> allocate(const Device& device,
                                                      const VkMemoryRequirements& req,
                                                      MemoryUse use, bool* coherent) {
  VkMemoryPropertyFlags required = 0;
  VkMemoryPropertyFlags preferred = 0;
  switch (use) {
    case MemoryUse::DeviceLocal:
      // Only a preference, so another permitted type will do where none is device-local.
      preferred = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
      break;
    case MemoryUse::Upload:
      required = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
      break;
    case MemoryUse::Readback:
      required = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
      // CPU reads from uncached memory are slow, but cached memory may be non-coherent, which is
      // why Buffer::invalidate() is needed.
      preferred = VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
      break;
    case MemoryUse::UnifiedReadback:
      // With all three flags required and nothing preferred, a device without such a type ends in
      // the error below rather than in slower memory.
      required = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT | VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT |
                 VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
      break;
  }
  auto type = device.memory_type(req.memoryTypeBits, required, preferred);
  if (!type) return std::unexpected(CompositorError::gpu("no suitable memory type"));
  if (coherent != nullptr) {
    *coherent = (device.memory_flags(*type) & VK_MEMORY_PROPERTY_HOST_COHERENT_BIT) != 0;
  }
  VkMemoryAllocateInfo info{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
  // The size Vulkan reports, which can be larger than the one asked for; Buffer::size() still
  // gives the one asked for.
  info.allocationSize = req.size;
  info.memoryTypeIndex = *type;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  if (auto r = check(vkAllocateMemory(device.get(), &info, nullptr, &memory), "vkAllocateMemory");
      !r) {
    return std::unexpected(r.error());
  }
  return DeviceMemory(device.get(), memory);
}

}  // namespace

std::expected<Buffer, CompositorError> Buffer::create(const Device& device, VkDeviceSize size,
                                                      VkBufferUsageFlags usage, MemoryUse use,
                                                      const char* label) {
  Buffer out;
  out.device_ = device.get();
  out.size_ = size;
  VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
  info.size = size;
  info.usage = usage;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  VkBuffer buffer = VK_NULL_HANDLE;
  if (auto r = check(vkCreateBuffer(device.get(), &info, nullptr, &buffer), "vkCreateBuffer"); !r) {
    return std::unexpected(r.error());
  }
  out.buffer_ = RawBuffer(device.get(), buffer);
  device.set_name(VK_OBJECT_TYPE_BUFFER, reinterpret_cast<std::uint64_t>(buffer), label);
  VkMemoryRequirements req{};
  vkGetBufferMemoryRequirements(device.get(), buffer, &req);
  auto memory = allocate(device, req, use, &out.coherent_);
  if (!memory) return std::unexpected(memory.error());
  out.memory_ = std::move(*memory);
  if (auto r = check(vkBindBufferMemory(device.get(), buffer, out.memory_.get(), 0),
                     "vkBindBufferMemory");
      !r) {
    return std::unexpected(r.error());
  }
  if (use != MemoryUse::DeviceLocal) {
    void* mapped = nullptr;
    // The memory stays mapped for as long as it exists; freeing it ends the mapping, so there is
    // no unmap call.
    if (vkMapMemory(device.get(), out.memory_.get(), 0, VK_WHOLE_SIZE, 0, &mapped) != VK_SUCCESS) {
      return std::unexpected(CompositorError::buffer_map());
    }
    out.mapped_ = static_cast<std::uint8_t*>(mapped);
  }
  return out;
}

void Buffer::invalidate() const {
  // Coherent memory needs no call, and DeviceLocal buffers have no mapping to refresh. Otherwise
  // this belongs after the GPU work has finished and before the CPU reads mapped().
  if (coherent_ || mapped_ == nullptr) return;
  VkMappedMemoryRange range{VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE};
  range.memory = memory_.get();
  // Offset 0 with VK_WHOLE_SIZE meets the nonCoherentAtomSize alignment rule without any rounding.
  range.offset = 0;
  range.size = VK_WHOLE_SIZE;
  vkInvalidateMappedMemoryRanges(device_, 1, &range);
}

std::expected<Image, CompositorError> Image::create(const Device& device, std::uint32_t width,
                                                    std::uint32_t height, VkFormat format,
                                                    VkImageUsageFlags usage, const char* label) {
  Image out;
  out.width_ = width;
  out.height_ = height;
  out.format_ = format;
  VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
  info.imageType = VK_IMAGE_TYPE_2D;
  info.format = format;
  info.extent = {width, height, 1};
  info.mipLevels = 1;
  info.arrayLayers = 1;
  info.samples = VK_SAMPLE_COUNT_1_BIT;
  info.tiling = VK_IMAGE_TILING_OPTIMAL;
  info.usage = usage;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  // Matches the initial value of layout_, so the first transition() names the true old layout.
  info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  VkImage image = VK_NULL_HANDLE;
  if (auto r = check(vkCreateImage(device.get(), &info, nullptr, &image), "vkCreateImage"); !r) {
    return std::unexpected(r.error());
  }
  out.image_ = RawImage(device.get(), image);
  device.set_name(VK_OBJECT_TYPE_IMAGE, reinterpret_cast<std::uint64_t>(image), label);
  VkMemoryRequirements req{};
  vkGetImageMemoryRequirements(device.get(), image, &req);
  auto memory = allocate(device, req, MemoryUse::DeviceLocal, nullptr);
  if (!memory) return std::unexpected(memory.error());
  out.memory_ = std::move(*memory);
  if (auto r =
          check(vkBindImageMemory(device.get(), image, out.memory_.get(), 0), "vkBindImageMemory");
      !r) {
    return std::unexpected(r.error());
  }
  VkImageViewCreateInfo view_info{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
  view_info.image = image;
  view_info.viewType = VK_IMAGE_VIEW_TYPE_2D;
  view_info.format = format;
  // Only the colour aspect is covered, here and in transition(), so `format` has to be a colour
  // format.
  view_info.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  VkImageView view = VK_NULL_HANDLE;
  if (auto r =
          check(vkCreateImageView(device.get(), &view_info, nullptr, &view), "vkCreateImageView");
      !r) {
    return std::unexpected(r.error());
  }
  out.view_ = ImageView(device.get(), view);
  device.set_name(VK_OBJECT_TYPE_IMAGE_VIEW, reinterpret_cast<std::uint64_t>(view), label);
  return out;
}

void Image::transition(VkCommandBuffer cmd, VkImageLayout layout) {
  VkImageMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2};
  barrier.srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
  // Earlier reads only have to be waited for, which the stage masks see to; it is writes that must
  // also be made visible.
  barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
  barrier.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
  barrier.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
  barrier.oldLayout = layout_;
  barrier.newLayout = layout;
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = image_.get();
  barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  VkDependencyInfo dep{VK_STRUCTURE_TYPE_DEPENDENCY_INFO};
  dep.imageMemoryBarrierCount = 1;
  dep.pImageMemoryBarriers = &barrier;
  vkCmdPipelineBarrier2(cmd, &dep);
  // The tracked layout changes when the barrier is recorded, not when it runs, so command buffers
  // must be submitted in the order they were recorded, or oldLayout won't match the image.
  layout_ = layout;
}

void full_barrier(VkCommandBuffer cmd) {
  VkMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER_2};
  barrier.srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
  barrier.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
  // ALL_COMMANDS doesn't include the host stage, so it is named as well. The CPU still has to wait
  // for the submission to finish, and on non-coherent memory call Buffer::invalidate(), before it
  // reads.
  barrier.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT | VK_PIPELINE_STAGE_2_HOST_BIT;
  barrier.dstAccessMask =
      VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT | VK_ACCESS_2_HOST_READ_BIT;
  VkDependencyInfo dep{VK_STRUCTURE_TYPE_DEPENDENCY_INFO};
  dep.memoryBarrierCount = 1;
  dep.pMemoryBarriers = &barrier;
  vkCmdPipelineBarrier2(cmd, &dep);
}

}  // namespace tarvane::compositor::vk
