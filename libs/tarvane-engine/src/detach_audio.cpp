// Detaching a video clip's sound onto an audio clip of its own.

#include "handlers.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/models/multicam.hpp"
#include "undo_steps.hpp"

namespace tarvane::engine::action {

using models::ModelError;

namespace {

EngineError refused(std::string text) { return EngineError::model(ModelError::invalid_parameter(std::move(text))); }

// The audio track nearest the video tracks (the last audio track of the
// order, drawn just below them) that is free over `range` and not locked: a
// locked track takes no new clip.
EngineResult<std::optional<TrackId>> free_audio_track(const models::Timeline& timeline, const TimeRange& range) {
  for (auto it = timeline.order.rbegin(); it != timeline.order.rend(); ++it) {
    const models::Track* t = timeline.track(*it);
    if (t == nullptr || t->kind != models::TrackKind::Audio || t->locked) continue;
    auto busy = lift(t->overlaps(range, std::nullopt));
    if (!busy) return std::unexpected(busy.error());
    if (!*busy) return *it;
  }
  return std::nullopt;
}

}  // namespace

EngineResult<Handled<ClipId>> detach_audio(EditContext& ctx, ClipId clip) {
  models::Timeline& timeline = ctx.project.timeline;
  const auto track = timeline.track_of_clip(clip);
  const models::Clip* video = ctx.project.clip(clip);
  if (!track || video == nullptr) return std::unexpected(EngineError::model(ModelError::unknown_clip(clip)));
  const models::Track* holder = timeline.track(*track);
  if (holder == nullptr || holder->kind != models::TrackKind::Video) {
    return std::unexpected(refused("only a clip on a video track has a sound to detach"));
  }
  // A piece of a multicam clip sounds its audio angle's file, whichever
  // angle it shows: the detached sound is the one it played.
  const auto heard = models::heard_source(ctx.project, *video);
  const models::MediaSource* media = heard ? ctx.project.media(heard->media) : nullptr;
  if (media == nullptr || !media->has_audio) return std::unexpected(refused("the clip's media has no sound"));
  if (video->audio_detached) return std::unexpected(refused("the clip's sound is already detached"));

  // The sound keeps everything that shapes what is heard; the picture's own
  // settings (transform, crop, flips, effects) stay with the picture.
  models::Clip sound;
  sound.id = models::next_clip_id();
  sound.content = *heard;
  sound.timeline = video->timeline;
  sound.link = video->link ? *video->link : models::next_link_group();
  sound.speed = video->speed;
  sound.reversed = video->reversed;
  sound.speed_curve = video->speed_curve;
  sound.speed_curve_span = video->speed_curve_span;
  sound.preserve_pitch = video->preserve_pitch;
  sound.volume = video->volume;
  sound.fade_in = video->fade_in;
  sound.fade_out = video->fade_out;
  sound.denoise = video->denoise;
  sound.beats = video->beats;
  models::Clip before = *video;

  auto target = free_audio_track(timeline, video->timeline);
  if (!target) return std::unexpected(target.error());
  std::vector<StepPtr> steps;
  if (!*target) {
    auto added = add_track(ctx, models::TrackKind::Audio, timeline.new_track_name(models::TrackKind::Audio), 0);
    if (!added) return std::unexpected(added.error());
    *target = added->id;
    steps.push_back(std::move(added->step));
  }
  const ClipId sound_id = sound.id;
  if (auto placed = lift(timeline.place_clip(**target, std::move(sound))); !placed) {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) (void)revert(std::move(*it), ctx);
    return std::unexpected(placed.error());
  }
  steps.push_back(std::make_unique<RemoveClipStep>(sound_id));
  models::Clip* live = timeline.clip_mut(clip);
  live->link = *ctx.project.clip(sound_id)->link;
  live->audio_detached = true;
  steps.push_back(std::make_unique<ClipStateStep>(std::move(before)));
  return Handled<ClipId>{sound_id, std::make_unique<CompoundStep>(std::move(steps))};
}

}  // namespace tarvane::engine::action
