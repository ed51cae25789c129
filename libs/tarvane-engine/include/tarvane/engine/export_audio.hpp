#pragma once
// The audio of an export: a plan of the audible clips, made once, and the mix
// of any span of the output into interleaved stereo 32-bit floats at 48 kHz.
//
// A clip at speed 1, forwards and without noise reduction is streamed from its
// file. Any other clip (speed, reverse, speed ramp, noise reduction) is
// rendered through the decoder library's stretch and denoise modules, in
// pieces of at most kRenderPieceFrames output frames made as the mix reaches
// them, so a clip an hour long never needs an hour of audio in memory. A
// fast clip gets shorter pieces, so that no piece reads more than about
// kRenderPieceFrames of its source either.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "tarvane/decoder/audio/audio_decoder.hpp"
#include "tarvane/engine/engine_error.hpp"
#include "tarvane/models/param.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::engine {

inline constexpr std::uint32_t kExportSampleRate = 48'000;
// Thirty seconds of 48 kHz audio: about 11 MiB of stereo floats per rendered piece.
inline constexpr std::int64_t kRenderPieceFrames = 30 * 48'000;
// The shortest piece (a tenth of a second), for the fastest clips.
inline constexpr std::int64_t kMinRenderPieceFrames = 4'800;

// One audible clip. Positions and lengths are frames at 48 kHz.
struct ExportAudioSource {
  std::optional<decoder::audio::AudioDecoder> decoder;
  std::filesystem::path path;
  // The clip's volume with keyframe times in frames.
  models::Param volume = models::Param::constant(1.0F);
  // The rendered piece that holds clip-relative frames
  // [rendered_start, rendered_start + rendered.size() / 2).
  std::vector<float> rendered;
  std::int64_t rendered_start = -1;  // -1: nothing rendered yet
  // Output frames per rendered piece (kRenderPieceFrames, less for fast clips).
  std::int64_t piece_frames = kRenderPieceFrames;
  std::optional<models::Param> speed_curve;
  std::int64_t timeline_start = 0;
  std::int64_t timeline_end = 0;
  std::int64_t source_start = 0;
  std::int64_t source_len = 0;
  std::int64_t fade_in = 0;
  std::int64_t fade_out = 0;
  float pitch_factor = 1.0F;
  bool varispeed = false;
  bool reversed = false;
  bool denoise = false;
  bool exhausted = false;
};

struct ExportAudioMix {
  std::vector<ExportAudioSource> sources;
  std::vector<float> scratch;
};

// `value` ticks at `rate` in 48 kHz frames, truncated and clamped to 64 bits;
// 0 for a rate whose parts are not positive.
[[nodiscard]] std::int64_t ticks_to_audio_frames(std::int64_t value, models::Rational rate);

// The audible clips of unmuted tracks in timeline order; nothing when no clip
// is audible (the export then has no audio stream).
[[nodiscard]] std::optional<ExportAudioMix> export_audio_plan(const models::Project& project);

// Overwrites `out` (interleaved stereo, out.size() / 2 frames) with the mix of
// output frames [start, start + out.size() / 2), clamped to -1..1. Errors are
// EngineError::Export "{stage} {path}: {decoder text}".
[[nodiscard]] EngineResult<void> mix_export_audio(ExportAudioMix& mix, std::int64_t start,
                                                  std::span<float> out);

}  // namespace tarvane::engine
