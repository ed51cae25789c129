#pragma once
// What the audio mixer is told: the audible clips of each publication of the
// project, and play, stop and scrub from the playback clock.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <variant>
#include <vector>

#include "tarvane/models/param.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::workers::audio {

inline constexpr char kLogTarget[] = "tarvane_ui::audio";

// A tick rate; valid when both parts are above 0.
struct TickRate {
  std::int32_t num = 0;
  std::int32_t den = 0;
  friend bool operator==(const TickRate&, const TickRate&) = default;
};

// One audible clip as the preview worker describes it.
struct AudioClipSpec {
  std::filesystem::path path;
  models::Param volume =
      models::Param::constant(1.0f);         // keyframe times in timeline ticks, clip-local
  std::optional<models::Param> speed_curve;  // absent: the constant 1.0
  std::int64_t speed_curve_span = models::kThousandths;  // the curve's key tick at the clip's end
  std::int64_t timeline_start = 0;           // timeline frames
  std::int64_t timeline_end = 0;
  std::int64_t source_start = 0;  // ticks of source_rate
  TickRate source_rate;
  std::int64_t source_duration = 0;  // ticks of source_rate
  std::int64_t fade_in = 0;          // timeline frames
  std::int64_t fade_out = 0;
  float pitch_factor = 1.0f;
  bool needs_stretch = false;
  bool reversed = false;
  bool denoise = false;
  // A part of a split clip still as its cut left it: the clip it was cut
  // from ran from timeline frame whole_start to whole_end, and the source
  // fields, speed_curve and pitch_factor are that whole's, whose rendering
  // the part plays from its own start on. Both 0: the clip alone.
  std::int64_t whole_start = 0;
  std::int64_t whole_end = 0;
};

namespace command {
struct Timeline {
  std::vector<AudioClipSpec> clips;
  TickRate rate;
};
struct Play {
  std::int64_t frame = 0;
  std::uint64_t session = 0;
};
struct Stop {};
struct Scrub {
  std::int64_t frame = 0;
  std::uint64_t session = 0;
};
}  // namespace command

using MixerCommand = std::variant<command::Timeline, command::Play, command::Stop, command::Scrub>;

// The clips of `clip_ids` as the mixer plays them. Clips on muted tracks are
// left out whatever the list says (a muted track is never heard), as are
// clips that no track holds, generated clips and media without sound.
[[nodiscard]] std::vector<AudioClipSpec> audio_clip_specs(
    const models::Project& project, const std::vector<models::ClipId>& clip_ids);

// The whole timeline message for a project and its audible clips.
[[nodiscard]] command::Timeline timeline_command(const models::Project& project,
                                                 const std::vector<models::ClipId>& clip_ids);

}  // namespace tarvane::workers::audio
