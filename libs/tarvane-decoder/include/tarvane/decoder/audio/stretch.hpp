#pragma once
// Time-stretch and pitch-shift of clip audio with Rubber Band, in offline mode
// (study, process, retrieve), which compensates the stretcher's latency, so
// the rendered audio starts on time and keeps its tail. The stretcher runs on
// its finer engine, which keeps the sound's level; a speed ramp is given
// where the ramp lands as a key frame map. The output
// length is always exactly what the caller asks for (cut, or padded with
// silence by the few frames the stretcher's rounding may miss).
//
// Buffers are interleaved stereo 32-bit float frames at the caller's rate.
// Each call builds its own stretcher; calls may run on any thread at once.
// Long audio is fed to the stretcher in bounded pieces.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "tarvane/decoder/audio/frame_stream.hpp"
#include "tarvane/decoder/decoder_error.hpp"

namespace tarvane::decoder::audio::stretch {

// Ratios of output to input length beyond this (either way) are refused with
// "time-stretch ratio out of range": the stretcher's buffers grow with the
// ratio, and such speeds have no audible result worth rendering.
inline constexpr double kMaxStretchRatio = 256.0;

// Pitch factors are held within 1/8..8 (three octaves either way): further
// shifts only cost time and sound like nothing the clip held.
inline constexpr double kMaxPitchFactor = 8.0;

// Frames between the points of a speed ramp: its progress is sampled every
// kRampStepFrames output frames, and the stretcher is told where every
// kRampStepFrames-th input frame lands.
inline constexpr std::int64_t kRampStepFrames = 256;

// Maps a fraction of the output (0..1) to the fraction of the input played by
// then (0..1, non-decreasing): a clip's speed-ramp progress.
using RampProgress = std::function<double(double output_fraction)>;

// Stretches `input` (interleaved stereo) to exactly `output_frames` frames.
// `pitch` is a frequency factor applied on top (1 = unchanged; a value within
// float epsilon of 1, not finite or not positive leaves pitch alone).
// The stretcher runs offline (the input studied first; exact start and
// length). Without `progress` the speed is constant; equal lengths with no
// transposition copy the input. With `progress` the speed follows the ramp:
// the stretcher is given where the input lands along it (a key frame every
// kRampStepFrames input frames), so every sound is heard within a picture
// (at 30 fps) of where the ramp shows it, the furthest in its slowest parts.
[[nodiscard]] std::expected<std::vector<float>, DecoderError> stretch_interleaved(
    std::span<const float> input, std::int64_t output_frames, std::uint32_t rate, float pitch,
    const RampProgress& progress = {});

// The same as a stream read in order: `source` (source_frames frames, opened
// once more for the study pass) played in exactly `output_frames` frames.
// Reading it piece by piece gives the frames stretch_interleaved gives for the
// whole, while holding only the stretcher's state.
[[nodiscard]] std::expected<FrameStreamPtr, DecoderError> open_stretch_stream(
    const FrameStreamFactory& source, std::int64_t source_frames, std::int64_t output_frames,
    std::uint32_t rate, float pitch, const RampProgress& progress = {});

// `source_frames` frames of the file from `start` (render_segment, optionally
// reversed) played in exactly `output_frames` frames: constant speed
// source_frames / output_frames, transposed by `pitch`. Either count below 1
// gives `output_frames` frames of silence.
[[nodiscard]] std::expected<std::vector<float>, DecoderError> render_varispeed(
    const std::filesystem::path& path, std::uint32_t rate, std::int64_t start, std::int64_t source_frames,
    std::int64_t output_frames, bool reverse, float pitch);

// The same along a speed ramp: output fraction e / N has played progress(e / N)
// of the source (clamped to 0..1 and never going back).
[[nodiscard]] std::expected<std::vector<float>, DecoderError> render_ramp(
    const std::filesystem::path& path, std::uint32_t rate, std::int64_t start, std::int64_t source_frames,
    std::int64_t output_frames, bool reverse, float pitch, const RampProgress& progress);

// Removes a lead-in of `lead_in` frames from the front of an interleaved
// stereo buffer of n frames, for output of a stretcher that was fed `lead_in`
// frames before the clip: frames lead_in + k (k < min(lead_in, n - lead_in))
// lose the mirrored lead-in frame lead_in - 1 - k, then frames lead_in..n-1
// move to the front. The last `lead_in` frames keep their old values. Nothing
// happens when lead_in is 0 or n <= lead_in.
void postprocess(std::span<float> buffer, std::size_t lead_in);

}  // namespace tarvane::decoder::audio::stretch
