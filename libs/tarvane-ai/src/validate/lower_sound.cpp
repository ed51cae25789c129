// Lowering of the edits of speed, sound, ducking, beats, markers and the canvas.

#include <fmt/format.h>

#include <cmath>

#include "tarvane/ai/validate/clip_checks.hpp"
#include "tarvane/ai/validate/number_text.hpp"
#include "tarvane/ai/validate/shared_checks.hpp"
#include "tarvane/engine/lane_retime.hpp"
#include "tarvane/models/ripple_partners.hpp"
#include "validate/lower.hpp"

namespace tarvane::ai::validate::lower {

namespace act = engine::act;
using models::ClipId;
using models::MarkerId;

namespace {

// With the magnet on, a retime of a clip whose link group reaches the main
// lane ripples the lane, as the window's does (engine::retime_lane_clip):
// the clips after the lane's clip move by its change in length, their
// partners on other tracks with them, so the lane closes up or makes room.
// A partner of theirs on a locked track refuses it, as nothing there moves.
// Without the magnet the clips after it stay.
Checked<models::LaterClips> later_clips(const Project& p, ClipId clip,
                                        const EditSettings& settings) {
  const auto rippling = engine::retime_lane_clip(p, clip, true, settings.magnet);
  if (!rippling) return models::LaterClips::Stay;
  TARVANE_TRY(
      check_partners_unlocked(p, models::ripple_partners(p.timeline, *p.timeline.main_lane(),
                                                         p.clip(*rippling)->timeline.end_value())));
  return models::LaterClips::Follow;
}

}  // namespace

Result edit(const wire::SetClipSpeed& e, const Project& p, const EditSettings& settings) {
  auto clip = TARVANE_TRY(find_editable_clip(p, e.clip));
  TARVANE_TRY(check_media_clip(*clip, "set_clip_speed"));
  models::Rational speed = clip->speed;
  if (e.speed) {
    auto checked = TARVANE_TRY(check_speed(*e.speed));
    speed = checked;
  }
  // The clips linked to it (its detached sound) are retimed with it, so they
  // go on saying what it shows.
  TARVANE_TRY(find_editable_group(p, e.clip));
  const auto later = TARVANE_TRY(later_clips(p, ClipId{e.clip}, settings));
  return act::SetClipSpeed{ClipId{e.clip}, speed, e.reversed.value_or(clip->reversed), later, true};
}

Result edit(const wire::SetSpeedCurve& e, const Project& p, const EditSettings& settings) {
  auto clip = TARVANE_TRY(find_editable_clip(p, e.clip));
  TARVANE_TRY(check_media_clip(*clip, "set_speed_curve"));
  TARVANE_TRY(find_editable_group(p, e.clip));
  const auto later = TARVANE_TRY(later_clips(p, ClipId{e.clip}, settings));
  act::SetSpeedCurve cleared{ClipId{e.clip}, std::nullopt, later};
  cleared.with_links = true;
  if (!e.preset) return cleared;
  auto curve = models::speed_curve_preset(*e.preset);
  if (!curve) {
    return std::unexpected(fmt::format(
        "unknown speed ramp preset '{}'; choose one of: ramp_up, ramp_down, montage, hero, bullet",
        *e.preset));
  }
  act::SetSpeedCurve ramp{ClipId{e.clip}, std::move(curve), later};
  ramp.with_links = true;
  return ramp;
}

Result edit(const wire::SetClipPitch& e, const Project& p) {
  auto clip = TARVANE_TRY(find_editable_clip(p, e.clip));
  TARVANE_TRY(check_media_clip(*clip, "set_clip_pitch"));
  return act::SetClipPitch{ClipId{e.clip}, e.preserve_pitch};
}

Result edit(const wire::SetClipAudio& e, const Project& p) {
  auto clip = TARVANE_TRY(find_clip(p, e.clip));
  const models::Clip& c = *clip;
  TARVANE_TRY(check_media_clip(c, "set_clip_audio"));
  // A sound heard through a linked clip is pointed at first: that clip's track may be free.
  TARVANE_TRY(check_audible(p, c, "set_clip_audio", "adjust"));
  TARVANE_TRY(find_editable_clip(p, e.clip));
  std::optional<float> volume;
  if (e.volume) {
    if (!(std::isfinite(*e.volume) && *e.volume >= 0.0 && *e.volume <= 10.0)) {
      return std::unexpected(
          fmt::format("volume must be between 0 (mute) and 10 (got {})", plain_number(*e.volume)));
    }
    volume = to_f32(*e.volume);
  }
  const models::Rational rate = p.timeline.frame_rate;
  auto fade_in = TARVANE_TRY(fade_time("fade_in", e.fade_in, c, c.fade_in, rate));
  auto fade_out = TARVANE_TRY(fade_time("fade_out", e.fade_out, c, c.fade_out, rate));
  // An absent volume stays absent: the engine then leaves the volume (keyframes
  // included) as it is.
  return act::SetClipAudio{ClipId{e.clip}, volume, fade_in, fade_out};
}

Result edit(const wire::SetDenoise& e, const Project& p) {
  auto clip = TARVANE_TRY(find_clip(p, e.clip));
  TARVANE_TRY(check_media_clip(*clip, "set_denoise"));
  TARVANE_TRY(check_audible(p, *clip, "set_denoise", "clean"));
  TARVANE_TRY(find_editable_clip(p, e.clip));
  return act::SetDenoise{ClipId{e.clip}, e.denoise};
}

Result edit(const wire::Duck& e, const Project& p) {
  if (e.voice.empty()) return std::unexpected(std::string("duck needs at least one voice clip id"));
  if (e.music.empty()) return std::unexpected(std::string("duck needs at least one music clip id"));
  act::Duck out;
  out.voice.reserve(e.voice.size());
  out.music.reserve(e.music.size());
  for (std::uint64_t id : e.voice) {
    TARVANE_TRY(find_clip(p, id));
    out.voice.push_back(ClipId{id});
  }
  // The music takes the dip; the voice is only listened to.
  for (std::uint64_t id : e.music) {
    TARVANE_TRY(find_editable_clip(p, id));
    out.music.push_back(ClipId{id});
  }
  const double amount = e.amount.value_or(0.66);
  if (!(amount >= 0.0 && amount <= 1.0)) {
    return std::unexpected(
        std::string("duck amount must be between 0 (no change) and 1 (silence)"));
  }
  const double attack = e.attack.value_or(0.08);
  const double release = e.release.value_or(0.32);
  const auto seconds_ok = [](double s) { return std::isfinite(s) && s >= 0.0; };
  if (!seconds_ok(attack) || !seconds_ok(release)) {
    return std::unexpected(std::string("duck attack/release must be non-negative seconds"));
  }
  // The detection threshold is not the model's to choose.
  out.threshold = 0.025f;
  out.amount = to_f32(amount);
  out.attack = to_f32(attack);
  out.release = to_f32(release);
  return out;
}

Result edit(const wire::DetectBeats& e, const Project& p) {
  auto clip = TARVANE_TRY(find_editable_clip(p, e.clip));
  TARVANE_TRY(check_media_clip(*clip, "detect_beats"));
  return act::DetectBeats{ClipId{e.clip}};
}

Result edit(const wire::DetachAudio& e, const Project& p) {
  auto clip = TARVANE_TRY(find_editable_clip(p, e.clip));
  TARVANE_TRY(check_media_clip(*clip, "detach_audio"));
  const auto track = p.timeline.track_of_clip(clip->id);
  const models::Track* holder = track ? p.timeline.track(*track) : nullptr;
  if (holder == nullptr || holder->kind != models::TrackKind::Video) {
    return std::unexpected(fmt::format(
        "clip {} is not on a video track; detach_audio takes the sound out of a video clip", e.clip));
  }
  const models::MediaSource* media = p.media(clip->content.media()->media);
  if (media == nullptr || !media->has_audio) {
    return std::unexpected(fmt::format("clip {}'s media has no sound to detach", e.clip));
  }
  if (!p.timeline.clip_audio_active(clip->id)) {
    if (auto companion = linked_audio_companion(p, *clip)) {
      return std::unexpected(fmt::format("clip {}'s sound already plays through linked audio clip {}", e.clip,
                                         companion->value));
    }
    return std::unexpected(fmt::format("clip {}'s sound is already detached", e.clip));
  }
  return act::DetachAudio{ClipId{e.clip}};
}

Result edit(const wire::SyncBySound& e, const Project& p) {
  if (e.clips.size() < 2) return std::unexpected(std::string("sync_by_sound needs at least two clip ids"));
  std::vector<ClipId> ids;
  std::vector<std::uint64_t> groups;
  for (std::uint64_t id : e.clips) {
    auto clip = TARVANE_TRY(find_clip(p, id));
    TARVANE_TRY(check_media_clip(*clip, "sync_by_sound"));
    const models::MediaSource* media = p.media(clip->content.media()->media);
    if (media == nullptr || !media->has_audio) {
      return std::unexpected(fmt::format("clip {}'s media has no sound to synchronise by", id));
    }
    if (clip->speed.num != clip->speed.den || clip->reversed || !clip->has_no_ramp()) {
      return std::unexpected(fmt::format(
          "clip {} does not play at its own speed; sync_by_sound needs clips at 1x, not reversed, without a ramp",
          id));
    }
    if (std::find(ids.begin(), ids.end(), ClipId{id}) != ids.end()) {
      return std::unexpected(fmt::format("clip {} is named twice", id));
    }
    ids.push_back(ClipId{id});
    // A clip linked to one already named moves with it: it is not a second recording.
    const std::uint64_t group = clip->link ? *clip->link : ~std::uint64_t{0} - id;
    if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
  }
  if (groups.size() < 2) {
    return std::unexpected(std::string("sync_by_sound needs clips that are not all linked to each other"));
  }
  // The first clip's group stays; every other clip moves with the clips linked to it.
  const models::Clip* first = p.clip(ids.front());
  for (const ClipId id : ids) {
    const models::Clip* clip = p.clip(id);
    if (id != first->id && !(clip->link && clip->link == first->link))
      TARVANE_TRY(find_editable_group(p, id.value));
  }
  return act::SyncBySound{std::move(ids)};
}

namespace {

// One marker to a frame, as the window's M adds: a second flag would hide
// under the first. `moving` is the marker set_marker moves, which may stay
// where it is.
Checked<void> check_marker_place(const Project& p, models::RationalTime at,
                                 std::optional<MarkerId> moving = std::nullopt) {
  const models::Rational rate = p.timeline.frame_rate;
  for (const models::Marker& m : p.timeline.markers) {
    if (m.tick.value != at.value || m.id == moving) continue;
    return std::unexpected(
        fmt::format("marker {}{} is already at {}s and a frame holds one marker; change it with "
                    "set_marker, or pick another time",
                    m.id.value, m.name.empty() ? "" : fmt::format(" '{}'", m.name),
                    fixed3(models::ticks_to_seconds(at.value, rate))));
  }
  return {};
}

}  // namespace

Result edit(const wire::AddMarker& e, const Project& p) {
  TARVANE_TRY(check_not_negative("at", e.at));
  auto at = TARVANE_TRY(seconds_to_time("at", e.at, p.timeline.frame_rate));
  TARVANE_TRY(check_marker_place(p, at));
  std::optional<models::MarkerColor> color;
  if (e.color) color = to_marker_color(*e.color);
  return act::AddMarker{at, e.name.value_or(std::string()), color};
}

Result edit(const wire::RemoveMarker& e, const Project& p) {
  TARVANE_TRY(find_marker(p, e.marker));
  return act::RemoveMarker{MarkerId{e.marker}};
}

Result edit(const wire::SetMarker& e, const Project& p) {
  auto marker = TARVANE_TRY(find_marker(p, e.marker));
  const models::Marker& m = *marker;
  models::RationalTime at = m.tick;
  if (e.at) {
    TARVANE_TRY(check_not_negative("at", *e.at));
    auto t = TARVANE_TRY(seconds_to_time("at", *e.at, p.timeline.frame_rate));
    TARVANE_TRY(check_marker_place(p, t, m.id));
    at = t;
  }
  return act::SetMarker{MarkerId{e.marker}, at, e.name.value_or(m.name),
                        e.color ? to_marker_color(*e.color) : m.color};
}

Result edit(const wire::SetCanvas& e, const Project& p) {
  models::CanvasSettings canvas = p.timeline.canvas;
  if (e.aspect) canvas.aspect = to_canvas_aspect(*e.aspect);
  if (e.background) canvas.background = *e.background;
  return act::SetCanvas{canvas};
}

}  // namespace tarvane::ai::validate::lower
