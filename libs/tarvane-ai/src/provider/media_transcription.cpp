/*
 * Turns the sound of a media file into a transcript whose words carry times in microseconds from
 * the start of the file. The sound is decoded to 16 kHz mono, cut into pieces planned from its
 * sound levels, and each piece goes to the speech-to-text client as a WAV file in memory. The
 * times that come back count from the piece, so they are moved by its start. Pieces are sent one
 * after another, and the first that fails ends the call without the words already collected.
 */
#include "tarvane/ai/provider/media_transcription.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tarvane/analysis/sound_level.hpp"
#include "tarvane/analysis/speech_pieces.hpp"
#include "tarvane/decoder/audio/audio_decoder.hpp"

namespace tarvane::ai::providers {
namespace {

constexpr std::uint32_t kRate = 16'000;
// The share of the progress bar reading the sound takes.
constexpr double kReadShare = 0.1;

// Low byte first whatever the machine's own byte order: 16,000 (0x3E80) in four bytes is 80 3E 00
// 00.
void put_le(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Rounds down to whole seconds; hours show only when there are some: 65 s is "1:05", 3,725 s is
// "1:02:05".
std::string clock_text(std::int64_t us) {
  const std::int64_t s = us / 1'000'000;
  return s >= 3600 ? fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60)
                   : fmt::format("{}:{:02}", s / 60, s % 60);
}

}  // namespace

std::string wav_bytes(std::span<const std::int16_t> samples, std::uint32_t rate) {
  std::string out;
  const auto data = static_cast<std::uint32_t>(samples.size() * 2);
  out.reserve(44 + data);
  out += "RIFF";
  // The RIFF size leaves out its own 8 bytes: 44 of header less 8 is 36, plus the samples.
  put_le(out, 36 + data, 4);
  out += "WAVEfmt ";
  put_le(out, 16, 4);
  put_le(out, 1, 2);  // PCM
  put_le(out, 1, 2);  // mono
  put_le(out, rate, 4);
  // Bytes a second, then bytes a sample frame and bits a sample; at 16,000 Hz the first is 32,000.
  put_le(out, rate * 2, 4);
  put_le(out, 2, 2);
  put_le(out, 16, 2);
  out += "data";
  put_le(out, data, 4);
  for (const std::int16_t s : samples) put_le(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

std::expected<models::Transcript, std::string> transcribe_media(const std::filesystem::path& path,
                                                                const config::TranscriptionSettings& settings,
                                                                const std::atomic<bool>& cancel,
                                                                const TranscriptionProgress& progress,
                                                                std::int64_t expected_us, SpeechToTextOptions options) {
  const auto report = [&](double fraction) {
    if (progress) progress(fraction);
  };
  // ---- the sound, 16 kHz mono ----
  auto decoder = decoder::audio::AudioDecoder::open(path, kRate);
  if (!decoder) return std::unexpected("the sound could not be read: " + decoder.error().message());
  std::vector<std::int16_t> samples;
  // Room for 8,192 stereo frames, left and right in turn; the count read() gives is taken as
  // frames, not floats.
  std::vector<float> buffer(2 * 8192);
  // Serves the progress bar alone: with a length of zero or less, nothing is reported until
  // reading ends.
  const double expected_samples = static_cast<double>(expected_us) * kRate / 1e6;
  for (;;) {
    if (cancel.load(std::memory_order_relaxed)) return std::unexpected("cancelled");
    auto n = decoder->read(buffer);
    if (!n) return std::unexpected("the sound could not be read: " + n.error().message());
    if (*n == 0) break;
    for (std::size_t i = 0; i < *n; ++i) {
      // The mean of both channels, clamped before scaling so that a decoded peak above 1.0 becomes
      // 32,767 and does not wrap round.
      const float mono = 0.5f * (buffer[2 * i] + buffer[2 * i + 1]);
      samples.push_back(static_cast<std::int16_t>(std::lrint(std::clamp(mono, -1.0f, 1.0f) * 32767.0f)));
    }
    if (expected_samples > 0) report(kReadShare * std::min(1.0, static_cast<double>(samples.size()) / expected_samples));
  }
  report(kReadShare);
  const std::int64_t duration_us = static_cast<std::int64_t>(samples.size()) * 1'000'000 / kRate;
  models::Transcript transcript;
  // A file without samples is a success with no words, and no request is made.
  if (samples.empty()) return transcript;

  // ---- the pieces ----
  const std::vector<float> levels = analysis::sound_levels(std::span<const std::int16_t>(samples), kRate);
  // 16-bit mono at 16 kHz is 32,000 bytes a second: 10 minutes are 19.2 MB,
  // within 25 MB; the byte limit is kept as well for a changed rate.
  const std::int64_t byte_limit_us = static_cast<std::int64_t>((kMaxPieceBytes - 44) / 2) * 1'000'000 / kRate;
  const auto pieces =
      analysis::plan_pieces(levels, duration_us, {.max_piece_us = std::min(kMaxPieceUs, byte_limit_us)});
  SpeechToText client(settings.base_url, settings.model, settings.api_key, settings.language, options);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const analysis::SpeechPiece& piece = pieces[i];
    const auto from = static_cast<std::size_t>(piece.start_us * kRate / 1'000'000);
    // Held to the samples there are, so a piece ending past the last one does not read beyond the
    // buffer.
    const auto to = std::min(samples.size(), static_cast<std::size_t>(piece.end_us * kRate / 1'000'000));
    const SpeechAudio audio{wav_bytes(std::span<const std::int16_t>(samples.data() + from, to - from), kRate),
                            "speech.wav", "audio/wav"};
    auto text = client.transcribe(audio, cancel);
    if (!text) {
      if (text.error().kind == SpeechError::Kind::Cancelled) return std::unexpected("cancelled");
      if (pieces.size() == 1) return std::unexpected(text.error().message);
      return std::unexpected(fmt::format("{} (piece {} of {}, {}-{})", text.error().message, i + 1, pieces.size(),
                                         clock_text(piece.start_us), clock_text(piece.end_us)));
    }
    // The first piece that names a language decides it for the whole transcript.
    if (transcript.language.empty()) transcript.language = text->language;
    for (const SpokenWord& w : text->words) {
      // A word at 1.25 s in a piece that starts at 600 s lands at 601,250,000 us.
      const std::int64_t start = piece.start_us + std::llround(w.start * 1e6);
      const std::int64_t end = piece.start_us + std::llround(w.end * 1e6);
      // A server's time past its piece is a fault of the server's; kept inside it.
      const std::int64_t s = std::clamp(start, piece.start_us, piece.end_us);
      transcript.words.push_back({w.text, s, std::clamp(end, s, piece.end_us)});
    }
    // After two of four pieces the bar stands at 0.1 + 0.9 * 2/4 = 0.55.
    report(kReadShare + (1 - kReadShare) * static_cast<double>(i + 1) / static_cast<double>(pieces.size()));
  }
  return transcript;
}

}  // namespace tarvane::ai::providers
