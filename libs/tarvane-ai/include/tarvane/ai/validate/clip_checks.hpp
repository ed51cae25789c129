#pragma once
// Checks of the edits that change a clip's look, timing, sound and animation. Each
// returns the value the engine action needs or the sentence that refuses the edit.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tarvane/ai/validate/rejection_text.hpp"
#include "tarvane/models/clip.hpp"
#include "tarvane/models/clip_transform.hpp"
#include "tarvane/models/effect_catalog.hpp"
#include "tarvane/models/project.hpp"
#include "tarvane/models/rational.hpp"
#include "tarvane/models/rational_time.hpp"
#include "tarvane/models/track.hpp"

namespace tarvane::ai::validate {

// 0.05 <= speed <= 100, finite, quantised to hundredths and reduced: 1.5 -> 3/2,
// 0.333 -> 33/100, 0.05 -> 1/20. "speed must be between 0.05 and 100 (got {})".
[[nodiscard]] Checked<models::Rational> check_speed(double speed);

// The track that holds the clip (it always has one when the clip was found).
[[nodiscard]] const models::Track* track_of(const models::Project& project,
                                            const models::Clip& clip);

// A clip's duration in ticks of the timeline rate.
[[nodiscard]] std::int64_t duration_ticks(const models::Clip& clip);

// "at" as an absolute timeline tick with clip start <= t < clip end; else "keyframe
// position {:.3}s is outside clip {} ({:.3}s to {:.3}s)".
[[nodiscard]] Checked<models::RationalTime> keyframe_time(const models::Clip& clip, double at,
                                                          models::Rational rate);

// One crop edge: finite, >= 0 and < 1, else "{edge} must be a fraction between 0 and 1
// (got {})"; absent takes `current`.
[[nodiscard]] Checked<float> crop_fraction(std::string_view edge, std::optional<double> value,
                                           float current);

// The kept rectangle of the four edges trimmed off; refuses "crop leaves no visible
// frame: ..." when CropRect::validate does.
[[nodiscard]] Checked<models::CropRect> check_crop(float left, float top, float right,
                                                   float bottom);

// A fade length in ticks at the timeline rate; absent keeps `current_ticks`. Refuses a
// negative value and one longer than the clip ("{field} of {}s is longer than clip {}
// ({:.3}s)"); a fade as long as the clip is accepted.
[[nodiscard]] Checked<models::RationalTime> fade_time(std::string_view field,
                                                      std::optional<double> seconds,
                                                      const models::Clip& clip,
                                                      std::int64_t current_ticks,
                                                      models::Rational rate);

// Refuses a clip on an audio lane: "clip {} is on an audio lane; {what}".
[[nodiscard]] Checked<void> check_visual_lane(const models::Track& track, const models::Clip& clip,
                                              std::string_view what);

// Whether another clip of the track starts exactly at the clip's end tick.
[[nodiscard]] bool has_butting_clip(const models::Track& track, const models::Clip& clip);

// The transition at the clip's right cut; "clip {} has no transition at its right cut".
[[nodiscard]] Checked<const models::Transition*> check_right_transition(const models::Track& track,
                                                                        const models::Clip& clip);

// "clip {} has no effect at index {} ({} on the chain)".
[[nodiscard]] Checked<const models::EffectInstance*> check_effect_index(const models::Clip& clip,
                                                                        std::uint32_t index);

// The position of parameter `name` in the definition, or unknown_param_error's text.
[[nodiscard]] Checked<std::size_t> param_index(const models::EffectDef& def, std::string_view name);

// The first clip on an audio track (tracks in timeline order) in the clip's link
// group; none without a link group.
[[nodiscard]] std::optional<models::ClipId> linked_audio_companion(const models::Project& project,
                                                                   const models::Clip& clip);

// Refuses a clip whose content is a generator: "clip {} is a generated clip; {tool}
// only works on media clips (footage with a source file)".
[[nodiscard]] Checked<void> check_media_clip(const models::Clip& clip, std::string_view tool);

// The clip's own sound must play; otherwise the refusal points at its linked audio
// companion, or says there is nothing audible (`nothing_to` is "adjust" or "clean").
[[nodiscard]] Checked<void> check_audible(const models::Project& project, const models::Clip& clip,
                                          std::string_view tool, std::string_view nothing_to);

}  // namespace tarvane::ai::validate
