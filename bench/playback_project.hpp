// The project the window playback and seek jobs play: heavy footage as a
// person cuts it, on a 24 fps timeline.
//
//   V1  [A 1080p30, 5 s]x[B 4K30 at 2x, 6 s]x[C 1080p30, 6 s]
//                      crossfade 1 s        dip to black 1 s
//   V2                                      [C's file at 35 %]
//   T1                                      [a title        ]
//   A1  [A's sound      ][B's sound at 2x  ][C's sound      ]
//
// Each sound clip is linked to its picture. The parts a report names are the
// tick ranges of `PlaybackProject::parts`.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tarvane/engine/engine.hpp"
#include "tarvane/models/persist.hpp"

namespace tarvane::bench {

// A stretch of the timeline, [first, end) in ticks.
struct TimelinePart {
  std::string name;
  std::int64_t first = 0;
  std::int64_t end = 0;
};

struct PlaybackProject {
  models::Rational rate{24, 1};
  std::int64_t duration = 0;
  // The 4K clip's stretch, wholly its own (outside both transitions), and
  // its picture.
  TimelinePart uhd;
  models::ClipId uhd_clip;
  // The first clip's picture (the 1080p clip at the start).
  models::ClipId hd_clip;
  // The project as written.
  models::Project project;
  std::vector<TimelinePart> parts;
};

namespace detail {

template <class T>
bool made(const engine::EngineResult<T>& result, const char* what) {
  if (result) return true;
  std::fprintf(stderr, "%s: %s\n", what, result.error().message().c_str());
  return false;
}

// An engine to build a project to be written to `file`, its cache beside
// it; none, with the reason on standard error, when it cannot be made.
inline std::unique_ptr<engine::Engine> builder_engine(const std::filesystem::path& file) {
  engine::EngineConfig config;
  config.cache_dir = file.parent_path() / "project-builder-cache";
  auto made = engine::Engine::new_(config);
  if (!made) {
    std::fprintf(stderr, "engine: %s\n", made.error().message.c_str());
    return nullptr;
  }
  return std::move(*made);
}

inline std::uint64_t created_id(const engine::EngineResult<engine::Outcome>& result) {
  return result->change()->id;
}

}  // namespace detail

// Writes the project to `file`, cut from `hd` (1080p30 with sound, at least
// 11 s) and `uhd` (4K at 30 or 60 fps with sound, at least 12 s); false, with the reason on
// standard error, when it cannot.
inline bool write_playback_project(const std::filesystem::path& file, const std::filesystem::path& hd,
                                   const std::filesystem::path& uhd, PlaybackProject& out) {
  using namespace engine::act;
  auto made_engine = detail::builder_engine(file);
  if (!made_engine) return false;
  engine::Engine& e = *made_engine;
  const models::Rational rate = out.rate;
  e.replace_project(models::Project::new_("heavy playback", rate));
  auto hd_in = e.apply(engine::act::Project{Import{hd.string()}});
  auto uhd_in = e.apply(engine::act::Project{Import{uhd.string()}});
  if (!detail::made(hd_in, "import") || !detail::made(uhd_in, "import")) return false;
  const models::MediaId hd_id = hd_in->get_if<engine::Outcome::Imported>()->media;
  const models::MediaId uhd_id = uhd_in->get_if<engine::Outcome::Imported>()->media;
  const models::Rational source_rate{30, 1};

  auto v1 = e.apply(AddTrack{models::TrackKind::Video, "V1", {}});
  auto v2 = e.apply(AddTrack{models::TrackKind::Video, "V2", {}});
  auto v3 = e.apply(AddTrack{models::TrackKind::Text, "T1", {}});
  auto a1 = e.apply(AddTrack{models::TrackKind::Audio, "A1", {}});
  if (!detail::made(v1, "track") || !detail::made(v2, "track") || !detail::made(v3, "track") ||
      !detail::made(a1, "track"))
    return false;
  const models::TrackId picture{detail::created_id(v1)};
  const models::TrackId sound{detail::created_id(a1)};

  // One picture and its sound, linked; `seconds` of source from `from`.
  struct Placed {
    models::ClipId picture;
    models::ClipId sound;
  };
  std::vector<Placed> placed;
  const auto place = [&](models::MediaId media, std::int64_t from_s, std::int64_t seconds, std::int64_t at,
                         models::Rational speed) {
    // In the file's own rate (a 4K clip may run at 60).
    const models::Rational file_rate = e.project().media(media)->frame_rate;
    const auto ticks = [&](std::int64_t s) { return s * file_rate.num / file_rate.den; };
    const models::TimeRange source{{ticks(from_s), file_rate}, {ticks(seconds), file_rate}};
    auto v = e.apply(AddClip{picture, media, source, {at, e.project().timeline.frame_rate}});
    if (!detail::made(v, "clip")) return false;
    // The first picture gives the timeline its file's rate: back to the project's.
    if (placed.empty() && !detail::made(e.apply(SetCanvas{e.project().timeline.canvas, rate}), "rate")) return false;
    auto a = e.apply(AddClip{sound, media, source, {at, rate}});
    if (!detail::made(a, "clip")) return false;
    const Placed clips{models::ClipId{detail::created_id(v)}, models::ClipId{detail::created_id(a)}};
    if (speed != models::Rational{1, 1} && (!detail::made(e.apply(SetClipSpeed{clips.picture, speed}), "speed") ||
                                            !detail::made(e.apply(SetClipSpeed{clips.sound, speed}), "speed")))
      return false;
    if (!detail::made(e.apply(LinkClips{{clips.picture, clips.sound}}), "link")) return false;
    placed.push_back(clips);
    return true;
  };
  // A: 5 s (120 ticks); B: 12 s of source at 2x, 6 s (144 ticks, a tick
  // less for a file whose rate is not whole, as one of variable rate); C: 6 s
  // from B's end.
  if (!place(hd_id, 0, 5, 0, {1, 1}) || !place(uhd_id, 0, 12, 120, {2, 1})) return false;
  const models::TimeRange b = e.project().timeline.clip(placed[1].picture)->timeline;
  const std::int64_t c_start = b.start.value + b.duration.value;
  if (!place(hd_id, 5, 6, c_start, {1, 1})) return false;
  if (!detail::made(e.apply(AddTransition{placed[0].picture, "crossfade"}), "crossfade") ||
      !detail::made(e.apply(AddTransition{placed[1].picture, "dip_to_black"}), "dip to black"))
    return false;

  const models::TimeRange over_c{{c_start, rate}, {144, rate}};
  auto inset = e.apply(AddClip{models::TrackId{detail::created_id(v2)}, hd_id,
                               {{5 * 30, source_rate}, {6 * 30, source_rate}}, over_c.start});
  if (!detail::made(inset, "inset")) return false;
  models::ClipTransform small;
  small.scale = 0.35F;
  small.position = {0.3F, 0.3F};
  if (!detail::made(e.apply(SetClipTransform{models::ClipId{detail::created_id(inset)}, small, std::nullopt}),
                    "inset transform"))
    return false;
  models::Generator::Text title;
  title.content = "Heavy footage";
  if (!detail::made(e.apply(AddGenerated{models::TrackId{detail::created_id(v3)}, models::Generator{title}, over_c}),
                    "title"))
    return false;

  if (auto written = models::persist::write_project(e.project(), file); !written) {
    std::fprintf(stderr, "project: %s\n", written.error().message.c_str());
    return false;
  }
  out.project = e.project();
  out.duration = out.project.timeline.duration().value;
  out.uhd_clip = placed[1].picture;
  out.hd_clip = placed[0].picture;
  out.uhd = {"4K at 2x", 132, c_start - 12};
  out.parts = {{"1080p", 0, 108}, {"crossfade into 4K", 108, 132}, out.uhd, {"dip to black", c_start - 12, c_start + 12},
               {"1080p, inset, title", c_start + 12, out.duration}};
  return true;
}

// Writes a project of clips in turn to `file`: the whole of each of `media`
// (video with sound) at normal speed, one after the other from the start of
// a `rate` timeline, each sound linked to its picture. Each clip's stretch
// is a part, named by its file; the first is `out.uhd`. False, with the
// reason on standard error, when it cannot.
inline bool write_clips_in_turn(const std::filesystem::path& file, const std::vector<std::filesystem::path>& media,
                                models::Rational rate, PlaybackProject& out) {
  using namespace engine::act;
  auto made_engine = detail::builder_engine(file);
  if (!made_engine) return false;
  engine::Engine& e = *made_engine;
  e.replace_project(models::Project::new_("clips in turn", rate));
  auto v1 = e.apply(AddTrack{models::TrackKind::Video, "V1", {}});
  auto a1 = e.apply(AddTrack{models::TrackKind::Audio, "A1", {}});
  if (!detail::made(v1, "track") || !detail::made(a1, "track")) return false;
  out.parts.clear();
  std::int64_t at = 0;
  for (const std::filesystem::path& path : media) {
    auto in = e.apply(engine::act::Project{Import{path.string()}});
    if (!detail::made(in, "import")) return false;
    const models::MediaId id = in->get_if<engine::Outcome::Imported>()->media;
    const models::MediaSource& source = *e.project().media(id);
    const models::TimeRange whole{{0, source.frame_rate}, source.duration};
    auto v = e.apply(AddClip{models::TrackId{detail::created_id(v1)}, id, whole, {at, rate}});
    if (!detail::made(v, "clip")) return false;
    // The first picture gives the timeline its file's rate: back to the one asked for.
    if (e.project().timeline.frame_rate != rate &&
        !detail::made(e.apply(SetCanvas{e.project().timeline.canvas, rate}), "rate"))
      return false;
    auto a = e.apply(AddClip{models::TrackId{detail::created_id(a1)}, id, whole, {at, rate}});
    if (!detail::made(a, "clip")) return false;
    const models::ClipId picture{detail::created_id(v)};
    if (!detail::made(e.apply(LinkClips{{picture, models::ClipId{detail::created_id(a)}}}), "link")) return false;
    const models::TimeRange placed = e.project().timeline.clip(picture)->timeline;
    if (out.parts.empty()) out.uhd_clip = picture;
    out.parts.push_back({path.filename().string(), placed.start.value, placed.start.value + placed.duration.value});
    at = placed.start.value + placed.duration.value;
  }
  if (auto written = models::persist::write_project(e.project(), file); !written) {
    std::fprintf(stderr, "project: %s\n", written.error().message.c_str());
    return false;
  }
  out.rate = rate;
  out.project = e.project();
  out.duration = out.project.timeline.duration().value;
  out.uhd = out.parts.front();
  return true;
}

// Writes a project of two stretches of `hd` (1080p30 with sound, at least
// 10 s) to `file`, as a person titles a cut:
//
//   V1  [hd 0-5 s]x[hd 5-10 s]    crossfade 1 s
//   T1  [a title            ]
//   A1  [its sound][its sound]
//
// on a 24 fps timeline; its parts are the stretch before the crossfade, the
// crossfade and the stretch after it. False, with the reason on standard
// error, when it cannot.
inline bool write_crossfade_title_project(const std::filesystem::path& file, const std::filesystem::path& hd,
                                          PlaybackProject& out) {
  using namespace engine::act;
  auto made_engine = detail::builder_engine(file);
  if (!made_engine) return false;
  engine::Engine& e = *made_engine;
  const models::Rational rate{24, 1};
  e.replace_project(models::Project::new_("crossfade and title", rate));
  auto in = e.apply(engine::act::Project{Import{hd.string()}});
  auto v1 = e.apply(AddTrack{models::TrackKind::Video, "V1", {}});
  auto t1 = e.apply(AddTrack{models::TrackKind::Text, "T1", {}});
  auto a1 = e.apply(AddTrack{models::TrackKind::Audio, "A1", {}});
  if (!detail::made(in, "import") || !detail::made(v1, "track") || !detail::made(t1, "track") ||
      !detail::made(a1, "track"))
    return false;
  const models::MediaId id = in->get_if<engine::Outcome::Imported>()->media;
  const models::Rational file_rate = e.project().media(id)->frame_rate;
  std::vector<models::ClipId> pictures;
  for (const std::int64_t from_s : {0, 5}) {
    const models::TimeRange source{{from_s * file_rate.num / file_rate.den, file_rate},
                                   {5 * file_rate.num / file_rate.den, file_rate}};
    const models::RationalTime at{from_s * 24, rate};
    auto v = e.apply(AddClip{models::TrackId{detail::created_id(v1)}, id, source, at});
    if (!detail::made(v, "clip")) return false;
    if (e.project().timeline.frame_rate != rate &&
        !detail::made(e.apply(SetCanvas{e.project().timeline.canvas, rate}), "rate"))
      return false;
    auto a = e.apply(AddClip{models::TrackId{detail::created_id(a1)}, id, source, at});
    if (!detail::made(a, "clip")) return false;
    pictures.push_back(models::ClipId{detail::created_id(v)});
    if (!detail::made(e.apply(LinkClips{{pictures.back(), models::ClipId{detail::created_id(a)}}}), "link"))
      return false;
  }
  if (!detail::made(e.apply(AddTransition{pictures.front(), "crossfade"}), "crossfade")) return false;
  models::Generator::Text title;
  title.content = "A title over the cut";
  const std::int64_t duration = e.project().timeline.duration().value;
  if (!detail::made(e.apply(AddGenerated{models::TrackId{detail::created_id(t1)}, models::Generator{title},
                                         {{0, rate}, {duration, rate}}}),
                    "title"))
    return false;
  if (auto written = models::persist::write_project(e.project(), file); !written) {
    std::fprintf(stderr, "project: %s\n", written.error().message.c_str());
    return false;
  }
  out.rate = rate;
  out.project = e.project();
  out.duration = out.project.timeline.duration().value;
  out.hd_clip = out.uhd_clip = pictures.front();
  out.parts = {{"1080p, title", 0, 108}, {"crossfade, title", 108, 132}, {"1080p after, title", 132, out.duration}};
  out.uhd = out.parts.front();
  return true;
}

// A project of one clip (write_clips_in_turn of `media` alone).
inline bool write_single_clip_project(const std::filesystem::path& file, const std::filesystem::path& media,
                                      models::Rational rate, PlaybackProject& out) {
  if (!write_clips_in_turn(file, {media}, rate, out)) return false;
  out.uhd.name = out.parts.front().name = "the clip";
  return true;
}

}  // namespace tarvane::bench
