/*
 * Carries out edits on the engine's project and answers questions about its clips. An edit is
 * validated into an engine action, applied, then logged together with what it did to the
 * transitions; a refusal at either stage comes back as text. The picture, shot and word calls look
 * a clip up by id and explain in words why a clip cannot serve. Freshly computed shots and
 * transcripts are handed to the engine under the media's id, not the clip's. The group calls
 * bracket several edits in the engine's history: begin first, then commit or roll back.
 */
#include "tarvane/ai/agent/sandbox_editor.hpp"

#include <fmt/format.h>

#include <cmath>

#include "tarvane/ai/validate/rejection_text.hpp"
#include "tarvane/ai/validate/validate_edit.hpp"
#include "tarvane/analysis/shot_pictures.hpp"
#include "tarvane/models/multicam.hpp"

namespace tarvane::ai::agent {

validate::ProjectView SandboxEditor::project_view() {
  return validate::project_view(engine_.project());
}

std::expected<EditEffect, std::string> SandboxEditor::apply_edit(const wire::WireEdit& edit) {
  auto action = validate::validate_edit(edit, engine_.project(), settings_);
  if (!action) return std::unexpected(std::move(action.error()));
  // Noted before the engine runs, so that a refused action can put the forecast back here. The
  // default position is never rewound to, since the rewind is skipped without a forecast.
  const auto drawn_from = forecast_ != nullptr ? forecast_->position() : models::IdForecast::Position{};
  // An edit that parts two clips (a retime or a trim with the clips after it
  // staying, a move) takes the transition between them, and a split hands the
  // one after a clip to its part after the cut: the model and the user would
  // otherwise learn of it only by looking.
  const models::TransitionsSnapshot joined = engine_.project().transitions_snapshot();
  auto outcome = engine_.apply(std::move(*action));
  if (!outcome) {
    if (forecast_ != nullptr) forecast_->rewind(drawn_from, engine_.project());
    // Engine messages are reworded through in_assistant_ids, while the validation error above is
    // returned as it came.
    return std::unexpected(validate::in_assistant_ids(outcome.error().message()));
  }
  const engine::Change* change = outcome->change();
  if (change == nullptr)
    return std::unexpected("unexpected engine outcome: " + engine::debug_text(*outcome));
  // Must run after the apply: it compares the snapshot taken before with the project as it now
  // stands.
  std::vector<models::TransitionFate> transitions =
      models::transition_fates(joined, engine_.project());
  // The log takes a copy of the fates, because the return below moves the vector into the effect.
  log_.push_back(
      AppliedEdit{CreatedItem::from_change(change->kind, change->id), edit, transitions});
  return EditEffect{change->kind, change->id, std::move(transitions)};
}

// A dry run of the first half of apply_edit: the action is thrown away and the project stays as it
// was, so the engine may still refuse an edit that passes here.
std::expected<void, std::string> SandboxEditor::check_edit(const wire::WireEdit& edit) {
  auto action = validate::validate_edit(edit, engine_.project(), settings_);
  if (!action) return std::unexpected(std::move(action.error()));
  return {};
}

std::expected<std::string, std::string> SandboxEditor::picture_at(std::uint64_t clip_id, double seconds) {
  const models::Project& p = engine_.project();
  const models::Clip* clip = p.clip(models::ClipId{clip_id});
  if (clip == nullptr) return std::unexpected(fmt::format("no clip {} on the timeline", clip_id));
  const auto* source = clip->content.media();
  const models::MediaSource* media = source != nullptr ? p.media(source->media) : nullptr;
  // Clips without a file, still images and files of zero width all end here.
  if (media == nullptr || media->is_image || media->width == 0)
    return std::unexpected(fmt::format("clip {} is not a video clip of a file", clip_id));
  const models::Rational rate = p.timeline.frame_rate;
  // Tested before the conversion below, as NaN or infinity has no whole tick.
  if (!std::isfinite(seconds) || !rate.is_valid())
    return std::unexpected(std::string("time must be a finite number of seconds"));
  const std::int64_t tick = models::seconds_to_ticks(seconds, rate);
  // The result is checked twice: the call can fail, or succeed with no source time. Both are
  // reported as a time outside the clip.
  auto frame = clip->source_time_at(models::RationalTime{tick, rate});
  if (!frame || !*frame)
    return std::unexpected(fmt::format("{}s is not inside clip {} ({}s to {}s)", seconds, clip_id,
                                       models::ticks_to_seconds(clip->timeline.start.value, rate),
                                       models::ticks_to_seconds(clip->timeline.end_value(), rate)));
  // This frame number counts at the source's rate, so that rate goes along with it, not the
  // timeline's.
  const std::int64_t frames[] = {(*frame)->value};
  const models::Rational source_rate = source->source.start.rate;
  std::string jpeg;
  auto done = analysis::jpeg_pictures(media->path, frames, analysis::FrameRate{source_rate.num, source_rate.den},
                                      [&](std::size_t, analysis::JpegPicture picture) { jpeg = std::move(picture.bytes); });
  if (!done) return std::unexpected("its picture could not be read: " + done.error().message());
  // A read can succeed without delivering a picture; an empty string would otherwise pass for a
  // JPEG.
  if (jpeg.empty()) return std::unexpected(std::string("its file has no picture there"));
  return jpeg;
}

std::expected<void, std::string> SandboxEditor::find_shots(std::uint64_t clip_id, const std::atomic<bool>& cancel) {
  const models::Clip* clip = engine_.project().clip(models::ClipId{clip_id});
  const auto* source = clip != nullptr ? clip->content.media() : nullptr;
  if (source == nullptr) return std::unexpected(fmt::format("clip {} is not a video clip of a file", clip_id));
  // Without a shot finder the base class gives the answer.
  if (!shots_) return AgentEditor::find_shots(clip_id, cancel);
  auto analysis = shots_(source->media, cancel);
  if (!analysis) return std::unexpected(std::move(analysis.error()));
  (void)engine_.set_media_analysis(source->media, std::move(*analysis));
  return {};
}

namespace {

// The file with sound the clip `clip_id` names is heard from (a multicam
// clip's sound angle), or why it has no words.
std::expected<const models::MediaSource*, std::string> spoken_media(const models::Project& p, std::uint64_t clip_id) {
  const models::Clip* clip = p.clip(models::ClipId{clip_id});
  if (clip == nullptr) return std::unexpected(fmt::format("no clip {} on the timeline", clip_id));
  const auto source = models::heard_source(p, *clip);
  // A multicam clip without a heard source gets its own message; other clips without one fall
  // through to the next check.
  if (!source && clip->multicam)
    return std::unexpected(
        fmt::format("clip {}'s sound angle has no sound there: it says nothing", clip_id));
  const models::MediaSource* media = source ? p.media(source->media) : nullptr;
  if (media == nullptr) return std::unexpected(fmt::format("clip {} is no clip of a file: it says nothing", clip_id));
  if (!media->has_audio) return std::unexpected(fmt::format("clip {}'s file has no sound: it says nothing", clip_id));
  return media;
}

}  // namespace

std::expected<std::vector<models::TimelineWord>, std::string> SandboxEditor::clip_words(std::uint64_t clip_id) {
  const models::Project& p = engine_.project();
  auto media = spoken_media(p, clip_id);
  if (!media) return std::unexpected(std::move(media.error()));
  if ((*media)->analysis.transcript() == nullptr)
    return std::unexpected(fmt::format("clip {}'s file has not been transcribed", clip_id));
  return models::timeline_words(p, {models::ClipId{clip_id}});
}

std::expected<void, std::string> SandboxEditor::transcribe(std::uint64_t clip_id, const std::atomic<bool>& cancel,
                                                           const std::function<void()>& started) {
  auto media = spoken_media(engine_.project(), clip_id);
  if (!media) return std::unexpected(std::move(media.error()));
  // Copied out so that the steps below need only the id, not a pointer into the project.
  const models::MediaId id = (*media)->id;
  // Without a transcriber the base class is called just for its error text, so it has to fail
  // here: error() may not be read from a success.
  auto analysis = transcripts_ ? transcripts_(id, cancel, started)
                               : std::unexpected(AgentEditor::transcribe(clip_id, cancel, started).error());
  if (!analysis) return std::unexpected(fmt::format("clip {} has no transcript yet: {}", clip_id, analysis.error()));
  (void)engine_.set_media_analysis(id, std::move(*analysis));
  return {};
}

void SandboxEditor::begin_group() { engine_.begin_history_group(); }
void SandboxEditor::commit_group() { engine_.end_history_group(); }
void SandboxEditor::rollback_group() { engine_.rollback_history_group(); }

}  // namespace tarvane::ai::agent
