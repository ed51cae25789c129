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

void apply_pitch(RubberBandStretcher& stretcher, float pitch) {
  if (pitch_is_unity(pitch)) return;
  stretcher.setPitchScale(std::clamp(static_cast<double>(pitch), 1.0 / kMaxPitchFactor, kMaxPitchFactor));
}

// The ramp's progress sampled once per kRampStepFrames output frames, made
// non-decreasing and clamped to 0..1, so the inverse (which output fraction
// has played a given input fraction) is a search in a table instead of
// repeated calls to a curve that may be costly to evaluate.
class RampTable {
 public:
  RampTable(const RampProgress& progress, std::int64_t output_frames) {
    const std::int64_t steps = std::max<std::int64_t>(1, (output_frames + kRampStepFrames - 1) / kRampStepFrames);
    x_.reserve(static_cast<std::size_t>(steps) + 1);
    p_.reserve(static_cast<std::size_t>(steps) + 1);
    double running = 0.0;
    for (std::int64_t k = 0; k <= steps; ++k) {
      const double x = std::min(1.0, static_cast<double>(k * kRampStepFrames) / static_cast<double>(output_frames));
      double p = progress(x);
      p = std::isnan(p) ? running : std::clamp(p, 0.0, 1.0);
      running = std::max(running, p);
      x_.push_back(x);
      p_.push_back(running);
    }
    // The whole source has played by the end of the output.
    p_.back() = 1.0;
  }

  // Smallest output fraction by which input fraction `f` has played.
  double output_fraction_at(double f) const {
    const auto it = std::lower_bound(p_.begin(), p_.end(), f);
    if (it == p_.end()) return 1.0;
    const auto k = static_cast<std::size_t>(it - p_.begin());
    if (k == 0) return x_[0];
    const double span = p_[k] - p_[k - 1];
    const double t = span > 0.0 ? (f - p_[k - 1]) / span : 1.0;
    return x_[k - 1] + t * (x_[k] - x_[k - 1]);
  }

 private:
  std::vector<double> x_;
  std::vector<double> p_;
};

// One pass of a ramp through the stretcher in real-time mode, so the ratio
// can change as it goes: each block of kRampStepFrames input frames gets the
// ratio that maps it onto its span of the output, times `scale`. The
// stretcher's start delay is fed as silence first and dropped from the
// output. Writes at most `output` frames and returns how many it produced.
std::int64_t ramp_pass(std::span<const float> input, std::span<float> output, std::uint32_t rate, float pitch,
                       const RampTable& table, double scale) {
  const auto in_frames = static_cast<std::int64_t>(input.size() / 2);
  const auto out_frames = static_cast<std::int64_t>(output.size() / 2);
  auto ratio_for = [&](std::int64_t a, std::int64_t b, double& out_prev) {
    const double out_end =
        table.output_fraction_at(static_cast<double>(b) / static_cast<double>(in_frames)) *
        static_cast<double>(out_frames);
    const double span = std::max(out_end - out_prev, 0.0);
    out_prev = std::max(out_prev, out_end);
    return std::clamp(span / static_cast<double>(b - a) * scale, 1.0 / kMaxStretchRatio, kMaxStretchRatio);
  };

  double out_prev = 0.0;
  const std::int64_t first_block = std::min<std::int64_t>(kRampStepFrames, in_frames);
  double probe = 0.0;
  const double first_ratio = ratio_for(0, first_block, probe);

  RubberBandStretcher stretcher(
      rate, 2, std::make_shared<StretchLogger>(),
      RubberBandStretcher::OptionProcessRealTime | RubberBandStretcher::OptionThreadingNever, first_ratio, 1.0);
  apply_pitch(stretcher, pitch);
  stretcher.setMaxProcessSize(kPiece);

  std::vector<float> left(kPiece);
  std::vector<float> right(kPiece);
  std::int64_t produced = 0;
  auto skip = static_cast<std::int64_t>(stretcher.getStartDelay());
  auto drain = [&] {
    for (int avail = stretcher.available(); avail > 0; avail = stretcher.available()) {
      const auto n = static_cast<std::size_t>(std::min<int>(avail, static_cast<int>(kPiece)));
      float* outs[2] = {left.data(), right.data()};
      const std::size_t got = stretcher.retrieve(outs, n);
      if (got == 0) break;
      for (std::size_t i = 0; i < got; ++i) {
        if (skip > 0) {
          --skip;
          continue;
        }
        if (produced < out_frames) {
          output[static_cast<std::size_t>(produced) * 2] = left[i];
          output[static_cast<std::size_t>(produced) * 2 + 1] = right[i];
        }
        ++produced;
      }
    }
  };

  // The start pad lets the first input frame come out on time.
  if (const std::size_t pad = stretcher.getPreferredStartPad(); pad > 0) {
    std::vector<float> silence(std::min(pad, kPiece), 0.0f);
    for (std::size_t fed = 0; fed < pad; fed += silence.size()) {
      const std::size_t n = std::min(silence.size(), pad - fed);
      const float* channels[2] = {silence.data(), silence.data()};
      stretcher.process(channels, n, false);
      drain();
    }
  }

  for (std::int64_t a = 0; a < in_frames; a += kRampStepFrames) {
    const std::int64_t b = std::min(a + kRampStepFrames, in_frames);
    stretcher.setTimeRatio(ratio_for(a, b, out_prev));
    const auto n = static_cast<std::size_t>(b - a);
    const float* src = input.data() + a * 2;
    for (std::size_t i = 0; i < n; ++i) {
      left[i] = src[i * 2];
      right[i] = src[i * 2 + 1];
    }
    const float* channels[2] = {left.data(), right.data()};
    stretcher.process(channels, n, b >= in_frames);
    drain();
  }
  drain();
  return produced;
}

std::expected<std::vector<float>, DecoderError> stretch_constant(std::span<const float> input,
                                                                 std::int64_t output_frames, std::uint32_t rate,
                                                                 float pitch) {
  auto output = allocate_segment(output_frames, rate);
  if (!output) return output;
  const auto in_frames = static_cast<std::int64_t>(input.size() / 2);
  if (in_frames < 1 || output_frames < 1 || rate == 0) return output;

  const double ratio = static_cast<double>(output_frames) / static_cast<double>(in_frames);
  if (ratio > kMaxStretchRatio || ratio < 1.0 / kMaxStretchRatio) {
    return std::unexpected(DecoderError::unsupported(fmt::format("time-stretch ratio out of range: {}", ratio)));
  }
  // Same length and pitch (a reversed clip at speed 1): the stretcher would
  // only colour the sound, so the samples pass through untouched.
  if (in_frames == output_frames && pitch_is_unity(pitch)) {
    std::copy(input.begin(), input.begin() + in_frames * 2, output->begin());
    return output;
  }

  RubberBandStretcher stretcher(
      rate, 2, std::make_shared<StretchLogger>(),
      RubberBandStretcher::OptionProcessOffline | RubberBandStretcher::OptionThreadingNever, ratio, 1.0);
  apply_pitch(stretcher, pitch);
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

}  // namespace

std::expected<std::vector<float>, DecoderError> stretch_interleaved(std::span<const float> input,
                                                                    std::int64_t output_frames,
                                                                    std::uint32_t rate, float pitch,
                                                                    const RampProgress& progress) {
  if (!progress) return stretch_constant(input, output_frames, rate, pitch);
  auto output = allocate_segment(output_frames, rate);
  if (!output) return output;
  const auto in_frames = static_cast<std::int64_t>(input.size() / 2);
  if (in_frames < 1 || output_frames < 1 || rate == 0) return output;
  const double ratio = static_cast<double>(output_frames) / static_cast<double>(in_frames);
  if (ratio > kMaxStretchRatio || ratio < 1.0 / kMaxStretchRatio) {
    return std::unexpected(DecoderError::unsupported(fmt::format("time-stretch ratio out of range: {}", ratio)));
  }
  // A real-time stretcher follows steep ratio changes a little late, which
  // shortens or lengthens the whole; one corrective pass with every ratio
  // scaled by the miss brings the length back so the tail is not lost.
  const RampTable table(progress, output_frames);
  std::int64_t produced = ramp_pass(input, *output, rate, pitch, table, 1.0);
  const double miss = static_cast<double>(output_frames) / static_cast<double>(std::max<std::int64_t>(produced, 1));
  if (std::fabs(miss - 1.0) > 0.005) {
    std::fill(output->begin(), output->end(), 0.0f);
    produced = ramp_pass(input, *output, rate, pitch, table, miss);
  }
  support::logger("tarvane_decoder::audio::stretch")
      ->debug("rendered speed ramp frames={} produced={}", output_frames, produced);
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
  if (output_frames > max_segment_frames(rate)) return allocate_segment(output_frames, rate);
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
