// The clip's sound: volume and fades, noise reduction, ducking a music clip
// under the voice that overlaps it, and beat detection and clearing.

#include <algorithm>
#include <cmath>
#include <limits>

#include "tarvane/support/float_text.hpp"
#include "workers/handlers.hpp"
#include "workers/linked_edit.hpp"
#include "workers/posts.hpp"
#include "workers/refusals.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

using models::ClipId;
using models::RationalTime;

// The values the inspector's Duck button uses; the assistant chooses its own.
constexpr float kDuckThreshold = 0.025f;
constexpr float kDuckAmount = 0.66f;
constexpr float kDuckAttackS = 0.08f;
constexpr float kDuckReleaseS = 0.32f;

RationalTime fade_ticks(float seconds, models::Rational rate) {
  // A negative fade is no fade.
  return RationalTime{std::max<std::int64_t>(models::seconds_to_ticks(seconds, rate), 0), rate};
}

namespace {

std::string optional_gain_text(std::optional<float> gain) {
  if (!gain) return "None";
  std::string text = support::shortest_decimal(*gain);
  // Whole numbers keep a decimal point ("1.0"), as the debug form writes them.
  if (text.find_first_not_of("-0123456789") == std::string::npos) text += ".0";
  return "Some(" + text + ")";
}

// Fades that together would be longer than the clip: the fade the edit
// leaves as it was stays, and the other takes what it leaves (the fade-out
// when both change), so a fade typed too long becomes the longest that fits.
std::pair<std::int64_t, std::int64_t> fitted_fades(const models::Clip& clip, std::int64_t in, std::int64_t out) {
  const std::int64_t length = clip.timeline.duration.value;
  if (in > length - out) {
    if (in != clip.fade_in && out == clip.fade_out) {
      in = std::max<std::int64_t>(length - out, 0);
    } else {
      in = std::min(in, length);
      out = std::max<std::int64_t>(length - in, 0);
    }
  }
  return {in, out};
}

}  // namespace

void handle_set_denoise(engine::Engine& engine, const cmd::SetDenoise& c, bool linkage,
                        WorkerContext& ctx) {
  linked_edit(
      engine, c.clip, linkage, ctx, {"set-denoise", "set denoise", "change the clip's noise reduction"},
      [&](ClipId id) -> engine::Action {
        return engine::act::SetDenoise{id, c.denoise};
      },
      [&](ClipId id, std::size_t n) {
        wlog()->info("set denoise clip_id={} denoise={} clips={}", id.value, c.denoise, n);
      });
}

void handle_set_clip_audio(engine::Engine& engine, const cmd::SetClipAudio& c, WorkerContext& ctx) {
  const auto id = parse_id(c.clip);
  if (!id) {
    wlog()->error("set-clip-audio ignored: unparsable clip id clip={}", c.clip);
    return;
  }
  const ClipId named{*id};
  // Targets follow the sound, not the linkage flag: a video clip whose sound
  // comes from a linked audio-track clip hands the edit to that clip.
  const models::Timeline& tl = engine.project().timeline;
  std::vector<ClipId> targets;
  if (tl.clip_audio_active(named)) {
    targets.push_back(named);
  } else {
    for (ClipId member : link_group(engine, named)) {
      if (tl.clip_audio_active(member)) targets.push_back(member);
    }
  }
  if (targets.empty()) {
    wlog()->warn("set-clip-audio ignored: no audible clip to adjust clip_id={}", named.value);
    return;
  }
  const models::Rational rate = tl.frame_rate;
  const RationalTime fade_in = fade_ticks(c.fade_in_s, rate);
  const RationalTime fade_out = fade_ticks(c.fade_out_s, rate);
  engine.begin_history_group();
  for (ClipId target : targets) {
    std::pair fades{fade_in.value, fade_out.value};
    if (const models::Clip* clip = engine.project().clip(target)) {
      fades = fitted_fades(*clip, fade_in.value, fade_out.value);
    }
    if (auto r = apply_action(engine, engine::act::SetClipAudio{target, c.volume, RationalTime{fades.first, rate},
                                                                RationalTime{fades.second, rate}});
        !r) {
      wlog()->error("set clip audio failed: {} clip_id={}", r.error(), target.value);
      engine.rollback_history_group();
      refuse_edit(engine, ctx.sink, "change the clip's volume and fades", r.error());
      return;
    }
  }
  engine.end_history_group();
  wlog()->info("set clip audio clip_id={} volume={} fade_in_s={} fade_out_s={} clips={}",
               named.value, optional_gain_text(c.volume), c.fade_in_s, c.fade_out_s,
               targets.size());
  publish_projection(engine, ctx.sink);
}

std::vector<ClipId> voice_clips_under(const models::Project& project, ClipId music) {
  const models::Timeline& tl = project.timeline;
  const models::Clip* m = project.clip(music);
  const auto own_track = tl.track_of_clip(music);
  std::vector<ClipId> voice;
  if (m == nullptr) return voice;
  const models::TimeRange& range = m->timeline;
  const auto same_rate = [&](const models::TimeRange& r) {
    return r.start.rate == range.start.rate && r.duration.rate == range.duration.rate &&
           range.duration.rate == range.start.rate;
  };
  for (models::TrackId tid : tl.order) {
    const models::Track* t = tl.track(tid);
    if (t == nullptr || t->kind != models::TrackKind::Audio || !t->duck_source || tid == own_track)
      continue;
    for (const models::Clip* clip : t->clips_sorted()) {
      if (same_rate(clip->timeline) && clip->timeline.overlaps(range)) voice.push_back(clip->id);
    }
  }
  return voice;
}

// What the engine says of a duck that would change nothing.
constexpr std::string_view kAlreadyDucked = "the music is already ducked under this voice";

void handle_duck_under_voice(engine::Engine& engine, const cmd::DuckUnderVoice& c,
                             WorkerContext& ctx) {
  const auto id = parse_id(c.music);
  if (!id) {
    wlog()->error("duck-under-voice ignored: unparsable clip id clip={}", c.music);
    return;
  }
  const ClipId music{*id};
  if (engine.project().clip(music) == nullptr) {
    wlog()->warn("duck-under-voice ignored: unknown clip music_id={}", music.value);
    return;
  }
  std::vector<ClipId> voice = voice_clips_under(engine.project(), music);
  if (voice.empty()) {
    wlog()->warn("duck-under-voice: no voice-lane clips overlap the selected music music_id={}",
                 music.value);
    refuse_edit(engine, ctx.sink, "duck the music under the voice", "no clip on a voice track plays at the same time");
    return;
  }
  auto out = engine.apply(engine::act::Duck{
      std::move(voice), {music}, kDuckThreshold, kDuckAmount, kDuckAttackS, kDuckReleaseS});
  if (!out && out.error().message().ends_with(kAlreadyDucked)) {
    // A press that would change nothing leaves the project and its history
    // as they are.
    wlog()->info("duck-under-voice: {} music_id={}", kAlreadyDucked, music.value);
    publish_projection(engine, ctx.sink);
    return;
  }
  if (!out) {
    wlog()->error("duck under voice failed: {} music_id={}", out.error().message(), music.value);
    refuse_edit(engine, ctx.sink, "duck the music under the voice", out.error().message());
    return;
  }
  const engine::Change* change = out->change();
  if (change == nullptr || change->kind != engine::Change::Kind::Updated) {
    wlog()->error("unexpected duck-under-voice outcome: {} music_id={}", engine::debug_text(*out),
                  music.value);
    return;
  }
  wlog()->info("ducked music under voice music_id={}", music.value);
  publish_projection(engine, ctx.sink);
}

namespace {

enum class BeatsEdit : std::uint8_t { Detect, Clear };

// Detect or clear: one engine action, whose own undo step is the command's.
void beats_edit(engine::Engine& engine, std::string_view clip, BeatsEdit edit, WorkerContext& ctx) {
  const bool detect = edit == BeatsEdit::Detect;
  const std::string_view word = detect ? "detect-beats" : "clear-beats";
  const auto id = parse_id(clip);
  if (!id) {
    wlog()->error("{} ignored: unparsable clip id clip={}", word, clip);
    return;
  }
  const ClipId target{*id};
  engine::Action action = engine::act::ClearBeats{target};
  if (detect) action = engine::act::DetectBeats{target};
  auto out = engine.apply(std::move(action));
  if (!out) {
    wlog()->error("{} failed: {} clip_id={}", detect ? "detect beats" : "clear beats",
                  out.error().message(), target.value);
    refuse_edit(engine, ctx.sink, detect ? "detect the beats" : "clear the beats", out.error().message());
    return;
  }
  const engine::Change* change = out->change();
  if (change == nullptr || change->kind != engine::Change::Kind::Updated) {
    wlog()->error("unexpected {} outcome: {} clip_id={}", word, engine::debug_text(*out),
                  target.value);
    return;
  }
  wlog()->info("{} clip_id={}", detect ? "detected beats" : "cleared beats", target.value);
  publish_projection(engine, ctx.sink);
}

}  // namespace

void handle_detect_beats(engine::Engine& engine, const cmd::DetectBeats& c, WorkerContext& ctx) {
  beats_edit(engine, c.clip, BeatsEdit::Detect, ctx);
}

void handle_clear_beats(engine::Engine& engine, const cmd::ClearBeats& c, WorkerContext& ctx) {
  beats_edit(engine, c.clip, BeatsEdit::Clear, ctx);
}

}  // namespace tarvane::workers
