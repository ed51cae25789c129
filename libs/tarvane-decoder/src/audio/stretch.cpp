#include "tarvane/decoder/audio/stretch.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include <fmt/format.h>
#include <rubberband/RubberBandStretcher.h>

#include "tarvane/decoder/audio/segment.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::decoder::audio::stretch {
namespace {

using RubberBand::RubberBandStretcher;

constexpr std::size_t kPiece = 16384;  // frames handed to the stretcher per call

// The stretcher's diagnostics go to the log instead of standard error.
class StretchLogger final : public RubberBandStretcher::Logger {
 public:
  void log(const char* m) override { sink()->debug("rubberband {}", m); }
  void log(const char* m, double a) override { sink()->debug("rubberband {} {}", m, a); }
  void log(const char* m, double a, double b) override { sink()->debug("rubberband {} {} {}", m, a, b); }

 private:
  static std::shared_ptr<spdlog::logger> sink() { return support::logger("tarvane_decoder::audio::stretch"); }
};

bool pitch_is_unity(float pitch) {
  return !std::isfinite(pitch) || pitch <= 0.0f ||
         std::fabs(pitch - 1.0f) <= std::numeric_limits<float>::epsilon();
}

}  // namespace

std::expected<std::vector<float>, DecoderError> stretch_interleaved(std::span<const float> input,
                                                                    std::int64_t output_frames,
                                                                    std::uint32_t rate, float pitch,
                                                                    const RampProgress& progress) {
  auto output = allocate_segment(output_frames, rate);
  if (!output) return output;
  const auto in_frames = static_cast<std::int64_t>(input.size() / 2);
  if (in_frames < 1 || output_frames < 1 || rate == 0) return output;

  const double ratio = static_cast<double>(output_frames) / static_cast<double>(in_frames);
  if (ratio > kMaxStretchRatio || ratio < 1.0 / kMaxStretchRatio) {
    return std::unexpected(DecoderError::unsupported(fmt::format("time-stretch ratio out of range: {}", ratio)));
  }

  RubberBandStretcher stretcher(
      rate, 2, std::make_shared<StretchLogger>(),
      RubberBandStretcher::OptionProcessOffline | RubberBandStretcher::OptionThreadingNever, ratio, 1.0);
  if (!pitch_is_unity(pitch)) {
    const double p = std::clamp(static_cast<double>(pitch), 1.0 / kMaxPitchFactor, kMaxPitchFactor);
    stretcher.setPitchScale(p);
  }
  stretcher.setExpectedInputDuration(static_cast<std::size_t>(in_frames));
  stretcher.setMaxProcessSize(kPiece);

  std::vector<float> left(kPiece);
  std::vector<float> right(kPiece);
  auto deinterleave = [&](std::int64_t from, std::size_t n) {
    const float* src = input.data() + from * 2;
    for (std::size_t i = 0; i < n; ++i) {
      left[i] = src[i * 2];
      right[i] = src[i * 2 + 1];
    }
  };

  for (std::int64_t pos = 0; pos < in_frames; pos += static_cast<std::int64_t>(kPiece)) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(kPiece, in_frames - pos));
    deinterleave(pos, n);
    const float* channels[2] = {left.data(), right.data()};
    stretcher.study(channels, n, pos + static_cast<std::int64_t>(n) >= in_frames);
  }

  if (progress) {
    // One map point per block of output: by output frame e the ramp has
    // played round(progress(e / N) x L) input frames, never going back.
    std::map<std::size_t, std::size_t> keyframes;
    std::int64_t previous_in = 0;
    for (std::int64_t e = kRampStepFrames; e < output_frames; e += kRampStepFrames) {
      double p = progress(static_cast<double>(e) / static_cast<double>(output_frames));
      p = std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
      auto q = static_cast<std::int64_t>(std::round(p * static_cast<double>(in_frames)));
      q = std::clamp(q, previous_in, in_frames);
      if (q > previous_in && q < in_frames) {
        keyframes[static_cast<std::size_t>(q)] = static_cast<std::size_t>(e);
        previous_in = q;
      }
    }
    if (!keyframes.empty()) stretcher.setKeyFrameMap(keyframes);
  }

  std::int64_t written = 0;
  auto drain = [&] {
    for (int avail = stretcher.available(); avail > 0; avail = stretcher.available()) {
      const auto n = static_cast<std::size_t>(std::min<int>(avail, static_cast<int>(kPiece)));
      float* outs[2] = {left.data(), right.data()};
      const std::size_t got = stretcher.retrieve(outs, n);
      if (got == 0) break;
      for (std::size_t i = 0; i < got && written < output_frames; ++i, ++written) {
        (*output)[static_cast<std::size_t>(written) * 2] = left[i];
        (*output)[static_cast<std::size_t>(written) * 2 + 1] = right[i];
      }
    }
  };

  for (std::int64_t pos = 0; pos < in_frames; pos += static_cast<std::int64_t>(kPiece)) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(kPiece, in_frames - pos));
    deinterleave(pos, n);
    const float* channels[2] = {left.data(), right.data()};
    stretcher.process(channels, n, pos + static_cast<std::int64_t>(n) >= in_frames);
    drain();
  }
  drain();
  return output;
}

std::expected<std::vector<float>, DecoderError> render_varispeed(const std::filesystem::path& path,
                                                                 std::uint32_t rate, std::int64_t start,
                                                                 std::int64_t source_frames,
                                                                 std::int64_t output_frames, bool reverse,
                                                                 float pitch) {
  return render_ramp(path, rate, start, source_frames, output_frames, reverse, pitch, {});
}

std::expected<std::vector<float>, DecoderError> render_ramp(const std::filesystem::path& path,
                                                            std::uint32_t rate, std::int64_t start,
                                                            std::int64_t source_frames,
                                                            std::int64_t output_frames, bool reverse,
                                                            float pitch, const RampProgress& progress) {
  if (source_frames < 1 || output_frames < 1) return allocate_segment(output_frames, rate);
  // Both lengths are checked before anything is decoded.
  const std::int64_t limit = kMaxSegmentSeconds * static_cast<std::int64_t>(std::max<std::uint32_t>(rate, 1));
  if (output_frames > limit) return allocate_segment(output_frames, rate);
  const double ratio = static_cast<double>(output_frames) / static_cast<double>(source_frames);
  if (ratio > kMaxStretchRatio || ratio < 1.0 / kMaxStretchRatio) {
    return std::unexpected(DecoderError::unsupported(fmt::format("time-stretch ratio out of range: {}", ratio)));
  }
  auto segment = render_segment(path, rate, start, source_frames, reverse);
  if (!segment) return segment;
  return stretch_interleaved(*segment, output_frames, rate, pitch, progress);
}

void postprocess(std::span<float> buffer, std::size_t lead_in) {
  const std::size_t n = buffer.size() / 2;
  if (lead_in == 0 || n <= lead_in) return;
  const std::size_t overlap = std::min(lead_in, n - lead_in);
  for (std::size_t k = 0; k < overlap; ++k) {
    const std::size_t from = lead_in - 1 - k;
    const std::size_t to = lead_in + k;
    buffer[to * 2] -= buffer[from * 2];
    buffer[to * 2 + 1] -= buffer[from * 2 + 1];
  }
  for (std::size_t k = 0; k + lead_in < n; ++k) {
    buffer[k * 2] = buffer[(k + lead_in) * 2];
    buffer[k * 2 + 1] = buffer[(k + lead_in) * 2 + 1];
  }
}

}  // namespace tarvane::decoder::audio::stretch
