#pragma once
// A media file's speech turned into its transcript by the configured speech
// server (speech_to_text.hpp): its sound decoded to 16 kHz mono, cut into
// pieces of at most 10 minutes (and 25 MB) inside pauses
// (analysis::plan_pieces), each sent as a 16-bit WAV, and the words of every
// piece put back at their times in the file.
//
// Word times are whole microseconds of the file's own time, from where its
// first picture is (source frame 0), as models::TranscriptWord says.

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "tarvane/ai/config/transcription_setup.hpp"
#include "tarvane/ai/provider/speech_to_text.hpp"
#include "tarvane/models/media_analysis.hpp"

namespace tarvane::ai::providers {

// The most one request may carry.
inline constexpr std::int64_t kMaxPieceUs = 600'000'000;
inline constexpr std::size_t kMaxPieceBytes = 25'000'000;

// How far a transcription is, 0 to 1.
using TranscriptionProgress = std::function<void(double fraction)>;

// The transcript of `path`'s sound. Failures, in the user's words: the
// sound cannot be read ("the sound could not be read: ..."), or a piece
// failed ("the speech server answered HTTP 503: ... (piece 2 of 3,
// 10:00-20:00)" where there is more than one piece), or "cancelled".
// Nothing of a failed transcription is kept. `expected_us`, the file's
// length where known, paces the progress while the sound is read.
[[nodiscard]] std::expected<models::Transcript, std::string> transcribe_media(
    const std::filesystem::path& path, const config::TranscriptionSettings& settings,
    const std::atomic<bool>& cancel, const TranscriptionProgress& progress = {}, std::int64_t expected_us = 0,
    SpeechToTextOptions options = {});

// 16-bit mono PCM WAV bytes of `samples` at `rate`.
[[nodiscard]] std::string wav_bytes(std::span<const std::int16_t> samples, std::uint32_t rate);

}  // namespace tarvane::ai::providers
