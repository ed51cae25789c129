#include "tarvane/engine/clip_pauses.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "tarvane/analysis/pauses.hpp"
#include "tarvane/analysis/sound_level.hpp"
#include "tarvane/decoder/audio/audio_decoder.hpp"
#include "tarvane/engine/cut_spans.hpp"
#include "tarvane/models/clip_source_times.hpp"
#include "tarvane/models/multicam.hpp"

namespace tarvane::engine {

namespace {
constexpr std::uint32_t kRate = 16'000;

using models::TickSpan;

// The ticks of `clip` whose whole sound lies in [start_us, end_us) of its
// source. Of the ticks showing a time in it, the last begins in it but may
// play on into the sound after it (on a clip played at 2x, for up to two
// pictures' time of its source), and then it is heard. One that runs to the
// clip's end stays: nothing after it is heard.
std::optional<TickSpan> ticks_within(const models::Clip& clip, std::int64_t start_us,
                                     std::int64_t end_us) {
  auto span = models::ticks_showing(clip, start_us, end_us);
  if (!span) return span;
  // The tick after the span shows where the last one's sound ends (reversed,
  // the time just before it).
  const auto next = models::source_us_at(clip, span->end);
  if (next && *next != (clip.reversed ? start_us - 1 : end_us) && --span->end == span->start)
    return std::nullopt;
  return span;
}

// The ticks of `id` that play the quiet runs of its sound, however short (the
// level alone decides which frames are quiet), earliest first; none for a
// clip with no sound to listen to.
EngineResult<std::optional<std::vector<TickSpan>>> quiet_ticks(const models::Project& project,
                                                               models::ClipId id) {
  const models::Clip* found = project.clip(id);
  if (found == nullptr)
    return std::unexpected(EngineError::model(models::ModelError::unknown_clip(id)));
  // A multicam clip's pauses are those of the angle it is heard from.
  const models::HeardClip heard(project, *found);
  const models::Clip* clip = heard.get();
  if (clip == nullptr) return std::nullopt;
  const auto* content = clip->content.media();
  const models::MediaSource* media = content != nullptr ? project.media(content->media) : nullptr;
  if (media == nullptr || !media->has_audio) return std::nullopt;
  // The source times the clip plays, both ends.
  const auto first_us = models::source_us_at(*clip, clip->timeline.start.value);
  const auto last_us = models::source_us_at(*clip, clip->timeline.end_value() - 1);
  if (!first_us || !last_us) return std::nullopt;
  const std::int64_t from_us = std::min(*first_us, *last_us);
  const std::int64_t to_us = std::max(*first_us, *last_us) +
                             clip->timeline.duration.rate.den * 1'000'000 / std::max(1, clip->timeline.duration.rate.num);
  auto decoder = decoder::audio::AudioDecoder::open(media->path, kRate);
  if (!decoder)
    return std::unexpected(EngineError::unreadable_media(media->path, decoder.error().message()));
  if (auto ok = decoder->seek(from_us * kRate / 1'000'000); !ok)
    return std::unexpected(EngineError::unreadable_media(media->path, ok.error().message()));
  const auto wanted = static_cast<std::size_t>((to_us - from_us) * kRate / 1'000'000);
  std::vector<float> mono;
  mono.reserve(wanted);
  std::vector<float> buffer(2 * 4096);
  while (mono.size() < wanted) {
    auto n = decoder->read(buffer);
    if (!n) return std::unexpected(EngineError::unreadable_media(media->path, n.error().message()));
    if (*n == 0) break;
    for (std::size_t i = 0; i < *n && mono.size() < wanted; ++i) mono.push_back(0.5f * (buffer[2 * i] + buffer[2 * i + 1]));
  }
  const auto pauses =
      analysis::find_pauses(analysis::sound_levels(mono, kRate), {.min_pause_us = 0});
  std::vector<TickSpan> spans;
  for (const analysis::Pause& p : pauses) {
    if (auto span = ticks_within(*clip, from_us + p.start_us, from_us + p.end_us))
      spans.push_back(*span);
  }
  // Past the end of the file's sound (a few pictures, often) nothing is heard.
  const std::int64_t heard_to_us =
      from_us + static_cast<std::int64_t>(mono.size()) * 1'000'000 / kRate;
  if (auto span = models::ticks_showing(*clip, heard_to_us, to_us)) spans.push_back(*span);
  std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
  return spans;
}

// `spans` (earliest first, apart) without the ticks of `out` (the same).
std::vector<TickSpan> without(const std::vector<TickSpan>& spans,
                              const std::vector<TickSpan>& out) {
  std::vector<TickSpan> kept;
  auto next = out.begin();
  for (const TickSpan& s : spans) {
    std::int64_t at = s.start;
    while (next != out.end() && next->end <= at) ++next;
    for (auto o = next; o != out.end() && o->start < s.end; ++o) {
      if (at < o->start) kept.push_back({at, o->start});
      at = std::max(at, o->end);
    }
    if (at < s.end) kept.push_back({at, s.end});
  }
  return kept;
}

// Merged, earliest first.
std::vector<TickSpan> merged(std::vector<TickSpan> spans) {
  spans = tidy_spans(std::move(spans), INT64_MIN, INT64_MAX);
  std::ranges::reverse(spans);
  return spans;
}

}  // namespace

EngineResult<PauseCuts> pause_cuts(const models::Project& project,
                                   std::span<const models::ClipId> clips, PauseCut cut,
                                   bool together) {
  const models::Rational rate = project.timeline.frame_rate;
  if (rate.num <= 0 || rate.den <= 0) return PauseCuts{};
  // Each clip's ticks and those it is heard on: every tick outside its quiet runs.
  struct Heard {
    models::ClipId clip;
    TickSpan range;
    std::vector<TickSpan> sound;
  };
  std::vector<Heard> heard;
  for (const models::ClipId id : clips) {
    const models::Clip* clip = project.clip(id);
    if (clip == nullptr)
      return std::unexpected(EngineError::model(models::ModelError::unknown_clip(id)));
    auto quiet = quiet_ticks(project, id);
    if (!quiet) return std::unexpected(quiet.error());
    if (!*quiet) continue;
    const TickSpan range{clip->timeline.start.value, clip->timeline.end_value()};
    heard.push_back({id, range, without({range}, merged(std::move(**quiet)))});
  }
  const auto ticks_of = [&](std::int64_t us) {  // at least `us`, in whole ticks
    return (us * rate.num + rate.den * 1'000'000 - 1) / (rate.den * 1'000'000);
  };
  const std::int64_t margin = ticks_of(cut.margin_us);
  // The pauses of what `played` holds where nothing of `sound` is heard.
  const auto pauses = [&](const std::vector<TickSpan>& played, const std::vector<TickSpan>& sound) {
    const auto borders = [&](std::int64_t tick) {
      const auto s = std::ranges::upper_bound(sound, tick, {}, &TickSpan::end);
      return s != sound.end() && s->start <= tick;
    };
    std::vector<TickSpan> out;
    for (const TickSpan& quiet : without(played, sound)) {
      if ((quiet.end - quiet.start) * rate.den * 1'000'000 < cut.min_pause_us * rate.num) continue;
      const TickSpan span{quiet.start + (borders(quiet.start - 1) ? margin : 0),
                          quiet.end - (borders(quiet.end) ? margin : 0)};
      if (span.start < span.end) out.push_back(span);
    }
    return out;
  };
  PauseCuts result;
  result.listened = heard.size();
  bool paused = false;  // some clip has a pause of its own
  for (const Heard& h : heard) {
    std::vector<TickSpan> own = pauses({h.range}, h.sound);
    paused = paused || !own.empty();
    if (!together && !own.empty()) result.cuts.push_back({h.clip, std::move(own)});
  }
  result.own_pause = paused;
  if (!together || !paused) return result;
  std::vector<TickSpan> played;
  std::vector<TickSpan> sound;
  for (const Heard& h : heard) {
    played.push_back(h.range);
    sound.insert(sound.end(), h.sound.begin(), h.sound.end());
  }
  const std::vector<TickSpan> shared = pauses(merged(std::move(played)), merged(std::move(sound)));
  // Each cut with the clips it lies on.
  for (const Heard& h : heard) {
    std::vector<TickSpan> on;
    for (auto c = std::ranges::upper_bound(shared, h.range.start, {}, &TickSpan::end);
         c != shared.end() && c->start < h.range.end; ++c)
      on.push_back({std::max(c->start, h.range.start), std::min(c->end, h.range.end)});
    if (!on.empty()) result.cuts.push_back({h.clip, std::move(on)});
  }
  return result;
}

}  // namespace tarvane::engine
