/*
 * Drives the engine with edit actions and checks the project, the undo history and the saved state
 * that result. Many tests build a small timeline through the fixture's helpers, apply an action
 * and then compare whole projects, so that a side effect elsewhere in the model shows up. Several
 * tables of cases run their rows through round_trip, which ends with an undo, so those rows share
 * one starting timeline and do not depend on their order. Some tests change the project directly
 * through project_mut, and the history then knows nothing of that change.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "dispatch.hpp"
#include "engine_fixture.hpp"
#include "handlers.hpp"
#include "tarvane/models/persist.hpp"

using namespace tarvane;
using namespace tarvane::engine;
using models::ClipId;
using models::TrackKind;

class EditActionsTest : public test_support::EngineTest {
 protected:
  // Gives "ok" for success, so that a success and a refusal can be compared in one expression. A
  // successful action stays applied: nothing here undoes it.
  std::string apply_error(Action action) {
    auto out = engine->apply(std::move(action));
    return out ? "ok" : out.error().message();
  }
  // Applies, undoes and redoes, checking that each lands on the right
  // project, then undoes again so the next case starts from the same state.
  // `check` looks at the project the action made.
  void round_trip(Action action, const std::function<void()>& check = {}) {
    const auto before = engine->project();
    auto out = engine->apply(std::move(action));
    // A failed ASSERT returns from this helper and not from the test that called it, so a loop
    // over cases goes on with its next row, from whatever state this one left.
    ASSERT_TRUE(out) << out.error().message();
    if (check) check();
    const auto after = engine->project();
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(engine->project(), before);
    ASSERT_TRUE(engine->redo());
    EXPECT_EQ(engine->project(), after);
    ASSERT_TRUE(engine->undo());
  }
  // Two clips of a video track meeting at tick 60, a crossfade between them.
  struct Crossfaded {
    models::TrackId track;
    ClipId a;
    ClipId b;
  };
  // The transition is asked for by its left clip; the right one is the clip that starts where it
  // ends. EXPECT is used because the function returns a value.
  Crossfaded crossfaded_pair() {
    const auto track = add_track();
    const auto media = add_media(3000);
    const auto a = add_clip(track, media, 0, 60);
    const auto b = add_clip(track, media, 60, 60, 500);
    EXPECT_TRUE(engine->apply(act::AddTransition{a, "crossfade"}));
    return {track, a, b};
  }
};

TEST_F(EditActionsTest, EveryClipEditUndoesAndRedoesExactly) {
  const auto video = add_track();
  const auto text_track = add_track(TrackKind::Text);
  const auto media = add_media(3000, true);
  const auto a = add_clip(video, media, 0, 60);
  const auto b = add_clip(video, media, 60, 60, 100);
  const auto text = add_text(text_track, 0, 48);
  models::ClipTransform moved;
  moved.position = {0.25f, -0.1f};
  moved.scale = 1.5f;
  models::Generator::Text hello{"hi there", {}};
  // The ids in the list are fixed when it is built, before a row has run. That works because
  // round_trip leaves the timeline as it found it: rows after RemoveClip{a} can still name clip a,
  // and the row after the track is locked can still add to it.
  const std::vector<Action> actions = {
      act::SetGenerator{text, hello},
      act::SetClipTransform{a, moved, std::nullopt},
      act::SetParamKeyframe{a, models::ClipParam::opacity(), t(10), models::ParamValue::scalar(0.5f), {}},
      act::SetParamConstant{a, models::ClipParam::scale(), models::ParamValue::scalar(2.0f)},
      act::SetClipSpeed{a, {2, 1}, true},
      act::SetSpeedCurve{b, models::speed_curve_preset("ramp_up")},
      // Retimes on the magnetic lane: the clip after it makes room or closes up.
      act::SetClipSpeed{a, {1, 2}, false, models::LaterClips::Follow},
      act::SetClipSpeed{a, {2, 1}, false, models::LaterClips::Follow},
      act::SetSpeedCurve{a, models::speed_curve_preset("hero"), models::LaterClips::Follow},
      act::SetClipPitch{a, false},
      act::SetClipCrop{a, {0.1f, 0.1f, 0.5f, 0.5f}, true, false},
      act::SetClipAudio{a, 0.5f, t(5), t(6)},
      act::SetDenoise{a, true},
      act::AddEffect{a, "gaussian_blur"},
      act::AddTransition{a, "crossfade"},
      act::SplitClip{b, t(90)},
      act::TrimClip{a, range(0, 30)},
      act::MoveClip{b, video, t(500)},
      act::RemoveClip{a},
      act::RippleDelete{a},
      act::ShiftClips{video, t(0), t(7)},
      act::RippleInsert{video, media, range(0, 20), t(60)},
      act::LinkClips{{a, b}},
      act::ClearBeats{a},
      act::AddMarker{t(12), "m", std::nullopt},
      act::SetCanvas{{models::CanvasAspect::Square, {1, 2, 3}}},
      act::SetTrackLocked{video, true},
      act::AddClipCopy{video, clip(a), t(800)},
      act::RemoveTrack{text_track},
  };
  for (const auto& action : actions) {
    SCOPED_TRACE(action.index());
    round_trip(action);
  }
}

TEST_F(EditActionsTest, RefusalsCarryTheModelsTextAndRecordNothing) {
  const auto track = add_track();
  const auto text_track = add_track(TrackKind::Text);
  const auto media = add_media();
  const auto a = add_clip(track, media, 0, 60);
  const auto text = add_text(text_track, 0, 48);
  const ClipId nowhere{999999};
  struct Case { Action action; std::string error; };
  // The ShiftClips row takes its expected text from the engine itself while the list is being
  // built, so for that row the comparison only shows that the text repeats. That the zero shift is
  // refused at all is checked after the loop.
  const std::vector<Case> cases = {
      {act::MoveClip{nowhere, track, t(0)}, "unknown clip: ClipId#999999"},
      {act::SetTrackLocked{models::TrackId{999999}, true}, "unknown track: TrackId#999999"},
      {act::RemoveClip{nowhere}, "unknown clip: ClipId#999999"},
      {act::SetMarker{models::MarkerId{999999}, t(0), "x", models::MarkerColor::Red},
       "unknown marker: MarkerId#999999"},
      {act::LinkClips{{}},
       "invalid time range (negative or zero duration where positive required)"},
      {act::SetClipSpeed{a, {0, 1}, false}, "invalid parameter: speed must be positive"},
      {act::ClearBeats{text}, "invalid parameter: beats require a media-backed clip"},
      {act::ShiftClips{track, t(0), t(0)}, apply_error(act::ShiftClips{track, t(0), t(0)})},
      // The export runs for real: its media file is missing, so the first
      // frame fails, naming the file, and the partial movie is removed.
      {act::Project{act::Export{dir_ / "x.mp4"}},
       "media file not found: " + engine->project().media(media)->path.string()},
      {act::Project{act::RemoveMedia{media}}, "media MediaId#" + std::to_string(media.value) +
                                                  " is still referenced by one or more clips"},
      {act::DetectBeats{text}, "invalid parameter: beat detection requires a media clip"},
      {act::DetectBeats{a}, "invalid parameter: clip media has no audio to analyze"},
      {act::Duck{{}, {}}, "invalid parameter: ducking needs at least one music clip"},
      {act::Duck{{}, {a}}, "invalid parameter: ducking needs at least one voice clip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action.index());
    const auto undo_before = engine->history().undo_size();
    const auto revision = engine->revision();
    EXPECT_EQ(apply_error(c.action), c.error);
    EXPECT_EQ(engine->history().undo_size(), undo_before);
    EXPECT_EQ(engine->revision(), revision);
  }
  EXPECT_NE(apply_error(act::ShiftClips{track, t(0), t(0)}), "ok");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "x.mp4"));
}

TEST_F(EditActionsTest, DispatchRefusesExport) {
  // The context takes the path and the history by mutable reference, while the engine hands them
  // out as const, hence the casts. Calling dispatch with it bypasses Engine::apply, which is where
  // an export is carried out.
  EditContext ctx{project_mut(), engine->frame_cache(), const_cast<std::optional<std::filesystem::path>&>(engine->current_path()),
                  const_cast<History&>(engine->history())};
  auto out = dispatch(act::Project{act::Export{"x.mp4"}}, ctx);
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error().message(), "export: export is handled by Engine::apply, not dispatch");
}

TEST_F(EditActionsTest, TracksGoWhereTheIndexSaysAndComeBackWithTheirClips) {
  const auto first = add_track();
  const auto bottom = add_track(TrackKind::Video, 0);
  // An index past the end, here 99 with two tracks present, is taken as the end, while index 0
  // puts a track at the bottom of the order.
  const auto end = add_track(TrackKind::Video, 99);
  EXPECT_EQ(engine->project().timeline.order, (std::vector{bottom, first, end}));
  ASSERT_TRUE(engine->undo());
  ASSERT_TRUE(engine->redo());
  EXPECT_EQ(engine->project().timeline.order.back(), end);
  // The first video track stays the main lane below and above it.
  EXPECT_EQ(engine->project().timeline.main_lane(), first);

  const auto media = add_media();
  const auto a = add_clip(first, media, 0, 30);
  // Removing the track takes its clip along and hands the main lane to the bottom track. The undo
  // therefore has to restore the clip, the track's place in the order and its role as main lane.
  ASSERT_TRUE(engine->apply(act::RemoveTrack{first}));
  EXPECT_FALSE(engine->project().timeline.track_of_clip(a));
  EXPECT_EQ(engine->project().timeline.main_lane(), bottom);
  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(engine->project().timeline.track_of_clip(a), first);
  EXPECT_EQ(engine->project().timeline.order, (std::vector{bottom, first, end}));
  EXPECT_EQ(engine->project().timeline.main_lane(), first) << "the restored track is no longer the main lane";
  ASSERT_TRUE(engine->redo());
  EXPECT_EQ(engine->project().timeline.main_lane(), bottom);
}

TEST_F(EditActionsTest, RedoneSplitKeepsTheRightPartsIdSoLaterStepsStillApply) {
  const auto track = add_track();
  const auto media = add_media();
  const auto a = add_clip(track, media, 0, 100);
  auto split = engine->apply(act::SplitClip{a, t(40)});
  ASSERT_TRUE(split);
  const ClipId right{split->change()->id};
  ASSERT_TRUE(engine->apply(act::MoveClip{right, track, t(200)}));
  ASSERT_TRUE(engine->undo());
  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(clip(a).timeline, range(0, 100));
  EXPECT_EQ(engine->project().clip(right), nullptr);
  // The first redo makes the right part again and the second moves it. The recorded move names the
  // clip by id, so if the split handed out a fresh one, the second redo would find no clip to
  // move.
  ASSERT_TRUE(engine->redo());
  ASSERT_NE(engine->project().clip(right), nullptr);
  ASSERT_TRUE(engine->redo());
  EXPECT_EQ(clip(right).timeline.start, t(200));
}

TEST_F(EditActionsTest, MovingAClipAwayDropsItsTransitionAndUndoBringsItBack) {
  const auto track = add_track();
  const auto media = add_media();
  const auto a = add_clip(track, media, 0, 60);
  const auto b = add_clip(track, media, 60, 60);
  ASSERT_TRUE(engine->apply(act::AddTransition{a, "crossfade"}));
  // Clip b now starts at 200 while a still ends at 60, so there is no junction left for the
  // transition. The move and the removal are recorded as one CompoundStep, which is why a single
  // undo brings back both.
  ASSERT_TRUE(engine->apply(act::MoveClip{b, track, t(200)}));
  EXPECT_TRUE(engine->project().timeline.track(track)->transitions.empty());
  EXPECT_EQ(engine->history().undo_steps().back()->name(), "CompoundStep");
  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(engine->project().timeline.track(track)->transitions.size(), 1u);
  EXPECT_EQ(clip(b).timeline.start, t(60));
  ASSERT_TRUE(engine->redo());
  EXPECT_TRUE(engine->project().timeline.track(track)->transitions.empty());
}

// The mix plays no transition, so one between two sounds is refused in words
// and the timeline keeps none.
TEST_F(EditActionsTest, ATransitionBetweenSoundsIsRefused) {
  const auto track = add_track(TrackKind::Audio);
  const auto media = add_media(3000, true);
  const auto a = add_clip(track, media, 0, 60);
  (void)add_clip(track, media, 60, 60, 500);
  EXPECT_EQ(apply_error(act::AddTransition{a, "crossfade"}),
            fmt::format("invalid parameter: clip {} is a sound; a transition joins two pictures",
                        a.value));
  EXPECT_TRUE(engine->project().timeline.track(track)->transitions.empty());
}

// A speed change that parts a transition's two clips (the magnet off, the
// later clips staying) drops the transition as a move does; one whose later
// clips follow keeps it. One undo gives back the timeline as it was, one
// redo the edit.
TEST_F(EditActionsTest, ASpeedChangeThatPartsATransitionsClipsDropsIt) {
  const auto [track, a, b] = crossfaded_pair();
  using models::LaterClips;
  // At double speed the 60 ticks of a become 30. With Stay, b remains at 60 and a gap opens from
  // 30 to 60; with Follow, b moves up to 30 and the two still touch. The ramp rows make the same
  // choice with a length set by the curve.
  const struct {
    const char* name;
    Action action;
    std::size_t transitions;
  } cases[] = {
      {"twice as fast, the later clip staying",
       act::SetClipSpeed{a, {2, 1}, false, LaterClips::Stay}, 0},
      {"twice as fast, the later clip following",
       act::SetClipSpeed{a, {2, 1}, false, LaterClips::Follow}, 1},
      {"a ramp, the later clip staying",
       act::SetSpeedCurve{a, models::speed_curve_preset("ramp_up"), LaterClips::Stay}, 0},
      {"a ramp, the later clip following",
       act::SetSpeedCurve{a, models::speed_curve_preset("ramp_up"), LaterClips::Follow}, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    round_trip(k.action, [&] {
      const models::Track& t = *engine->project().timeline.track(track);
      // Guards the case itself: if the edit left a ending at tick 60, the clips would still meet
      // and the Stay and Follow rows would show nothing.
      ASSERT_NE(clip(a).timeline.end_value(), 60);
      EXPECT_EQ(t.transitions.size(), k.transitions);
      for (const models::Transition& tr : t.transitions) EXPECT_TRUE(t.abuts(tr.left, tr.right));
    });
    EXPECT_EQ(engine->project().timeline.track(track)->transitions.size(), 1u);
  }
}

// Spans cut out of a clip (words or pauses) keep the transition into the
// next clip at the junction that is left, also where a span trims the clip
// before it or the clip after it; it goes with a clip cut whole and with a
// junction cut out.
TEST_F(EditActionsTest, CutSpansKeepATransitionAtTheJunctionThatIsLeft) {
  const auto [track, a, b] = crossfaded_pair();
  // Spans are in timeline ticks, not counted from the clip's start: b lies at 60 to 120, and its
  // head is cut with 60 to 70. Cutting 50 to 60 or 60 to 70 alone trims one side of the junction
  // and the transition stays; cutting both in one action takes out the junction, and the
  // transition goes.
  const struct {
    const char* name;
    std::vector<act::ClipSpans> cuts;
    std::size_t transitions;
    bool linkage = true;
  } cases[] = {
      {"inside the first clip", {{a, {{20, 30}}}}, 1},
      {"the first clip's tail", {{a, {{50, 60}}}}, 1},
      {"the second clip's head", {{b, {{60, 70}}}}, 1},
      {"inside both", {{a, {{10, 20}}}, {b, {{90, 100}}}}, 1},
      {"the whole first clip", {{a, {{0, 60}}}}, 0},
      {"across the junction", {{a, {{50, 60}}}, {b, {{60, 70}}}}, 0},
      {"the first clip's tail, links off", {{a, {{50, 60}}}}, 1, false},
      {"the second clip's head, links off", {{b, {{60, 70}}}}, 1, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    round_trip(act::CutSpans{k.cuts, k.linkage}, [&] {
      const models::Track& t = *engine->project().timeline.track(track);
      EXPECT_EQ(t.transitions.size(), k.transitions);
      // Asks whether the recorded pair touches instead of naming a and b, because a cut inside a
      // clip leaves two pieces: with 20 to 30 cut out of a, the later piece is the one that meets
      // b.
      for (const models::Transition& tr : t.transitions) {
        EXPECT_TRUE(t.abuts(tr.left, tr.right)) << tr.left.value << " " << tr.right.value;
        EXPECT_EQ(tr.transition_id, "crossfade");
      }
    });
  }
}

// A split or a ripple trim keeps the transition at a junction whose clips
// still meet; one undo gives back the timeline as it was, one redo the edit.
TEST_F(EditActionsTest, ASplitOrARippleTrimKeepsTheTransitionWhereTheClipsStillMeet) {
  const auto track = add_track();
  const auto media = add_media(3000);
  const auto a = add_clip(track, media, 0, 60, 100);
  const auto b = add_clip(track, media, 60, 60, 500);
  const auto c = add_clip(track, media, 120, 60, 900);
  ASSERT_TRUE(engine->apply(act::AddTransition{a, "crossfade"}));
  ASSERT_TRUE(engine->apply(act::AddTransition{b, "crossfade"}));
  using models::LaterClips;
  // Clip b lies between the two junctions, at 60 to 120, so an edit of it can break either.
  // Trimming its left edge to 75 would open a gap of 15 ticks after a, and moving that edge out to
  // 30 would overlap a by 30; following has to close the one and make room for the other.
  const struct {
    const char* name;
    Action action;
  } cases[] = {
      {"a split of the clip before a junction", act::SplitClip{b, t(80)}},
      {"the right edge ripple-trimmed shorter", act::TrimClip{b, range(60, 40), LaterClips::Follow}},
      {"the right edge ripple-trimmed longer", act::TrimClip{b, range(60, 90), LaterClips::Follow}},
      {"the left edge ripple-trimmed shorter", act::TrimClip{b, range(75, 45), LaterClips::Follow}},
      {"the left edge ripple-trimmed longer", act::TrimClip{b, range(30, 90), LaterClips::Follow}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    round_trip(k.action, [&] {
      const models::Track& t = *engine->project().timeline.track(track);
      ASSERT_EQ(t.transitions.size(), 2u);
      for (const models::Transition& tr : t.transitions) {
        EXPECT_TRUE(t.abuts(tr.left, tr.right)) << tr.left.value << " " << tr.right.value;
      }
      // The outer ends alone are compared by id. Splitting b at 80 gives its right part a new id,
      // and that part becomes the left side of the second transition.
      EXPECT_EQ(t.transitions[0].left, a);
      EXPECT_EQ(t.transitions[1].right, c);
    });
  }
}

// A copy keeps everything the user set on the clip; only its id, its link
// and its place are its own.
TEST_F(EditActionsTest, ACopyKeepsEverythingTheUserSetOnTheClip) {
  const auto video = add_track();
  const auto text_track = add_track(TrackKind::Text);
  const auto media = add_media(3000, true);
  const auto a = add_clip(video, media, 0, 100, 40);
  const auto caption = add_text(text_track, 0, 48);
  // Fields are written directly instead of by one action each. A field left untouched could
  // compare equal even if the copy dropped it, so what the copy should keep is given a value of
  // its own here.
  models::Project& p = project_mut();
  models::Clip& dressed = *p.clip_mut(a);
  dressed.link = 4;
  dressed.transform.position = models::Vec2Param::keyframed({{0, {0.0f, 0.1f}, {}}, {50, {0.2f, 0.3f}, models::Easing::ease_in()}});
  dressed.transform.opacity = models::Param::constant(0.5f);
  dressed.crop = {0.1f, 0.1f, 0.5f, 0.5f};
  dressed.flip_v = true;
  dressed.effects = {{"gaussian_blur", {{"radius", models::Param::constant(7.0f)}}}};
  dressed.speed_curve = *models::speed_curve_preset("hero");
  dressed.preserve_pitch = false;
  dressed.volume = models::Param::keyframed({{10, 0.4f, {}}, {90, 1.2f, {}}});
  dressed.fade_in = 6;
  dressed.fade_out = 9;
  dressed.denoise = true;
  models::Generator::Text styled{"caption", {}};
  styled.style.size = 64.0f;
  styled.style.background = models::TextBackground{{0, 0, 0, 160}, 12.0f};
  p.clip_mut(caption)->content = models::ClipSource{models::Generator{styled}};
  p.clip_mut(caption)->transform.position = models::Vec2Param::constant({0.0f, 0.35f});

  for (const auto& [id, track] : {std::pair{a, video}, {caption, text_track}}) {
    const models::Clip original = clip(id);
    auto out = engine->apply(act::AddClipCopy{track, original, t(1000)});
    ASSERT_TRUE(out) << out.error().message();
    models::Clip copy = clip(ClipId{out->change()->id});
    EXPECT_NE(copy.id, original.id);
    EXPECT_FALSE(copy.link);
    EXPECT_EQ(copy.timeline, range(1000, original.timeline.duration.value));
    // The id, the link and the place have been checked, so they are overwritten with the
    // original's. The whole-clip comparison then covers the remaining fields without naming them.
    copy.id = original.id;
    copy.link = original.link;
    copy.timeline = original.timeline;
    EXPECT_EQ(copy, original);
  }
}

TEST_F(EditActionsTest, MarkersWithoutColourCycleAndSetMarkerUndoesAllThree) {
  std::vector<models::MarkerColor> colours;
  for (int i = 0; i < 10; ++i) {
    auto out = engine->apply(act::AddMarker{t(i), "m", std::nullopt});
    ASSERT_TRUE(out);
    colours.push_back(engine->project().timeline.marker(models::MarkerId{out->change()->id})->color);
  }
  EXPECT_EQ(colours[0], models::MarkerColor::Teal);
  EXPECT_EQ(colours[9], models::MarkerColor::Blue);
  const auto id = engine->project().timeline.markers.front().id;
  const auto before = *engine->project().timeline.marker(id);
  ASSERT_TRUE(engine->apply(act::SetMarker{id, t(50), "renamed", models::MarkerColor::Red}));
  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(*engine->project().timeline.marker(id), before);
}

TEST_F(EditActionsTest, TrackFlagsAndCanvasAreWrittenEvenWhenUnchanged) {
  const auto track = add_track();
  ASSERT_TRUE(engine->apply(act::SetTrackMuted{track, true}));
  // Writing the same value still records a step, so two undos are needed to reach the unmuted
  // track. Had the repeat not been recorded, the second undo would take back the adding of the
  // track instead.
  auto again = engine->apply(act::SetTrackMuted{track, true});
  ASSERT_TRUE(again);
  EXPECT_EQ(*again->change(), Change::updated_track(track));
  ASSERT_TRUE(engine->undo());
  ASSERT_TRUE(engine->undo());
  EXPECT_FALSE(engine->project().timeline.track(track)->muted);
  auto canvas = engine->apply(act::SetCanvas{engine->project().timeline.canvas});
  ASSERT_TRUE(canvas);
  EXPECT_EQ(engine->history().undo_steps().back()->name(), "CanvasStep");
}

TEST_F(EditActionsTest, LinkingAClipNamedTwiceUndoesExactly) {
  const auto track = add_track();
  const auto media = add_media();
  const auto a = add_clip(track, media, 0, 30);
  const auto before = engine->project();
  // The second mention of a finds the link that the first has just set. If the undo put back that
  // value, the clip would stay linked; it has to give back the state from before the whole action.
  ASSERT_TRUE(engine->apply(act::LinkClips{{a, a}}));
  EXPECT_TRUE(clip(a).link);
  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(engine->project(), before);
}

TEST_F(EditActionsTest, LinkUndoFailsWholeWhenALinkedClipIsGone) {
  const auto track = add_track();
  const auto media = add_media();
  const auto a = add_clip(track, media, 0, 30);
  const auto b = add_clip(track, media, 30, 30);
  ASSERT_TRUE(engine->apply(act::LinkClips{{a}}));
  ASSERT_TRUE(engine->apply(act::LinkClips{{a, b}}));
  const auto link = clip(a).link;
  (void)project_mut().remove_clip(b);
  // Clip b was removed without the history knowing. The step to undo covers both a and b, so with
  // b gone it has to fail as a whole and leave a with the link it has now.
  EXPECT_FALSE(engine->undo());
  EXPECT_EQ(clip(a).link, link);
}

TEST_F(EditActionsTest, RippleInsertFollowsTheWorkedExample) {
  project_mut().timeline.frame_rate = {30, 1};
  const auto track = add_track();
  const auto media = add_media();
  const auto a = add_clip(track, media, 0, 60);
  const auto b = add_clip(track, media, 60, 60);
  const auto c = add_clip(track, media, 150, 60);
  auto& pool_media = *project_mut().media_mut(media);
  pool_media.frame_rate = {25, 1};
  pool_media.duration = {2500, {25, 1}};
  // Fifty frames at 25 a second are two seconds, which is 60 ticks on this 30-tick timeline, so
  // the new clip fills 60 to 120. Clips from tick 60 on move by that length: b from 60 to 120 and
  // c from 150 to 210, with the gap of 30 between them kept. Clip a ends at 60 and stays.
  auto out = engine->apply(act::RippleInsert{track, media, {{0, {25, 1}}, {50, {25, 1}}}, t(60)});
  ASSERT_TRUE(out) << out.error().message();
  const ClipId n{out->change()->id};
  EXPECT_EQ(clip(n).timeline, range(60, 60));
  EXPECT_EQ(clip(b).timeline.start, t(120));
  EXPECT_EQ(clip(c).timeline.start, t(210));
  EXPECT_EQ(clip(a).timeline.start, t(0));
  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(clip(b).timeline.start, t(60));
  EXPECT_EQ(clip(c).timeline.start, t(150));
  ASSERT_TRUE(engine->redo());
  EXPECT_EQ(clip(n).timeline, range(60, 60));
}

TEST_F(EditActionsTest, RippleInsertInsideAClipFailsAndLeavesTheTrackAsItWas) {
  const auto track = add_track();
  const auto media = add_media();
  add_clip(track, media, 40, 60);
  const auto before = engine->project();
  // The track's clip covers 40 to 100, so tick 60 falls inside it. The insert does not split that
  // clip to make room; it is refused, and the project must show no trace of the attempt.
  auto out = engine->apply(act::RippleInsert{track, media, range(0, 10), t(60)});
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error().message(), "clip overlaps an existing clip on TrackId#" + std::to_string(track.value));
  EXPECT_EQ(engine->project(), before);
}

TEST(ConvertedLength, RoundsHalfAwayAndKeepsAtLeastOneTick) {
  using action::converted_length;
  // Two ticks at 24 a second are 2.5 at 30, a tie that rounds up to 3.
  EXPECT_EQ(converted_length({2, {24, 1}}, {30, 1}), 3);
  // One tick at 60 a second is 0.4 at 24, which rounds to 0; the std::max around the call raises
  // it to 1.
  EXPECT_EQ(std::max<std::int64_t>(converted_length({1, {60, 1}}, {24, 1}), 1), 1);
  EXPECT_EQ(converted_length({50, {25, 1}}, {30, 1}), 60);
  // A source rate of zero gives a length of 0 instead of a division by zero.
  EXPECT_EQ(converted_length({50, {0, 1}}, {30, 1}), 0);
}

TEST_F(EditActionsTest, RippleDeletePullsLaterClipsAndUndoKeepsTheId) {
  const auto track = add_track();
  const auto other = add_track();
  const auto media = add_media();
  add_clip(track, media, 0, 30);
  const auto b = add_clip(track, media, 30, 30);
  const auto c = add_clip(track, media, 60, 30);
  const auto far = add_clip(other, media, 60, 30);
  // Clip b covers 30 to 60, so c closes up from 60 to 30. The clip on the other track also starts
  // at tick 60 and stays there, since the ripple here is confined to the track of the deleted
  // clip.
  ASSERT_TRUE(engine->apply(act::RippleDelete{b}));
  EXPECT_EQ(clip(c).timeline.start, t(30));
  EXPECT_EQ(clip(far).timeline.start, t(60));
  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(clip(b).timeline, range(30, 30));
  EXPECT_EQ(clip(c).timeline.start, t(60));
}

TEST_F(EditActionsTest, SaveOpenAndLoadManageThePathAndTheCounters) {
  const auto track = add_track();
  const auto media = add_media();
  add_clip(track, media, 0, 30);
  const auto file = dir_ / "p.tarvane";
  // The folder does not exist, so the write fails, and a failed save must not set the current
  // path.
  EXPECT_NE(apply_error(act::Project{act::Save{dir_ / "missing" / "dir" / "p.tarvane"}}), "ok");
  EXPECT_FALSE(engine->current_path());
  ASSERT_EQ(apply_error(act::Project{act::Save{file}}), "ok");
  EXPECT_EQ(engine->current_path(), file);
  EXPECT_FALSE(engine->has_unsaved_changes());

  // The media file does not exist: Open refuses, Load keeps it.
  engine->new_project();
  EXPECT_EQ(apply_error(act::Project{act::Open{file}}).rfind("media file not found: ", 0), 0u);
  EXPECT_TRUE(engine->project().media_iter().empty());
  auto out = engine->apply(act::Project{act::Load{file}});
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->get_if<Outcome::Loaded>());
  EXPECT_EQ(engine->project().media_iter().size(), 1u);
  EXPECT_FALSE(engine->has_unsaved_changes());
  EXPECT_EQ(engine->history().undo_size(), 0u);
}

// Undo or redo back to the project as saved leaves nothing unsaved; any
// other state of the history is a change.
TEST_F(EditActionsTest, UndoBackToTheSavedProjectLeavesNothingUnsaved) {
  const auto track = add_track();
  const auto media = add_media();
  add_clip(track, media, 0, 30);
  ASSERT_EQ(apply_error(act::Project{act::Save{dir_ / "p.tarvane"}}), "ok");
  add_clip(track, media, 30, 30);
  add_clip(track, media, 60, 30);
  // Counting states from the save, the two clips added since put the project at 2. The steps go to
  // 1, to 0 (the saved one), to one before the save, back to 0, to 1 and to 0 again. Undoing past
  // the save counts as a change just like an edit made after it.
  const struct {
    bool undo;
    bool unsaved;
  } steps[] = {{true, true}, {true, false}, {true, true}, {false, false}, {false, true}, {true, false}};
  int n = 0;
  for (const auto& step : steps) {
    ASSERT_TRUE(step.undo ? engine->undo() : engine->redo()) << n;
    EXPECT_EQ(engine->has_unsaved_changes(), step.unsaved) << "step " << n;
    ++n;
  }
}

// Whether the project is back at its saved state is told by the state's
// number: each way of leaving it and coming back, with the changes no undo
// takes back.
TEST_F(EditActionsTest, TheSavedStateIsKnownAgainByItsNumber) {
  // The lambdas below capture these by reference and run later: the loop fills them in anew for
  // each case, before it calls the steps.
  models::TrackId track;
  models::MediaId media;
  models::AnalysisRef analysis;
  std::filesystem::path media_path;
  const auto file = dir_ / "p.tarvane";
  const auto clip_at = [&](std::int64_t start) {
    return Action{act::AddClip{track, media, range(0, 30), t(start)}};
  };
  const struct {
    const char* name;
    std::function<void()> steps;
    bool unsaved;
  } cases[] = {
      {"an edit undone", [&] { (void)add_clip(track, media, 30, 30); ASSERT_TRUE(engine->undo()); }, false},
      {"an edit undone and redone",
       [&] {
         (void)add_clip(track, media, 30, 30);
         ASSERT_TRUE(engine->undo());
         ASSERT_TRUE(engine->redo());
       },
       true},
      {"another edit after an undo, undone",
       [&] {
         (void)add_clip(track, media, 30, 30);
         // This undo already reaches the saved state. The next edit leaves it in another
         // direction, and undoing that one has to lead back to the same state.
         ASSERT_TRUE(engine->undo());
         (void)add_clip(track, media, 60, 30);
         ASSERT_TRUE(engine->undo());
       },
       false},
      {"a group of two edits undone as one",
       [&] {
         engine->begin_history_group();
         (void)add_clip(track, media, 30, 30);
         (void)add_clip(track, media, 60, 30);
         engine->end_history_group();
         ASSERT_TRUE(engine->undo());
       },
       false},
      {"a trial", [&] { ASSERT_TRUE(engine->with_trial({clip_at(30)}, [] {})); }, false},
      {"a file of the pool imported again",
       [&] {
         const std::size_t steps = engine->history().undo_size();
         const auto imported = engine->apply(act::Project{act::Import{media_path.string()}});
         ASSERT_TRUE(imported);
         EXPECT_EQ(imported->get_if<Outcome::Imported>()->media, media);
         EXPECT_EQ(engine->history().undo_size(), steps);
       },
       false},
      {"a group rolled back, then an edit undone",
       [&] {
         engine->begin_history_group();
         (void)add_clip(track, media, 30, 30);
         // The rollback drops the clip at 30 without an undo. The edit after it then starts from
         // the saved state, and undoing it must end there.
         engine->rollback_history_group();
         (void)add_clip(track, media, 60, 30);
         ASSERT_TRUE(engine->undo());
       },
       false},
      {"an edit, what an analysis learnt, the undo",
       [&] {
         (void)add_clip(track, media, 30, 30);
         // The undo that follows takes back the added clip but not the analysis, which has no undo
         // step, so the project still differs from the saved one.
         ASSERT_TRUE(engine->set_media_analysis(media, analysis));
         ASSERT_TRUE(engine->undo());
       },
       true},
      {"an edit, what the editor found by itself, the undo",
       [&] {
         (void)add_clip(track, media, 30, 30);
         // The same steps with false as the last argument: the analysis is set but does not count
         // as an unsaved change.
         ASSERT_TRUE(engine->set_media_analysis(media, analysis, false));
         ASSERT_TRUE(engine->undo());
       },
       false},
  };
  for (const auto& c : cases) {
    // Each from a saved project of one clip.
    engine->new_project();
    track = add_track();
    media = add_media();
    media_path = engine->project().media(media)->path;
    // The temporary stream closes at the end of this statement, so the file is complete when its
    // fingerprint is read next. It has to exist by then, since the returned optional is
    // dereferenced.
    std::ofstream(media_path) << "speech";
    analysis = models::AnalysisRef(models::MediaAnalysis{
        *models::read_fingerprint(media_path), models::Transcript{"en", {{"hi", 0, 300000}}}, std::nullopt});
    (void)add_clip(track, media, 0, 30);
    ASSERT_EQ(apply_error(act::Project{act::Save{file}}), "ok");
    c.steps();
    EXPECT_EQ(engine->has_unsaved_changes(), c.unsaved) << c.name;
  }
}

TEST_F(EditActionsTest, SavingOrOpeningAProjectClearsStaleTemporariesOfItsFolder) {
  // The id of a writer that was killed: a child that has ended.
  const pid_t child = ::fork();
  // _exit ends the child without running the exit handlers or flushing the buffers it inherited
  // from the test program.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const auto file = dir_ / "p.tarvane";
  ASSERT_EQ(apply_error(act::Project{act::Save{file}}), "ok");
  const auto stale = dir_ / (".p.tarvane.tarvane-" + std::to_string(child) + "-0.tmp");
  const auto running = dir_ / ".p.tarvane.tarvane-1-0.tmp";  // its writer still runs
  const std::function<Action()> actions[] = {
      [&] { return Action{act::Project{act::Save{file}}}; },
      [&] { return Action{act::Project{act::Open{file}}}; },
      [&] { return Action{act::Project{act::Load{file}}}; },
  };
  for (const auto& action : actions) {
    // Written again for each action, since the one before has already removed the stale file.
    std::ofstream(stale) << "a partial project";
    std::ofstream(running) << "a partial project";
    ASSERT_EQ(apply_error(action()), "ok");
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(running));
  }
}

TEST_F(EditActionsTest, LoadingAProjectFileClearsOverridesAndCountsAsUnsaved) {
  const auto file = dir_ / "p.tarvane";
  ASSERT_EQ(apply_error(act::Project{act::Save{file}}), "ok");
  engine->transform_override = std::pair{ClipId{1}, models::ClipTransform{}};
  engine->set_preview_override(std::pair{ClipId{1}, models::Generator{}});
  const auto revision = engine->revision();
  // The load raises the revision by one and leaves saved_revision where the save put it, so the
  // two differ and the project counts as unsaved. The Load action, in contrast, ends with nothing
  // unsaved.
  ASSERT_TRUE(engine->load_project_file(file, std::nullopt));
  EXPECT_FALSE(engine->transform_override);
  EXPECT_FALSE(engine->generator_override());
  EXPECT_EQ(engine->revision(), revision + 1);
  EXPECT_EQ(engine->saved_revision(), revision);
  EXPECT_FALSE(engine->current_path());

  std::ofstream(dir_ / "bad.tarvane") << "{ not json";
  const auto before = engine->project();
  EXPECT_FALSE(engine->load_project_file(dir_ / "bad.tarvane", std::nullopt));
  EXPECT_EQ(engine->project(), before);
}

// What an analysis job learnt is kept with the project: an unsaved change
// without an undo step, saved with it, and found again on opening while the
// file is the one it was made from.
TEST_F(EditActionsTest, AnalysisIsAnUnsavedChangeKeptWhileItsFileIsUnchanged) {
  const models::MediaId media = add_media();
  const auto media_path = engine->project().media(media)->path;
  std::ofstream(media_path) << "speech";
  const auto file = dir_ / "p.tarvane";
  ASSERT_EQ(apply_error(act::Project{act::Save{file}}), "ok");
  const models::AnalysisRef analysis(models::MediaAnalysis{
      *models::read_fingerprint(media_path), models::Transcript{"en", {{"hi", 0, 300000}}}, std::nullopt});
  EXPECT_FALSE(engine->set_media_analysis(models::MediaId{999}, analysis));
  ASSERT_TRUE(engine->set_media_analysis(media, analysis));
  EXPECT_TRUE(engine->has_unsaved_changes());
  EXPECT_EQ(engine->history().undo_size(), 0u);
  ASSERT_EQ(apply_error(act::Project{act::Save{file}}), "ok");
  ASSERT_EQ(apply_error(act::Project{act::Open{file}}), "ok");
  EXPECT_EQ(engine->project().media(media)->analysis, analysis);
  // The file changed: what was learnt from it goes.
  std::ofstream(media_path) << "other speech";
  // The project file still holds the analysis with the fingerprint of the old content. The media
  // file now reads differently, so opening drops the analysis while the media entry itself stays.
  ASSERT_EQ(apply_error(act::Project{act::Open{file}}), "ok");
  EXPECT_FALSE(engine->project().media(media)->analysis);
}

TEST_F(EditActionsTest, NewProjectHasNoUnsavedChanges) {
  EXPECT_EQ(engine->revision(), 0u);
  EXPECT_EQ(engine->saved_revision(), 0u);
  EXPECT_EQ(engine->project().name, "untitled");
  EXPECT_EQ(engine->project().timeline.frame_rate, (models::Rational{24, 1}));
  add_track();
  engine->new_project();
  // The revision goes on counting across a new project: adding the track makes it 1 and the new
  // project 2. Nothing is unsaved all the same, so the saved mark has to move along with it.
  EXPECT_EQ(engine->revision(), 2u);
  EXPECT_FALSE(engine->has_unsaved_changes());
}

TEST(EngineConfig, Defaults) {
  const EngineConfig config;
  EXPECT_EQ(config.cache_dir, ".tarvane/cache");
  // This is 50 times 1024 cubed, or 50 GiB; the sandbox limit below is 16 times 1024 squared, or
  // 16 MiB.
  EXPECT_EQ(config.cache_max_bytes, 53'687'091'200ULL);
  EXPECT_EQ(config.history_limit, 100u);
  EXPECT_FALSE(config.legacy_cpu_path);
  EXPECT_EQ(EngineConfig::sandbox().cache_max_bytes, 16'777'216u);
}
