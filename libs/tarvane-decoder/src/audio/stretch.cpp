#include "tarvane/decoder/audio/stretch.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include <fmt/format.h>
#include <rubberband/RubberBandStretcher.h>

#include "tarvane/decoder/audio/frame_stream.hpp"
#include "tarvane/decoder/audio/segment.hpp"
#include "tarvane/support/log.hpp"
#include "audio/queued_stream.hpp"

namespace tarvane::decoder::audio::stretch {
namespace {

using RubberBand::RubberBandStretcher;

constexpr std::size_t kPiece = 16384;  // frames handed to the stretcher per call

// The most a ramp's key frame may ask the stretcher to stretch or squeeze the
// input since the one before (see OfflineStretch::key_frames).
constexpr double kMostKeyFrameStretch = 8.0;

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

// Moves what the stretcher has ready into `ready` (interleaved), keeping at
// most `limit` frames in all.
void drain_into(RubberBandStretcher& stretcher, std::vector<float>& left, std::vector<float>& right,
                std::vector<float>& ready, std::int64_t& kept, std::int64_t limit) {
  for (int avail = stretcher.available(); avail > 0; avail = stretcher.available()) {
    const auto n = static_cast<std::size_t>(std::min<int>(avail, static_cast<int>(kPiece)));
    float* outs[2] = {left.data(), right.data()};
    const std::size_t got = stretcher.retrieve(outs, n);
    if (got == 0) break;
    for (std::size_t i = 0; i < got && kept < limit; ++i, ++kept) {
      ready.push_back(left[i]);
      ready.push_back(right[i]);
    }
  }
}

// Offline: the whole input is studied first, then played through the
// stretcher as the output is read, and offline mode pads and compensates the
// stretcher's delay so the output starts on time and has its exact length. A
// ramp's speed is handed over as a key frame map before any of it is played
// (the output frame every kRampStepFrames-th input frame lands on), so each
// part of the source is heard where the ramp shows its pictures. A real-time
// stretcher, its ratio changed block by block, answered each change of speed
// late: along a ramp from 2x to 0.5x and back, the sound of the slow part came
// 55 ms after its pictures.
//
// Constant speeds and ramps alike run on the stretcher's finer engine: the
// faster one's phase vocoder lost level wherever it stretched, a clip at a
// quarter of its speed 9 dB quieter for a steady tone and 3 to 4 dB for
// speech, twice as fast 3 dB, and along a ramp from 0.4x to 2.5x a tone 2 dB
// and, its pitch following the ramp's mean speed, 7 dB.
class OfflineStretch final : public detail::QueuedStream {
 public:
  static std::expected<FrameStreamPtr, DecoderError> open(const FrameStreamFactory& source,
                                                          std::int64_t in_frames,
                                                          std::int64_t out_frames,
                                                          std::uint32_t rate, float pitch,
                                                          const RampTable* ramp) {
    auto stretch =
        std::unique_ptr<OfflineStretch>(new OfflineStretch(in_frames, out_frames, rate, pitch));
    auto study = source();
    if (!study) return std::unexpected(study.error());
    for (std::int64_t pos = 0; pos < in_frames; pos += static_cast<std::int64_t>(kPiece)) {
      const auto n = static_cast<std::size_t>(std::min<std::int64_t>(kPiece, in_frames - pos));
      if (auto ok = stretch->next_input(**study, n); !ok) return std::unexpected(ok.error());
      const float* channels[2] = {stretch->left_.data(), stretch->right_.data()};
      stretch->stretcher_.study(channels, n, pos + static_cast<std::int64_t>(n) >= in_frames);
    }
    if (ramp != nullptr) {
      const auto keys = key_frames(*ramp, in_frames, out_frames);
      stretch->stretcher_.setKeyFrameMap(keys);
      stretch->feed_ = ramp_feed(keys, in_frames, out_frames, stretch->stretcher_.getPitchScale());
    }
    auto play = source();
    if (!play) return std::unexpected(play.error());
    stretch->source_ = std::move(*play);
    return stretch;
  }

 private:
  OfflineStretch(std::int64_t in_frames, std::int64_t out_frames, std::uint32_t rate, float pitch)
      : stretcher_(rate, 2, std::make_shared<StretchLogger>(), kOptions,
                   static_cast<double>(out_frames) / static_cast<double>(in_frames), 1.0),
        in_frames_(in_frames),
        out_frames_(out_frames),
        left_(kPiece),
        right_(kPiece),
        interleaved_(kPiece * 2) {
    apply_pitch(stretcher_, pitch);
    stretcher_.setExpectedInputDuration(static_cast<std::size_t>(in_frames));
    stretcher_.setMaxProcessSize(kPiece);
    feed_ = finer_feed(stretcher_.getTimeRatio(), stretcher_.getPitchScale());
  }

  static constexpr RubberBandStretcher::Options kOptions =
      RubberBandStretcher::OptionProcessOffline | RubberBandStretcher::OptionThreadingNever |
      RubberBandStretcher::OptionEngineFiner;

  // Input frames per call to the finer engine: it drops what one call makes
  // beyond its buffers, so the output of a call (the input stretched, and
  // resampled for the pitch) is held to about kPiece frames. Fed kPiece at a
  // time, a second slowed to a quarter came out 107 ms short, and at a
  // twentieth a fifth of it was missing.
  static std::size_t finer_feed(double ratio, double pitch) {
    const double grows = ratio * std::max(pitch, 1.0 / pitch);
    return std::clamp(static_cast<std::size_t>(static_cast<double>(kPiece) / std::max(grows, 1.0)),
                      std::size_t{16}, kPiece);
  }

  // Input frames per call along a ramp: the finer engine takes up the ratio
  // to the next key frame only as a call begins, so it is fed a key frame's
  // step at a time (fed as at a constant speed, the clicks of a ramp came up
  // to 0.7 s early), and less where a step, stretched and resampled for the
  // pitch, would make more than its buffers hold.
  static std::size_t ramp_feed(const std::map<std::size_t, std::size_t>& keys,
                               std::int64_t in_frames, std::int64_t out_frames, double pitch) {
    double most = 1.0;
    double last_in = 0.0;
    double last_out = 0.0;
    auto reach = [&](double in, double out) {
      if (in > last_in) most = std::max(most, (out - last_out) / (in - last_in));
      last_in = in;
      last_out = out;
    };
    for (const auto& [in, out] : keys) reach(static_cast<double>(in), static_cast<double>(out));
    reach(static_cast<double>(in_frames), static_cast<double>(out_frames));
    return std::min<std::size_t>(finer_feed(most, pitch),
                                 static_cast<std::size_t>(kRampStepFrames));
  }

  // Input frame → output frame along the ramp, every kRampStepFrames input
  // frames (about the stretcher's own step), each later than the one before,
  // in frames of the output as heard (the finer engine reads the map after
  // it resamples for the pitch). The engine takes up a key frame's ratio as
  // the first call past it begins, on average half a call's input late, so
  // the map runs that far ahead of the ramp: placed where the ramp lands them,
  // the clicks in the slowest part of a ramp from 3x to 0.25x and back came
  // 8 ms early at their middles and 35 ms at their onsets, and now within
  // 7 ms and 20 ms (the stretcher's window smears a slowed click both ways:
  // at a constant quarter speed its onset comes up to 29 ms early). A point
  // the stretcher would have to reach by stretching more than
  // kMostKeyFrameStretch-fold (a ramp from a standstill) is left out, the
  // next one reachable standing for it: past that the stretcher fell short
  // and the clip's last tenth was silence.
  static std::map<std::size_t, std::size_t> key_frames(const RampTable& ramp,
                                                       std::int64_t in_frames,
                                                       std::int64_t out_frames) {
    std::map<std::size_t, std::size_t> keys;
    const double end = static_cast<double>(out_frames);
    auto landing = [&](std::int64_t in) {
      const double fraction = static_cast<double>(in) / static_cast<double>(in_frames);
      return ramp.output_fraction_at(std::min(fraction, 1.0)) * end;
    };
    std::int64_t last_in = 0;
    double last_out = 0.0;
    for (std::int64_t in = kRampStepFrames; in < in_frames; in += kRampStepFrames) {
      const double out = landing(in + kRampStepFrames / 2);
      if (out <= last_out + 1.0 || out >= end - 1.0) continue;
      const double stretch = (out - last_out) / static_cast<double>(in - last_in);
      if (stretch > kMostKeyFrameStretch || stretch < 1.0 / kMostKeyFrameStretch) continue;
      keys.emplace(static_cast<std::size_t>(in), static_cast<std::size_t>(std::llround(out)));
      last_in = in;
      last_out = out;
    }
    return keys;
  }

  std::expected<void, DecoderError> next_input(FrameStream& from, std::size_t n) {
    auto read = from.read(std::span<float>(interleaved_).first(n * 2));
    if (!read) return std::unexpected(read.error());
    for (std::size_t i = 0; i < n; ++i) {
      left_[i] = interleaved_[i * 2];
      right_[i] = interleaved_[i * 2 + 1];
    }
    return {};
  }

  std::expected<bool, DecoderError> refill() override {
    if (fed_ < in_frames_) {
      const auto n = static_cast<std::size_t>(
          std::min<std::int64_t>(static_cast<std::int64_t>(feed_), in_frames_ - fed_));
      if (auto ok = next_input(*source_, n); !ok) return std::unexpected(ok.error());
      fed_ += static_cast<std::int64_t>(n);
      const float* channels[2] = {left_.data(), right_.data()};
      stretcher_.process(channels, n, fed_ >= in_frames_);
    }
    drain_into(stretcher_, left_, right_, ready_, kept_, out_frames_);
    return fed_ < in_frames_ || !ready_.empty();
  }

  RubberBandStretcher stretcher_;
  std::int64_t in_frames_;
  std::int64_t out_frames_;
  std::vector<float> left_;
  std::vector<float> right_;
  std::vector<float> interleaved_;
  FrameStreamPtr source_;
  std::size_t feed_ = kPiece;  // input frames per call to process
  std::int64_t fed_ = 0;
  std::int64_t kept_ = 0;
};

std::expected<void, DecoderError> check_ratio(std::int64_t in_frames, std::int64_t out_frames) {
  const double ratio = static_cast<double>(out_frames) / static_cast<double>(in_frames);
  if (ratio > kMaxStretchRatio || ratio < 1.0 / kMaxStretchRatio) {
    return std::unexpected(DecoderError::unsupported(fmt::format("time-stretch ratio out of range: {}", ratio)));
  }
  return {};
}

}  // namespace

std::expected<FrameStreamPtr, DecoderError> open_stretch_stream(const FrameStreamFactory& source,
                                                                std::int64_t source_frames,
                                                                std::int64_t output_frames,
                                                                std::uint32_t rate, float pitch,
                                                                const RampProgress& progress) {
  if (source_frames < 1 || output_frames < 1 || rate == 0) return buffer_stream({});
  if (auto ok = check_ratio(source_frames, output_frames); !ok) return std::unexpected(ok.error());
  if (!progress) {
    // Same length and pitch (a reversed clip at speed 1): the stretcher would
    // only colour the sound, so the samples pass through untouched.
    if (source_frames == output_frames && pitch_is_unity(pitch)) return source();
    return OfflineStretch::open(source, source_frames, output_frames, rate, pitch, nullptr);
  }
  const RampTable table(progress, output_frames);
  return OfflineStretch::open(source, source_frames, output_frames, rate, pitch, &table);
}

std::expected<std::vector<float>, DecoderError> stretch_interleaved(std::span<const float> input,
                                                                    std::int64_t output_frames,
                                                                    std::uint32_t rate, float pitch,
                                                                    const RampProgress& progress) {
  auto output = allocate_segment(output_frames, rate);
  if (!output) return output;
  const auto in_frames = static_cast<std::int64_t>(input.size() / 2);
  auto stream = open_stretch_stream(
      [input]() -> std::expected<FrameStreamPtr, DecoderError> { return buffer_stream(input); },
      in_frames, output_frames, rate, pitch, progress);
  if (!stream) return std::unexpected(stream.error());
  if (auto read = (*stream)->read(*output); !read) return std::unexpected(read.error());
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
