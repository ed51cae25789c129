#pragma once
// Conversions between the decoder's frames and the three forms the engine
// passes on: the packed YUV 4:2:0 bytes of the disk frame cache, the YUV
// planes of a GPU layer, and the CPU-made RGBA image of the legacy path.
//
// Every conversion checks the planes it reads against the frame's size before
// touching them: a frame with too few planes, a negative or too small stride,
// or a plane shorter than its rows gives an EngineError::Preview ("preview:
// ..."), never a read past the end. Sizes are computed in 64 bits.

#include <cstdint>
#include <span>
#include <vector>

#include "tarvane/decoder/video/video_frame.hpp"
#include "tarvane/engine/engine_error.hpp"

namespace tarvane::engine {

using decoder::video::DecodedFrame;
using decoder::video::FramePlane;
using FrameFormat = decoder::video::FrameLayout;

// One frame of non-zero width w and height h as one byte sequence: the Y plane
// (h rows of w bytes), then U and V (⌈h/2⌉ rows of ⌈w/2⌉ bytes each), rows
// without padding; `cache::yuv420p_frame_bytes` bytes (w × h × 3 / 2 for even
// sides). The size is not stored: the reader must know it.
using Yuv420pBuffer = std::vector<std::uint8_t>;

// The payload of a YUV layer: each plane keeps its own stride (padding
// included), so the compositor can upload it as it is.
struct YuvPlanes {
  std::vector<std::uint8_t> y;
  std::vector<std::uint8_t> u;
  std::vector<std::uint8_t> v;
  std::uint32_t width = 0;  // luma size in pixels
  std::uint32_t height = 0;
  std::uint32_t y_stride = 0;  // bytes from one row to the next
  std::uint32_t u_stride = 0;
  std::uint32_t v_stride = 0;
  bool full_range = false;  // true: 0..255 samples; false: 16..235 luma
  decoder::video::YuvMatrix matrix = decoder::video::YuvMatrix::Bt709;
};

// width × height RGBA8 pixels, straight alpha, rows top first without padding.
struct RgbaImage {
  std::vector<std::uint8_t> bytes;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The two chroma planes of an NV12 frame, each ⌈w/2⌉ × ⌈h/2⌉ bytes without padding.
struct ChromaPlanes {
  std::vector<std::uint8_t> u;
  std::vector<std::uint8_t> v;
};

// Packs a YUV 4:2:0 frame for the disk frame cache. Errors: "expected YUV420P
// for cache pack", "invalid YUV420P dimensions" (a zero side), "YUV420P frame
// missing planes", "YUV420P plane row out of bounds". The bytes are written
// into `spent`'s memory where it has room.
[[nodiscard]] EngineResult<Yuv420pBuffer> pack_yuv420p(const DecodedFrame& frame,
                                                       Yuv420pBuffer spent = {});

// Rebuilds a frame of `width` × `height` from packed bytes: format Yuv420p,
// three planes with strides w, ⌈w/2⌉, ⌈w/2⌉, pts 0, full_range false and BT.709
// (the caller sets the decoder's range and matrix). Error: "packed YUV is {} bytes, expected {}".
[[nodiscard]] EngineResult<DecodedFrame> unpack_yuv420p(std::span<const std::uint8_t> packed,
                                                        std::uint32_t width, std::uint32_t height);
// The same from a buffer the frame may take: its luma plane keeps the buffer.
[[nodiscard]] EngineResult<DecodedFrame> unpack_yuv420p(Yuv420pBuffer&& packed, std::uint32_t width,
                                                        std::uint32_t height);

// A copy of `frame` that owns its planes, written into `spent`'s memory where
// it has room: YUV 4:2:0 rows without their padding (strides w, ⌈w/2⌉,
// ⌈w/2⌉), other layouts plane for plane as they are. Errors: "YUV420P frame
// missing planes", "YUV420P plane row out of bounds".
[[nodiscard]] EngineResult<DecodedFrame> copy_frame(const DecodedFrame& frame, DecodedFrame spent = {});

// The planes of a YUV layer. YUV 4:2:0 planes are taken whole with their
// strides (moved out of an rvalue frame, copied otherwise); NV12 chroma is
// split into U and V of stride w/2. Errors: "RGBA source must use legacy CPU
// path", the errors of `split_nv12_chroma`, "YUV420P frame missing planes",
// "YUV420P plane row out of bounds", "NV12 luma row out of bounds".
[[nodiscard]] EngineResult<YuvPlanes> frame_to_yuv_planes(const DecodedFrame& frame);
[[nodiscard]] EngineResult<YuvPlanes> frame_to_yuv_planes(DecodedFrame&& frame);

// RGBA on the CPU for the legacy path: RGBA frames are copied row by row,
// YUV 4:2:0 and NV12 converted with the frame's own matrix. Errors: "RGBA frame has no plane",
// "RGBA plane row out of bounds", the errors of `split_nv12_chroma` and
// `yuv420p_to_rgba`.
[[nodiscard]] EngineResult<RgbaImage> frame_to_rgba(const DecodedFrame& frame);

// The frame's matrix in integer form, limited or full range by its flag; alpha 255.
// Chroma is shared by each 2 × 2 block (an odd last column or row uses the
// chroma of its block). Errors: "YUV420P frame missing planes", "YUV420P plane
// row out of bounds".
[[nodiscard]] EngineResult<RgbaImage> yuv420p_to_rgba(const DecodedFrame& frame);

// U and V of an NV12 frame. Errors: "expected NV12 frame", "invalid NV12
// dimensions", "NV12 frame missing chroma plane", "NV12 chroma row out of bounds".
[[nodiscard]] EngineResult<ChromaPlanes> split_nv12_chroma(const DecodedFrame& frame);

}  // namespace tarvane::engine
