#include "tarvane/engine/clip_pauses.hpp"

#include <algorithm>
#include <cmath>

#include "tarvane/analysis/pauses.hpp"
#include "tarvane/analysis/sound_level.hpp"
#include "tarvane/decoder/audio/audio_decoder.hpp"
#include "tarvane/models/multicam.hpp"

namespace tarvane::engine {

namespace {
constexpr std::uint32_t kRate = 16'000;
}  // namespace

EngineResult<std::vector<models::TickSpan>> clip_pause_spans(const models::Project& project, models::ClipId id,
                                                             PauseCut cut) {
  const models::Clip* found = project.clip(id);
  if (found == nullptr)
    return std::unexpected(EngineError::model(models::ModelError::unknown_clip(id)));
  // A multicam clip's pauses are those of the angle it is heard from.
  const models::HeardClip heard(project, *found);
  const models::Clip* clip = heard.get();
  if (clip == nullptr) return std::vector<models::TickSpan>{};
  const auto* content = clip->content.media();
  const models::MediaSource* media = content != nullptr ? project.media(content->media) : nullptr;
  if (media == nullptr || !media->has_audio) return std::vector<models::TickSpan>{};
  // The source times the clip plays, both ends.
  const auto first_us = models::source_us_at(*clip, clip->timeline.start.value);
  const auto last_us = models::source_us_at(*clip, clip->timeline.end_value() - 1);
  if (!first_us || !last_us) return std::vector<models::TickSpan>{};
  const std::int64_t from_us = std::min(*first_us, *last_us);
  const std::int64_t to_us = std::max(*first_us, *last_us) +
                             clip->timeline.duration.rate.den * 1'000'000 / std::max(1, clip->timeline.duration.rate.num);
  auto decoder = decoder::audio::AudioDecoder::open(media->path, kRate);
  if (!decoder) return std::unexpected(EngineError::decoder(decoder.error().message()));
  if (auto ok = decoder->seek(from_us * kRate / 1'000'000); !ok)
    return std::unexpected(EngineError::decoder(ok.error().message()));
  const auto wanted = static_cast<std::size_t>((to_us - from_us) * kRate / 1'000'000);
  std::vector<float> mono;
  mono.reserve(wanted);
  std::vector<float> buffer(2 * 4096);
  while (mono.size() < wanted) {
    auto n = decoder->read(buffer);
    if (!n) return std::unexpected(EngineError::decoder(n.error().message()));
    if (*n == 0) break;
    for (std::size_t i = 0; i < *n && mono.size() < wanted; ++i) mono.push_back(0.5f * (buffer[2 * i] + buffer[2 * i + 1]));
  }
  const auto pauses = analysis::find_pauses(analysis::sound_levels(mono, kRate), {.min_pause_us = cut.min_pause_us});
  std::vector<models::TickSpan> spans;
  for (const analysis::Pause& p : pauses) {
    const std::int64_t start = from_us + p.start_us + cut.margin_us;
    const std::int64_t end = from_us + p.end_us - cut.margin_us;
    if (end <= start) continue;
    if (auto span = models::ticks_showing(*clip, start, end)) spans.push_back(*span);
  }
  std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
  return spans;
}

}  // namespace tarvane::engine
