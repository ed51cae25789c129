// Ducking, beat detection and synchronising by sound: each decodes clip
// audio on the calling thread, analyses it, and makes one undoable edit.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "dispatch.hpp"
#include "handlers.hpp"
#include "rounding.hpp"
#include "sync_shift.hpp"
#include "tarvane/analysis/sound_offset.hpp"
#include "tarvane/decoder/audio/audio_decoder.hpp"
#include "tarvane/decoder/audio/beats.hpp"
#include "tarvane/decoder/audio/ducking.hpp"
#include "tarvane/engine/sound_sync.hpp"
#include "tarvane/models/ducking.hpp"
#include "tarvane/models/multicam.hpp"
#include "undo_steps.hpp"

namespace tarvane::engine::action::edit {
namespace {

using models::ModelError;
constexpr std::size_t kChunkFrames = 16384;

// value × den × rate ÷ num, exact, toward zero, saturated.
std::int64_t to_frames(std::int64_t value, models::Rational r, std::int64_t rate) {
  const __int128 v = static_cast<__int128>(value) * r.den * rate / r.num;
  if (v > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
  if (v < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

// Decodes `count` frames from `start` as mono (left + right) / 2.
EngineResult<std::vector<float>> decode_mono(const std::filesystem::path& path, std::uint32_t rate,
                                             std::int64_t start, std::int64_t count) {
  auto decoder = decoder::audio::AudioDecoder::open(path, rate);
  if (!decoder)
    return std::unexpected(EngineError::unreadable_media(path, decoder.error().message()));
  if (auto ok = decoder->seek(start); !ok)
    return std::unexpected(EngineError::unreadable_media(path, ok.error().message()));
  std::vector<float> mono;
  // The reservation is bounded: a corrupt duration must not allocate without limit.
  mono.reserve(static_cast<std::size_t>(std::min<std::int64_t>(count, std::int64_t{rate} * 600)));
  std::vector<float> chunk(kChunkFrames * 2);
  std::int64_t left = count;
  while (left > 0) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(left, kChunkFrames));
    auto got = decoder->read(std::span<float>(chunk.data(), want * 2));
    if (!got) return std::unexpected(EngineError::unreadable_media(path, got.error().message()));
    if (*got == 0) break;
    for (std::size_t i = 0; i < *got; ++i) mono.push_back((chunk[2 * i] + chunk[2 * i + 1]) * 0.5f);
    left -= static_cast<std::int64_t>(*got);
  }
  return mono;
}

struct Grid {
  models::Rational rate;
  std::int64_t point(std::int64_t ticks) const {
    return round_half_away(models::ticks_to_seconds(ticks, rate) * 100.0);
  }
  std::int64_t ticks(std::int64_t point) const {
    return models::seconds_to_ticks(static_cast<double>(point) / 100.0, rate);
  }
};

int direction(float from, float to) { return (to > from) - (to < from); }

// Adds a gain point. Gain points lie 10 ms apart and keys one frame apart,
// so a point may map to the tick of the last one (or, after a point moved on
// by this rule, before it). The later point then replaces the last one,
// unless that one is where the curve turns (the full level before a fall or
// after a rise, or the lowest before a rise): losing it would draw the
// change from the point before it, far earlier, so it stays and the new
// point goes on the tick after it, when the clip has one.
void add_gain_point(std::vector<models::DuckGain>& points, std::int64_t tick, float gain, std::int64_t last_tick) {
  if (points.empty() || tick > points.back().tick) {
    points.push_back({tick, gain});
    return;
  }
  const models::DuckGain& last = points.back();
  const int before = points.size() >= 2 ? direction(points[points.size() - 2].gain, last.gain) : 0;
  const int after = direction(last.gain, gain);
  if (after != 0 && after != before && last.tick < last_tick) {
    points.push_back({last.tick + 1, gain});
    return;
  }
  points.back().gain = gain;
}

}  // namespace

EngineResult<StepPtr> duck(EditContext& ctx, const act::Duck& d) {
  if (d.music.empty()) {
    return std::unexpected(EngineError::model(ModelError::invalid_parameter("ducking needs at least one music clip")));
  }
  if (d.voice.empty()) {
    return std::unexpected(EngineError::model(ModelError::invalid_parameter("ducking needs at least one voice clip")));
  }
  const models::Project& project = ctx.project;
  const Grid grid{project.timeline.frame_rate};
  const bool valid_rate = grid.rate.is_valid();
  std::int64_t n = 0;
  for (const auto* list : {&d.voice, &d.music}) {
    for (models::ClipId id : *list) {
      const models::Clip* clip = project.clip(id);
      if (clip == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_clip(id)));
      if (valid_rate) n = std::max(n, grid.point(clip->timeline.end_value()));
    }
  }

  std::vector<std::pair<models::ClipId, models::Param>> volumes;
  if (n >= 1) {
    std::vector<float> envelope(static_cast<std::size_t>(n), 0.0f);
    for (models::ClipId id : d.voice) {
      // A multicam clip speaks with the angle it is heard from.
      const models::HeardClip heard(project, *project.clip(id));
      const models::Clip* clip = heard.get();
      if (clip == nullptr) continue;
      const auto* media_ref = clip->content.media();
      if (media_ref == nullptr) continue;
      const models::MediaSource* media = project.media(media_ref->media);
      if (media == nullptr || !media->has_audio) continue;
      const models::Rational src_rate = media_ref->source.start.rate;
      if (!src_rate.is_valid()) continue;
      const std::int64_t start = to_frames(media_ref->source.start.value, src_rate, 16000);
      const std::int64_t length = to_frames(media_ref->source.duration.value, src_rate, 16000);
      if (length < 1) continue;
      auto mono = decode_mono(media->path, 16000, start, length);
      if (!mono) return std::unexpected(mono.error());
      const std::vector<float> env = decoder::audio::ducking::voice_envelope(*mono, 16000);
      const std::int64_t s = std::max<std::int64_t>(0, grid.point(clip->timeline.start.value));
      const std::int64_t e = grid.point(clip->timeline.end_value());
      const std::int64_t L = e - s;
      const auto m = static_cast<std::int64_t>(env.size());
      if (L < 1 || m == 0) continue;
      for (std::int64_t i = 0; i < L && s + i < n; ++i) {
        float value;
        if (L == 1) {
          value = env[0];
        } else {
          float q = static_cast<float>(i) / static_cast<float>(L - 1) * static_cast<float>(m - 1);
          q = std::min(q, static_cast<float>(m - 1));
          const auto k = static_cast<std::int64_t>(std::floor(q));
          value = k + 1 < m ? env[k] + (q - static_cast<float>(k)) * (env[k + 1] - env[k]) : env[k];
        }
        float& slot = envelope[static_cast<std::size_t>(s + i)];
        if (value > slot) slot = value;  // a NaN never replaces a number
      }
    }
    const decoder::audio::DuckCurveParams params{d.threshold, d.amount, d.attack, d.release};
    const std::vector<float> gains = decoder::audio::ducking::gain_curve(envelope, params);
    const auto glen = static_cast<std::int64_t>(gains.size());
    for (models::ClipId id : d.music) {
      const models::Clip* clip = project.clip(id);
      const std::int64_t s = std::min(glen, std::max<std::int64_t>(0, grid.point(clip->timeline.start.value)));
      const std::int64_t e = std::min(glen, std::max(s, grid.point(clip->timeline.end_value())));
      if (e <= s) continue;
      std::span<const float> span(gains.data() + s, static_cast<std::size_t>(e - s));
      float lowest = 1.0f;
      for (float g : span) lowest = std::min(lowest, g);
      // A duck replaces the one before it: the clip's own volume is lowered
      // afresh, and where the voice no longer dips it, it gets its own back.
      const models::Param own = models::without_ducking(clip->volume);
      std::vector<models::DuckGain> points;
      if (lowest <= 0.999f) {
        for (const auto& point : decoder::audio::ducking::gain_keyframes(span, 0.02f)) {
          const std::int64_t tick = std::max<std::int64_t>(
              0, grid.ticks(s + static_cast<std::int64_t>(point.index)) - clip->timeline.start.value);
          add_gain_point(points, tick, point.gain, std::max<std::int64_t>(clip->timeline.duration.value - 1, 0));
        }
      }
      models::Param volume = models::with_ducking(own, points);
      if (volume == clip->volume) continue;
      volumes.emplace_back(id, std::move(volume));
    }
  }

  // A press that changes nothing adds no undo step.
  if (volumes.empty()) {
    const bool ducked = std::ranges::any_of(d.music, [&](models::ClipId id) {
      const models::Param& volume = project.clip(id)->volume;
      return models::without_ducking(volume) != volume;
    });
    return std::unexpected(EngineError::model(ModelError::invalid_parameter(
        ducked ? "the music is already ducked under this voice"
               : "the voice is never loud enough to lower the music")));
  }
  std::vector<StepPtr> steps;
  for (auto& [id, volume] : volumes) {
    models::Clip* clip = ctx.project.clip_mut(id);
    steps.push_back(std::make_unique<ClipStateStep>(*clip));
    clip->volume = std::move(volume);
  }
  return std::make_unique<CompoundStep>(std::move(steps));
}

EngineResult<StepPtr> detect_beats(EditContext& ctx, models::ClipId id) {
  const models::Clip* clip = ctx.project.clip(id);
  if (clip == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_clip(id)));
  const auto* media_ref = clip->content.media();
  if (media_ref == nullptr) {
    return std::unexpected(EngineError::model(ModelError::invalid_parameter("beat detection requires a media clip")));
  }
  const models::MediaSource* media = ctx.project.media(media_ref->media);
  if (media == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_media(media_ref->media)));
  if (!media->has_audio) {
    return std::unexpected(EngineError::model(ModelError::invalid_parameter("clip media has no audio to analyze")));
  }
  std::vector<std::int64_t> beats;
  const models::Rational rate = media_ref->source.start.rate;
  if (rate.is_valid()) {
    const std::int64_t start = to_frames(media_ref->source.start.value, rate, 22050);
    const std::int64_t count = to_frames(media_ref->source.duration.value, rate, 22050);
    if (count >= 1) {
      auto mono = decode_mono(media->path, 22050, start, count);
      if (!mono) return std::unexpected(mono.error());
      const double factor = static_cast<double>(rate.num) / static_cast<double>(rate.den);
      for (double t : decoder::audio::beats::detect(*mono, 22050)) {
        beats.push_back(media_ref->source.start.value + round_half_away(t * factor));
      }
      // Sound without a beat (speech, a held tone, silence) is said so, and
      // the beats found before stay.
      if (beats.empty()) {
        return std::unexpected(EngineError::model(
            ModelError::invalid_parameter("no steady beat was found in the clip's sound")));
      }
    }
  }
  return edit_clip_state(ctx, id, [&](models::Project& p) -> std::expected<void, ModelError> {
    auto r = p.set_clip_beats(id, std::move(beats));
    if (!r) return std::unexpected(r.error());
    return {};
  });
}

}  // namespace tarvane::engine::action::edit

namespace tarvane::engine::action::edit {
namespace {

// The longest stretch of a clip's sound that synchronising reads: half an
// hour (a second camera late by more is not a recording of the same take).
constexpr std::int64_t kLongestSyncFrames = std::int64_t{analysis::kSoundOffsetRate} * 60 * 30;

ModelError refusal(std::string text) { return ModelError::invalid_parameter(std::move(text)); }

// The clip and every clip linked to it, in timeline order.
std::vector<models::ClipId> with_linked(const models::Project& p, models::ClipId id) {
  const models::Clip* clip = p.clip(id);
  if (clip == nullptr || !clip->link) return {id};
  std::vector<models::ClipId> out;
  for (models::TrackId track_id : p.timeline.order) {
    const models::Track* track = p.timeline.track(track_id);
    if (track == nullptr) continue;
    for (const models::Clip* other : track->clips_sorted()) {
      if (other->link == clip->link) out.push_back(other->id);
    }
  }
  return out;
}

// One group per link group: the clips of a group move together, and the
// first named clip of each is the one heard.
struct Group {
  models::ClipId heard;
  std::vector<models::ClipId> members;
};

EngineResult<std::vector<Group>> sync_groups(const models::Project& p, const std::vector<models::ClipId>& clips) {
  std::vector<Group> groups;
  for (models::ClipId id : clips) {
    if (p.clip(id) == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_clip(id)));
    const bool known = std::any_of(groups.begin(), groups.end(), [&](const Group& g) {
      return std::find(g.members.begin(), g.members.end(), id) != g.members.end();
    });
    if (!known) groups.push_back({id, with_linked(p, id)});
  }
  if (groups.size() < 2) {
    return std::unexpected(EngineError::model(refusal("two clips that are not linked to each other are needed")));
  }
  return groups;
}

// The stretch of sound the clip plays, from its first frame.
EngineResult<SoundTake> take_of(const models::Project& p, models::ClipId id) {
  const models::Clip* found = p.clip(id);
  if (found == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_clip(id)));
  // A multicam clip sounds as the angle it is heard from.
  const models::HeardClip heard(p, *found);
  const models::Clip* clip = heard.get() != nullptr ? heard.get() : found;
  const auto* media_ref = heard.get() != nullptr ? clip->content.media() : nullptr;
  const models::MediaSource* media = media_ref != nullptr ? p.media(media_ref->media) : nullptr;
  if (media == nullptr || !media->has_audio) {
    return std::unexpected(EngineError::model(refusal(fmt::format("ClipId#{} has no sound", id.value))));
  }
  if (clip->speed.num != clip->speed.den || clip->reversed || !clip->has_no_ramp()) {
    return std::unexpected(EngineError::model(
        refusal(fmt::format("ClipId#{} does not play at its own speed", id.value))));
  }
  return SoundTake{id, fmt::format("ClipId#{}", id.value), media->path, media_ref->source};
}

// The take's sound, mono at the analysis rate.
EngineResult<std::vector<float>> take_sound(const SoundTake& take) {
  const models::Rational rate = take.source.start.rate;
  if (!rate.is_valid()) return std::unexpected(EngineError::model(ModelError::invalid_time_range()));
  const std::int64_t start = to_frames(take.source.start.value, rate, analysis::kSoundOffsetRate);
  const std::int64_t count =
      std::min(kLongestSyncFrames, to_frames(take.source.duration.value, rate, analysis::kSoundOffsetRate));
  return decode_mono(take.path, analysis::kSoundOffsetRate, start, count);
}

// How many seconds before the take's start its sound is read from: the
// analysis rate's sample at or before it, when the start falls between two.
double read_early_by(const SoundTake& take) {
  const models::Rational rate = take.source.start.rate;
  if (!rate.is_valid()) return 0.0;
  const std::int64_t start = to_frames(take.source.start.value, rate, analysis::kSoundOffsetRate);
  return models::ticks_to_seconds(take.source.start.value, rate) -
         static_cast<double>(start) / analysis::kSoundOffsetRate;
}

}  // namespace

EngineResult<StepPtr> sync_by_sound(EditContext& ctx, const std::vector<models::ClipId>& clips,
                                    std::vector<double> offsets) {
  const models::Project& p = ctx.project;
  auto groups = sync_groups(p, clips);
  if (!groups) return std::unexpected(groups.error());
  if (offsets.empty()) {
    auto takes = engine::sync_takes(p, clips);
    if (!takes) return std::unexpected(takes.error());
    auto found = engine::take_offsets(*takes);
    if (!found) return std::unexpected(found.error());
    offsets = std::move(*found);
  }
  if (offsets.size() + 1 != groups->size() ||
      !std::all_of(offsets.begin(), offsets.end(), [](double o) { return std::isfinite(o); })) {
    return std::unexpected(EngineError::model(refusal("one finite offset is needed for each clip after the first")));
  }

  const models::Rational rate = p.timeline.frame_rate;
  const double first =
      models::ticks_to_seconds(p.clip(groups->front().heard)->timeline.start.value, rate);
  std::vector<double> moves;
  for (std::size_t g = 1; g < groups->size(); ++g) {
    // What the first clip plays `t` after its start, this one plays
    // `t + offset` after its own: it starts `offset` before the first.
    const double target = first - offsets[g - 1];
    moves.push_back(
        target - models::ticks_to_seconds(p.clip((*groups)[g].heard)->timeline.start.value, rate));
  }

  models::Timeline before = ctx.project.timeline;
  for (std::size_t g = 1; g < groups->size(); ++g) {
    for (models::ClipId member : (*groups)[g].members) {
      if (auto ok = shift_clip_by(ctx.project, member, moves[g - 1]); !ok) {
        ctx.project.timeline = std::move(before);
        return std::unexpected(EngineError::model(ok.error()));
      }
    }
  }
  return std::make_unique<TimelineStep>(std::move(before));
}

}  // namespace tarvane::engine::action::edit

namespace tarvane::engine {

EngineResult<std::vector<SoundTake>> sync_takes(const models::Project& project,
                                                const std::vector<models::ClipId>& clips) {
  auto groups = action::edit::sync_groups(project, clips);
  if (!groups) return std::unexpected(groups.error());
  std::vector<SoundTake> takes;
  for (const action::edit::Group& g : *groups) {
    auto take = action::edit::take_of(project, g.heard);
    if (!take) return std::unexpected(take.error());
    takes.push_back(std::move(*take));
  }
  return takes;
}

EngineResult<std::vector<double>> take_offsets(std::span<const SoundTake> takes, const std::stop_token& stop,
                                               const std::function<void(double)>& progress) {
  using action::edit::refusal;
  if (takes.size() < 2) {
    return std::unexpected(EngineError::model(refusal("two clips that are not linked to each other are needed")));
  }
  const auto said = [&](std::size_t read) {
    if (progress) progress(static_cast<double>(read) / static_cast<double>(takes.size()));
  };
  const auto stopped = [&] {
    return std::unexpected(EngineError::model(refusal("synchronising by sound was stopped")));
  };
  said(0);
  auto reference = action::edit::take_sound(takes.front());
  if (!reference) return std::unexpected(reference.error());
  said(1);
  std::vector<std::optional<double>> found(takes.size());
  found[0] = 0.0;
  std::vector<std::size_t> apart;  // the takes that share no sound with the first
  for (std::size_t i = 1; i < takes.size(); ++i) {
    if (stop.stop_requested()) return stopped();
    auto sound = action::edit::take_sound(takes[i]);
    if (!sound) return std::unexpected(sound.error());
    if (stop.stop_requested()) return stopped();
    if (const auto offset =
            analysis::find_sound_offset(*reference, *sound, analysis::kSoundOffsetRate)) {
      found[i] = offset->seconds;
    } else {
      apart.push_back(i);
    }
    said(i + 1);
  }
  reference = {};
  // A take that shares no sound with the first is placed by one that does
  // and is placed already: two camera clips, each inside one long recording
  // of the sound, line up through it. Their offsets add up: what the first
  // plays at t, j plays at t + found[j] and so i at t + found[j] + offset(j, i).
  // Read again only here, so that no more than two takes are held at once.
  for (bool placed = true; placed && !apart.empty();) {
    placed = false;
    for (auto i = apart.begin(); i != apart.end();) {
      auto sound = action::edit::take_sound(takes[*i]);
      if (!sound) return std::unexpected(sound.error());
      for (std::size_t j = 1; j < takes.size() && !found[*i]; ++j) {
        if (!found[j]) continue;
        if (stop.stop_requested()) return stopped();
        auto by = action::edit::take_sound(takes[j]);
        if (!by) return std::unexpected(by.error());
        if (const auto offset =
                analysis::find_sound_offset(*by, *sound, analysis::kSoundOffsetRate))
          found[*i] = *found[j] + offset->seconds;
      }
      if (found[*i]) {
        i = apart.erase(i);
        placed = true;
      } else {
        ++i;
      }
    }
  }
  if (!apart.empty()) {
    const SoundTake& alone = takes[apart.front()];
    return std::unexpected(EngineError::model(
        refusal(takes.size() == 2
                    ? fmt::format("{} shares no sound with {}", alone.name, takes.front().name)
                    : fmt::format("{} shares no sound with {} or another of the clips", alone.name,
                                  takes.front().name))));
  }
  // The offsets found are between the sounds as read; each take's sound was
  // read from a little before its start, which the offset between the starts
  // takes back (through any chain of takes, the reads between add up to 0).
  std::vector<double> offsets;
  for (std::size_t i = 1; i < takes.size(); ++i)
    offsets.push_back(*found[i] + action::edit::read_early_by(takes.front()) -
                      action::edit::read_early_by(takes[i]));
  return offsets;
}

}  // namespace tarvane::engine
