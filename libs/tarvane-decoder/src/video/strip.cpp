#include "tarvane/decoder/video/strip.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "tarvane/decoder/video/thumbnail.hpp"
#include "tarvane/support/log.hpp"
#include "video/picture_reader.hpp"

extern "C" {
#include <libavformat/avformat.h>
}

namespace tarvane::decoder::video {

namespace {

constexpr const char* kLogTarget = "tarvane_decoder::video::strip";
constexpr double kEndMargin = 0.05;
constexpr double kForwardWindow = 3.0;
// How often the decoding towards one far target looks for a stop request.
constexpr int kStopCheckFrames = 32;
// A target asked for the picture before it seeks this many seconds further
// back, then twice and four times as far, while the picture it lands on is
// not before it.
constexpr double kSeekBackStep = 1.0;
constexpr int kSeeksBack = 3;
// A picture whose time (a timestamp times a time base, in doubles) lies this
// little past a target is due at it, and this little before it is not
// before it.
constexpr double kDueSlack = 1e-6;
// Far beyond any real media, yet small enough to become whole microseconds.
constexpr double kNoUpperLimit = 1e12;

}  // namespace

std::expected<void, DecoderError> decode_filmstrip(const std::filesystem::path& path,
                                                   std::span<const double> targets,
                                                   std::uint32_t max_width,
                                                   std::uint32_t max_height,
                                                   const FilmstripSink& sink,
                                                   const std::stop_token& stop,
                                                   FilmstripPick pick) {
  if (max_width == 0 || max_height == 0) {
    return std::unexpected(DecoderError::unsupported("zero strip dimensions"));
  }
  if (targets.empty()) return {};
  auto opened = detail::PictureReader::open(path, "no video stream found");
  if (!opened) return std::unexpected(opened.error());
  detail::PictureReader& reader = *opened;
  const auto log = support::logger(kLogTarget);

  const std::int64_t duration_us = reader.format().duration;
  const double last_usable =
      duration_us > 0 ? std::max(static_cast<double>(duration_us) / 1'000'000.0 - kEndMargin, 0.0)
                      : kNoUpperLimit;
  const AVRational tb = reader.stream().time_base;
  const double seconds_per_unit = static_cast<double>(tb.num) / std::max(tb.den, 1);
  // Times count from the stream's start, as the player's do: the video of a
  // transport stream, or of files joined end to end, starts above zero.
  const double start = reader.stream().start_time != AV_NOPTS_VALUE
                           ? static_cast<double>(reader.stream().start_time) * seconds_per_unit
                           : 0.0;

  std::vector<std::pair<double, std::size_t>> order;
  order.reserve(targets.size());
  for (std::size_t i = 0; i < targets.size(); ++i) order.emplace_back(targets[i], i);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return std::strong_order(a.first, b.first) < 0;
  });

  // A target shows the picture due at it, the last one at or before it, as
  // the preview does: decoding goes one picture past it to know.
  detail::FramePtr held;            // the picture shown for the last target
  detail::FramePtr ahead;           // the picture decoded after it, not shown yet
  bool previous_was_fresh = false;  // the last target was answered by decoding
  const auto time_of = [&](const detail::FramePtr& frame) -> std::optional<double> {
    if (!frame) return std::nullopt;
    const auto ts = detail::frame_timestamp(*frame);
    if (!ts) return std::nullopt;
    return static_cast<double>(*ts) * seconds_per_unit - start;
  };

  for (const auto& [requested, position] : order) {
    if (stop.stop_requested()) return std::unexpected(DecoderError::stopped());
    // NaN and negative times mean the start; the end is clamped just before it.
    const double target = std::isnan(requested) ? 0.0 : std::clamp(requested, 0.0, last_usable);
    const auto current_time = time_of(held);
    // Decoding on is cheaper than a seek when the target is near, or when a
    // seek would land on a keyframe at or before the picture in hand (a long
    // group of pictures).
    const auto near = [&] {
      if (target <= *current_time + kForwardWindow) return true;
      if (!(seconds_per_unit > 0.0)) return false;
      const auto ts = static_cast<std::int64_t>(std::floor((target + start) / seconds_per_unit));
      const auto keyframe = reader.keyframe_at_or_before(ts);
      return keyframe && static_cast<double>(*keyframe) * seconds_per_unit - start <= *current_time;
    };
    const bool seek = !(previous_was_fresh && current_time && target >= *current_time && near());
    bool have_current = !seek;
    // Before a target, from a keyframe before it: one at the target (a cut)
    // is not before it, and a seek by decoding time may land on it.
    double from = pick == FilmstripPick::before ? target - 2 * kDueSlack : target;
    int seeks_back = 0;
    const auto seek_from = [&] {
      const auto micros =
          static_cast<std::int64_t>(std::floor(std::max(from + start, 0.0) * 1'000'000.0));
      if (!reader.seek(micros)) {
        log->debug("strip seek failed; decoding from current position path={} target_us={}",
                   path.string(), micros);
      }
      ahead.reset();
    };
    if (seek) seek_from();
    const double limit = pick == FilmstripPick::before ? target - kDueSlack : target + kDueSlack;
    // However far the keyframe before it, the picture shown is the one due.
    int decoded = 0;
    while (true) {
      if (!ahead) {
        if (++decoded % kStopCheckFrames == 0 && stop.stop_requested()) {
          return std::unexpected(DecoderError::stopped());
        }
        auto next = reader.next();
        if (!next) return std::unexpected(next.error());
        if (!*next) break;
        ahead = std::move(*next);
      }
      const auto time = time_of(ahead);
      const bool past = !time || *time > limit;
      if (past && have_current) break;
      if (past && !have_current && from + start > 0.0 && seeks_back < kSeeksBack) {
        // The seek landed at or after the target: from further back.
        from -= kSeekBackStep * (1 << seeks_back++);
        seek_from();
        continue;
      }
      held = std::move(ahead);
      have_current = true;
      // The first picture after a seek lies past the target: none earlier to show.
      if (past) break;
    }

    if (have_current) {
      auto image = fit_to_rgba(*held, max_width, max_height, reader.orientation(*held),
                               reader.pixel_aspect());
      if (!image) return std::unexpected(image.error());
      sink(position, std::move(*image));
      previous_was_fresh = true;
    } else if (held) {
      log->debug("strip target reuses last decodable frame path={} target={}", path.string(),
                 target);
      auto image = fit_to_rgba(*held, max_width, max_height, reader.orientation(*held),
                               reader.pixel_aspect());
      if (!image) return std::unexpected(image.error());
      sink(position, std::move(*image));
      previous_was_fresh = false;
    } else {
      log->debug("strip target produced no frame path={} target={}", path.string(), target);
      previous_was_fresh = false;
    }
  }
  return {};
}

}  // namespace tarvane::decoder::video
