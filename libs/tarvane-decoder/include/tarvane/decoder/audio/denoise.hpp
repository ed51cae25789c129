#pragma once
// Speech noise reduction with SpeexDSP's preprocessor (noise suppression on,
// automatic gain and dereverberation off), run on 480-sample frames as built
// for 48 kHz, with one suppressor state per channel.
//
// The suppressor answers each frame with the previous frame's audio (one
// frame of delay); the first output frame is dropped and one silent frame is
// fed at the end, so output sample k lines up with input sample k.

#include <cstdint>
#include <expected>
#include <span>

#include "tarvane/decoder/audio/frame_stream.hpp"
#include "tarvane/decoder/decoder_error.hpp"

namespace tarvane::decoder::audio::denoise {

inline constexpr std::size_t kFrameSamples = 480;
inline constexpr std::uint32_t kSuppressorRate = 48'000;

// Reduces noise in an interleaved stereo buffer in place, treating it as
// 48 kHz audio (the export renders at 48 kHz). Buffers of fewer than two
// floats are left alone. Works block by block with no copy of the buffer.
void denoise_interleaved(std::span<float> buffer);

// The same over a stream read in order (48 kHz): each channel's suppressor
// state is carried from piece to piece, so the output is what
// denoise_interleaved gives for the whole stream, with one suppressor block
// of look-ahead held inside. The output never ends (silence in, silence out).
[[nodiscard]] FrameStreamPtr denoise_stream(FrameStreamPtr upstream);

// The same for audio at any rate: a buffer at another rate is resampled to
// 48 kHz, denoised and resampled back to exactly its own length and timing.
// For mixers whose device runs at 44.1 kHz or another rate. Fails only when
// the resampler cannot be set up or the buffer is too long to convert.
[[nodiscard]] std::expected<void, DecoderError> denoise_interleaved_at_rate(std::span<float> buffer,
                                                                           std::uint32_t rate);

}  // namespace tarvane::decoder::audio::denoise
