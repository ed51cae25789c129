// The audio mixer's commands: each publication's audible clips, play, stop and scrub.

#include "media_workers/mixer_command.hpp"

#include "tarvane/models/multicam.hpp"

namespace tarvane::workers::audio {

// Specs follow the order of clip_ids, but clips that can't be heard are left out, so positions in
// the two lists needn't match. An id given twice yields two specs and sounds twice.
std::vector<AudioClipSpec> audio_clip_specs(const models::Project& project,
                                            const std::vector<models::ClipId>& clip_ids) {
  std::vector<AudioClipSpec> out;
  const models::Timeline& timeline = project.timeline;
  for (models::ClipId id : clip_ids) {
    const auto track_id = timeline.contains_clip(id);
    if (!track_id) continue;
    const models::Track* track = timeline.track(*track_id);
    if (track == nullptr || track->muted) continue;
    const models::Clip* clip = track->clip(id);
    if (clip == nullptr) continue;
    // A multicam piece plays its clip's chosen angle, not what it shows.
    const auto heard = models::heard_source(project, *clip);
    if (!heard) continue;
    const auto* media_ref = &*heard;
    const models::MediaSource* media = project.media(media_ref->media);
    if (media == nullptr || !media->has_audio) continue;

    AudioClipSpec spec;
    spec.path = media->path;
    spec.volume = clip->volume;
    // Set only for a real ramp, because the mere presence of a curve forces stretching below.
    if (!clip->has_no_ramp()) spec.speed_curve = clip->speed_curve;
    spec.speed_curve_span = clip->speed_curve_span;
    spec.timeline_start = clip->timeline.start.value;
    spec.timeline_end = clip->timeline.end_value();
    spec.source_start = media_ref->source.start.value;
    spec.source_rate = TickRate{media_ref->source.start.rate.num, media_ref->source.start.rate.den};
    spec.source_duration = media_ref->source.duration.value;
    spec.fade_in = clip->fade_in;
    spec.fade_out = clip->fade_out;
    spec.pitch_factor = clip->average_speed();
    const models::Rational speed = clip->effective_speed();
    // Comparing the two terms treats 2/2 as normal speed just like 1/1, without dividing.
    spec.needs_stretch = clip->reversed || speed.num != speed.den || spec.speed_curve.has_value();
    spec.reversed = clip->reversed;
    spec.denoise = clip->denoise;
    const models::CutFrom* whole = clip->sound_cut_from();
    // A plain clip streams from its own source start and needs none of this. Processed parts take
    // the whole's source range and curve so that their render keys can match; their timeline range
    // and fades stay their own.
    if (whole != nullptr && (spec.needs_stretch || spec.denoise)) {
      // A copy carrying the whole's curve, so that has_no_ramp and average_speed answer for the
      // whole and not for the part.
      models::Clip was = *clip;
      was.speed_curve = whole->speed_curve;
      was.speed_curve_span = whole->speed_curve_span;
      // A part starting at tick 250 with offset 150 and length 300 gives a whole from 100 to 400.
      spec.whole_start = clip->timeline.start.value - whole->offset;
      spec.whole_end = spec.whole_start + whole->length;
      spec.source_start = whole->source.start.value;
      spec.source_rate = TickRate{whole->source.start.rate.num, whole->source.start.rate.den};
      spec.source_duration = whole->source.duration.value;
      // The part's curve must go first, as the whole may have no ramp to overwrite it.
      spec.speed_curve.reset();
      if (!was.has_no_ramp()) spec.speed_curve = was.speed_curve;
      spec.speed_curve_span = was.speed_curve_span;
      spec.pitch_factor = was.average_speed();
    }
    out.push_back(std::move(spec));
  }
  return out;
}

// The rate travels with the specs because their timeline ticks and fades can't be converted to
// frames without it.
command::Timeline timeline_command(const models::Project& project,
                                   const std::vector<models::ClipId>& clip_ids) {
  const models::Rational rate = project.timeline.frame_rate;
  return command::Timeline{audio_clip_specs(project, clip_ids), TickRate{rate.num, rate.den}};
}

}  // namespace tarvane::workers::audio
