// A projection built from the rows of the last one is the projection built
// afresh, whatever changed: a clip, its media, the measure of a generated
// clip's picture, the clips of a track.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <random>
#include <utility>

#include "tarvane/models/project.hpp"
#include "workers/projection.hpp"

namespace tarvane::workers {
namespace {

constexpr models::Rational kCacheRate{30, 1};
models::RationalTime frames(std::int64_t frame) { return {frame, kCacheRate}; }

struct CachedProject {
  models::Project project = models::Project::new_("cached", kCacheRate);
  models::TrackId video;
  models::TrackId text;
  models::MediaId media;
  std::vector<models::ClipId> clips;
  models::ClipId title;
  std::map<models::ClipId, GeneratorExtent> extents;

  CachedProject() {
    video = project.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V"));
    text = project.timeline.add_track(models::Track::new_(models::TrackKind::Text, "T"));
    models::MediaSource source;
    source.path = "/m/beach.mp4";
    source.width = 640;
    source.height = 360;
    source.has_audio = true;
    source.frame_rate = kCacheRate;
    source.duration = frames(900);
    media = project.insert_media(source);
    for (const std::int64_t start : {0, 30, 60, 90})
      clips.push_back(
          project.add_clip(video, media, {frames(10), frames(30)}, frames(start)).value());
    title = project.add_generated(text, models::Generator::Text{"hi", {}}, {frames(0), frames(40)})
                .value();
    extents[title] = {1920, 1080, 760, 790, 400, 100};
  }

  ProjectSnapshot snapshot() const {
    ProjectSnapshot s;
    s.project = std::make_shared<const models::Project>(project);
    s.generator_extents = extents;
    return s;
  }
  models::Clip& clip(models::ClipId id) {
    return *project.clip_mut(id);
  }
};

TEST(ProjectionCacheTest, RowsFromTheLastProjectionAreTheRowsBuiltAfresh) {
  struct Case {
    const char* name;
    std::function<void(CachedProject&)> change;
  };
  const std::vector<Case> cases = {
      {"nothing", [](CachedProject&) {}},
      {"a clip moved",
       [](CachedProject& f) {
         ASSERT_TRUE(f.project.move_clip(f.clips[3], f.video, frames(200)).has_value());
       }},
      {"a clip's volume",
       [](CachedProject& f) { f.clip(f.clips[1]).volume = models::Param::constant(0.5f); }},
      {"a clip removed",
       [](CachedProject& f) { ASSERT_TRUE(f.project.remove_clip(f.clips[0]).has_value()); }},
      {"a clip added",
       [](CachedProject& f) {
         (void)f.project.add_clip(f.video, f.media, {frames(0), frames(5)}, frames(300));
       }},
      {"the media renamed",
       [](CachedProject& f) { f.project.media_pool.at(f.media).path = "/m/harbour.mp4"; }},
      {"the media shorter",
       [](CachedProject& f) { f.project.media_pool.at(f.media).duration = frames(45); }},
      {"the title measured anew", [](CachedProject& f) { f.extents[f.title].box_width = 640; }},
      {"the title unmeasured", [](CachedProject& f) { f.extents.clear(); }},
      {"a clip linked", [](CachedProject& f) { f.clip(f.clips[2]).link = 9; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CachedProject f;
    ProjectionCache cache;
    (void)build_projection(f.snapshot(), cache);
    c.change(f);
    const ProjectionState cached = build_projection(f.snapshot(), cache);
    const ProjectionState fresh = build_projection(f.snapshot());
    EXPECT_EQ(cached.project, fresh.project);
    // And once more from the cache it filled.
    EXPECT_EQ(build_projection(f.snapshot(), cache).project, fresh.project);
  }
}

// How far a linked clip has slipped from its partner of the same file
// depends on the partner, which the clip's own value does not show: moving
// one clip of the pair changes the other's row too.
TEST(ProjectionCacheTest, ALinkedClipShowsHowFarItsPartnerSlippedAndLosesItOnceBackInStep) {
  CachedProject f;
  f.clip(f.clips[0]).link = 5;
  f.clip(f.clips[1]).link = 5;
  // Second 10 of the file under 0 and under 30: one second apart.
  ProjectionCache cache;
  const auto offsets = [](const ProjectionState& s) {
    std::vector<std::string> out;
    for (const auto& row : s.project.timeline.tracks) {
      for (const auto& c : row.clips) out.push_back(c.sync_offset);
    }
    return out;
  };
  const ProjectionState slipped = build_projection(f.snapshot(), cache);
  EXPECT_EQ(offsets(slipped), (std::vector<std::string>{"", "-1.00s", "+1.00s", "", ""}));
  ASSERT_TRUE(f.project.remove_clip(f.clips[2]).has_value());
  ASSERT_TRUE(f.project.remove_clip(f.clips[3]).has_value());
  const models::TrackId audio = f.project.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A"));
  ASSERT_TRUE(f.project.move_clip(f.clips[1], audio, frames(0)).has_value());
  const ProjectionState in_step = build_projection(f.snapshot(), cache);
  EXPECT_EQ(in_step.project, build_projection(f.snapshot()).project);
  EXPECT_EQ(offsets(in_step), (std::vector<std::string>{"", "", ""}));
}

// A clip shows a link only while another clip shares its group: Unlink
// leaves each in a group of its own, and a removed partner leaves one alone.
TEST(ProjectionCacheTest, ALinkIsShownOnlyWhileAnotherClipSharesIt) {
  CachedProject f;
  f.clip(f.clips[0]).link = 5;
  f.clip(f.clips[1]).link = 5;
  f.clip(f.clips[2]).link = 6;  // alone, as after Unlink
  ProjectionCache cache;
  const auto links = [](const ProjectionState& s) {
    std::vector<std::string> out;
    for (const auto& c : s.project.timeline.tracks.back().clips) out.push_back(c.link);
    return out;
  };
  EXPECT_EQ(links(build_projection(f.snapshot(), cache)), (std::vector<std::string>{"5", "5", "", ""}));
  ASSERT_TRUE(f.project.remove_clip(f.clips[1]).has_value());
  const ProjectionState left = build_projection(f.snapshot(), cache);
  EXPECT_EQ(links(left), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(left.project, build_projection(f.snapshot()).project);
}

// A track the edit did not touch keeps its rows, unless what they show of
// clips on other tracks changed: a partner that slipped or went away.
TEST(ProjectionCacheTest, AnUntouchedTrackShowsWhatItsClipsPartnersOnOtherTracksBecame) {
  struct Case {
    const char* name;
    std::function<void(CachedProject&, models::ClipId)> change;
    std::vector<std::string> video_offsets;
    std::vector<std::string> video_links;
  };
  const std::vector<Case> cases = {
      {"the partner moved",
       [](CachedProject& f, models::ClipId partner) {
         ASSERT_TRUE(f.project.move_clip(partner, f.project.timeline.track_of_clip(partner).value(), frames(30))
                         .has_value());
       },
       {"-1.00s", "", "", ""}, {"5", "", "", ""}},
      {"the partner removed",
       [](CachedProject& f, models::ClipId partner) { ASSERT_TRUE(f.project.remove_clip(partner).has_value()); },
       {"", "", "", ""}, {"", "", "", ""}},
      {"the partner unlinked", [](CachedProject& f, models::ClipId partner) { f.clip(partner).link = 6; },
       {"", "", "", ""}, {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CachedProject f;
    const models::TrackId audio =
        f.project.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A"));
    const models::ClipId partner = f.project.add_clip(audio, f.media, {frames(10), frames(30)}, frames(0)).value();
    f.clip(partner).link = 5;
    f.clip(f.clips[0]).link = 5;
    ProjectionCache cache;
    (void)build_projection(f.snapshot(), cache);
    c.change(f, partner);
    const ProjectionState cached = build_projection(f.snapshot(), cache);
    EXPECT_EQ(cached.project, build_projection(f.snapshot()).project);
    const ui::TrackRow* video = nullptr;
    for (const ui::TrackRow& row : cached.project.timeline.tracks)
      if (row.id == std::to_string(f.video.value)) video = &row;
    ASSERT_NE(video, nullptr);
    std::vector<std::string> offsets;
    std::vector<std::string> links;
    for (const ui::ClipInfo& clip : video->clips) {
      offsets.push_back(clip.sync_offset);
      links.push_back(clip.link);
    }
    EXPECT_EQ(offsets, c.video_offsets);
    EXPECT_EQ(links, c.video_links);
  }
}

// A long track's rows are built in the list its last projection gave back:
// whatever an edit did to the track, the rows are those built afresh.
TEST(ProjectionCacheTest, RowsWrittenIntoAKeptListAreTheRowsBuiltAfresh) {
  CachedProject f;
  // Past the smallest list that is kept, in clips of 20 frames.
  for (std::int64_t i = 4; i < 300; ++i)
    f.clips.push_back(
        f.project.add_clip(f.video, f.media, {frames(10), frames(20)}, frames(120 + 20 * i)).value());
  struct Step {
    const char* name;
    std::function<void(CachedProject&)> change;
  };
  const std::vector<Step> steps = {
      {"a split in the middle",
       [](CachedProject& f) { ASSERT_TRUE(f.project.split_clip(f.clips[150], frames(3130)).has_value()); }},
      {"the first clip removed",
       [](CachedProject& f) { ASSERT_TRUE(f.project.remove_clip(f.clips[0]).has_value()); }},
      {"two clips removed in the middle",
       [](CachedProject& f) {
         ASSERT_TRUE(f.project.remove_clip(f.clips[100]).has_value());
         ASSERT_TRUE(f.project.remove_clip(f.clips[101]).has_value());
       }},
      {"a clip added at the end",
       [](CachedProject& f) {
         (void)f.project.add_clip(f.video, f.media, {frames(0), frames(5)}, frames(9000));
       }},
      {"a clip moved to the start",
       [](CachedProject& f) { ASSERT_TRUE(f.project.move_clip(f.clips[200], f.video, frames(0)).has_value()); }},
      {"a clip changed in place",
       [](CachedProject& f) { f.clip(f.clips[250]).volume = models::Param::constant(0.5f); }},
      {"the clips from the middle on moved later",
       [](CachedProject& f) { ASSERT_TRUE(f.project.shift_clips(f.video, frames(3000), frames(7)).has_value()); }},
      {"and later again",
       [](CachedProject& f) { ASSERT_TRUE(f.project.shift_clips(f.video, frames(3000), frames(5)).has_value()); }},
      {"a clip removed before those that moved",
       [](CachedProject& f) { ASSERT_TRUE(f.project.remove_clip(f.clips[140]).has_value()); }},
      {"one put back there",
       [](CachedProject& f) {
         (void)f.project.add_clip(f.video, f.media, {frames(0), frames(20)}, frames(120 + 20 * 140));
       }},
      {"a clip moved to the end",
       [](CachedProject& f) { ASSERT_TRUE(f.project.move_clip(f.clips[50], f.video, frames(9500)).has_value()); }},
  };
  ProjectionCache cache;
  const auto give_back = [&cache](ProjectionState& state) {
    for (std::size_t t = 0; t < state.project.timeline.tracks.size(); ++t) {
      ui::TrackRow& track = state.project.timeline.tracks[t];
      cache.buffers()->give(track.id,
                            std::move(static_cast<ui::BoxedRows<ui::ClipInfo>&>(track.clips)),
                            state.row_stamps[t]);
    }
  };
  ProjectionState last = build_projection(f.snapshot(), cache);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(f);
    ProjectionState cached = build_projection(f.snapshot(), cache);
    EXPECT_EQ(cached.project, build_projection(f.snapshot()).project);
    give_back(last);
    last = std::move(cached);
  }
}

// Any run of edits, with ripples among them (some past the 32-bit range and
// back), and the lists the window gives back late, at once or never, and
// now and then the project as it was some steps before (as a group of
// edits that failed is rolled back): each projection is the one built
// afresh.
TEST(ProjectionCacheTest, ARandomRunOfEditsShowsTheRowsBuiltAfresh) {
  constexpr std::int64_t kFar = std::int64_t{1} << 31;
  for (const unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    const auto pick = [&random](std::int64_t n) {
      return static_cast<std::int64_t>(random() % static_cast<unsigned>(n));
    };
    CachedProject f;
    // Past the smallest list that is kept; every third clip with keys and beats.
    for (std::int64_t i = 4; i < 300; ++i)
      f.clips.push_back(
          f.project.add_clip(f.video, f.media, {frames(10), frames(20)}, frames(120 + 20 * i))
              .value());
    for (std::size_t i = 0; i < f.clips.size(); i += 3) {
      f.clip(f.clips[i]).beats = {12, 18};
      f.clip(f.clips[i]).transform.opacity = models::Param::keyframed({{0, 1.0f}, {10, 0.5f}});
    }
    ProjectionCache cache;
    std::deque<ProjectionState> held;  // the projections the window still holds, oldest first
    std::deque<std::pair<models::Project, std::vector<models::ClipId>>>
        earlier;  // a few steps back
    for (int step = 0; step < 80; ++step) {
      if (pick(3) == 0) earlier.emplace_back(f.project, f.clips);
      if (earlier.size() > 4) earlier.pop_front();
      const models::ClipId some =
          f.clips[static_cast<std::size_t>(pick(static_cast<std::int64_t>(f.clips.size())))];
      const models::TimeRange at = f.project.clip(some)->timeline;
      switch (pick(7)) {
        case 0:
        case 1:  // a ripple from a clip on, either way
          (void)f.project.shift_clips(f.video, at.start,
                                      frames(pick(2) == 0 ? 1 + pick(60) : -1 - pick(20)));
          break;
        case 2:  // far along and back
          if (f.project.timeline.track(f.video)->end() > kFar) {
            (void)f.project.shift_clips(f.video, frames(kFar), frames(pick(40) - kFar + 7000));
          } else {
            (void)f.project.shift_clips(f.video, at.start, frames(kFar - pick(3) * 40));
          }
          break;
        case 3:
          if (f.clips.size() > 260) {
            ASSERT_TRUE(f.project.remove_clip(some).has_value());
            std::erase(f.clips, some);
          }
          break;
        case 4:
          if (at.duration.value > 1) {
            f.clips.push_back(
                f.project.split_clip(some, frames(at.start.value + at.duration.value / 2)).value());
          }
          break;
        case 5:
          if (!earlier.empty()) {
            const std::size_t back =
                static_cast<std::size_t>(pick(static_cast<std::int64_t>(earlier.size())));
            f.project = earlier[back].first;
            f.clips = earlier[back].second;
          }
          break;
        default: {  // a clip changed, alone or as a ripple moves it, before or after
          const std::int64_t ripple = pick(3);
          const auto shift = [&] {
            (void)f.project.shift_clips(f.video, frames(at.start.value - pick(50)), frames(3));
          };
          if (ripple == 0) shift();
          models::Clip& changed = f.clip(some);
          switch (pick(4)) {
            case 0:
              changed.volume = models::Param::constant(0.1f * static_cast<float>(pick(10)));
              break;
            case 1:
              changed.flip_h = !changed.flip_h;
              break;
            case 2:
              changed.denoise = !changed.denoise;
              break;
            default:
              changed.fade_out = pick(changed.timeline.duration.value);
              break;
          }
          if (ripple == 1) shift();
        }
      }
      ProjectionState built = build_projection(f.snapshot(), cache);
      ASSERT_EQ(built.project, build_projection(f.snapshot()).project) << "step " << step;
      held.push_back(std::move(built));
      // The window lets go of the oldest: giving its lists back, or freeing them.
      while (held.size() > static_cast<std::size_t>(1 + pick(3))) {
        ProjectionState& old = held.front();
        if (pick(4) != 0) {
          for (std::size_t t = 0; t < old.project.timeline.tracks.size(); ++t) {
            ui::TrackRow& track = old.project.timeline.tracks[t];
            cache.buffers()->give(track.id,
                                  std::move(static_cast<ui::BoxedRows<ui::ClipInfo>&>(track.clips)),
                                  old.row_stamps[t]);
          }
        }
        held.pop_front();
      }
    }
  }
}

// The clips after a ripple only move along their track: each one's row is
// the row built afresh at its new start (its beats, shot changes and
// keyframes with it, saturated where they pass the 32-bit range; plain
// clips, which have none, alike), and it tells that it changed (a new
// stamp), while the clips before keep theirs.
TEST(ProjectionCacheTest, ClipsThatOnlyMovedShowTheRowsBuiltAfreshAtTheirNewStart) {
  constexpr std::int64_t kFar = std::int64_t{1} << 31;
  struct Case {
    const char* name;
    std::int64_t from;   // the frame from which the track's clips move
    std::int64_t delta;  // frames
    std::function<void(CachedProject&)> before;  // before the first projection
    bool dressed = true;  // the clips have beats, shot changes and keyframes
  };
  const std::vector<Case> cases = {
      {"later", 30, 45, [](CachedProject&) {}},
      {"earlier, into a gap", 60, -30,
       [](CachedProject& f) { ASSERT_TRUE(f.project.remove_clip(f.clips[1]).has_value()); }},
      {"to the end of the 32-bit range", 60, kFar - 100, [](CachedProject&) {}},
      {"back from past it", kFar, 100 - kFar,
       [](CachedProject& f) {
         ASSERT_TRUE(f.project.shift_clips(f.video, frames(60), frames(kFar - 60)).has_value());
       }},
      {"plain clips, later", 30, 45, [](CachedProject&) {}, false},
      {"plain clips, to the end of the 32-bit range", 60, kFar - 100, [](CachedProject&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CachedProject f;
    if (c.dressed) {
      // Shots change at source frames 20 and 35; each clip shows 10..40.
      models::MediaSource& media = f.project.media_pool.at(f.media);
      media.analysis = models::with_shots(media.analysis, models::FileFingerprint{},
                                          std::vector<models::Shot>{{0, 20}, {20, 35}, {35, 900}});
      for (const models::ClipId id : f.clips) {
        models::Clip& clip = f.clip(id);
        clip.beats = {15, 25};
        clip.transform.opacity = models::Param::keyframed({{0, 1.0f}, {20, 0.5f}});
        clip.transform.position = models::Vec2Param::keyframed({{5, {0.1f, 0.2f}}, {25, {0.3f, 0.4f}}});
        models::Param::Keyframes volume{{0, 0.5f}, {10, 0.2f}};
        volume[1].own = 0.8f;  // a duck's key
        clip.volume = models::Param::keyframed(volume);
      }
    }
    c.before(f);
    ProjectionCache cache;
    const ProjectionState was = build_projection(f.snapshot(), cache);
    const ui::ClipInfo& dressed = was.project.timeline.tracks.back().clips.front();
    ASSERT_EQ(!(dressed.beats.empty() || dressed.shot_changes.empty() || dressed.kf_position.empty() ||
                dressed.kf_own_volume.empty()),
              c.dressed);
    ASSERT_TRUE(f.project.shift_clips(f.video, frames(c.from), frames(c.delta)).has_value());
    const ProjectionState cached = build_projection(f.snapshot(), cache);
    EXPECT_EQ(cached.project, build_projection(f.snapshot()).project);
    ASSERT_EQ(cached.row_stamps.size(), was.row_stamps.size());
    for (std::size_t t = 0; t < cached.row_stamps.size(); ++t) {
      const auto& rows = cached.project.timeline.tracks[t].clips;
      const auto& rows_was = was.project.timeline.tracks[t].clips;
      ASSERT_EQ(rows.size(), rows_was.size());
      for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ(rows[i] == rows_was[i], cached.row_stamps[t][i] == was.row_stamps[t][i]);
      }
    }
  }
}

}  // namespace
}  // namespace tarvane::workers
