#pragma once
// What the language model sees of the project: a read model in its own units
// (seconds and frames, ids as integers, enumerations by lower-case name, colours as
// byte arrays), leaving out whatever is at its default so a plain project costs few
// tokens. It is written as JSON into the system message and answers describe_project.

#include <array>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "tarvane/models/effect_catalog.hpp"
#include "tarvane/models/effect_instance.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::ai::validate {

// One effect of a clip's chain; its position in the clip's list is the index that
// remove_effect and set_effect_param take. `params` holds every parameter of the
// catalogue entry at tick 0 (the stored value, else the default), widened from 32-bit
// floats; it is empty for an effect the catalogue does not know.
struct EffectView {
  std::string effect;
  std::map<std::string, double> params;
};

// What a clip shows; written as "content" plus the members of the alternative.
struct MediaContentView {
  std::uint64_t media = 0;
  std::string file;  // "<missing>" when the media left the pool
  double source_start_seconds = 0;
  double source_duration_seconds = 0;
};
struct TextContentView {
  std::string text;
};
struct SolidContentView {
  std::array<std::uint8_t, 4> rgba{};
};
struct ShapeContentView {
  std::string shape;  // "rectangle" or "ellipse"
  std::array<std::uint8_t, 4> rgba{};
  double width = 0;
  double height = 0;
};
struct OtherContentView {
  std::string kind;  // "sticker", "effect", "filter" or "adjustment"
};
using ClipContentView = std::variant<MediaContentView, TextContentView, SolidContentView,
                                     ShapeContentView, OtherContentView>;

// One shot of a clip's footage as far as the clip shows it: where on the timeline
// (start to end, seconds and frames) and which part of the file (source seconds),
// its measures (0-1, higher is steadier or sharper) and what it shows, when known.
struct ShotView {
  double start_seconds = 0;
  double end_seconds = 0;
  std::int64_t start_frames = 0;
  std::int64_t end_frames = 0;
  double source_start_seconds = 0;
  double source_end_seconds = 0;
  double steadiness = 0;
  double sharpness = 0;
  std::string description;  // not written when empty
};

// The beats detected on a clip's sound, where they fall on the timeline: an
// even grid (the detection lays one), its first beat, its spacing (the mean
// gap between the marks, which lie on whole frames) and how many lie inside
// the clip.
struct BeatsView {
  double first_seconds = 0;
  double every_seconds = 0;
  std::size_t count = 0;
};

// Optional members are present only when they differ from a new clip's defaults.
struct ClipView {
  std::uint64_t id = 0;
  double start_seconds = 0;
  double duration_seconds = 0;
  std::int64_t start_frames = 0;
  std::int64_t duration_frames = 0;
  ClipContentView content;
  std::optional<std::uint64_t> link;
  std::optional<double> speed;
  bool reversed = false;             // written only when true
  bool speed_ramp = false;           // written only when true
  bool pitch_follows_speed = false;  // written only when true
  std::optional<double> volume;      // a constant other than 1; keyframed volume is not shown
  std::optional<double> fade_in;
  std::optional<double> fade_out;
  std::optional<std::array<double, 4>> crop;  // left, top, right, bottom trimmed off
  bool flip_h = false;                        // written only when true
  bool flip_v = false;                        // written only when true
  std::vector<EffectView> effects;            // written only when not empty
  std::optional<std::string> transition;      // the transition at the clip's right cut
  std::optional<BeatsView> beats;             // written only when it has beats
  // The shots it shows, in timeline order; none when its footage has not been
  // scanned (shots_found false) or it is no video clip. The project description
  // carries them within a budget (project_json), get_shots in full.
  bool shots_found = false;
  std::vector<ShotView> shots;
  // Its file has a transcript: get_transcript gives its words without asking
  // the speech server. Written as "transcribed": true only when true.
  bool transcribed = false;
};

struct TrackView {
  std::uint64_t id = 0;
  std::string kind;
  std::string name;
  bool enabled = true;
  bool muted = false;
  bool locked = false;
  std::vector<ClipView> clips;  // by start
};

struct MarkerView {
  std::uint64_t id = 0;
  double at_seconds = 0;
  std::int64_t at_frames = 0;
  std::string name;  // not written when empty
  std::string color;
};

struct MediaView {
  std::uint64_t id = 0;
  std::string file;  // last path component (lossy UTF-8), never the folder
  double duration_seconds = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double fps = 0;
  bool has_audio = false;
};

struct CanvasView {
  std::string aspect;
  std::array<std::uint8_t, 3> background{};
};

struct ProjectView {
  std::string name;
  double frame_rate_fps = 0;
  double duration_seconds = 0;
  std::vector<TrackView> tracks;     // timeline order
  std::vector<MarkerView> markers;   // timeline order
  std::optional<CanvasView> canvas;  // absent at aspect auto with a black background
  std::vector<MediaView> media;      // by id
};

// The user's selection and playhead, built by the agent loop.
struct SelectionView {
  std::vector<std::uint64_t> selected_clips;
  double playhead_seconds = 0;
  std::optional<double> in_point_seconds;
  std::optional<double> out_point_seconds;
};

// Never fails.
[[nodiscard]] ProjectView project_view(const models::Project& project);

// A clip's effect list, one entry per instance in chain order.
[[nodiscard]] std::vector<EffectView> effect_views(std::span<const models::EffectInstance> effects);
// Every parameter of the definition sampled on the instance at tick 0, by name.
[[nodiscard]] std::map<std::string, double> effect_params(
    std::span<const models::EffectParamDef> params, const models::EffectInstance& instance);

// JSON values; nlohmann's object keeps its members in ascending byte order of their
// names, and a non-finite number is written as null.
// Shots the project description carries at most, over all clips, and per clip;
// a clip with more says how many were left out ("more_shots"), for get_shots.
inline constexpr std::size_t kDescribedShots = 120;
inline constexpr std::size_t kDescribedShotsPerClip = 24;
[[nodiscard]] nlohmann::json project_json(const ProjectView& view);
// One shot as the model reads it.
[[nodiscard]] nlohmann::json shot_json(const ShotView& shot);
[[nodiscard]] nlohmann::json track_json(const TrackView& track);
[[nodiscard]] nlohmann::json clip_json(const ClipView& clip);
[[nodiscard]] nlohmann::json effect_json(const EffectView& effect);
[[nodiscard]] nlohmann::json marker_json(const MarkerView& marker);
[[nodiscard]] nlohmann::json media_json(const MediaView& media);
[[nodiscard]] nlohmann::json canvas_json(const CanvasView& canvas);
[[nodiscard]] nlohmann::json selection_json(const SelectionView& selection);

}  // namespace tarvane::ai::validate
