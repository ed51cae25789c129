/*
 * Provides audio sources that fill whatever span the caller hands them and pad it with silence
 * once their sound runs out. One reads from memory, one plays a file segment forwards through an
 * open decoder, and one plays it backwards by rendering chunks from its tail. Each keeps its own
 * position, so consecutive reads continue where the last one stopped. open_segment_stream chooses
 * between the two file-backed kinds and, for forward play, opens and seeks the decoder first.
 */
#include "tarvane/decoder/audio/frame_stream.hpp"

#include <algorithm>
#include <vector>

#include "tarvane/decoder/audio/audio_decoder.hpp"
#include "tarvane/decoder/audio/segment.hpp"

namespace tarvane::decoder::audio {
namespace {

// Frames a reversed segment is decoded in: about five seconds at 48 kHz.
constexpr std::int64_t kReverseChunkFrames = 1 << 18;

class BufferStream final : public FrameStream {
 public:
  explicit BufferStream(std::span<const float> frames) : frames_(frames) {}
  std::expected<void, DecoderError> read(std::span<float> out) override {
    // `at_` counts floats, not frames, and never passes the size of `frames_`, so the subtraction
    // cannot wrap.
    const std::size_t take = std::min(out.size(), frames_.size() - at_);
    std::copy_n(frames_.begin() + static_cast<std::ptrdiff_t>(at_), take, out.begin());
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(take), out.end(), 0.0f);
    at_ += take;
    return {};
  }

 private:
  std::span<const float> frames_;
  std::size_t at_ = 0;
};

// Forwards: segment frame k is source frame start + k, silence where the
// file has none (as render_segment).
class ForwardSegment final : public FrameStream {
 public:
  // The decoder must already stand at the segment's start. `lead` is the number of silent frames
  // due before its first frame.
  ForwardSegment(AudioDecoder decoder, std::int64_t lead, std::int64_t count)
      : decoder_(std::move(decoder)), lead_(lead), count_(count) {}

  std::expected<void, DecoderError> read(std::span<float> out) override {
    std::fill(out.begin(), out.end(), 0.0f);
    const auto frames = static_cast<std::int64_t>(out.size() / 2);
    std::int64_t k = 0;
    // Silence before the file's first frame.
    const std::int64_t silent = std::clamp<std::int64_t>(lead_ - at_, 0, frames);
    k += silent;
    at_ += silent;
    while (k < frames && at_ < count_ && !ended_) {
      // Bounded by the segment as well as by the span, so no sound past `count_` is heard even if
      // the file goes on.
      const std::int64_t want = std::min(frames - k, count_ - at_);
      auto got = decoder_.read(out.subspan(static_cast<std::size_t>(k) * 2,
                                           static_cast<std::size_t>(want) * 2));
      if (!got) return std::unexpected(got.error());
      // Zero frames means the decoder is at its end. The flag stops this loop and keeps later
      // reads from asking it again.
      if (*got == 0) ended_ = true;
      k += static_cast<std::int64_t>(*got);
      at_ += static_cast<std::int64_t>(*got);
    }
    at_ += frames - k;  // past the file's end: silence
    return {};
  }

 private:
  AudioDecoder decoder_;
  std::int64_t lead_;
  std::int64_t count_;
  std::int64_t at_ = 0;
  bool ended_ = false;
};

// Reversed: the segment's frames last first, decoded chunk by chunk from its end.
class ReverseSegment final : public FrameStream {
 public:
  ReverseSegment(std::filesystem::path path, std::uint32_t rate, std::int64_t start,
                 std::int64_t count)
      : path_(std::move(path)), rate_(rate), start_(start), left_(count) {}

  std::expected<void, DecoderError> read(std::span<float> out) override {
    std::size_t k = 0;
    while (k < out.size()) {
      // Also true on the first read, when the chunk is still empty, so nothing is decoded before
      // then. `at_` counts floats within the chunk.
      if (at_ >= chunk_.size()) {
        if (left_ <= 0) break;
        // A segment of 600000 frames is rendered as 262144 frames from `start_` + 337856, 262144
        // from `start_` + 75712 and the last 75712 from `start_`. Each chunk comes back reversed,
        // so played in this order they join into the whole segment reversed, with only one chunk
        // in memory at a time.
        const std::int64_t n = std::min(left_, kReverseChunkFrames);
        left_ -= n;
        auto chunk = render_segment(path_, rate_, start_ + left_, n, true);
        if (!chunk) return std::unexpected(chunk.error());
        chunk_ = std::move(*chunk);
        at_ = 0;
      }
      const std::size_t take = std::min(out.size() - k, chunk_.size() - at_);
      std::copy_n(chunk_.begin() + static_cast<std::ptrdiff_t>(at_), take,
                  out.begin() + static_cast<std::ptrdiff_t>(k));
      k += take;
      at_ += take;
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(k), out.end(), 0.0f);
    return {};
  }

 private:
  std::filesystem::path path_;
  std::uint32_t rate_;
  std::int64_t start_;
  std::int64_t left_;  // frames of the segment's head not yet decoded
  std::vector<float> chunk_;
  std::size_t at_ = 0;
};

}  // namespace

// The stream keeps a view of `frames`, so the samples must outlive it.
FrameStreamPtr buffer_stream(std::span<const float> frames) {
  return std::make_unique<BufferStream>(frames);
}

std::expected<FrameStreamPtr, DecoderError> open_segment_stream(const std::filesystem::path& path,
                                                                std::uint32_t rate,
                                                                std::int64_t start,
                                                                std::int64_t count, bool reverse) {
  count = std::max<std::int64_t>(count, 0);
  // No file is opened here for a reversed segment; one that cannot be opened shows as an error
  // from read instead.
  if (reverse) return std::make_unique<ReverseSegment>(path, rate, start, count);
  auto decoder = AudioDecoder::open(path, rate);
  if (!decoder) return std::unexpected(decoder.error());
  if (auto sought = decoder->seek(start); !sought) return std::unexpected(sought.error());
  std::int64_t lead = 0;
  // When the decoder stands later than asked, the difference becomes silence: `start` -4800 with a
  // position of 0 gives a lead of 4800. The subtraction is done in 128 bits because a far negative
  // `start` could overflow 64, and the cap at `count` lets the result fit again.
  if (const auto pos = decoder->position(); pos && *pos > start) {
    lead = static_cast<std::int64_t>(std::min<__int128>(static_cast<__int128>(*pos) - start, count));
  }
  return std::make_unique<ForwardSegment>(std::move(*decoder), lead, count);
}

}  // namespace tarvane::decoder::audio
