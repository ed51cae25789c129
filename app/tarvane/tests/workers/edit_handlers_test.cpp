// Timeline edit handlers against the real engine: move, trim, drops, split,
// delete, duplicate, unlink, markers, flags, canvas, magnet and history.

#include <algorithm>
#include <cmath>
#include <limits>

#include "worker_fixture.hpp"

namespace tarvane::workers::test {
namespace {

using models::TrackKind;
using support::LogCapture;

class EditHandlersTest : public WorkerTest {
 protected:
  models::MediaId add_1080p_media() {
    const auto media = add_media();
    auto& p = const_cast<models::Project&>(engine->project());
    p.media_mut(media)->width = 1920;
    p.media_mut(media)->height = 1080;
    return media;
  }

  // Pictures of `media` on `video`, each `length` ticks long at timeline
  // tick `start` from source tick `from`, with its sound detached: the
  // pictures and their sounds, in that order.
  struct Placed {
    std::int64_t start;
    std::int64_t from;
    std::int64_t length = 48;
  };
  struct DetachedPictures {
    std::vector<models::ClipId> pictures;
    std::vector<models::ClipId> sounds;
  };
  DetachedPictures detached_pictures(models::TrackId video, models::MediaId media,
                                     std::initializer_list<Placed> places) {
    DetachedPictures out;
    for (const auto& [start, from, length] : places) {
      auto added = engine->apply(engine::act::AddClip{video, media, {t(from), t(length)}, t(start)});
      EXPECT_TRUE(added.has_value());
      if (!added) return out;
      out.pictures.push_back(models::ClipId{added->change()->id});
      run(cmd::DetachAudio{{id(out.pictures.back())}});
      for (const auto& [cid, track] : engine->project().timeline.clip_index) {
        const bool partner = cid != out.pictures.back() && clip(cid).link == clip(out.pictures.back()).link;
        if (partner) out.sounds.push_back(cid);
      }
    }
    return out;
  }
};

TEST(IdParsing, AcceptsDecimalTextWithOneOptionalPlus) {
  const std::vector<std::pair<std::string, std::optional<std::uint64_t>>> cases{
      {"+42", 42},
      {"042", 42},
      {"18446744073709551615", 18446744073709551615ULL},
      {"4 2", std::nullopt},
      {"-1", std::nullopt},
      {"+", std::nullopt},
      {"", std::nullopt},
      {"++1", std::nullopt},
      {"18446744073709551616", std::nullopt}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_id(text), expected) << text;
}

TEST_F(EditHandlersTest, CreatedTracksAreNamedByKindAndPlacedByRow) {
  add_track(TrackKind::Video);
  add_track(TrackKind::Audio);
  add_track(TrackKind::Video);
  auto top = create_track(*engine, TrackKind::Audio, 0);
  ASSERT_TRUE(top.has_value());
  EXPECT_EQ(engine->project().timeline.track(*top)->name, "A2");
  auto bottom = create_track(*engine, TrackKind::Sticker, 5);
  ASSERT_TRUE(bottom.has_value());
  EXPECT_EQ(engine->project().timeline.track(*bottom)->name, "ST1");
}

// A new track takes a name no other track has: with the only clip of A1
// deleted (its emptied track goes with it) A2 stays "A2", and a sound then
// dropped below it made a second "A2", which the project saved. It is "A3",
// and the next one "A4".
TEST_F(EditHandlersTest, ANewTrackIsNeverNamedAsAnotherTrackIs) {
  add_track(TrackKind::Video);
  const auto sound = add_media(48, true, 0);
  const auto drop_below_all = [&] {
    const auto rows = static_cast<std::int64_t>(engine->project().timeline.order.size());
    run(cmd::DropMedia{id(sound), "", 0, rows, cmd::EditMode::Overwrite});
  };
  const auto audio_names = [&] {
    std::vector<std::string> names;
    for (auto at = engine->project().timeline.order.rbegin();
         at != engine->project().timeline.order.rend(); ++at) {
      const models::Track* track = engine->project().timeline.track(*at);
      if (track->kind == TrackKind::Audio) names.push_back(track->name);
    }
    return names;
  };
  drop_below_all();
  drop_below_all();
  ASSERT_EQ(audio_names(), (std::vector<std::string>{"A1", "A2"}));
  const models::TrackId first = engine->project().timeline.order[1];
  const models::Track& a1 = *engine->project().timeline.track(first);
  ASSERT_EQ(a1.name, "A1");
  run(cmd::DeleteClips{{id(a1.clips.begin()->first)}});
  ASSERT_EQ(audio_names(), (std::vector<std::string>{"A2"}));
  drop_below_all();
  EXPECT_EQ(audio_names(), (std::vector<std::string>{"A2", "A3"}));
  drop_below_all();
  EXPECT_EQ(audio_names(), (std::vector<std::string>{"A2", "A3", "A4"}));
}

TEST_F(EditHandlersTest, FirstFitSkipsGapsThatAreTooShort) {
  const auto track = add_track();
  const auto media = add_media();
  add_clip(track, media, 0, 10);
  add_clip(track, media, 12, 8);
  const models::Track& tr = *engine->project().timeline.track(track);
  EXPECT_EQ(first_fit(tr, 5, 3), 20);
  EXPECT_EQ(first_fit(tr, 10, 2), 10);
  EXPECT_EQ(first_fit(tr, 40, 100), 40);
}

TEST_F(EditHandlersTest, RefusedIdsAreLoggedAndChangeNothing) {
  struct Case {
    PreviewCommand command;
    std::string line;
  };
  const auto track = add_track();
  add_clip(track, add_media(), 0, 10);
  std::vector<Case> cases;
  cases.push_back({cmd::MoveClip{"x1", "", 0, 0, cmd::EditMode::Overwrite}, "move ignored: unparsable clip id"});
  cases.push_back({cmd::MoveClip{"999", "", 0, 0, cmd::EditMode::Overwrite}, "move ignored: clip not on the timeline"});
  cases.push_back({cmd::TrimClip{"-", 0, 5}, "trim ignored: unparsable clip id"});
  cases.push_back({cmd::Split{"abc", 3}, "split ignored: unparsable clip id"});
  cases.push_back({cmd::DeleteClips{{"999"}}, "delete ignored: clip not on the timeline"});
  cases.push_back({cmd::Duplicate{{"z"}}, "duplicate ignored: unparsable clip id"});
  cases.push_back({cmd::DropMedia{"q", "", 0, 0, cmd::EditMode::Overwrite}, "drop ignored: unparsable media id"});
  cases.push_back({cmd::DropMedia{"999", "", 0, 0, cmd::EditMode::Overwrite}, "drop ignored: media not in pool"});
  cases.push_back({cmd::RemoveMarker{"m"}, "remove-marker ignored: unparsable marker id"});
  cases.push_back({cmd::RenameMarker{"m", "x"}, "rename-marker ignored: unparsable marker id"});
  cases.push_back({cmd::RenameMarker{"999", "x"}, "rename-marker ignored: no marker"});
  cases.push_back({cmd::SetTrackFlag{"t", true, cmd::TrackFlag::Muted}, "set-track-flag ignored: unparsable track id"});
  cases.push_back({cmd::FitFill{"?", 0, cmd::FitMode::Fill}, "fit/fill ignored: unparsable clip id"});
  cases.push_back({cmd::Paste{0}, "paste ignored: clipboard empty"});
  cases.push_back({cmd::Unlink{{"1", "x"}}, "unlink ignored: selection has no linked clips"});
  const auto before = engine->project();
  const auto depth = undo_depth();
  for (auto& c : cases) {
    poster->clear();
    LogCapture logs;
    run(std::move(c.command));
    EXPECT_TRUE(logs.contains(c.line, "tarvane_ui::preview_worker")) << c.line;
    EXPECT_EQ(poster->count<post::Projection>(), 0u) << c.line;
  }
  EXPECT_EQ(engine->project(), before);
  EXPECT_EQ(undo_depth(), depth);
}

TEST_F(EditHandlersTest, PlainMoveOntoANewTrackRemovesTheEmptiedSourceInOneUndoStep) {
  const auto track = add_track();
  const auto c = add_clip(track, add_media(), 4, 10);
  const auto depth = undo_depth();
  LogCapture logs;
  run(cmd::MoveClip{id(c), "", 0, -5, cmd::EditMode::Overwrite});
  EXPECT_TRUE(logs.contains("moved clip"));
  const auto& tl = engine->project().timeline;
  EXPECT_EQ(span(c).first, 0);
  EXPECT_EQ(tl.track(track), nullptr);
  EXPECT_EQ(tl.order.size(), 1u);
  EXPECT_EQ(undo_depth(), depth + 1);
  ASSERT_TRUE(engine->undo());
  EXPECT_NE(engine->project().timeline.track(track), nullptr);
  EXPECT_EQ(span(c).first, 4);
}

TEST_F(EditHandlersTest, MovingOffTheMainLaneClosesItsGapOnlyWithTheMagnet) {
  for (bool magnet : {true, false}) {
    engine->new_project();
    const auto main = add_track();
    const auto other = add_track();
    const auto media = add_media();
    const auto a = add_clip(main, media, 0, 10);
    const auto b = add_clip(main, media, 10, 10);
    add_clip(other, media, 50, 5);
    const auto depth = undo_depth();
    handle_move_clip(*engine, cmd::MoveClip{id(a), id(other), 0, 0, cmd::EditMode::Overwrite}, true, magnet, ctx);
    EXPECT_EQ(span(b).first, magnet ? 0 : 10) << magnet;
    EXPECT_EQ(undo_depth(), depth + 1) << magnet;
  }
}

TEST_F(EditHandlersTest, InsertMoveWithinATrackIsOneUndoStep) {
  const auto track = add_track(TrackKind::Audio);
  const auto media = add_media(3000, true, 0);
  const auto a = add_clip(track, media, 0, 10);
  const auto b = add_clip(track, media, 10, 10);
  const auto c = add_clip(track, media, 20, 10);
  const auto depth = undo_depth();
  run(cmd::MoveClip{id(c), id(track), 0, 10, cmd::EditMode::Insert});
  EXPECT_EQ(span(a).first, 0);
  EXPECT_EQ(span(c).first, 10);
  EXPECT_EQ(span(b).first, 20);
  EXPECT_EQ(undo_depth(), depth + 1);
  LogCapture logs;
  run(cmd::MoveClip{id(c), "", 0, 10, cmd::EditMode::Insert});
  EXPECT_TRUE(logs.contains("insert-move ignored: unparsable track id"));
}

TEST_F(EditHandlersTest, GroupMoveSwapsClipsAndRefusesABadEntryWhole) {
  const auto track = add_track(TrackKind::Audio);
  const auto media = add_media(3000, true, 0);
  const auto a = add_clip(track, media, 0, 10);
  const auto b = add_clip(track, media, 10, 10);
  run(cmd::MoveClipGroup{{{id(a), id(track), 10}, {id(b), id(track), 0}}});
  EXPECT_EQ(span(a).first, 10);
  EXPECT_EQ(span(b).first, 0);
  LogCapture logs;
  run(cmd::MoveClipGroup{{{id(a), id(track), 30}, {id(b), "nope", 40}}});
  EXPECT_TRUE(logs.contains("group move ignored: unparsable track id"));
  EXPECT_EQ(span(a).first, 10);
}

// The last clips of a packed main lane dragged on with the magnet on spring
// back, as the lane stays packed: that left an undo step that did nothing,
// so the next Ctrl+Z seemed not to work. With the magnet off they move.
TEST_F(EditHandlersTest, AGroupMoveTheMagnetPutsBackLeavesNoUndoStep) {
  for (const bool magnet : {true, false}) {
    SCOPED_TRACE(magnet ? "magnet on" : "magnet off");
    engine->new_project();
    const auto lane = add_track();
    const auto media = add_media();
    add_clip(lane, media, 0, 10);
    const auto b = add_clip(lane, media, 10, 10);
    const auto c = add_clip(lane, media, 20, 10);
    state.magnet = magnet;
    const models::Project before = engine->project();
    const auto steps = engine->history().undo_size();
    run(cmd::MoveClipGroup{{{id(b), id(lane), 12}, {id(c), id(lane), 22}}});
    EXPECT_EQ(span(b).first, magnet ? 10 : 12);
    EXPECT_EQ(span(c).first, magnet ? 20 : 22);
    EXPECT_EQ(engine->history().undo_size(), steps + (magnet ? 0 : 1));
    if (magnet) {
      EXPECT_EQ(engine->project().timeline, before.timeline);
    }
  }
}

TEST_F(EditHandlersTest, RippleTrimOnTheMainLaneMovesLaterClips) {
  const auto main = add_track();
  const auto media = add_media();
  const auto a = add_clip(main, media, 0, 10);
  const auto b = add_clip(main, media, 10, 10);
  run(cmd::TrimClip{id(a), 0, 6});
  EXPECT_EQ(span(a), (std::pair<std::int64_t, std::int64_t>{0, 6}));
  EXPECT_EQ(span(b).first, 6);
  run(cmd::TrimClip{id(a), 0, 10});
  EXPECT_EQ(span(b).first, 10);
  // Dragging the start edge keeps the clip's start and pulls the rest left.
  run(cmd::TrimClip{id(a), 3, 7});
  EXPECT_EQ(span(a), (std::pair<std::int64_t, std::int64_t>{0, 7}));
  EXPECT_EQ(span(b).first, 7);
  LogCapture logs;
  run(cmd::TrimClip{id(a), 0, 0});
  EXPECT_EQ(clip(a).timeline.duration.value, 1);
  EXPECT_TRUE(logs.contains("trimmed clip"));
}

// Dragging either edge of a clip between two transitions on the main lane
// with the magnet on: both transitions stay, at junctions that still meet.
TEST_F(EditHandlersTest, RippleTrimKeepsTheTransitionsAtTheClipsEdges) {
  const auto main = add_track();
  const auto media = add_media();
  const auto a = add_clip(main, media, 0, 30);
  const auto b = add_clip(main, media, 30, 30);
  const auto c = add_clip(main, media, 60, 30);
  ASSERT_TRUE(engine->apply(engine::act::AddTransition{a, "crossfade"}).has_value());
  ASSERT_TRUE(engine->apply(engine::act::AddTransition{b, "crossfade"}).has_value());
  const auto junctions = [&] {
    const models::Track& t = *engine->project().timeline.track(main);
    std::vector<bool> meet;
    for (const models::Transition& tr : t.transitions) meet.push_back(t.abuts(tr.left, tr.right));
    return meet;
  };
  run(cmd::TrimClip{id(b), 30, 20});
  EXPECT_EQ(span(c).first, 50);
  EXPECT_EQ(junctions(), (std::vector<bool>{true, true}));
  run(cmd::TrimClip{id(b), 30, 28});
  EXPECT_EQ(junctions(), (std::vector<bool>{true, true}));
  run(cmd::TrimClip{id(b), 36, 22});
  EXPECT_EQ(span(b), (std::pair<std::int64_t, std::int64_t>{30, 52}));
  EXPECT_EQ(junctions(), (std::vector<bool>{true, true}));
}

TEST_F(EditHandlersTest, LinkedTrimAndSplitFollowTheLinkageFlag) {
  const auto video = add_track();
  const auto audio = add_track(TrackKind::Audio);
  const auto vm = add_media(3000, true);
  const auto v = add_clip(video, vm, 0, 20);
  const auto au = add_clip(audio, vm, 0, 20);
  ASSERT_TRUE(engine->apply(engine::act::LinkClips{{v, au}}).has_value());
  state.magnet = false;
  run(cmd::TrimClip{id(v), 2, 16});
  EXPECT_EQ(span(au), (std::pair<std::int64_t, std::int64_t>{2, 18}));

  const auto depth = undo_depth();
  LogCapture logs;
  run(cmd::Split{id(v), 10});
  EXPECT_TRUE(logs.contains("split clip"));
  EXPECT_TRUE(logs.contains("tails=2"));
  EXPECT_EQ(undo_depth(), depth + 1);
  const auto* vtail = engine->project().timeline.track(video)->clip_at(t(12)).value();
  const auto* atail = engine->project().timeline.track(audio)->clip_at(t(12)).value();
  ASSERT_TRUE(vtail && atail);
  EXPECT_TRUE(vtail->link.has_value());
  EXPECT_EQ(vtail->link, atail->link);
  EXPECT_NE(vtail->link, clip(v).link);
}

// Split with nothing selected: the clips under the playhead on every track
// that is not locked, a linked pair's tails linked again, one undo step; a
// word in the window when no clip is there.
TEST_F(EditHandlersTest, SplitWithNothingSelectedCutsWhatIsUnderThePlayhead) {
  const auto video = add_track();
  const auto audio = add_track(TrackKind::Audio);
  const auto locked = add_track();
  const auto media = add_media(3000, true);
  const auto v = add_clip(video, media, 0, 40);
  const auto a = add_clip(audio, media, 0, 40);
  ASSERT_TRUE(engine->apply(engine::act::LinkClips{{v, a}}).has_value());
  const auto kept = add_clip(locked, media, 10, 40);
  ASSERT_TRUE(engine->apply(engine::act::SetTrackLocked{locked, true}).has_value());
  add_clip(video, media, 40, 20);  // starts at the playhead: nothing to cut
  const auto before = engine->project();
  const auto depth = undo_depth();
  run(cmd::Split{"", 25});
  EXPECT_EQ(undo_depth(), depth + 1);
  EXPECT_EQ(span(v), (std::pair<std::int64_t, std::int64_t>{0, 25}));
  EXPECT_EQ(span(a), (std::pair<std::int64_t, std::int64_t>{0, 25}));
  EXPECT_EQ(span(kept), (std::pair<std::int64_t, std::int64_t>{10, 50}));
  const auto* vtail = engine->project().timeline.track(video)->clip_at(t(30)).value();
  const auto* atail = engine->project().timeline.track(audio)->clip_at(t(30)).value();
  ASSERT_TRUE(vtail && atail);
  EXPECT_TRUE(vtail->link.has_value());
  EXPECT_EQ(vtail->link, atail->link);
  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(engine->project().timeline, before.timeline);

  // Nothing to cut, with nothing selected or with a clip selected that the
  // playhead is not over (past it), Link on and off; the log gives the reason
  // the window gives. On the selected clip's edge, where a second press at
  // the same playhead finds the piece the first one left, nothing is said.
  const std::string outside = "Couldn't split at the playhead: the playhead is not over the selected clip.";
  const struct {
    cmd::Split split;
    bool linkage;
    std::string said;  // empty: only the log says why
  } refused[] = {
      {{"", 40},
       true,
       "Couldn't split at the playhead: the clips at the playhead are already cut there."},
      {{"", 500},
       true,
       "Couldn't split at the playhead: no clip of an unlocked track is under the playhead."},
      {{id(v), 40}, true, ""},
      {{id(v), 45}, true, outside},
      {{id(v), 0}, false, ""},
      {{id(a), 45}, false, outside},
  };
  const std::string asked = "Couldn't split at the playhead: ";
  for (const auto& row : refused) {
    poster->clear();
    state.linkage = row.linkage;
    LogCapture logs;
    run(row.split);
    const auto said = poster->all<post::EditRefused>();
    if (row.said.empty()) {
      EXPECT_TRUE(said.empty()) << row.split.clip << " at " << row.split.at_tick << ": "
                                << said[0].message;
      EXPECT_TRUE(logs.contains("the playhead is on an edge of the selected clip"))
          << row.split.at_tick;
    } else {
      ASSERT_EQ(said.size(), 1u) << row.split.clip << " at " << row.split.at_tick;
      EXPECT_EQ(said[0].message, row.said);
      const std::string reason = row.said.substr(asked.size(), row.said.size() - asked.size() - 1);
      EXPECT_TRUE(logs.contains(reason)) << reason;
    }
    EXPECT_EQ(engine->project().timeline, before.timeline);
    EXPECT_EQ(undo_depth(), depth);
  }
}

TEST_F(EditHandlersTest, DeleteRipplesTheMainLaneAndRemovesEmptiedTracks) {
  const auto main = add_track();
  const auto other = add_track();
  const auto media = add_media();
  const auto a = add_clip(main, media, 0, 10);
  const auto b = add_clip(main, media, 20, 10);
  const auto c = add_clip(main, media, 40, 10);
  const auto o = add_clip(other, media, 0, 5);
  const auto depth = undo_depth();
  run(cmd::DeleteClips{{id(a), id(b), id(o)}});
  EXPECT_EQ(span(c).first, 20);  // both gaps closed: 40 - 10 - 10
  EXPECT_EQ(engine->project().timeline.track(other), nullptr);
  EXPECT_EQ(undo_depth(), depth + 1);
}

// Delete and Duplicate that name a clip of a locked track (the window's
// selection loses them at the lock, a command sent before it does not) leave
// it where it is, the locked main lane with it, and edit the others; named
// alone, they are refused in words and nothing changes.
TEST_F(EditHandlersTest, DeleteAndDuplicateLeaveALockedTracksClipsOut) {
  const auto main = add_track();
  const auto side = add_track();
  const auto media = add_media();
  const auto m = add_clip(main, media, 10, 10);
  const auto s = add_clip(side, media, 0, 10);
  run(cmd::SetTrackFlag{id(main), true, cmd::TrackFlag::Locked});
  // The clip is named by its file, whose name the fixture numbers.
  const std::string locked = "\" is on track track, which is locked; unlock it.";
  const struct {
    const char* name;
    PreviewCommand command;
    std::string asked;             // empty: edited, not refused
    std::size_t side_clips_after;  // on the unlocked track
  } cases[] = {
      {"delete", cmd::DeleteClips{{id(m)}}, "Couldn't delete the clip: \"", 1},
      {"duplicate", cmd::Duplicate{{id(m)}}, "Couldn't duplicate the clip: \"", 1},
      {"ripple delete beside an unlocked clip", cmd::DeleteClips{{id(s), id(m)}, {}, true}, "", 0},
      {"duplicate beside an unlocked clip", cmd::Duplicate{{id(s), id(m)}}, "", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    poster->clear();
    const auto before = engine->project();
    const auto depth = undo_depth();
    run(c.command);
    const auto said = poster->all<post::EditRefused>();
    ASSERT_NE(engine->project().clip(m), nullptr) << "the locked track's clip is gone";
    EXPECT_EQ(span(m), (std::pair<std::int64_t, std::int64_t>{10, 20}));
    EXPECT_EQ(engine->project().timeline.track(main)->clips.size(), 1u);
    const models::Track* side_track = engine->project().timeline.track(side);
    EXPECT_EQ(side_track != nullptr ? side_track->clips.size() : 0u, c.side_clips_after);
    if (c.asked.empty()) {
      EXPECT_TRUE(said.empty()) << said[0].message;
      EXPECT_EQ(undo_depth(), depth + 1);
      ASSERT_TRUE(engine->undo());
    } else {
      ASSERT_EQ(said.size(), 1u);
      EXPECT_TRUE(said[0].message.starts_with(c.asked) && said[0].message.ends_with(locked))
          << said[0].message;
      EXPECT_EQ(undo_depth(), depth);
    }
    EXPECT_EQ(engine->project().timeline, before.timeline);
  }
}

// With Link on, an edit of a picture whose linked sound lies on a locked
// track would change the sound too, or part the picture from it: it is
// refused, and nothing changes. With Link off the picture alone is edited.
TEST_F(EditHandlersTest, AnEditReachingALockedPartnerIsRefused) {
  const auto pictures = add_track();
  const auto sounds = add_track();
  const auto other = add_track();
  const auto media = add_media();
  const auto picture = add_clip(pictures, media, 0, 20);
  const auto sound = add_clip(sounds, media, 0, 20);
  run(cmd::Link{{id(picture), id(sound)}});
  run(cmd::SetTrackFlag{id(sounds), true, cmd::TrackFlag::Locked});
  const struct {
    const char* name;
    PreviewCommand command;
    const char* asked;
  } cases[] = {
      {"trim", cmd::TrimClip{id(picture), 0, 12}, "Couldn't trim the clip: "},
      {"split", cmd::Split{id(picture), 8}, "Couldn't split the clip: "},
      {"speed", cmd::SetClipSpeed{id(picture), 2, 1}, "Couldn't change the clip's speed: "},
      {"move", cmd::MoveClip{id(picture), id(other), 0, 30}, "Couldn't move the clip: "},
      {"group move", cmd::MoveClipGroup{{{id(picture), id(other), 30}}},
       "Couldn't move the clips: "},
      {"delete", cmd::DeleteClips{{id(picture)}}, "Couldn't delete the clip: "},
      {"ripple delete", cmd::DeleteClips{{id(picture)}, {}, true}, "Couldn't delete the clip: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool linkage : {true, false}) {
      SCOPED_TRACE(linkage ? "Link on" : "Link off");
      state.linkage = linkage;
      poster->clear();
      const auto before = engine->project();
      const auto depth = undo_depth();
      run(c.command);
      EXPECT_EQ(span(sound), (std::pair<std::int64_t, std::int64_t>{0, 20}));
      EXPECT_EQ(engine->project().timeline.track(sounds)->clips.size(), 1u);
      const auto said = poster->all<post::EditRefused>();
      if (linkage) {
        ASSERT_EQ(said.size(), 1u);
        EXPECT_TRUE(said[0].message.starts_with(c.asked) &&
                    said[0].message.find("which is locked") != std::string::npos)
            << said[0].message;
        EXPECT_EQ(undo_depth(), depth);
        EXPECT_EQ(engine->project().timeline, before.timeline);
      } else {
        EXPECT_TRUE(said.empty()) << said[0].message;
        EXPECT_EQ(undo_depth(), depth + 1);
        ASSERT_TRUE(engine->undo());
      }
    }
  }
}

// The window never selects a clip of a locked track, so a picture is named
// without its linked sound there. With Link on its copy or duplicate still
// takes the sound along, as that of a picture does: the sound's copy goes to
// a new sound track, linked to the picture's copy, and the locked track keeps
// its one clip. With Link off the picture is copied alone.
TEST_F(EditHandlersTest, ACopyOfAPictureTakesItsLockedSoundAlong) {
  const auto pictures = add_track();
  const auto sounds = add_track(TrackKind::Audio);
  const auto media = add_media(3000, true);
  const auto picture = add_clip(pictures, media, 0, 20);
  const auto sound = add_clip(sounds, media, 0, 20);
  run(cmd::Link{{id(picture), id(sound)}});
  run(cmd::SetTrackFlag{id(sounds), true, cmd::TrackFlag::Locked});
  const struct {
    const char* name;
    std::vector<PreviewCommand> commands;
    bool magnet;
  } cases[] = {
      {"copy and paste", {cmd::Copy{{id(picture)}}, cmd::Paste{40}}, false},
      {"duplicate", {cmd::Duplicate{{id(picture)}}}, false},
      {"duplicate on the magnetic main lane", {cmd::Duplicate{{id(picture)}}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool linkage : {true, false}) {
      SCOPED_TRACE(linkage ? "Link on" : "Link off");
      state.linkage = linkage;
      state.magnet = c.magnet;
      poster->clear();
      const auto before = engine->project().timeline.clip_index;
      const auto tracks = engine->project().timeline.order.size();
      const auto depth = undo_depth();
      for (const auto& command : c.commands) run(command);
      EXPECT_TRUE(poster->all<post::EditRefused>().empty());
      std::vector<models::ClipId> copies;
      for (const auto& [cid, track] : engine->project().timeline.clip_index) {
        if (!before.contains(cid)) copies.push_back(cid);
      }
      ASSERT_EQ(copies.size(), linkage ? 2u : 1u);
      EXPECT_EQ(engine->project().timeline.track(sounds)->clips.size(), 1u);
      EXPECT_EQ(span(sound), (std::pair<std::int64_t, std::int64_t>{0, 20}));
      if (linkage) {
        const auto on = [&](models::ClipId copy) {
          return *engine->project().timeline.contains_clip(copy);
        };
        const auto heard = std::ranges::find_if(copies, [&](models::ClipId copy) {
          return engine->project().timeline.track(on(copy))->kind == TrackKind::Audio;
        });
        ASSERT_NE(heard, copies.end());
        EXPECT_NE(on(*heard), sounds);
        EXPECT_TRUE(clip(copies[0]).link && clip(copies[0]).link == clip(copies[1]).link);
      }
      EXPECT_EQ(undo_depth(), depth + 1);
      ASSERT_TRUE(engine->undo());
      EXPECT_EQ(engine->project().timeline.order.size(), tracks);
    }
  }
}

TEST_F(EditHandlersTest, DuplicatePlacesCopiesAfterTheOriginals) {
  const auto main = add_track();
  const auto side = add_track();
  const auto media = add_media();
  const auto s = add_clip(side, media, 0, 10);
  add_clip(side, media, 10, 5);
  LogCapture logs;
  run(cmd::Duplicate{{id(s)}});
  EXPECT_TRUE(logs.contains("duplicated clip"));
  EXPECT_TRUE(engine->project().timeline.track(side)->clip_at(t(15)).value() != nullptr);

  const auto m1 = add_clip(main, media, 0, 10);
  const auto m2 = add_clip(main, media, 10, 10);
  run(cmd::Duplicate{{id(m1)}});
  EXPECT_TRUE(logs.contains("ripple-duplicated clip"));
  EXPECT_EQ(span(m2).first, 20);
}

// Copy and Paste, Duplicate of one clip (on the main lane and off it) and of
// a block: every copy keeps all the user set on its clip.
TEST_F(EditHandlersTest, CopiesKeepEverythingTheUserSetOnTheClip) {
  const auto main = add_track();
  const auto captions = add_track(TrackKind::Text);
  const auto media = add_media(3000, true);
  const auto video = add_clip(main, media, 0, 40);
  auto made = engine->apply(engine::act::AddGenerated{captions, models::Generator::Text{"caption", {}}, {t(0), t(30)}});
  ASSERT_TRUE(made.has_value());
  const models::ClipId caption{made->change()->id};
  models::Project& p = const_cast<models::Project&>(engine->project());
  models::Clip& look = *p.clip_mut(caption);
  std::get<models::Generator::Text>(look.content.generated()->value).style.background =
      models::TextBackground{{0, 0, 0, 160}, 12.0f};
  look.transform.position = models::Vec2Param::constant({0.0f, 0.35f});
  look.transform.scale = models::Param::keyframed({{0, 1.0f, {}}, {20, 1.4f, models::Easing::ease_out()}});
  models::Clip& shot = *p.clip_mut(video);
  shot.crop = {0.1f, 0.0f, 0.8f, 1.0f};
  shot.flip_h = true;
  shot.effects = {{"gaussian_blur", {{"radius", models::Param::constant(7.0f)}}}};
  shot.speed_curve = *models::speed_curve_preset("ramp_up");
  shot.volume = models::Param::constant(0.5f);
  shot.fade_out = 8;
  shot.denoise = true;

  const auto same = [](models::Clip copy, const models::Clip& original) {
    copy.id = original.id;
    copy.link = original.link;
    copy.timeline.start = original.timeline.start;
    return copy == original;
  };
  const struct {
    const char* name;
    std::vector<PreviewCommand> commands;
  } cases[] = {
      {"copy and paste", {cmd::Copy{{id(caption), id(video)}, {}}, cmd::Paste{200}}},
      {"duplicate off the main lane", {cmd::Duplicate{{id(caption)}, {}}}},
      {"duplicate on the main lane", {cmd::Duplicate{{id(video)}, {}}}},
      {"duplicate a block", {cmd::Duplicate{{id(caption), id(video)}, {}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const models::Clip originals[] = {clip(caption), clip(video)};
    std::vector<models::ClipId> before;
    for (const auto& [cid, track] : engine->project().timeline.clip_index) before.push_back(cid);
    for (const auto& command : c.commands) run(command);
    int copies = 0;
    for (const auto& [cid, track] : engine->project().timeline.clip_index) {
      if (std::find(before.begin(), before.end(), cid) != before.end()) continue;
      ++copies;
      const models::Clip& copy = clip(cid);
      EXPECT_TRUE(same(copy, originals[0]) || same(copy, originals[1])) << cid.value;
    }
    EXPECT_GE(copies, 1);
    ASSERT_TRUE(engine->undo());
  }
}

// Three pictures on the magnetic main lane, each with its sound detached
// below it: an Alt-drag of one picture's head, and a drag of both sides,
// leave every later picture with its sound, in one undo step each.
TEST_F(EditHandlersTest, ATrimOnTheMagneticLaneKeepsEveryLaterPictureWithItsSound) {
  const auto video = add_track();
  const auto media = add_media(3000, true);
  const auto [pictures, sounds] = detached_pictures(video, media, {{0, 100}, {48, 300}, {96, 500}});
  ASSERT_EQ(sounds.size(), 3u);
  const auto in_step = [&](std::size_t i) {
    return span(pictures[i]).first == span(sounds[i]).first &&
           clip(pictures[i]).content.media()->source.start == clip(sounds[i]).content.media()->source.start;
  };
  const auto before = engine->project();
  const struct {
    const char* drag;
    cmd::TrimClip trim;
    std::int64_t change;
    bool own_in_step;
  } cases[] = {
      {"Alt, the head in by 14", {id(pictures[0]), 14, 34, {}, true}, -14, true},
      {"Alt, the tail out by 9", {id(pictures[0]), 0, 57, {}, true}, 9, true},
      {"both sides, the head in by 14", {id(pictures[0]), 14, 34}, -14, true},
      {"both sides, the tail out by 9", {id(pictures[0]), 0, 57}, 9, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drag);
    const auto depth = undo_depth();
    run(c.trim);
    EXPECT_EQ(undo_depth(), depth + 1);
    EXPECT_EQ(span(pictures[1]).first, 48 + c.change);
    EXPECT_EQ(span(pictures[2]).first, 96 + c.change);
    EXPECT_TRUE(in_step(1));
    EXPECT_TRUE(in_step(2));
    EXPECT_EQ(in_step(0), c.own_in_step);
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project().timeline, before.timeline);
  }
}

// The same three answers with the first two, pictures and sounds, put in
// one link group: a drag of the first picture's edge with Link on trims both
// answers alike, alone (Alt) the first picture only; either way the lane
// stays packed and each sound stays in step with its picture, in one undo
// step.
TEST_F(EditHandlersTest, ATrimOfTwoAnswersInOneLinkGroupKeepsEachWithItsSound) {
  const auto video = add_track();
  const auto media = add_media(3000, true);
  const auto [pictures, sounds] = detached_pictures(video, media, {{0, 100}, {48, 300}, {96, 500}});
  ASSERT_EQ(sounds.size(), 3u);
  run(cmd::Link{{id(pictures[0]), id(sounds[0]), id(pictures[1]), id(sounds[1])}, {}});
  const auto in_step = [&](std::size_t i) {
    return span(pictures[i]) == span(sounds[i]) &&
           clip(pictures[i]).content.media()->source.start ==
               clip(sounds[i]).content.media()->source.start;
  };
  const auto before = engine->project();
  const struct {
    const char* drag;
    cmd::TrimClip trim;
    std::int64_t second;  // where the second answer starts after
    std::int64_t length;  // and how long it is
  } cases[] = {
      {"the head in by 14", {id(pictures[0]), 14, 34}, 34, 34},
      {"the tail in by 14", {id(pictures[0]), 0, 34}, 34, 34},
      {"the tail out by 9", {id(pictures[0]), 0, 57}, 57, 57},
      {"Alt, the tail in by 14", {id(pictures[0]), 0, 34, {}, true}, 34, 48},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drag);
    const auto depth = undo_depth();
    run(c.trim);
    ASSERT_EQ(poster->count<post::EditRefused>(), 0u)
        << poster->all<post::EditRefused>().front().message;
    EXPECT_EQ(undo_depth(), depth + 1);
    EXPECT_EQ(span(pictures[1]), (std::pair{c.second, c.second + c.length}));
    EXPECT_EQ(span(pictures[2]).first, c.second + c.length);
    EXPECT_TRUE(in_step(1));
    EXPECT_TRUE(in_step(2));
    if (!c.trim.alone) {
      EXPECT_TRUE(in_step(0));
    }
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project().timeline, before.timeline);
    poster->clear();
  }
}

// Three pictures on the magnetic main lane with their sounds detached onto a
// muted track: deleting the first picture with its sound (Delete and Ripple
// delete) brings the later sounds along on that track, still muted.
TEST_F(EditHandlersTest, ADeleteOnTheMagneticLaneKeepsTheLaterSoundsOnTheirMutedTrack) {
  const auto video = add_track();
  const auto media = add_media(3000, true);
  const auto [pictures, sounds] = detached_pictures(video, media, {{0, 100}, {48, 300}, {96, 500}});
  ASSERT_EQ(sounds.size(), 3u);
  const auto sound_track = *engine->project().timeline.track_of_clip(sounds[0]);
  ASSERT_EQ(*engine->project().timeline.track_of_clip(sounds[2]), sound_track);
  run(cmd::SetTrackFlag{id(sound_track), true, cmd::TrackFlag::Muted});
  const auto before = engine->project();
  for (const bool ripple : {false, true}) {
    SCOPED_TRACE(ripple ? "Ripple delete" : "Delete");
    run(cmd::DeleteClips{{id(pictures[0]), id(sounds[0])}, {}, ripple});
    for (std::size_t i : {1u, 2u}) {
      EXPECT_EQ(span(pictures[i]).first, 48 * (static_cast<std::int64_t>(i) - 1));
      EXPECT_EQ(span(sounds[i]).first, span(pictures[i]).first);
      EXPECT_EQ(engine->project().timeline.track_of_clip(sounds[i]), sound_track);
    }
    ASSERT_NE(engine->project().timeline.track(sound_track), nullptr);
    EXPECT_TRUE(engine->project().timeline.track(sound_track)->muted);
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project().timeline, before.timeline);
  }
}

TEST_F(EditHandlersTest, ATrimAloneMovesOneSideOfALinkedPairSoJAndLCutsAreTwoDrags) {
  // Picture and sound of one file at 10-34, source from its frame 10; the
  // sound starts 6 frames early (J) and runs 4 frames past the cut (L).
  const auto video = add_track();
  const auto [pictures, sounds] = detached_pictures(video, add_media(3000, true), {{10, 10, 24}});
  ASSERT_EQ(sounds.size(), 1u);
  const models::ClipId v = pictures[0];
  const models::ClipId sound = sounds[0];
  state.magnet = false;
  run(cmd::TrimClip{id(sound), 4, 30, {}, true});
  run(cmd::TrimClip{id(sound), 4, 34, {}, true});
  EXPECT_EQ(span(v), (std::pair<std::int64_t, std::int64_t>{10, 34}));
  EXPECT_EQ(span(sound), (std::pair<std::int64_t, std::int64_t>{4, 38}));
  // The sound still plays the file's moment under the picture's frame.
  EXPECT_EQ(clip(sound).content.media()->source.start.value, 4);
  EXPECT_EQ(clip(v).link, clip(sound).link);
  // Without it the pair trims together.
  run(cmd::TrimClip{id(v), 12, 22});
  EXPECT_EQ(span(sound), (std::pair<std::int64_t, std::int64_t>{6, 38}));
}

// A sound that leads its picture (a J-cut) cut before the picture begins,
// by a press with the sound selected (Link on or off) or with nothing
// selected: the picture stays linked to the part of its sound under it, not
// to the lead left before the cut; one undo step.
TEST_F(EditHandlersTest, ASplitOfASoundsLeadKeepsItsPictureLinkedToTheSoundUnderIt) {
  const auto video = add_track();
  const auto [pictures, sounds] = detached_pictures(video, add_media(3000, true), {{10, 10, 24}});
  ASSERT_EQ(sounds.size(), 1u);
  const models::ClipId v = pictures[0];
  const models::ClipId sound = sounds[0];
  const auto a1 = *engine->project().timeline.track_of_clip(sound);
  state.magnet = false;
  run(cmd::TrimClip{id(sound), 4, 30, {}, true});
  ASSERT_EQ(span(sound), (std::pair<std::int64_t, std::int64_t>{4, 34}));
  const auto before = engine->project();
  const struct {
    const char* name;
    bool selected, linkage;
  } presses[] = {{"the sound selected, Link on", true, true},
                 {"the sound selected, Link off", true, false},
                 {"nothing selected", false, true}};
  for (const auto& press : presses) {
    SCOPED_TRACE(press.name);
    state.linkage = press.linkage;
    const auto depth = undo_depth();
    run(cmd::Split{press.selected ? id(sound) : "", 7});
    EXPECT_EQ(poster->count<post::EditRefused>(), 0u);
    EXPECT_EQ(undo_depth(), depth + 1);
    const auto* under = engine->project().timeline.track(a1)->clip_at(t(20)).value();
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(span(under->id), (std::pair<std::int64_t, std::int64_t>{7, 34}));
    ASSERT_TRUE(clip(v).link.has_value());
    EXPECT_EQ(clip(v).link, under->link);
    EXPECT_NE(clip(sound).link, clip(v).link);
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project().timeline, before.timeline);
  }
}

// Three pictures with their sounds detached onto A1, back to back on the
// magnetic main lane. The head of one picture trimmed alone (Alt): the lane
// closes up and what the picture still shows moves back by the trim, so its
// own sound moves with it, leading it (a J-cut, on the free track it needs
// beside the sound before it), and every later pair moves as much; one
// undo step. The first picture's sound, which cannot lead it from before
// the timeline's start, loses what would lie there.
TEST_F(EditHandlersTest, AHeadTrimmedAloneOnTheMagneticLaneLeadsWithItsSoundInStep) {
  const auto video = add_track();
  const auto media = add_media(3000, true);
  const auto [pictures, sounds] = detached_pictures(video, media, {{0, 100}, {48, 148}, {96, 196}});
  ASSERT_EQ(sounds.size(), 3u);
  const auto a1 = *engine->project().timeline.track_of_clip(sounds[0]);
  const auto before = engine->project();
  const auto depth = undo_depth();
  // The file's moment under each tick, picture and sound.
  const auto in_step = [&](std::size_t i) {
    const auto lead = [](const models::Clip& c) {
      const models::RationalTime& from = c.content.media()->source.start;
      const models::RationalTime& at = c.timeline.start;
      return static_cast<double>(from.value) * from.rate.den / from.rate.num -
             static_cast<double>(at.value) * at.rate.den / at.rate.num;
    };
    return std::abs(lead(clip(pictures[i])) - lead(clip(sounds[i]))) < 1e-9;
  };
  run(cmd::TrimClip{id(pictures[1]), 54, 42, {}, true});
  EXPECT_EQ(poster->count<post::EditRefused>(), 0u);
  EXPECT_EQ(undo_depth(), depth + 1);
  EXPECT_EQ(span(pictures[1]), (std::pair<std::int64_t, std::int64_t>{48, 90}));
  EXPECT_EQ(span(sounds[1]), (std::pair<std::int64_t, std::int64_t>{42, 90}));
  EXPECT_NE(*engine->project().timeline.track_of_clip(sounds[1]), a1);
  EXPECT_EQ(span(pictures[2]).first, 90);
  EXPECT_EQ(span(sounds[2]).first, 90);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(in_step(i)) << i;
  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(engine->project().timeline, before.timeline);

  // Dragged out by as much, the picture shows earlier pictures from its
  // start and its sound follows them, later.
  run(cmd::TrimClip{id(pictures[1]), 42, 54, {}, true});
  EXPECT_EQ(span(pictures[1]), (std::pair<std::int64_t, std::int64_t>{48, 102}));
  EXPECT_EQ(span(sounds[1]), (std::pair<std::int64_t, std::int64_t>{54, 102}));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(in_step(i)) << i;
  ASSERT_TRUE(engine->undo());

  run(cmd::TrimClip{id(pictures[0]), 6, 42, {}, true});
  EXPECT_EQ(poster->count<post::EditRefused>(), 0u);
  EXPECT_EQ(span(pictures[0]), (std::pair<std::int64_t, std::int64_t>{0, 42}));
  EXPECT_EQ(span(sounds[0]), (std::pair<std::int64_t, std::int64_t>{0, 42}));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(in_step(i)) << i;
  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(engine->project().timeline, before.timeline);
}

// J- and L-cuts made alone (Alt) beside a neighbour that touches: three
// pictures on the magnetic main lane, their sounds detached onto A1 back to
// back. No sound is laid over another, nor moved off its picture unseen: a
// sound that must reach past its neighbour plays on the nearest free audio
// track, and a sound's edge dragged into its neighbour is refused in words.
TEST_F(EditHandlersTest, CutsMadeAloneBesideATouchingNeighbourNeverLaySoundOverSound) {
  const auto video = add_track();
  const auto media = add_media(3000, true);
  const auto [pictures, sounds] = detached_pictures(video, media, {{0, 100}, {48, 148}, {96, 196}});
  ASSERT_EQ(sounds.size(), 3u);
  const auto a1 = *engine->project().timeline.track_of_clip(sounds[0]);
  const auto before = engine->project();
  const auto depth = undo_depth();
  const std::string into = "Couldn't trim the clip: clip overlaps an existing clip on A1.";
  const struct {
    const char* name;
    cmd::TrimClip trim;
    std::string refused;  // empty when made
  } cases[] = {
      {"the second picture's tail in by 6, its sound over the third's start", {id(pictures[1]), 48, 42, {}, true}, ""},
      {"the second picture's head in by 6, its sound before its start", {id(pictures[1]), 54, 42, {}, true}, ""},
      {"the second sound's head out by 6, into the first", {id(sounds[1]), 42, 54, {}, true}, into},
      {"the second sound's tail out by 6, into the third", {id(sounds[1]), 48, 54, {}, true}, into},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    poster->clear();
    run(c.trim);
    const auto said = poster->all<post::EditRefused>();
    if (!c.refused.empty()) {
      ASSERT_EQ(said.size(), 1u);
      EXPECT_EQ(said[0].message, c.refused);
      EXPECT_EQ(engine->project().timeline, before.timeline);
      EXPECT_EQ(undo_depth(), depth);
      continue;
    }
    EXPECT_TRUE(said.empty()) << said.front().message;
    for (const auto& [track_id, track] : engine->project().timeline.tracks) {
      const auto sorted = track.clips_sorted();
      for (std::size_t i = 1; i < sorted.size(); ++i) {
        EXPECT_LE(sorted[i - 1]->timeline.end_value(), sorted[i]->timeline.start.value) << track.name;
      }
    }
    EXPECT_EQ(span(sounds[2]).first, span(pictures[2]).first);
    EXPECT_EQ(*engine->project().timeline.track_of_clip(sounds[0]), a1);
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project().timeline, before.timeline);
  }
}

TEST_F(EditHandlersTest, DetachLinkAndRippleDeleteAreOneStepEach) {
  const auto video = add_track();
  const auto side = add_track();
  const auto voiced = add_media(3000, true);
  const auto silent = add_media(3000, false);
  const auto v = add_clip(video, voiced, 0, 10);
  const auto w = add_clip(video, silent, 10, 10);
  const auto later = add_clip(video, voiced, 30, 10);
  const auto o = add_clip(side, silent, 0, 10);
  state.magnet = false;

  auto depth = undo_depth();
  LogCapture logs;
  run(cmd::DetachAudio{{id(w)}});
  EXPECT_TRUE(logs.contains("detach audio ignored"));
  EXPECT_EQ(undo_depth(), depth);
  run(cmd::DetachAudio{{id(v), id(w), "x"}});
  EXPECT_TRUE(logs.contains("detached audio clips=1"));
  EXPECT_EQ(undo_depth(), depth + 1);
  EXPECT_TRUE(clip(v).audio_detached);
  // A second detach of the same picture has nothing to take.
  logs.clear();
  run(cmd::DetachAudio{{id(v)}});
  EXPECT_TRUE(logs.contains("detach audio ignored"));

  depth = undo_depth();
  run(cmd::Link{{id(w), id(o), id(w)}});
  EXPECT_EQ(undo_depth(), depth + 1);
  ASSERT_TRUE(clip(w).link.has_value());
  EXPECT_EQ(clip(w).link, clip(o).link);
  logs.clear();
  run(cmd::Link{{id(o)}});
  EXPECT_TRUE(logs.contains("link ignored"));

  // A ripple delete closes the gap with the magnet off.
  run(cmd::DeleteClips{{id(w)}, {}, true});
  EXPECT_EQ(span(later).first, 20);
  (void)side;
}

TEST_F(EditHandlersTest, UnlinkingOneClipFreesItsPartner) {
  const auto video = add_track();
  const auto audio = add_track(TrackKind::Audio);
  const auto media = add_media(3000, true);
  const auto v = add_clip(video, media, 0, 10);
  const auto a = add_clip(audio, media, 0, 10);
  ASSERT_TRUE(engine->apply(engine::act::LinkClips{{v, a}}).has_value());
  run(cmd::Unlink{{id(v)}});
  EXPECT_FALSE(clip(v).link.has_value() && clip(v).link == clip(a).link);
  // Unlinked, the clips have nothing left to unlink: no undo step.
  const auto depth = undo_depth();
  LogCapture logs;
  run(cmd::Unlink{{id(v), id(a)}});
  EXPECT_EQ(undo_depth(), depth);
  EXPECT_TRUE(logs.contains("unlink ignored"));
}

TEST_F(EditHandlersTest, MagnetOnPacksTheMainLaneInOneStep) {
  const auto main = add_track();
  const auto media = add_media();
  const auto a = add_clip(main, media, 10, 10);
  const auto b = add_clip(main, media, 30, 10);
  const auto c = add_clip(main, media, 45, 5);
  const auto depth = undo_depth();
  run(cmd::ToggleMainTrackMagnet{false});
  EXPECT_EQ(span(a).first, 10);
  run(cmd::ToggleMainTrackMagnet{true});
  EXPECT_EQ(span(a).first, 0);
  EXPECT_EQ(span(b).first, 10);
  EXPECT_EQ(span(c).first, 20);
  EXPECT_EQ(undo_depth(), depth + 1);
  run(cmd::ToggleMainTrackMagnet{true});
  EXPECT_EQ(undo_depth(), depth + 1);  // already packed: no step
}

// Three pictures with their sounds detached onto A1, gaps between them made
// with the magnet off; the magnet switched on packs the main lane, and every
// moved picture's sound moves by as much, Link on or off, in the same step.
TEST_F(EditHandlersTest, MagnetOnMovesTheSoundsOfThePicturesItPacks) {
  enum class Partners { Free, Locked, Blocked, LinkOff };
  const struct {
    const char* name;
    Partners partners;
  } cases[] = {{"partners free", Partners::Free},
               {"a sound on a locked track", Partners::Locked},
               {"a clip in a sound's way", Partners::Blocked},
               {"Link off", Partners::LinkOff}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine->new_project();
    poster->clear();
    state.linkage = c.partners != Partners::LinkOff;
    const auto video = add_track();
    const auto media = add_media(3000, true);
    const auto [pictures, sounds] = detached_pictures(video, media, {{0, 100}, {70, 170}, {150, 250}});
    ASSERT_EQ(sounds.size(), 3u);
    const auto a1 = *engine->project().timeline.track_of_clip(sounds[0]);
    // An unlinked sound on A1 at 120-140: it stays, and the last sound,
    // moving left by 22 and then by 32, runs into it.
    if (c.partners == Partners::Blocked) add_clip(a1, add_media(3000, true), 120, 20);
    if (c.partners == Partners::Locked) run(cmd::SetTrackFlag{id(a1), true, cmd::TrackFlag::Locked});
    run(cmd::ToggleMainTrackMagnet{false});
    const auto before = engine->project();
    const auto depth = undo_depth();
    run(cmd::ToggleMainTrackMagnet{true});
    EXPECT_TRUE(state.magnet);
    if (c.partners == Partners::Locked) {
      EXPECT_EQ(engine->project().timeline, before.timeline);
      EXPECT_EQ(undo_depth(), depth);
      ASSERT_EQ(poster->count<post::EditRefused>(), 1u);
      EXPECT_EQ(poster->all<post::EditRefused>()[0].message,
                "Couldn't close the gaps of the main track: a linked sound is on track A1, which is locked; "
                "unlock it.");
      continue;
    }
    EXPECT_EQ(poster->count<post::EditRefused>(), 0u);
    EXPECT_EQ(undo_depth(), depth + 1);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(span(pictures[i]).first, 48 * static_cast<std::int64_t>(i));
      EXPECT_EQ(span(sounds[i]).first, span(pictures[i]).first) << i;
    }
    // The blocked sound plays beside its picture on the nearest free track.
    const auto last_track = *engine->project().timeline.track_of_clip(sounds[2]);
    EXPECT_EQ(last_track != a1, c.partners == Partners::Blocked);
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project().timeline, before.timeline);
    EXPECT_FALSE(state.magnet);
  }
  state.linkage = true;
}

TEST_F(EditHandlersTest, UndoOfTheMagnetsPackingSwitchesItOffAndRedoOnAgain) {
  const auto main = add_track();
  const auto media = add_media();
  const auto still = add_clip(main, media, 286, 10);
  run(cmd::ToggleMainTrackMagnet{false});
  const auto depth = undo_depth();
  run(cmd::ToggleMainTrackMagnet{true});
  ASSERT_EQ(span(still).first, 0);
  ASSERT_EQ(undo_depth(), depth + 1);

  run(cmd::Undo{});
  EXPECT_EQ(span(still).first, 286);
  EXPECT_FALSE(state.magnet);
  ASSERT_EQ(poster->count<post::MainTrackMagnet>(), 1u);
  EXPECT_FALSE(poster->all<post::MainTrackMagnet>().back().enabled);

  run(cmd::Redo{});
  EXPECT_EQ(span(still).first, 0);
  EXPECT_TRUE(state.magnet);
  EXPECT_TRUE(poster->all<post::MainTrackMagnet>().back().enabled);
}

TEST_F(EditHandlersTest, AVideoWithSoundDroppedOnAnAudioTrackPutsItsSoundThereAndNoPicture) {
  const auto video = add_track();
  const auto audio = add_track(TrackKind::Audio);
  const auto voiced = add_media(48, true);
  const auto silent = add_media(48, false);
  run(cmd::DropMedia{id(voiced), id(audio), 30, 0, cmd::EditMode::Insert});
  const models::Track& lane = *engine->project().timeline.track(audio);
  ASSERT_EQ(lane.clips.size(), 1u);
  const models::Clip& sound = lane.clips.begin()->second;
  EXPECT_EQ(sound.timeline.start.value, 30);
  EXPECT_EQ(sound.content.media()->media, voiced);
  EXPECT_TRUE(engine->project().timeline.clip_audio_active(sound.id));
  EXPECT_TRUE(engine->project().timeline.track(video)->clips.empty());
  EXPECT_EQ(engine->project().timeline.tracks.size(), 2u);
  // A video without sound still goes to a video track.
  run(cmd::DropMedia{id(silent), id(audio), 0, 0, cmd::EditMode::Overwrite});
  EXPECT_EQ(engine->project().timeline.track(audio)->clips.size(), 1u);
}

TEST_F(EditHandlersTest, DropsChooseTrackKindAndFreePlace) {
  const auto video = add_track();
  const auto media = add_media(8);
  add_clip(video, media, 0, 10 > 8 ? 8 : 8);
  const auto other = add_media(8);
  LogCapture logs;
  run(cmd::DropMedia{id(other), id(video), 5, 0, cmd::EditMode::Overwrite});
  EXPECT_TRUE(logs.contains("start_tick=8 desired=5"));
  const auto sound = add_media(30, true, 0);
  run(cmd::DropMedia{id(sound), id(video), 3, 0, cmd::EditMode::Insert});
  EXPECT_TRUE(logs.contains("added clip from library drop"));
  bool audio_track = false;
  for (const auto& [tid, tr] : engine->project().timeline.tracks) audio_track |= tr.kind == TrackKind::Audio;
  EXPECT_TRUE(audio_track);
  const auto sticker = add_track(TrackKind::Sticker);
  run(cmd::DropGenerated{models::Generator::Text{"hi", {}}, id(sticker), 0, 0, 0});
  EXPECT_TRUE(logs.contains("added generated clip from drop"));
  std::size_t text_tracks = 0;
  for (const auto& [tid, tr] : engine->project().timeline.tracks) {
    if (tr.kind == TrackKind::Text) {
      ++text_tracks;
      ASSERT_EQ(tr.clips.size(), 1u);
      EXPECT_EQ(tr.clips.begin()->second.timeline.duration.value, 1);
    }
  }
  EXPECT_EQ(text_tracks, 1u);
}

TEST(MediaLength, RescalesToTheTimelineRate) {
  models::MediaSource m;
  m.frame_rate = {24, 1};
  m.duration = {48, {24, 1}};
  EXPECT_EQ(media_length_in(m, {30, 1}), 60);
  m.frame_rate = {0, 1};
  EXPECT_EQ(media_length_in(m, {30, 1}), 1);
}

TEST_F(EditHandlersTest, MarkersFlagsCanvasAndHistory) {
  LogCapture logs;
  run(cmd::AddMarker{"a", "Red", -3});
  run(cmd::AddMarker{"b", "red", 5});
  const auto& markers = engine->project().timeline.markers;
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0].tick.value, 0);
  EXPECT_EQ(markers[1].color, models::MarkerColor::Red);
  const auto track = add_track();
  run(cmd::SetTrackFlag{id(track), true, cmd::TrackFlag::Muted});
  EXPECT_TRUE(engine->project().timeline.track(track)->muted);
  run(make_set_canvas(9, {1, 2, 3}));
  EXPECT_TRUE(logs.contains("set canvas settings aspect=auto"));
  EXPECT_FALSE(track_flag_from_name("hidden").has_value());
  const auto e = make_export("out.mp4", 0, -1, 80);
  EXPECT_FALSE(e.short_side.has_value());
  EXPECT_FALSE(e.fps.has_value());
  EXPECT_EQ(e.crf, 51);
  engine->new_project();
  poster->clear();
  run(cmd::Undo{});
  EXPECT_TRUE(logs.contains("history step redo=false stepped=false"));
  EXPECT_EQ(poster->count<post::Projection>(), 1u);
}

TEST_F(EditHandlersTest, FitFillScalesToCoverTheCanvas) {
  const auto track = add_track();
  const auto c = add_clip(track, add_1080p_media(), 0, 10);
  ASSERT_TRUE(engine->apply(engine::act::SetClipCrop{c, {0.0f, 0.0f, 0.5f, 1.0f}}).has_value());
  ASSERT_TRUE(engine->apply(engine::act::SetCanvas{{models::CanvasAspect::Vertical, {0, 0, 0}}}).has_value());
  run(cmd::FitFill{id(c), 0, cmd::FitMode::Fill});
  // 1.5802 as a whole percent that still covers the canvas.
  EXPECT_FLOAT_EQ(clip(c).transform.sample(0).scale, 1.59f);
  EXPECT_EQ(rendered, (std::vector<std::int64_t>{0}));
  // A second press changes nothing and leaves no undo step to take back.
  const auto steps = engine->history().undo_size();
  run(cmd::FitFill{id(c), 0, cmd::FitMode::Fill});
  EXPECT_FLOAT_EQ(clip(c).transform.sample(0).scale, 1.59f);
  EXPECT_EQ(engine->history().undo_size(), steps);
  LogCapture logs;
  ASSERT_TRUE(engine->apply(engine::act::SetClipCrop{c, {0.0f, 0.0f, 1.0f, 1.0f}}).has_value());
  const auto ghost = models::ClipId{987654};
  run(cmd::FitFill{id(ghost), 0, cmd::FitMode::Fit});
  EXPECT_TRUE(logs.contains("fit/fill ignored: unknown clip or degenerate content"));
}

// Fill on a keyed zoom and pan and on a second selected clip: every scale key
// grows by the tick's change and every position key's offset with it, so the
// move keeps its shape; one undo gives both clips back.
TEST_F(EditHandlersTest, FitFillTakesEveryKeyAndEverySelectedClipInOneStep) {
  const auto track = add_track();
  auto& p = const_cast<models::Project&>(engine->project());
  const auto media = add_1080p_media();
  const auto keyed = add_clip(track, media, 0, 10);
  const auto plain = add_clip(track, media, 10, 10);
  ASSERT_TRUE(engine->apply(engine::act::SetCanvas{{models::CanvasAspect::Vertical, {0, 0, 0}, 1920, 1080}}));
  models::Clip& k = *p.clip_mut(keyed);
  k.transform.scale = models::Param::keyframed({{0, 1.0f, {}}, {9, 2.0f, {}}});
  k.transform.position = models::Vec2Param::keyframed({{0, {0.0f, 0.0f}, {}}, {9, {0.1f, 0.0f}, {}}});
  const auto history = engine->history().undo_size();

  cmd::FitFill fill{id(keyed), 0, cmd::FitMode::Fill};
  fill.also = {id(plain)};
  run(fill);
  // 1920x1080 filling 1080x1920: 3.16 as a whole percent that still covers.
  const auto& scales = *clip(keyed).transform.scale.keyframes();
  ASSERT_EQ(scales.size(), 2U);
  EXPECT_FLOAT_EQ(scales[0].v, 3.17f);
  EXPECT_FLOAT_EQ(scales[1].v, 6.34f);
  const auto& positions = *clip(keyed).transform.position.keyframes();
  ASSERT_EQ(positions.size(), 2U);
  EXPECT_NEAR(positions[1].v.x, 0.317f, 1e-5f);
  EXPECT_FLOAT_EQ(clip(plain).transform.sample(0).scale, 3.17f);
  EXPECT_EQ(engine->history().undo_size(), history + 1);

  ASSERT_TRUE(engine->undo());
  EXPECT_FLOAT_EQ(clip(keyed).transform.scale.keyframes()->at(1).v, 2.0f);
  EXPECT_FLOAT_EQ(clip(plain).transform.sample(0).scale, 1.0f);
}

// A generated item is fitted by what it draws: a shape by its own size, a
// caption by its inked box, a cropped one by what the crop keeps of its box,
// which lands on the canvas centre; a solid colour is the canvas already.
// The scale is a whole percent and the position whole pixels, as the rows
// show them: rounded up for a fill, which still covers the canvas, and down
// for a fit, which still fits.
TEST_F(EditHandlersTest, FitFillScaleAGeneratedItemByItsOwnBox) {
  models::Generator::Shape rect;
  rect.width = 200;
  rect.height = 100;
  const models::Generator::Text caption{"Fit me", {}};
  const models::Generator::SolidColor solid{};
  struct Case {
    std::string name;
    models::Generator generator;
    models::TrackKind track;
    cmd::FitMode mode;
    models::CropRect crop{};
  };
  const models::CropRect left_fifth_cut{0.2f, 0.0f, 0.8f, 1.0f};
  const std::vector<Case> cases{
      {"shape fit", rect, models::TrackKind::Sticker, cmd::FitMode::Fit},
      {"shape fill", rect, models::TrackKind::Sticker, cmd::FitMode::Fill},
      {"caption fit", caption, models::TrackKind::Text, cmd::FitMode::Fit},
      {"cropped shape fit", rect, models::TrackKind::Sticker, cmd::FitMode::Fit, left_fifth_cut},
      {"cropped caption fill",
       caption,
       models::TrackKind::Text,
       cmd::FitMode::Fill,
       {0.0f, 0.5f, 1.0f, 0.5f}},
      {"solid fill", solid, models::TrackKind::Sticker, cmd::FitMode::Fill}};
  std::int64_t start = 0;
  for (const Case& k : cases) {
    auto out = engine->apply(engine::act::AddGenerated{add_track(k.track), k.generator, {t(start), t(10)}});
    ASSERT_TRUE(out.has_value()) << k.name;
    const models::ClipId c{out->change()->id};
    ASSERT_TRUE(engine->apply(engine::act::SetClipCrop{c, k.crop, false, false}).has_value())
        << k.name;
    const auto drawn = engine->generator_box(k.generator);
    const auto picture = engine->generator_extent(k.generator);
    ASSERT_TRUE(drawn && picture) << k.name;
    const auto box = std::optional(engine::cropped_box(*drawn, k.crop));
    run(cmd::FitFill{id(c), start, k.mode});
    const float sx = 1920.0f / box->width;
    const float sy = 1080.0f / box->height;
    const models::ClipTransform got = clip(c).transform.sample(0);
    const bool fit = k.mode == cmd::FitMode::Fit;
    const double percent = 100.0 * (fit ? std::min(sx, sy) : std::max(sx, sy));
    EXPECT_FLOAT_EQ(got.scale, static_cast<float>((fit ? std::floor(percent + 1e-3) : std::ceil(percent - 1e-3)) / 100))
        << k.name;
    EXPECT_FLOAT_EQ(got.position.x * 1920.0f, std::round(got.position.x * 1920.0f)) << k.name;
    EXPECT_FLOAT_EQ(got.position.y * 1080.0f, std::round(got.position.y * 1080.0f)) << k.name;
    // The box's centre, scaled about the picture's centre, is the canvas centre.
    const float box_cx = 960.0f + got.position.x * 1920.0f +
                         got.scale * (box->x + box->width / 2.0f - picture->first / 2.0f);
    const float box_cy = 540.0f + got.position.y * 1080.0f +
                         got.scale * (box->y + box->height / 2.0f - picture->second / 2.0f);
    EXPECT_NEAR(box_cx, 960.0f, 0.51f) << k.name;
    EXPECT_NEAR(box_cy, 540.0f, 0.51f) << k.name;
    start += 10;
  }
}

TEST_F(EditHandlersTest, NonFiniteSpeedPointIsRefused) {
  const auto track = add_track();
  const auto c = add_clip(track, add_media(), 0, 10);
  LogCapture logs;
  run(cmd::SetSpeedCurvePoint{id(c), 0, std::numeric_limits<float>::quiet_NaN()});
  EXPECT_TRUE(logs.contains("set-speed-curve-point ignored: speed not finite"));
  run(cmd::SetSpeedCurvePoint{id(c), 0, 2.0f});
  EXPECT_TRUE(logs.contains("set-speed-curve-point ignored: index out of range"));
}

}  // namespace
}  // namespace tarvane::workers::test

namespace tarvane::workers::test {
namespace {

TEST_F(EditHandlersTest, KeyframesAtATickMoveAndGoAsOneStep) {
  const auto track = add_track();
  const auto c = add_clip(track, add_media(), 10, 20);
  using models::ClipParam;
  using models::ParamValue;
  ASSERT_TRUE(engine->apply(engine::act::SetParamKeyframe{c, ClipParam::scale(), t(12), ParamValue::scalar(2.0f), {}}));
  ASSERT_TRUE(
      engine->apply(engine::act::SetParamKeyframe{c, ClipParam::opacity(), t(12), ParamValue::scalar(0.5f), {}}));
  EXPECT_EQ(keyframes_at(clip(c).transform, 2).size(), 2u);
  const auto depth = undo_depth();
  support::LogCapture logs;
  run(cmd::RetimeKeyframes{id(c), 12, 12});
  EXPECT_TRUE(logs.records().empty());
  run(cmd::RetimeKeyframes{id(c), 12, 15});
  EXPECT_TRUE(logs.contains("retimed keyframes"));
  EXPECT_EQ(undo_depth(), depth + 1);
  EXPECT_TRUE(keyframes_at(clip(c).transform, 2).empty());
  EXPECT_EQ(keyframes_at(clip(c).transform, 5).size(), 2u);
  run(cmd::RemoveKeyframes{id(c), 12});
  EXPECT_TRUE(logs.contains("remove-keyframes ignored: no keyframes at tick"));
  run(cmd::RemoveKeyframes{id(c), 15});
  EXPECT_TRUE(logs.contains("removed keyframes at tick"));
  EXPECT_TRUE(keyframes_at(clip(c).transform, 5).empty());
}

}  // namespace
}  // namespace tarvane::workers::test

namespace tarvane::workers::test {
namespace {

// The source's marked range goes to the track asked for when it can hold
// the item, else to the main lane; the magnetic main lane takes it no later
// than its end; an empty range is refused in words. One undo step each.
TEST_F(EditHandlersTest, APlacedSourceRangeFindsItsTrackAndTheMagnetLeavesNoGap) {
  const auto lane = add_track();
  const auto sounds = add_track(models::TrackKind::Audio);
  const auto footage = add_media(3000, true);
  const auto a = add_clip(lane, footage, 0, 60);
  const auto depth = undo_depth();
  // Asked for the audio track: a picture goes to the main lane instead.
  run(cmd::PlaceSource{id(footage), id(sounds), 10, 30, 500, cmd::EditMode::Insert});
  EXPECT_EQ(undo_depth(), depth + 1);
  const auto* lane_track = engine->project().timeline.track(lane);
  ASSERT_EQ(lane_track->clips.size(), 2u);
  const models::Clip* placed = lane_track->clips_sorted().back();
  EXPECT_EQ(placed->timeline.start.value, 60) << "the magnet keeps it at the lane's end";
  EXPECT_EQ(placed->timeline.duration.value, 20);
  EXPECT_EQ(placed->content.media()->source.start.value, 10);
  EXPECT_TRUE(engine->project().timeline.track(sounds)->clips.empty());
  EXPECT_EQ(span(a), (std::pair<std::int64_t, std::int64_t>{0, 60}));

  state.magnet = false;
  run(cmd::PlaceSource{id(footage), id(lane), 0, 10, 200, cmd::EditMode::Overwrite});
  EXPECT_EQ(lane_track->clips_sorted().back()->timeline.start.value, 200);

  const auto before = undo_depth();
  run(cmd::PlaceSource{id(footage), id(lane), 30, 30, 0, cmd::EditMode::Insert});
  EXPECT_EQ(undo_depth(), before);
  const auto said = poster->all<post::EditRefused>();
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back().message, "Couldn't insert the marked range: the marked range is empty.");
}

// While the player shows a source, the mixer is handed the source's sound
// alone, from its first frame, and keeps it through an edit of the timeline;
// the timeline's sound comes back with the timeline.
TEST_F(EditHandlersTest, TheMixerPlaysTheSourceShownInThePlayer) {
  std::vector<AudibleClips> mixer;
  ctx.sink.send_audible_clips = [&](AudibleClips list) { mixer.push_back(std::move(list)); };
  const auto lane = add_track();
  const auto room = add_media(300, true);
  const auto sky = add_media(200, true);
  const auto placed = add_clip(lane, room, 0, 100);
  const auto heard_alone = [&](models::MediaId media) {
    if (mixer.empty() || mixer.back().clips.size() != 1) return false;
    const models::Clip* clip = mixer.back().project->clip(mixer.back().clips.front());
    return clip != nullptr && clip->content.media()->media == media && clip->timeline.start.value == 0;
  };
  run(cmd::ShowSource{id(sky)});
  EXPECT_TRUE(heard_alone(sky));
  EXPECT_EQ(mixer.back().project->clip(mixer.back().clips.front())->timeline.duration.value, 200);
  run(cmd::PlaceSource{id(sky), id(lane), 0, 50, 100, cmd::EditMode::Insert});
  EXPECT_EQ(engine->project().timeline.track(lane)->clips.size(), 2u);
  EXPECT_TRUE(heard_alone(sky)) << "an edit gave the mixer the timeline while the source shows";
  run(cmd::ShowSource{""});
  ASSERT_FALSE(mixer.empty());
  EXPECT_EQ(mixer.back().clips.size(), 2u);
  EXPECT_NE(std::find(mixer.back().clips.begin(), mixer.back().clips.end(), placed), mixer.back().clips.end());
}

}  // namespace
}  // namespace tarvane::workers::test
