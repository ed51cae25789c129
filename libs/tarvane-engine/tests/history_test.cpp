/*
 * Exercises undo history at two levels: a bare History with probe steps that log what is reverted,
 * and the history inside a real Engine that edits a project. Reverting a step consumes it and
 * yields its inverse, which is what redo runs; the probes make that order visible by negating
 * their id. The bare tests use the fixture's own history with a limit of 3, apart from the one the
 * engine owns. The engine tests compare whole project copies and state numbers around undo, redo,
 * groups and rollbacks.
 */
#include "tarvane/engine/history.hpp"

#include <gtest/gtest.h>

#include "engine_fixture.hpp"
#include "tarvane/support/log.hpp"

using namespace tarvane;
using namespace tarvane::engine;

namespace {

// A step that logs its reverts and optionally fails.
struct ProbeStep final : UndoStep {
  ProbeStep(int id, std::vector<int>* log, bool fail = false) : id(id), log(log), fail(fail) {}
  std::string_view name() const override { return "ProbeStep"; }
  int id;
  // Borrowed from the test, so the vector must still exist when a step is reverted.
  std::vector<int>* log;
  bool fail;

 protected:
  // The failure check comes before the log entry, so a failed revert leaves no trace. The inverse
  // carries the negated id and cannot fail: reverting step 2 logs 2, and reverting its inverse
  // logs -2.
  EngineResult<StepPtr> revert_self(EditContext&) override {
    if (fail) return std::unexpected(EngineError::preview("boom"));
    log->push_back(id);
    return std::make_unique<ProbeStep>(-id, log);
  }
};

}  // namespace

class HistoryTest : public test_support::EngineTest {
 protected:
  // Combines the engine's project and frame cache with the fixture's own path and history, so
  // steps reverted through it leave the engine's history out of the matter.
  EditContext ctx() {
    return EditContext{project_mut(), engine->frame_cache(), path_, history_};
  }
  std::optional<std::filesystem::path> path_;
  History history_{3};
  std::vector<int> log_;
};

TEST_F(HistoryTest, LimitDropsTheOldestAndANewEditEndsTheRedoChain) {
  // With a limit of 3, the fourth record drops step 1.
  for (int i = 1; i <= 4; ++i) history_.record(std::make_unique<ProbeStep>(i, &log_));
  EXPECT_EQ(history_.undo_size(), 3u);
  history_.push_redo(history_.pop_undo());
  EXPECT_EQ(history_.redo_size(), 1u);
  history_.record(std::make_unique<ProbeStep>(5, &log_));
  EXPECT_EQ(history_.redo_size(), 0u);
}

TEST_F(HistoryTest, GroupsRecordOneEntryAndDoNotNest) {
  history_.begin_group();
  history_.record(std::make_unique<ProbeStep>(1, &log_));
  history_.begin_group();  // joins
  history_.record(std::make_unique<ProbeStep>(2, &log_));
  history_.record(std::make_unique<ProbeStep>(3, &log_));
  EXPECT_EQ(history_.undo_size(), 0u);
  // One end closes the group although begin was called twice, because the inner begin only joined
  // the open group.
  history_.end_group();
  ASSERT_EQ(history_.undo_size(), 1u);
  EXPECT_EQ(history_.undo_steps().back()->name(), "CompoundStep");

  history_.begin_group();
  history_.record(std::make_unique<ProbeStep>(4, &log_));
  history_.end_group();
  // A group with a single step records that step itself, without a compound around it, and an
  // empty group records nothing, so the count stays at 2.
  EXPECT_EQ(history_.undo_steps().back()->name(), "ProbeStep");
  history_.begin_group();
  history_.end_group();
  EXPECT_EQ(history_.undo_size(), 2u);
}

TEST_F(HistoryTest, CompoundRevertsNewestFirstAndItsInverseReplaysInOrder) {
  std::vector<StepPtr> steps;
  for (int i = 1; i <= 3; ++i) steps.push_back(std::make_unique<ProbeStep>(i, &log_));
  auto c = ctx();
  auto inverse = revert(std::make_unique<CompoundStep>(std::move(steps)), c);
  ASSERT_TRUE(inverse);
  EXPECT_EQ(log_, (std::vector<int>{3, 2, 1}));
  // The inverse runs the other way round, -1, -2, -3, because redo must rebuild the edits in their
  // original order.
  ASSERT_TRUE(revert(std::move(*inverse), c));
  EXPECT_EQ(log_, (std::vector<int>{3, 2, 1, -1, -2, -3}));
}

TEST_F(HistoryTest, AFailingCompoundPutsBackWhatItAlreadyUndid) {
  std::vector<StepPtr> steps;
  steps.push_back(std::make_unique<ProbeStep>(1, &log_));
  steps.push_back(std::make_unique<ProbeStep>(2, &log_, /*fail=*/true));
  steps.push_back(std::make_unique<ProbeStep>(3, &log_));
  auto c = ctx();
  auto result = revert(std::make_unique<CompoundStep>(std::move(steps)), c);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message(), "preview: boom");
  // 3 was undone, then re-applied through its inverse; 1 was never touched.
  EXPECT_EQ(log_, (std::vector<int>{3, -3}));
}

TEST_F(HistoryTest, EngineHistoryKeepsAHundredStepsAndLimitZeroKeepsOne) {
  const auto track = add_track();
  // The value alternates so that each call changes the track. With the added track that makes 102
  // edits, of which 100 are kept.
  for (int i = 0; i < 101; ++i) ASSERT_TRUE(engine->apply(act::SetTrackMuted{track, i % 2 == 0}));
  EXPECT_EQ(engine->history().undo_size(), 100u);

  EngineConfig config;
  config.cache_dir = dir_ / "cache2";
  config.history_limit = 0;
  auto small = Engine::new_(config);
  ASSERT_TRUE(small);
  auto track2 = (*small)->apply(act::AddTrack{models::TrackKind::Video, "v", {}});
  ASSERT_TRUE(track2);
  ASSERT_TRUE((*small)->apply(act::SetTrackMuted{models::TrackId{track2->change()->id}, true}));
  // Two edits were made and one is kept, so a limit of 0 acts as 1 and does not turn undo off.
  EXPECT_EQ((*small)->history().undo_size(), 1u);
}

TEST_F(HistoryTest, UndoAndRedoMoveTheRevisionAndAGroupUndoesAsOne) {
  const auto before = engine->revision();
  // With an empty history undo reports false and must not move the revision.
  EXPECT_FALSE(engine->undo());
  EXPECT_EQ(engine->revision(), before);

  engine->begin_history_group();
  const auto track = add_track();
  const auto media = add_media();
  const auto a = add_clip(track, media, 0, 30);
  const auto b = add_clip(track, media, 30, 30);
  engine->end_history_group();
  // auto makes a copy here, so the later undo and redo cannot change what they are compared with.
  const auto after = engine->project();

  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(engine->project().timeline.track(track), nullptr);
  EXPECT_TRUE(engine->has_unsaved_changes());
  ASSERT_TRUE(engine->redo());
  EXPECT_EQ(engine->project(), after);
  EXPECT_NE(engine->project().clip(a), nullptr);
  EXPECT_NE(engine->project().clip(b), nullptr);
}

TEST_F(HistoryTest, RollbackOfAGroupRestoresTheProjectWholeEvenWhenARevertFails) {
  const auto track = add_track();
  const auto media = add_media();
  const auto a = add_clip(track, media, 0, 30);
  const auto before = engine->project();

  engine->begin_history_group();
  ASSERT_TRUE(engine->apply(act::MoveClip{a, track, t(100)}));
  const auto b = add_clip(track, media, 0, 30);
  ASSERT_TRUE(engine->apply(act::SetTrackMuted{track, true}));
  // Someone removes the added clip behind the history's back: its step can no longer be reverted.
  (void)project_mut().remove_clip(b);
  // Starts capturing just before the rollback, so the message found below comes from there.
  support::LogCapture logs;
  engine->rollback_history_group();
  EXPECT_TRUE(logs.contains("history group rollback failed; state may be partial", "tarvane_engine::engine"));
  // The step for clip b cannot be reverted, so reverting steps alone could not bring the project
  // back. It must still equal the copy taken before the group, even though the warning is logged.
  EXPECT_EQ(engine->project(), before);
  EXPECT_FALSE(engine->history().group_open());
}

// The state number names the newest undo step: an edit made and undone on top
// of a step gives its number back, redo gives back the redone one, a new edit
// or a new project a number never seen, and a trial leaves the number as it was.
TEST_F(HistoryTest, AnEditUndoneOnTopGivesBackTheStateOfTheStepBelow) {
  const auto track = add_track();
  const auto first = engine->state();

  ASSERT_TRUE(engine->apply(act::SetTrackMuted{track, true}));
  const auto second = engine->state();
  EXPECT_NE(second, first);
  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(engine->state(), first);
  ASSERT_TRUE(engine->redo());
  EXPECT_EQ(engine->state(), second);

  // The trial applies a lock and takes it back, so it must not use up the redone step's number.
  ASSERT_TRUE(engine->with_trial({act::SetTrackLocked{track, true}}, {}));
  EXPECT_EQ(engine->state(), second);

  ASSERT_TRUE(engine->undo());
  // Repeats the very edit that was just undone. The project content matches the earlier state, yet
  // the number must be new, since it identifies a step and not the content.
  ASSERT_TRUE(engine->apply(act::SetTrackMuted{track, true}));
  const auto third = engine->state();
  EXPECT_NE(third, second);
  EXPECT_NE(third, first);
  engine->new_project();
  EXPECT_NE(engine->state(), first);
  EXPECT_NE(engine->state(), second);
  EXPECT_NE(engine->state(), third);
}
