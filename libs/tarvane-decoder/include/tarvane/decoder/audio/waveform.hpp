#pragma once
// Waveform peaks: the largest absolute mono sample level (0..1) over
// consecutive blocks of a file's audio, for the media library's small
// waveforms and the timeline's waveform tiles.
//
// Each call decodes the file once, to mono at its own rate, keeping one float
// per block. Safe on any thread (each call opens its own decoder).

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <stop_token>
#include <vector>

#include "tarvane/decoder/decoder_error.hpp"

namespace tarvane::decoder::audio {

struct PeakTrack {
  std::vector<float> peaks;       // each in 0..1
  std::uint32_t sample_rate = 0;  // the stream's rate
  std::uint64_t block = 1;        // mono samples per peak, at least 1
};

struct WaveformTiles {
  std::vector<float> peaks;
  double peaks_per_second = 0.0;  // the density the list really has
};

// Most peaks a waveform holds (far beyond any screen): `waveform_peaks`
// refuses more buckets with "too many waveform buckets", and a decode whose
// blocks would give more peaks (an absurd density over a long file) fails
// with "waveform too dense: more than {} peaks" rather than growing.
inline constexpr std::uint64_t kMaxWaveformPeaks = std::uint64_t{1} << 24;

// Samples per peak as a function of the stream's sample rate; 0 counts as 1.
using BlockSizeRule = std::function<std::uint64_t(std::uint32_t sample_rate)>;

// Decodes the whole audio stream and keeps one peak per block (a partly
// filled last block counts); of a file whose sound streams are all mono (a
// camera's microphones), the loudest of them in each block. NaN samples are ignored; levels above
// full scale count as 1. A request on `stop` ends the decode at the next packet with
// DecoderError::stopped() (here and in the two functions below).
[[nodiscard]] std::expected<PeakTrack, DecoderError> decode_peaks(const std::filesystem::path& path,
                                                                  const BlockSizeRule& block_size,
                                                                  const std::stop_token& stop = {});

// Exactly `buckets` peaks over the whole file (blocks of 1024 samples merged
// or repeated). Fails with "zero waveform buckets" and "audio stream has no
// samples".
[[nodiscard]] std::expected<std::vector<float>, DecoderError> waveform_peaks(
    const std::filesystem::path& path, std::uint64_t buckets, const std::stop_token& stop = {});

// Peaks at `peaks_per_second`, at most `max_peaks` of them (merged when there
// would be more, with the density lowered to match). Fails with "invalid
// waveform resolution" and "audio stream has no samples".
[[nodiscard]] std::expected<WaveformTiles, DecoderError> waveform_tiles(const std::filesystem::path& path,
                                                                        double peaks_per_second,
                                                                        std::uint64_t max_peaks,
                                                                        const std::stop_token& stop = {});

// Merges N peaks into `buckets` (>= 1): bucket i covers source indices
// [floor(i*N/B), max(lo+1, min(ceil((i+1)*N/B), N))) and takes their maximum
// (at least 0, NaN ignored). With more buckets than peaks, neighbours repeat.
// An empty source gives `buckets` zeros.
[[nodiscard]] std::vector<float> reduce_peaks(std::span<const float> peaks, std::uint64_t buckets);

}  // namespace tarvane::decoder::audio
