// The ripples of the magnetic main lane with linked sounds: an interview cut
// on the main lane, each answer's sound below it on A1 (two detached from
// their pictures, two from a separate recorder linked to theirs), and a
// cutaway without sound among them. Every ripple that moves later pictures
// moves their sounds by as much, Link on or off, in one undo step.

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>

#include "worker_fixture.hpp"

namespace tarvane::workers::test {
namespace {

using models::ClipId;
using models::TrackId;
using models::TrackKind;

class MainLaneRippleLinksTest : public WorkerTest {
 protected:
  struct Interview {
    TrackId lane;
    TrackId sounds;
    ClipId cutaway;
    models::MediaId broll;
    std::vector<ClipId> pictures;
  };

  // 4 s answers, each with a 1.5 s pause after its first second; a 1 s
  // cutaway after the first answer.
  Interview interview() {
    // The sound's three inputs from input `first` on.
    const auto speech = [](int first) {
      return fmt::format(
          "-f lavfi -i sine=frequency=300:sample_rate=48000:duration=1 -f lavfi -i anullsrc=r=48000:cl=mono:d=1.5 "
          "-f lavfi -i sine=frequency=300:sample_rate=48000:duration=1.5 -filter_complex "
          "\"[{}][{}][{}]concat=n=3:v=0:a=1[a]\" -map \"[a]\" -ac 2",
          first, first + 1, first + 2);
    };
    const auto camera =
        import_made("camera.mp4", "-f lavfi -i testsrc=size=160x90:rate=24:duration=4 " +
                                      speech(1) + " -map 0:v -pix_fmt yuv420p");
    const auto recorder = import_made("recorder.wav", speech(0));
    const auto broll = import_made(
        "broll.mp4", "-f lavfi -i testsrc2=size=160x90:rate=24:duration=1 -pix_fmt yuv420p");
    Interview out;
    out.broll = broll;
    out.lane = add_track();
    auto sounds = engine->apply(engine::act::AddTrack{TrackKind::Audio, "A1", std::nullopt});
    EXPECT_TRUE(sounds);
    out.sounds = TrackId{sounds->change()->id};
    const auto whole = [&](models::MediaId m) {
      const auto& media = *engine->project().media(m);
      return models::TimeRange{models::RationalTime{0, media.frame_rate}, media.duration};
    };
    const auto place = [&](TrackId track, models::MediaId m, std::int64_t at) {
      auto added = engine->apply(engine::act::AddClip{track, m, whole(m), t(at)});
      EXPECT_TRUE(added) << added.error().message();
      return ClipId{added->change()->id};
    };
    std::int64_t at = 0;
    for (int i = 0; i < 4; ++i) {
      const ClipId picture = place(out.lane, camera, at);
      out.pictures.push_back(picture);
      if (i % 2 == 0) {
        run(cmd::DetachAudio{{id(picture)}});
      } else {
        run(cmd::Link{{id(picture), id(place(out.sounds, recorder, at))}, {}});
      }
      at = clip(picture).timeline.end_value();
      if (i == 0) {
        out.cutaway = place(out.lane, broll, at);
        at = clip(out.cutaway).timeline.end_value();
      }
    }
    EXPECT_EQ(engine->project().timeline.main_lane(), out.lane);
    EXPECT_EQ(engine->project().timeline.track(out.sounds)->clips.size(), 4u);
    return out;
  }

  // A ripple of the main lane as the user asks for it; `asked` names it as a
  // refusal does. `alone`: the answer whose picture the edit moves or trims
  // without its sound when Link is off (its sound then stays where it was);
  // `links`: the Link settings the edit is made under.
  enum class Links : std::uint8_t { Both, On, Off };
  struct Ripple {
    const char* ripple;
    const char* asked;
    std::function<void(const Interview&)> act;
    int alone = -1;
    Links links = Links::Both;
    // What else the edit must have done, against the project before it.
    std::function<void(const Interview&, const models::Project&)> check = {};
  };
  // The ripples that open or close a gap before later answers.
  std::vector<Ripple> ripples() {
    return {
        {"the cutaway dragged off the main lane", "move the clip",
         [&](const Interview& i) {
           run(cmd::MoveClip{id(i.cutaway), "", 0, span(i.cutaway).first});
         }},
        {"the cutaway insert-moved before the last answer", "move the clip",
         [&](const Interview& i) {
           const std::int64_t length = span(i.cutaway).second - span(i.cutaway).first;
           run(cmd::MoveClip{id(i.cutaway), id(i.lane), 0, span(i.pictures[3]).first - length,
                             cmd::EditMode::Insert});
         }},
        {"the second answer's picture insert-moved before the last answer", "move the clip",
         [&](const Interview& i) {
           const std::int64_t length = span(i.pictures[1]).second - span(i.pictures[1]).first;
           run(cmd::MoveClip{id(i.pictures[1]), id(i.lane), 0, span(i.pictures[3]).first - length,
                             cmd::EditMode::Insert});
         },
         1},
        {"the cutaway pasted before the third answer", "paste",
         [&](const Interview& i) {
           run(cmd::Copy{{id(i.cutaway)}, {}});
           run(cmd::Paste{span(i.pictures[2]).first, std::nullopt});
         }},
        {"the cutaway's file dropped in insert mode before the third answer", "add the clip",
         [&](const Interview& i) {
           run(cmd::DropMedia{id(i.broll), id(i.lane), span(i.pictures[2]).first, 0, cmd::EditMode::Insert});
         }},
        {"the cutaway duplicated", "duplicate the clip",
         [&](const Interview& i) {
           run(cmd::Duplicate{{id(i.cutaway)}, {}});
         }},
        // A picture copied or duplicated with its sound (as a click picks the
        // pair with Link on) is inserted with it at the cut, not put after
        // the lane's end.
        {"the second answer and its sound pasted before the third answer", "paste",
         [&](const Interview& i) {
           run(cmd::Copy{{id(i.pictures[1]), id(sound_of(i, i.pictures[1]))}, {}});
           run(cmd::Paste{span(i.pictures[2]).first, std::nullopt});
         },
         -1, Links::Both,
         [&](const Interview& i, const models::Project& before) {
           expect_pair_copied_at(i, before.timeline.clip(i.pictures[2])->timeline.start.value);
         }},
        {"the second answer duplicated with its sound", "duplicate the clip",
         [&](const Interview& i) {
           run(cmd::Duplicate{{id(i.pictures[1]), id(sound_of(i, i.pictures[1]))}, {}});
         },
         -1, Links::Both,
         [&](const Interview& i, const models::Project& before) {
           expect_pair_copied_at(i, before.timeline.clip(i.pictures[1])->timeline.end_value());
         }},
        // With Link off Remove pauses cuts the sound alone, on its own track.
        {"Remove pauses on the first answer", "remove the pauses",
         [&](const Interview& i) {
           run(cmd::RemovePauses{{id(i.pictures[0])}, 0.6, 0.1, {}});
         },
         -1, Links::On},
        // With Link off a click picks the picture alone.
        {"the first answer's picture dragged past the lane's end", "move the clips",
         [&](const Interview& i) {
           run(cmd::MoveClipGroup{{{id(i.pictures[0]), id(i.lane), span(i.pictures[3]).second + 10}}, {}});
         },
         0, Links::Off},
        // With Link on a click on a picture picks its sound too, and the
        // pairs are dragged as one, past the lane's end: the lane closes up
        // behind them.
        {"the first answer dragged with its sound past the lane's end", "move the clips",
         [&](const Interview& i) { drag_past_the_end(i, {i.pictures[0]}); }, -1, Links::On},
        {"the second and third answers dragged with their sounds past the lane's end",
         "move the clips",
         [&](const Interview& i) {
           drag_past_the_end(i, {i.pictures[1], i.pictures[2]});
         },
         -1, Links::On},
        // A rectangle drawn over an answer picks the captions over it too.
        {"the second answer dragged with its sound and its captions past the lane's end",
         "move the clips", [&](const Interview& i) { drag_past_the_end(i, {i.pictures[1]}, true); },
         -1, Links::On},
        // An Alt-drag of the head (a J-cut with Link on) beside the first
        // answer's sound, which touches the second's.
        {"the second answer's head Alt-dragged in by 12 frames", "trim the clip",
         [&](const Interview& i) {
           const auto [start, end] = span(i.pictures[1]);
           run(cmd::TrimClip{id(i.pictures[1]), start + 12, end - start - 12, {}, true});
         },
         1, Links::Off},
    };
  }

  // `pictures` dragged together, each with its sound (and with `captions`
  // the text that starts over it), one after another past the lane's end.
  void drag_past_the_end(const Interview& i, const std::vector<ClipId>& pictures,
                         bool captions = false) {
    std::int64_t at = span(i.pictures[3]).second + 10;
    std::vector<cmd::GroupMove> moves;
    for (const ClipId picture : pictures) {
      const auto [start, end] = span(picture);
      for (const auto& [cid, track] : engine->project().timeline.clip_index) {
        const models::Clip& c = clip(cid);
        const bool partner = c.link && c.link == clip(picture).link;
        const bool caption = captions &&
                             engine->project().timeline.track(track)->kind == TrackKind::Text &&
                             c.timeline.start.value >= start && c.timeline.start.value < end;
        if (partner || caption || cid == picture)
          moves.push_back({id(cid), id(track), at + c.timeline.start.value - start});
      }
      at += end - start;
    }
    run(cmd::MoveClipGroup{moves, {}});
  }

  // `clips` dragged together by `answer`, which lands at `at`, each keeping
  // its place beside it.
  void drag_with(ClipId answer, std::initializer_list<ClipId> clips, std::int64_t at) {
    const std::int64_t start = span(answer).first;
    std::vector<cmd::GroupMove> moves;
    for (const ClipId c : clips) {
      moves.push_back(
          {id(c), id(*engine->project().timeline.track_of_clip(c)), at + span(c).first - start});
    }
    run(cmd::MoveClipGroup{moves, {}});
  }

  // The second answer of an interview with the magnet on, a caption held on
  // into it from the answer before and one of its own on a text track.
  struct CaptionedAnswer {
    Interview shot;
    TrackId captions;
    ClipId answer;
    ClipId held;
    ClipId own;
  };
  CaptionedAnswer captioned_answer() {
    state.magnet = true;
    CaptionedAnswer a{interview(), add_track(TrackKind::Text), {}, {}, {}};
    a.answer = a.shot.pictures[1];
    const std::int64_t start = span(a.answer).first;
    a.held = add_caption(a.captions, start - 10, 30);
    a.own = add_caption(a.captions, start + 40, 30);
    return a;
  }

  // The sound linked to `picture` on A1.
  ClipId sound_of(const Interview& i, ClipId picture) const {
    for (const auto& [sound, c] : engine->project().timeline.track(i.sounds)->clips) {
      if (c.link && c.link == clip(picture).link) return sound;
    }
    ADD_FAILURE() << "no sound linked to clip " << picture.value;
    return picture;
  }

  // A new picture at `at` on the lane, linked to a new sound at `at`.
  void expect_pair_copied_at(const Interview& i, std::int64_t at) const {
    const models::Clip* copy = nullptr;
    for (const models::Clip* c : engine->project().timeline.track(i.lane)->clips_sorted()) {
      if (c->timeline.start.value == at) copy = c;
    }
    ASSERT_NE(copy, nullptr) << "nothing starts at " << at << " on the main lane";
    EXPECT_EQ(std::ranges::find(i.pictures, copy->id), i.pictures.end())
        << "the clip at " << at << " is no copy";
    ASSERT_TRUE(copy->link) << "the copy is linked to nothing";
    EXPECT_EQ(link_group(*engine, copy->id).size(), 2u);
  }

  // Every clip of a link group starts and ends with the others of its group,
  // but for the group of `apart`.
  void expect_in_step(std::optional<ClipId> apart = std::nullopt) const {
    const std::optional<std::uint64_t> left = apart ? clip(*apart).link : std::nullopt;
    std::map<std::uint64_t, std::pair<std::int64_t, std::int64_t>> groups;
    for (const auto& [cid, track] : engine->project().timeline.clip_index) {
      const models::Clip& c = clip(cid);
      if (!c.link || c.link == left) continue;
      const auto [it, first] = groups.try_emplace(*c.link, span(cid));
      EXPECT_TRUE(first || it->second == span(cid))
          << "clip " << cid.value << " at " << span(cid).first << "-" << span(cid).second << ", its group at "
          << it->second.first << "-" << it->second.second;
    }
  }
};

// With Link off the clip edited acts alone, but every later picture still
// takes its sound along.
TEST_F(MainLaneRippleLinksTest, EveryRippleOfTheMainLaneMovesTheLaterSoundsWithTheirPictures) {
  std::vector<Ripple> cases = ripples();
  // With Link on a click on the picture picks its sound too, and the pair is
  // dragged as one, past the lane's end: the lane closes up behind it.
  for (const bool linkage : {true, false}) {
    for (const auto& c : cases) {
      if (c.links == (linkage ? Links::Off : Links::On)) continue;
      SCOPED_TRACE(fmt::format("{}, Link {}", c.ripple, linkage ? "on" : "off"));
      engine->new_project();
      poster->clear();
      state.magnet = true;
      state.linkage = linkage;
      const Interview shot = interview();
      const models::Project before = engine->project();
      const auto depth = undo_depth();
      c.act(shot);
      EXPECT_EQ(poster->count<post::EditRefused>(), 0u)
          << poster->all<post::EditRefused>().front().message;
      if (c.check) c.check(shot, before);
      EXPECT_EQ(undo_depth(), depth + 1);
      EXPECT_TRUE(std::ranges::any_of(shot.pictures, [&](ClipId p) {
        return span(p).first != before.timeline.clip(p)->timeline.start.value;
      })) << "no later picture moved";
      std::int64_t packed_end = 0;
      for (const models::Clip* p : engine->project().timeline.track(shot.lane)->clips_sorted()) {
        EXPECT_EQ(p->timeline.start.value, packed_end) << "a gap on the main lane before clip " << p->id.value;
        packed_end = p->timeline.end_value();
      }
      if (linkage || c.alone < 0) {
        expect_in_step();
      } else {
        const ClipId picture = shot.pictures[static_cast<std::size_t>(c.alone)];
        expect_in_step(picture);
        for (const auto& [sound, was] : before.timeline.track(shot.sounds)->clips) {
          if (was.link != clip(picture).link) continue;
          EXPECT_EQ(span(sound), (std::pair{was.timeline.start.value, was.timeline.end_value()}))
              << "the edited picture's sound moved with Link off";
        }
      }
      run(cmd::Undo{});
      EXPECT_EQ(engine->project().timeline, before.timeline);
    }
  }
  state.linkage = true;
}

// A clip pasted, duplicated, dropped or moved between the answers pushes the
// later answers on with the captions said over them, and a moved answer (or
// several dragged together) takes its own along: each caption stays over
// the words of its picture, Link on or off.
TEST_F(MainLaneRippleLinksTest, TheCaptionsOfTheAnswersMoveWithThemWhenAClipGoesBetween) {
  for (const bool linkage : {true, false}) {
    for (const auto& c : ripples()) {
      const std::string asked = c.asked;
      const std::string_view name = c.ripple;
      const bool moved_along = name.find("insert-moved") != std::string_view::npos ||
                               name.find("dragged off the main lane") != std::string_view::npos;
      if (asked != "paste" && asked != "duplicate the clip" && asked != "add the clip" &&
          asked != "move the clips" && !moved_along)
        continue;
      if (c.links == (linkage ? Links::Off : Links::On)) continue;
      SCOPED_TRACE(fmt::format("{}, Link {}", c.ripple, linkage ? "on" : "off"));
      engine->new_project();
      state.magnet = true;
      state.linkage = linkage;
      const Interview shot = interview();
      const TrackId captions = add_track(TrackKind::Text);
      std::map<ClipId, ClipId> said;  // caption, the picture it is said over
      for (const ClipId picture : shot.pictures)
        said[add_caption(captions, span(picture).first + 6, 30)] = picture;
      const models::Project before = engine->project();
      c.act(shot);
      EXPECT_EQ(poster->count<post::EditRefused>(), 0u);
      for (const auto& [caption, picture] : said) {
        // A picture moved alone leaves its words with its sound.
        const bool alone =
            !linkage && c.alone >= 0 && shot.pictures[static_cast<std::size_t>(c.alone)] == picture;
        const ClipId speaker = alone ? sound_of(shot, picture) : picture;
        EXPECT_EQ(span(caption).first - span(speaker).first, 6)
            << "the caption of clip " << picture.value;
        // The later captions then run into the words left with that sound,
        // as its later sounds run into it, and go onto a track of their own.
        if (linkage || c.alone < 0) {
          EXPECT_EQ(engine->project().timeline.contains_clip(caption), captions)
              << "the caption of clip " << picture.value << " left its track";
        }
      }
      run(cmd::Undo{});
      EXPECT_EQ(engine->project().timeline, before.timeline);
    }
  }
  state.linkage = true;
}

// A caption held on past the end of the answer it starts over, moved with it
// before the last answer, ends with it there rather than run into the last
// answer's caption on a track of its own.
TEST_F(MainLaneRippleLinksTest, ACaptionHeldPastAMovedAnswersEndEndsWithIt) {
  state.magnet = true;
  const Interview shot = interview();
  const TrackId captions = add_track(TrackKind::Text);
  const auto caption = [&](std::int64_t at, std::int64_t length) {
    return add_caption(captions, at, length);
  };
  const ClipId held = caption(span(shot.pictures[1]).second - 10, 20);
  const ClipId last = caption(span(shot.pictures[3]).first + 6, 30);
  const std::size_t tracks = engine->project().timeline.tracks.size();
  const std::int64_t length = span(shot.pictures[1]).second - span(shot.pictures[1]).first;
  run(cmd::MoveClip{id(shot.pictures[1]), id(shot.lane), 0, span(shot.pictures[3]).first - length,
                    cmd::EditMode::Insert});
  EXPECT_EQ(span(held),
            (std::pair{span(shot.pictures[1]).second - 10, span(shot.pictures[1]).second}));
  EXPECT_EQ(span(last).first, span(shot.pictures[3]).first + 6);
  EXPECT_EQ(engine->project().timeline.track_of_clip(held), captions);
  EXPECT_EQ(engine->project().timeline.tracks.size(), tracks);
}

// A rectangle drawn over an answer picks the cutaway above it and a caption
// held on into it from the answer before too. Dragged past the lane's end,
// the answer closes up to the end of the lane, and the cutaway and the
// captions keep their places beside it.
TEST_F(MainLaneRippleLinksTest, WhatIsDraggedWithAnAnswerStaysBesideIt) {
  const auto [shot, captions, answer, held, own] = captioned_answer();
  const std::int64_t start = span(answer).first;
  const TrackId above = add_track();
  const auto& broll = *engine->project().media(shot.broll);
  auto added = engine->apply(engine::act::AddClip{
      above, shot.broll,
      models::TimeRange{models::RationalTime{0, broll.frame_rate}, broll.duration}, t(start - 12)});
  ASSERT_TRUE(added) << added.error().message();
  const ClipId cutaway{added->change()->id};
  const models::Project before = engine->project();
  drag_with(answer, {answer, sound_of(shot, answer), held, own, cutaway},
            span(shot.pictures[3]).second + 10);
  ASSERT_EQ(poster->count<post::EditRefused>(), 0u);
  const std::int64_t lane_end = engine->project().timeline.track(shot.lane)->end();
  EXPECT_EQ(span(answer).second, lane_end) << "the answer did not close up to the lane's end";
  EXPECT_EQ(span(cutaway).first - span(answer).first, -12);
  EXPECT_EQ(span(held), (std::pair{span(answer).first - 10, span(answer).first + 20}));
  EXPECT_EQ(span(own).first - span(answer).first, 40);
  EXPECT_EQ(engine->project().timeline.track_of_clip(held), captions);
  EXPECT_EQ(engine->project().timeline.track_of_clip(cutaway), above);
  expect_in_step();
  run(cmd::Undo{});
  EXPECT_EQ(engine->project().timeline, before.timeline);
}

// The same answer, its captions picked with it, dropped just past the lane's
// end, where the caption held on into it would meet the last answer's last
// caption: the drop goes through, and the group lands beside the answer
// where the lane closes up.
TEST_F(MainLaneRippleLinksTest, ACaptionOfTheGroupThatWouldMeetAnotherAtTheDropGoesWithIt) {
  const auto [shot, captions, answer, held, own] = captioned_answer();
  const std::int64_t end = span(shot.pictures[3]).second;
  const ClipId last = add_caption(captions, end - 20, 20);
  const models::Project before = engine->project();
  drag_with(answer, {answer, sound_of(shot, answer), held, own}, end + 2);
  ASSERT_EQ(poster->count<post::EditRefused>(), 0u)
      << poster->all<post::EditRefused>().front().message;
  EXPECT_EQ(span(answer).second, engine->project().timeline.track(shot.lane)->end());
  EXPECT_EQ(span(held).first - span(answer).first, -10);
  EXPECT_EQ(span(own).first - span(answer).first, 40);
  EXPECT_EQ(span(last).second, span(shot.pictures[3]).second);
  expect_in_step();
  run(cmd::Undo{});
  EXPECT_EQ(engine->project().timeline, before.timeline);
}

// An answer lifted off the lane to a track above it keeps its captions over
// its words, above the pictures; the lane closes up with the next answer's
// captions; one held on from the answer before into it ends where it began.
TEST_F(MainLaneRippleLinksTest, AnAnswerLiftedOffTheLaneKeepsItsCaptionsAboveThePictures) {
  state.magnet = true;
  const Interview shot = interview();
  const TrackId captions = add_track(TrackKind::Text);
  const auto caption = [&](std::int64_t at, std::int64_t length) {
    return add_caption(captions, at, length);
  };
  std::vector<ClipId> said;
  for (const ClipId picture : shot.pictures) said.push_back(caption(span(picture).first + 24, 30));
  const std::int64_t lifted_at = span(shot.pictures[2]).first;
  const ClipId held = caption(lifted_at - 10, 20);
  run(cmd::MoveClip{id(shot.pictures[2]), "", 0, lifted_at});
  ASSERT_EQ(poster->count<post::EditRefused>(), 0u);
  ASSERT_NE(engine->project().timeline.track_of_clip(shot.pictures[2]), shot.lane);
  for (std::size_t i = 0; i < said.size(); ++i) {
    EXPECT_EQ(span(said[i]).first - span(shot.pictures[i]).first, 24)
        << "the caption of answer " << i;
  }
  EXPECT_EQ(span(held), (std::pair{lifted_at - 10, lifted_at}));
  // The lifted answer's caption is drawn over its picture.
  const auto& order = engine->project().timeline.order;
  const auto row = [&](ClipId c) {
    return std::ranges::find(order, *engine->project().timeline.track_of_clip(c));
  };
  EXPECT_GT(row(said[2]), row(shot.pictures[2]));
}

// A locked track's clips never move: with A1 locked, every ripple that would
// move a later answer's sound is refused in words, Link on or off, and
// nothing changes.
TEST_F(MainLaneRippleLinksTest, ARippleThatWouldMoveASoundOnALockedTrackIsRefusedAndChangesNothing) {
  std::vector<Ripple> cases = ripples();
  const std::vector<Ripple> always = {
      {"the cutaway deleted", "delete the clip",
       [&](const Interview& i) { run(cmd::DeleteClips{{id(i.cutaway)}, {}, false}); }},
      {"the cutaway's tail trimmed in", "trim the clip",
       [&](const Interview& i) {
         run(cmd::TrimClip{id(i.cutaway), span(i.cutaway).first, span(i.cutaway).second - span(i.cutaway).first - 6});
       }},
      {"the cutaway played at twice its speed", "change the clip's speed",
       [&](const Interview& i) { run(cmd::SetClipSpeed{id(i.cutaway), 2, 1}); }},
  };
  cases.insert(cases.end(), always.begin(), always.end());
  for (const bool linkage : {true, false}) {
    for (const auto& c : cases) {
      if (c.links == (linkage ? Links::Off : Links::On)) continue;
      SCOPED_TRACE(fmt::format("{}, Link {}", c.ripple, linkage ? "on" : "off"));
      engine->new_project();
      poster->clear();
      state.magnet = true;
      state.linkage = linkage;
      const Interview shot = interview();
      run(cmd::SetTrackFlag{id(shot.sounds), true, cmd::TrackFlag::Locked});
      const models::Project before = engine->project();
      const auto depth = undo_depth();
      c.act(shot);
      EXPECT_EQ(engine->project().timeline, before.timeline);
      EXPECT_EQ(undo_depth(), depth);
      ASSERT_EQ(poster->count<post::EditRefused>(), 1u);
      EXPECT_EQ(poster->all<post::EditRefused>()[0].message,
                fmt::format("Couldn't {}: a linked sound is on track A1, which is locked; unlock it.", c.asked));
    }
  }
  state.linkage = true;
}

}  // namespace
}  // namespace tarvane::workers::test
