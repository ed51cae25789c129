#pragma once
// Buffers and 2D images with their own device memory, move-only.

#include <vulkan/vulkan.h>

#include <cstdint>
#include <expected>

#include "tarvane/compositor/compositor_error.hpp"
#include "vk/device.hpp"
#include "vk/handle.hpp"

namespace tarvane::compositor::vk {

enum class MemoryUse : std::uint8_t {
  DeviceLocal,  // GPU only
  Upload,       // host-visible, coherent, written by the CPU
  Readback,     // host-visible, cached where possible, read by the CPU
  // GPU memory the CPU reads directly: only where device-local memory is also
  // host-visible and cached (integrated GPUs, CPU devices); creation fails
  // elsewhere and the caller falls back to a copy into a Readback buffer.
  UnifiedReadback,
};

class Buffer {
 public:
  Buffer() = default;
  [[nodiscard]] static std::expected<Buffer, CompositorError> create(const Device& device,
                                                                     VkDeviceSize size,
                                                                     VkBufferUsageFlags usage,
                                                                     MemoryUse use,
                                                                     const char* label);

  [[nodiscard]] VkBuffer get() const { return buffer_.get(); }
  [[nodiscard]] VkDeviceSize size() const { return size_; }
  // Persistently mapped memory of host-visible buffers (null otherwise).
  [[nodiscard]] std::uint8_t* mapped() const { return mapped_; }
  // Makes device writes visible to the host on non-coherent memory.
  void invalidate() const;

 private:
  DeviceMemory memory_;
  RawBuffer buffer_;
  VkDevice device_ = VK_NULL_HANDLE;
  VkDeviceSize size_ = 0;
  std::uint8_t* mapped_ = nullptr;
  bool coherent_ = true;
};

// A 2D image of one mip level and its view. Tracks its current layout so the
// recording code can emit the barriers between passes.
class Image {
 public:
  Image() = default;
  [[nodiscard]] static std::expected<Image, CompositorError> create(
      const Device& device, std::uint32_t width, std::uint32_t height, VkFormat format,
      VkImageUsageFlags usage, const char* label);

  [[nodiscard]] VkImage get() const { return image_.get(); }
  [[nodiscard]] VkImageView view() const { return view_.get(); }
  [[nodiscard]] std::uint32_t width() const { return width_; }
  [[nodiscard]] std::uint32_t height() const { return height_; }
  [[nodiscard]] VkFormat format() const { return format_; }

  // Records a barrier that makes every earlier access finish before the next
  // use and moves the image to `layout`. Conservative (all commands to all
  // commands): frames are a handful of passes, so precision buys nothing.
  void transition(VkCommandBuffer cmd, VkImageLayout layout);
  // After a recording that was never submitted the tracked layout is wrong;
  // the next use then starts from "undefined" (contents discarded), which is
  // always a valid starting point.
  void forget_layout() { layout_ = VK_IMAGE_LAYOUT_UNDEFINED; }

 private:
  DeviceMemory memory_;
  RawImage image_;
  ImageView view_;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  VkFormat format_ = VK_FORMAT_UNDEFINED;
  VkImageLayout layout_ = VK_IMAGE_LAYOUT_UNDEFINED;
};

// A full memory barrier between all earlier and later commands, including host
// reads of transfer results.
void full_barrier(VkCommandBuffer cmd);

}  // namespace tarvane::compositor::vk
