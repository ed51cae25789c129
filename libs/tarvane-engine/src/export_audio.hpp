#pragma once
// The audio of an export: a plan of the audible clips, made once, and the mix
// of any span of the output into interleaved stereo 32-bit floats at 48 kHz.
//
// A clip at speed 1, forwards and without noise reduction is streamed from its
// file, through the demuxer of an earlier clip of the same file once that one
// has ended. Any other clip (speed, reverse, speed ramp, noise reduction) is
// rendered through the decoder library's stretch and denoise streams as the
// mix reaches it: the stretcher and the suppressor keep their state from one
// call to the next, so the clip sounds as one render of the whole would, with
// no seam, while memory holds only their state and a video frame's worth of
// audio, however long the clip.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "tarvane/decoder/audio/audio_decoder.hpp"
#include "tarvane/decoder/audio/frame_stream.hpp"
#include "tarvane/engine/engine_error.hpp"
#include "tarvane/models/param.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::engine {

inline constexpr std::uint32_t kExportSampleRate = 48'000;

// One audible clip. Positions and lengths are frames at 48 kHz.
struct ExportAudioSource {
  std::optional<decoder::audio::AudioDecoder> decoder;
  std::filesystem::path path;
  // The clip's volume with keyframe times in frames.
  models::Param volume = models::Param::constant(1.0F);
  // The clip's rendered audio (rendered clips only), opened when first needed,
  // and the clip-relative frame it gives next.
  decoder::audio::FrameStreamPtr rendered;
  std::int64_t rendered_at = 0;
  // A part of a split clip still as its cut left it renders the whole clip's
  // sound (`render_frames` long, the source fields and speed_curve the
  // whole's) and plays it from `render_skip` on, so the stretcher runs on
  // through the cut as it did for the whole. 0 and 0: the clip alone.
  std::int64_t render_skip = 0;
  std::int64_t render_frames = 0;
  // The source (an index into the mix) that plays on from where this one's
  // rendering ends, the next part of the same whole: it takes the stream
  // over, so a clip cut in many parts is rendered once, not once a part.
  std::optional<std::size_t> hands_to;
  std::optional<models::Param> speed_curve;
  std::int64_t speed_curve_span = models::kThousandths;  // the curve's key tick at the clip's end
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
  // Decoders of streamed clips that have ended, the latest last: a later clip
  // of the same file reads through one instead of opening and probing the
  // file again (`AudioDecoder::open_after`).
  std::vector<decoder::audio::AudioDecoder> spare;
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
