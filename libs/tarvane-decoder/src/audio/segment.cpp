/*
 * Renders part of a file into memory as interleaved stereo floats, forwards or reversed, and
 * optionally through noise suppression. The length is checked and the buffer zeroed before the
 * decoder is opened, so whatever the file cannot supply stays silent and the plain render keeps
 * the requested length. The denoised render builds on the plain one, cleans its buffer in place
 * and then pads it.
 */
#include "tarvane/decoder/audio/segment.hpp"

#include <algorithm>
#include <new>
#include <span>

#include <fmt/format.h>

#include "tarvane/decoder/audio/audio_decoder.hpp"
#include "tarvane/decoder/audio/denoise.hpp"

namespace tarvane::decoder::audio {

std::int64_t max_segment_frames(std::uint32_t rate) {
  // A rate of 0 counts as 1 and one above kMaxSegmentRate as that maximum, so the limit is bounded
  // whatever the caller passes.
  return kMaxSegmentSeconds * static_cast<std::int64_t>(std::clamp<std::uint32_t>(rate, 1, kMaxSegmentRate));
}

std::expected<std::vector<float>, DecoderError> allocate_segment(std::int64_t frames, std::uint32_t rate) {
  frames = std::max<std::int64_t>(frames, 0);
  const std::int64_t limit = max_segment_frames(rate);
  // Tested before the count is doubled for two channels, so an absurd length cannot overflow the
  // size. A negative count has become 0 by now and gives an empty buffer.
  if (frames > limit) {
    return std::unexpected(DecoderError::unsupported(fmt::format("audio segment too long: {} frames", frames)));
  }
  // A length within the limit can still exceed the memory at hand; that becomes an error value
  // like the others instead of an exception.
  try {
    return std::vector<float>(static_cast<std::size_t>(frames) * 2, 0.0f);
  } catch (const std::bad_alloc&) {
    return std::unexpected(
        DecoderError::unsupported(fmt::format("not enough memory for an audio segment of {} frames", frames)));
  }
}

std::expected<std::vector<float>, DecoderError> render_segment(const std::filesystem::path& path,
                                                               std::uint32_t rate, std::int64_t start,
                                                               std::int64_t count, bool reverse) {
  count = std::max<std::int64_t>(count, 0);
  auto buffer = allocate_segment(count, rate);
  if (!buffer) return std::unexpected(buffer.error());

  auto decoder = AudioDecoder::open(path, rate);
  if (!decoder) return std::unexpected(decoder.error());
  if (auto sought = decoder->seek(start); !sought) return std::unexpected(sought.error());

  // A stream that begins after `start` leaves the head silent, so source frame
  // start + k still lands at output frame k.
  std::int64_t filled = 0;
  if (const auto pos = decoder->position(); pos && *pos > start) {
    const __int128 lead = static_cast<__int128>(*pos) - start;
    // Capped at `count`, so a stream that begins after the whole segment gives pure silence and
    // the loop below never runs.
    filled = static_cast<std::int64_t>(std::min<__int128>(lead, count));
  }
  std::span<float> all(*buffer);
  while (filled < count) {
    // The span reaches exactly to the buffer's end, which bounds what one read can write. A read
    // may return fewer frames than asked, so the loop goes on until the buffer is full or a read
    // gives none.
    auto got = decoder->read(all.subspan(static_cast<std::size_t>(filled) * 2));
    if (!got) return std::unexpected(got.error());
    if (*got == 0) break;
    filled += static_cast<std::int64_t>(*got);
  }

  // Left and right move together, so L0 R0 L1 R1 L2 R2 becomes L2 R2 L1 R1 L0 R0 and the channels
  // do not change sides. Silence at the head ends up at the tail.
  if (reverse && count >= 2) {
    float* f = buffer->data();
    for (std::int64_t a = 0, b = count - 1; a < b; ++a, --b) {
      std::swap(f[a * 2], f[b * 2]);
      std::swap(f[a * 2 + 1], f[b * 2 + 1]);
    }
  }
  return buffer;
}

std::expected<std::vector<float>, DecoderError> render_denoised_segment(const std::filesystem::path& path,
                                                                        std::uint32_t rate, std::int64_t start,
                                                                        std::int64_t source_count,
                                                                        std::int64_t output_count, bool reverse) {
  // Without source frames the result is silence of the output length; without output frames it is
  // empty.
  if (source_count < 1 || output_count < 1) return allocate_segment(output_count, rate);
  // Checked before decoding so an absurd output length fails before any work.
  if (output_count > max_segment_frames(rate)) {
    // Called for the error it returns at this length, which keeps the message in one place.
    return allocate_segment(output_count, rate);
  }
  auto buffer = render_segment(path, rate, start, source_count, reverse);
  if (!buffer) return buffer;
  // The suppressor is built for 48 kHz; audio at another rate (a playback
  // device at 44.1 kHz) goes through it resampled, not as if it were 48 kHz.
  if (auto cleaned = denoise::denoise_interleaved_at_rate(*buffer, rate); !cleaned) {
    return std::unexpected(cleaned.error());
  }
  // Silence is added after the cleaning and any reversal, so it lies at the end: 1000 frames for
  // an output of 1500 get 500 silent ones.
  if (static_cast<std::int64_t>(buffer->size() / 2) < output_count) {
    buffer->resize(static_cast<std::size_t>(output_count) * 2, 0.0f);
  }
  return buffer;
}

}  // namespace tarvane::decoder::audio
