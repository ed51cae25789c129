// Project and media-pool commands, clipboard, autosave and the projection.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include "slot_held_elsewhere.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/testing/unprivileged.hpp"
#include "worker_fixture.hpp"
#include "workers/autosave.hpp"
#include "workers/clipboard.hpp"
#include "workers/posts.hpp"
#include "workers/project_file_lock.hpp"
#include "workers/projection.hpp"

namespace tarvane::workers::test {
namespace {

using models::TrackKind;
using support::LogCapture;

bool make_clip(const std::filesystem::path& path, int seconds = 1) {
  const std::string command = "ffmpeg -nostdin -y -v error -f lavfi -i color=c=red:s=64x36:r=24:d=" +
                              std::to_string(seconds) + " -c:v libx264 -preset ultrafast -pix_fmt yuv420p '" +
                              path.string() + "'";
  return std::system(command.c_str()) == 0;
}

class ProjectCommandsTest : public WorkerTest {
 protected:
  void SetUp() override {
    WorkerTest::SetUp();
    const char* home = std::getenv("HOME");
    old_home_ = home != nullptr ? std::optional<std::string>(home) : std::nullopt;
    ::setenv("HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (old_home_) {
      ::setenv("HOME", old_home_->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
    WorkerTest::TearDown();
  }
  std::optional<std::string> old_home_;
};

TEST_F(ProjectCommandsTest, SaveWithoutAnyPathReportsAFailedSave) {
  LogCapture logs;
  run(cmd::Save{});
  EXPECT_TRUE(logs.contains("save requested with no target path and no current project path"));
  const auto saves = poster->all<post::SaveFinished>();
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_FALSE(saves[0].ok);
  EXPECT_EQ(poster->count<post::SessionError>(), 0u);
}

TEST_F(ProjectCommandsTest, SaveToAnUnwritableFolderShowsTheErrorAndStaysUnsaved) {
  add_track();
  const auto target = dir_ / "missing-folder" / "deeper" / "p.tarvane";
  { std::ofstream(dir_ / "missing-folder") << "file, not a folder"; }
  LogCapture logs;
  run(cmd::Save{target});
  EXPECT_TRUE(logs.contains("save failed: "));
  const auto errors = poster->all<post::SessionError>();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].message.starts_with("Couldn't save the project to " + target.string() + ": "));
  EXPECT_TRUE(engine->has_unsaved_changes());
}

TEST_F(ProjectCommandsTest, SavedProjectReopensAndTheClipboardOutlivesIt) {
  const auto track = add_track();
  const auto c = add_clip(track, add_media(), 0, 10);
  const auto path = dir_ / "p.tarvane";
  LogCapture logs;
  run(cmd::Save{path});
  EXPECT_TRUE(logs.contains("project saved"));
  EXPECT_EQ(poster->all<post::RecentProjects>().at(0).paths.front(), path);
  EXPECT_TRUE(poster->all<post::SaveFinished>().at(0).ok);
  const auto projection = poster->all<post::Projection>().back().snapshot;
  EXPECT_FALSE(projection.dirty);
  EXPECT_EQ(projection.project_title, "p");

  run(cmd::Copy{{id(c)}});
  ASSERT_TRUE(state.clipboard.has_value());
  // The copy goes to the system clipboard as the worker keeps it.
  ASSERT_EQ(poster->count<post::ClipsCopied>(), 1u);
  EXPECT_EQ(poster->all<post::ClipsCopied>()[0].document, *state.clipboard);
  run(cmd::Open{path});
  EXPECT_TRUE(logs.contains("opened project"));
  EXPECT_TRUE(state.clipboard.has_value());
  EXPECT_EQ(poster->count<post::SessionGeneration>(), 1u);
  // Media whose file is missing stays in the pool and shows as missing.
  EXPECT_EQ(poster->all<post::Projection>().back().snapshot.missing_media.size(), 1u);

  run(cmd::NewSession{});
  EXPECT_TRUE(state.clipboard.has_value());
  // The file the copy shows is gone: the new project's pool cannot take it.
  logs.clear();
  run(cmd::Paste{0});
  EXPECT_TRUE(logs.contains("paste failed: "));
  ASSERT_FALSE(poster->all<post::EditRefused>().empty());
  EXPECT_TRUE(poster->all<post::EditRefused>().back().message.starts_with("Couldn't paste: the file \""))
      << poster->all<post::EditRefused>().back().message;
  EXPECT_TRUE(engine->project().media_pool.empty());
  EXPECT_EQ(undo_depth(), 0u);

  // A document that is not one of copied clips is refused in words.
  run(cmd::Paste{0, std::string("{\"not\": \"clips\"")});
  EXPECT_TRUE(poster->all<post::EditRefused>().back().message.starts_with(
      "Couldn't paste: the copied clips could not be read ("))
      << poster->all<post::EditRefused>().back().message;

  run(cmd::Open{dir_ / "nowhere.tarvane"});
  EXPECT_TRUE(logs.contains("open failed: "));
  EXPECT_TRUE(poster->all<post::SessionError>().back().message.starts_with("Couldn't open "));
}

// Clips copied in one project paste into another with their look, keys and
// link, and the file they show joins its pool: one undo step takes all of it
// back. A project that holds no pictures takes the rate of the pasted
// pictures' file, as at a drop of it, whatever rate it was set to; one that
// holds pictures moves the copies to its own rate.
TEST_F(ProjectCommandsTest, ClipsCopiedInOneProjectPasteIntoAnotherWithTheirFile) {
  const auto file = dir_ / "red.mp4";  // 24 fps
  ASSERT_TRUE(make_clip(file, 2));
  run(cmd::ImportMedia{file.string()});
  ASSERT_EQ(engine->project().media_pool.size(), 1u);
  const models::MediaId media = engine->project().media_pool.begin()->first;
  const auto v = add_track();
  const auto a = add_track(TrackKind::Audio);
  const auto picture = add_clip(v, media, 24, 24);
  const auto sound = add_clip(a, media, 24, 24);
  ASSERT_TRUE(engine->apply(engine::act::LinkClips{{picture, sound}}).has_value());
  models::ClipTransform look;
  look.scale = 0.5f;
  look.opacity = 0.75f;
  ASSERT_TRUE(engine->apply(engine::act::SetClipTransform{picture, look, std::nullopt}).has_value());
  ASSERT_TRUE(engine
                  ->apply(engine::act::SetParamKeyframe{picture, models::ClipParam::rotation(), t(30),
                                                        models::ParamValue::scalar(45.0f), models::Easing{}})
                  .has_value());
  const models::Clip copied = *engine->project().clip(picture);
  ASSERT_EQ(rate(), (models::Rational{24, 1}));
  ASSERT_EQ(copied.transform.rotation.keyframes()->front().t, 6);
  run(cmd::Copy{{id(picture), id(sound)}});
  ASSERT_TRUE(state.clipboard.has_value());

  // With the magnet off the copies land at the playhead, where their start
  // shows the tick moved to the new rate (with it on a picture pasted with
  // its sound goes to the nearest cut of the main lane).
  state.magnet = false;
  const models::Rational set_rate{48, 1};
  struct Case {
    const char* what;
    bool holds_picture;  // a clip of the file on the main lane from 0
    models::Rational rate;  // after the paste at tick 96 of 48 fps
    models::RationalTime start, duration;
    std::set<std::int64_t> key;  // where the key on copied frame 6 may show
  };
  for (const Case& c : {
           Case{"no pictures yet", false, {24, 1}, {48, {24, 1}}, {24, {24, 1}}, {6}},
           // Frame 6 of 24 fps is shown on frames 12 and 13 of 48.
           Case{"a picture held", true, set_rate, {96, set_rate}, {48, set_rate}, {12, 13}},
       }) {
    SCOPED_TRACE(c.what);
    run(cmd::NewSession{});
    if (c.holds_picture) {
      run(cmd::ImportMedia{file.string()});
      add_clip(add_track(), engine->project().media_pool.begin()->first, 0, 24);
    }
    ASSERT_TRUE(engine->apply(engine::act::SetCanvas{engine->project().timeline.canvas, set_rate}).has_value());
    const models::Project before = engine->project();
    const auto depth = undo_depth();
    run(cmd::Paste{96});
    EXPECT_EQ(undo_depth(), depth + 1);
    const models::Project& p = engine->project();
    EXPECT_EQ(p.timeline.frame_rate, c.rate);
    ASSERT_EQ(p.media_pool.size(), 1u);
    const models::MediaId here = p.media_pool.begin()->first;
    EXPECT_EQ(p.media_pool.begin()->second.path, std::filesystem::canonical(file));
    std::vector<const models::Clip*> clips;
    for (const auto& [tid, track] : p.timeline.tracks) {
      for (const models::Clip* clip : track.clips_sorted()) {
        if (clip->timeline.start.value > 0) clips.push_back(clip);
      }
    }
    ASSERT_EQ(clips.size(), 2u);
    for (const models::Clip* clip : clips) {
      ASSERT_NE(clip->content.media(), nullptr);
      EXPECT_EQ(clip->content.media()->media, here);
      EXPECT_EQ(clip->timeline.start, c.start);
      EXPECT_EQ(clip->timeline.duration, c.duration);
      EXPECT_TRUE(clip->link.has_value());
    }
    EXPECT_EQ(clips[0]->link, clips[1]->link);
    const models::Clip* pasted_picture = p.timeline.track(*p.timeline.main_lane())->clips_sorted().back();
    EXPECT_EQ(pasted_picture->transform.scale, copied.transform.scale);
    EXPECT_EQ(pasted_picture->transform.opacity, copied.transform.opacity);
    // The key stays on its picture, as a change of the rate carries it.
    const auto* keys = pasted_picture->transform.rotation.keyframes();
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->size(), 1u);
    EXPECT_TRUE(c.key.contains(keys->front().t)) << keys->front().t;
    EXPECT_EQ(keys->front().v, 45.0f);
    EXPECT_EQ(pasted_picture->content.media()->source, copied.content.media()->source);

    // One undo takes back the clips, the file they brought and the rate.
    run(cmd::Undo{});
    EXPECT_EQ(engine->project().timeline, before.timeline);
    EXPECT_EQ(engine->project().media_pool.size(), before.media_pool.size());
    EXPECT_EQ(undo_depth(), depth);
  }
}

// A multicam piece pasted into another project is a plain clip of the angle
// it shows there: its angles name the first project's pool items, and a
// project saved with them could not be opened again.
TEST_F(ProjectCommandsTest, AMulticamPiecePastedIntoAnotherProjectIsAPlainClipOfItsAngle) {
  const auto wide_file = dir_ / "wide.mp4";
  const auto close_file = dir_ / "close.mp4";
  ASSERT_TRUE(make_clip(wide_file, 2));
  ASSERT_TRUE(make_clip(close_file, 2));
  run(cmd::ImportMedia{wide_file.string()});
  run(cmd::ImportMedia{close_file.string()});
  ASSERT_EQ(engine->project().media_pool.size(), 2u);
  const auto by_path = [&](const std::filesystem::path& f) {
    return *engine->project().media_by_path(std::filesystem::canonical(f));
  };
  const auto lane = add_track();
  const auto upper = add_track();
  const auto wide = add_clip(lane, by_path(wide_file), 0, 24);
  const auto close = add_clip(upper, by_path(close_file), 0, 24);
  run(cmd::MulticamEdit{cmd::MulticamEditKind::Make, {id(wide), id(close)}});
  const models::Clip* piece = engine->project().timeline.track(lane)->clips_sorted().at(0);
  ASSERT_TRUE(piece->multicam);
  run(cmd::Copy{{id(piece->id)}});

  run(cmd::NewSession{});
  run(cmd::Paste{0});
  const models::Project& p = engine->project();
  ASSERT_EQ(p.media_pool.size(), 1u) << "only the file the piece shows joins the pool";
  EXPECT_EQ(p.media_pool.begin()->second.path, std::filesystem::canonical(wide_file));
  const models::Clip* pasted = p.timeline.track(*p.timeline.main_lane())->clips_sorted().at(0);
  EXPECT_FALSE(pasted->multicam);
  EXPECT_EQ(pasted->content.media()->media, p.media_pool.begin()->first);

  const auto saved = dir_ / "pasted.tarvane";
  run(cmd::Save{saved});
  const auto reopened = models::persist::read_project(saved);
  ASSERT_TRUE(reopened.has_value()) << reopened.error().message();
}

TEST_F(ProjectCommandsTest, CopyAndPasteKeepOffsetsAndShiftPastOccupiedPlaces) {
  const auto t1 = add_track(TrackKind::Audio);
  const auto t2 = add_track(TrackKind::Audio);
  const auto media = add_media(3000, true, 0);
  const auto a = add_clip(t1, media, 30, 10);
  const auto b = add_clip(t2, media, 10, 5);
  run(cmd::Copy{{id(a), id(b)}});
  ASSERT_TRUE(state.clipboard.has_value());
  const auto board = clipboard_from_document(*state.clipboard, rate());
  ASSERT_TRUE(board.has_value()) << board.error();
  EXPECT_EQ(board->base_tick, 10);
  EXPECT_EQ(board->entries[0].offset, 0);
  EXPECT_EQ(board->entries[1].offset, 20);
  add_clip(t2, media, 95, 8);
  const auto depth = undo_depth();
  run(cmd::Paste{100});
  EXPECT_EQ(undo_depth(), depth + 1);
  EXPECT_NE(engine->project().timeline.track(t2)->clip_at(t(103)).value(), nullptr);
  EXPECT_NE(engine->project().timeline.track(t1)->clip_at(t(123)).value(), nullptr);
  EXPECT_EQ(engine->project().timeline.track(t1)->clip_at(t(121)).value(), nullptr);
}

TEST_F(ProjectCommandsTest, SinglePasteOnTheMagneticMainLaneLandsOnTheNearestBoundary) {
  const auto main = add_track();
  const auto media = add_media();
  const auto a = add_clip(main, media, 0, 10);
  const auto b = add_clip(main, media, 20, 10);
  run(cmd::Copy{{id(a)}});
  run(cmd::Paste{12});
  EXPECT_EQ(span(b).first, 30);
  run(cmd::Paste{36});  // the end 40 is nearer than the start 30
  EXPECT_EQ(span(b).first, 30);
  EXPECT_NE(engine->project().timeline.track(main)->clip_at(t(45)).value(), nullptr);
}

// A main lane that opens with a gap (its first clip trimmed at its head):
// pasted with the playhead at 0, the copy goes to 0, not to that clip.
TEST_F(ProjectCommandsTest, SinglePasteAtTheStartOfAMainLaneThatOpensWithAGap) {
  const auto main = add_track();
  const auto media = add_media();
  const auto a = add_clip(main, media, 126, 10);
  run(cmd::Copy{{id(a)}});
  run(cmd::Paste{0});
  const auto at_start = engine->project().timeline.track(main)->clip_at(t(0));
  ASSERT_TRUE(at_start.has_value());
  EXPECT_NE(*at_start, nullptr) << "the copy is not at the playhead";
  EXPECT_EQ(span(a).first, 136);
}

// A lane saved with the magnet off: a still at 1.5 s after a gap, a clip
// after it. The copy of the still pasted at frame 15 lands at frame 15, and
// what follows moves right by its length.
TEST_F(ProjectCommandsTest, SinglePasteInTheGapThatOpensTheMagneticMainLaneLandsAtThePlayhead) {
  const auto main = add_track();
  const auto media = add_media();
  const auto still = add_clip(main, media, 36, 48);
  const auto after = add_clip(main, media, 84, 24);
  run(cmd::Copy{{id(still)}});
  run(cmd::Paste{15});
  const auto copy = engine->project().timeline.track(main)->clip_at(t(15));
  ASSERT_TRUE(copy.has_value());
  ASSERT_NE(*copy, nullptr) << "nothing at the playhead";
  EXPECT_EQ((*copy)->timeline.start.value, 15);
  EXPECT_NE((*copy)->id, still);
  EXPECT_EQ(span(still).first, 36 + 48);
  EXPECT_EQ(span(after).first, 84 + 48);
}

// A stop from outside after the timer's autosave (a logout, say) finds the
// copy whole: its sidecar alone comes to say the copy was kept at a stop.
// A copy written after that, by the editor of the work restored, says it
// no longer.
TEST_F(ProjectCommandsTest, AnAutosaveAtAStopMarksTheCopyAlsoWhenItIsUpToDate) {
  const auto slot = autosave::slot_path(autosave::dir(), std::nullopt);
  add_track();
  run(cmd::Autosave{});
  const auto written = std::filesystem::last_write_time(slot);
  run(cmd::Autosave{autosave::CopyKept::kAtStop});
  EXPECT_EQ(std::filesystem::last_write_time(slot), written);
  const auto stopped = autosave::read_slot_meta(slot);
  ASSERT_TRUE(stopped) << stopped.error();
  EXPECT_EQ(stopped->kept, autosave::CopyKept::kAtStop);

  add_track();
  run(cmd::Autosave{});
  const auto running = autosave::read_slot_meta(slot);
  ASSERT_TRUE(running) << running.error();
  EXPECT_EQ(running->kept, autosave::CopyKept::kWhileRunning);
}

TEST_F(ProjectCommandsTest, AutosaveWritesOncePerRevisionAndDropsTheSlotOfASavedProject) {
  const auto folder = autosave::dir();
  EXPECT_EQ(folder, dir_ / ".tarvane" / "autosave");
  const auto slot = autosave::slot_path(folder, std::nullopt);
  add_track();
  run(cmd::Autosave{});
  ASSERT_TRUE(std::filesystem::exists(slot));
  ASSERT_TRUE(std::filesystem::exists(autosave::meta_path(slot)));
  std::ifstream meta(autosave::meta_path(slot));
  std::string text((std::istreambuf_iterator<char>(meta)), {});
  EXPECT_EQ(text, R"({"source":null})");
  // No leftovers of the temporary files: the slot, its sidecar and the lock
  // that says this editor holds it.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 3u);
  EXPECT_TRUE(std::filesystem::exists(autosave::lock_path(slot)));

  std::filesystem::remove(slot);
  run(cmd::Autosave{});  // same revision: nothing rewritten
  EXPECT_FALSE(std::filesystem::exists(slot));

  add_track();
  run(cmd::Autosave{});
  EXPECT_TRUE(std::filesystem::exists(slot));

  const auto path = dir_ / "saved.tarvane";
  run(cmd::Save{path});
  run(cmd::Autosave{});
  EXPECT_FALSE(std::filesystem::exists(slot));
  EXPECT_FALSE(std::filesystem::exists(autosave::slot_path(folder, path)));
  EXPECT_FALSE(state.autosave.slot.has_value());
}

// The same project open in a second editor that holds its slot: this
// editor neither deletes that slot (the project being saved here) nor writes
// into it, but keeps its own copy beside it, and saving deletes only that.
TEST_F(ProjectCommandsTest, AutosaveLeavesTheSlotAnotherEditorHoldsAlone) {
  const auto path = dir_ / "shared.tarvane";
  add_track();
  run(cmd::Save{path});
  const auto theirs = autosave::slot_path(autosave::dir(), path);
  std::filesystem::create_directories(autosave::dir());
  std::ofstream(theirs) << "their work";
  ASSERT_TRUE(autosave::write_meta(theirs, path));
  autosave::SlotHeldElsewhere other_editor(theirs);
  ASSERT_TRUE(other_editor.held());

  run(cmd::Autosave{});
  add_track();
  run(cmd::Autosave{});
  const auto mine = autosave::slot_beside(theirs);
  EXPECT_EQ(state.autosave.slot, mine);
  EXPECT_TRUE(std::filesystem::exists(mine));
  run(cmd::Save{path});
  run(cmd::Autosave{});
  EXPECT_FALSE(std::filesystem::exists(mine));
  std::ifstream in(theirs);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "their work");
  EXPECT_TRUE(std::filesystem::exists(autosave::meta_path(theirs)));
}

// What an editor killed with unsaved work left of a project open here too
// stays for the user: this editor's ticks neither delete it (with nothing
// unsaved here) nor write into it (with changes here), and a Save here
// deletes only this editor's own copy. Two such slots stay beside each other.
TEST_F(ProjectCommandsTest, AutosaveNeverDeletesOrWritesOverWhatAGoneEditorLeft) {
  const auto path = dir_ / "shared.tarvane";
  add_track();
  run(cmd::Save{path});
  const auto folder = autosave::dir();
  std::filesystem::create_directories(folder);
  const auto first = autosave::slot_path(folder, path);
  const auto second = autosave::slot_beside(first);
  for (const auto& left : {first, second}) {
    std::ofstream(left) << "their work";
    ASSERT_TRUE(autosave::write_meta(left, path));
  }
  const auto kept = [&] {
    for (const auto& left : {first, second}) {
      std::ifstream in(left);
      if (std::string((std::istreambuf_iterator<char>(in)), {}) != "their work") return false;
      if (!std::filesystem::exists(autosave::meta_path(left))) return false;
    }
    return true;
  };

  run(cmd::Autosave{});
  EXPECT_TRUE(kept()) << "an unchanged project's tick";
  add_track();
  run(cmd::Autosave{});
  EXPECT_TRUE(kept()) << "a changed project's tick";
  ASSERT_TRUE(state.autosave.slot.has_value());
  const auto mine = *state.autosave.slot;
  EXPECT_EQ(mine, autosave::slot_beside(first, 2));
  run(cmd::Save{path});
  EXPECT_FALSE(std::filesystem::exists(mine));
  EXPECT_TRUE(kept()) << "a Save";
}

// The copies of the user's work are the user's alone: the folder is theirs
// (an open one an earlier version left too) and nobody else can read a slot
// or its sidecar, whatever the project's own file allows, as an untitled
// project has none.
TEST_F(ProjectCommandsTest, AutosaveCopiesAreTheUsersAlone) {
  namespace fs = std::filesystem;
  const fs::path folder = autosave::dir();
  const fs::path project = dir_ / "private.tarvane";
  const struct {
    const char* project;
    std::optional<fs::path> source;
    fs::perms source_mode;
  } cases[] = {
      {"an untitled project", std::nullopt, fs::perms::none},
      {"a project made private", project, fs::perms::owner_read | fs::perms::owner_write},
      {"a project anyone may read", project,
       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
           fs::perms::others_read},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.project);
    add_track();
    if (c.source) {
      run(cmd::Save{c.source});
      fs::permissions(*c.source, c.source_mode);
      add_track();
    }
    // What an earlier version left: the folder and the slot open to all.
    const fs::path slot = autosave::slot_path(folder, c.source);
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    { std::ofstream(slot) << "{}"; }
    fs::permissions(slot, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    run(cmd::Autosave{});
    ASSERT_TRUE(fs::exists(autosave::meta_path(slot)));
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    for (const fs::path& file : {slot, autosave::meta_path(slot)}) {
      EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write)
          << file;
      // Only calls a forked child of this threaded process may make.
      const std::string name = file.string();
      const int read = tarvane::testing::run_unprivileged([&name] {
        const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        return fd >= 0 ? 1 : 0;
      });
      EXPECT_EQ(read, 0) << "another user read " << file;
    }
    fs::remove_all(folder);
  }
}

// A crash right after a save offers nothing: the save itself deletes the
// slot of the work it wrote, whether that slot was the untitled session's
// (a first Save As) or the project file's own.
TEST_F(ProjectCommandsTest, ASaveDeletesTheSlotOfTheWorkItSavedAtOnce) {
  const auto folder = autosave::dir();
  const auto file = dir_ / "p.tarvane";
  const auto other = dir_ / "q.tarvane";
  const struct {
    const char* save;
    std::optional<std::filesystem::path> to;
    std::filesystem::path slot;  // the slot written before the save
  } saves[] = {
      {"Save As of an untitled project", file, autosave::slot_path(folder, std::nullopt)},
      {"Save of a saved project", std::nullopt, autosave::slot_path(folder, file)},
      {"Save As of a saved project", other, autosave::slot_path(folder, file)},
  };
  for (const auto& s : saves) {
    add_track();
    run(cmd::Autosave{});
    ASSERT_TRUE(std::filesystem::exists(s.slot)) << s.save;
    ASSERT_TRUE(autosave::choose_slot(folder, autosave::HeldSlots::kAsAfterTheirEditorsEnd)) << s.save;
    run(cmd::Save{s.to});
    ASSERT_FALSE(engine->has_unsaved_changes()) << s.save;
    EXPECT_FALSE(std::filesystem::exists(s.slot)) << s.save;
    EXPECT_FALSE(std::filesystem::exists(autosave::meta_path(s.slot))) << s.save;
    EXPECT_FALSE(autosave::choose_slot(folder, autosave::HeldSlots::kAsAfterTheirEditorsEnd)) << s.save;
  }
}

TEST_F(ProjectCommandsTest, SlotNamesHashThePath) {
  const auto slot = autosave::slot_path("/a", std::filesystem::path("/p/x.tarvane"));
  EXPECT_EQ(slot.parent_path(), std::filesystem::path("/a"));
  EXPECT_EQ(slot.filename().string().size(), 16u + std::string(".tarvane").size());
  EXPECT_NE(slot, autosave::slot_path("/a", std::filesystem::path("/P/x.tarvane")));
  // FNV-1a of the empty text is its offset basis.
  EXPECT_EQ(autosave::slot_path("/a", std::filesystem::path("")).filename(), "cbf29ce484222325.tarvane");
}

TEST_F(ProjectCommandsTest, AProjectWhosePathIsNotUtf8GetsNoSlotItsSidecarCannotName) {
  const auto path = dir_ / "trip\xFF.tarvane";
  run(cmd::Save{path});
  ASSERT_EQ(engine->current_path(), path);
  add_track();
  LogCapture logs;
  run(cmd::Autosave{});
  const auto slot = autosave::slot_path(autosave::dir(), path);
  // The sidecar cannot name the path as JSON text, so no slot is written that
  // would be offered for a project it does not belong to, or never offered.
  EXPECT_FALSE(std::filesystem::exists(slot));
  EXPECT_FALSE(std::filesystem::exists(autosave::meta_path(slot)));
  EXPECT_TRUE(logs.contains("autosave meta write failed: sidecar path is not valid text"));
}

TEST_F(ProjectCommandsTest, AutosaveThatCannotCreateItsFolderKeepsTheStateForARetry) {
  { std::ofstream(dir_ / ".tarvane") << "in the way"; }
  add_track();
  LogCapture logs;
  run(cmd::Autosave{});
  EXPECT_TRUE(logs.contains("autosave skipped: couldn't create dir: "));
  EXPECT_FALSE(state.autosave.slot.has_value());
}

// Crash protection going off is said once, not at every tick; its coming
// back is said once too, and the line goes at the autosave after that.
TEST_F(ProjectCommandsTest, AutosaveTellsWhenItStartsFailingAndWhenItWorksAgainOnlyOnce) {
  const std::string failed = "Autosave failed";
  const std::string detail = "Autosave failed: couldn't create " + autosave::dir().string() + ": ";
  const struct {
    bool blocked;  // a file stands where the autosave folder's parent should be
    bool edited;   // the project changed since the last tick
    std::optional<std::string> notice;  // the start of the line posted, if any
    bool failing;
    bool saved = false;  // a Save instead of the tick (which then autosaves)
  } ticks[] = {
      {false, true, std::nullopt, false},
      {true, true, failed, true},
      {true, true, std::nullopt, false},
      // Nothing left unsaved proves nothing either: no copy was written.
      {true, true, std::nullopt, false, true},
      {true, true, std::nullopt, false},
      {true, false, std::nullopt, false},
      {false, true, "Autosave works again", false},
      {false, false, std::nullopt, false},  // nothing to write proves nothing
      {false, true, "", false},
      {false, true, std::nullopt, false},
      {true, true, failed, true},
  };
  const auto blocker = dir_ / ".tarvane";
  int tick = 0;
  for (const auto& t : ticks) {
    std::filesystem::remove_all(blocker);
    if (t.blocked) std::ofstream(blocker) << "in the way";
    if (t.edited) add_track();
    poster->clear();
    if (t.saved) {
      run(cmd::Save{dir_ / "saved.tarvane"});
    } else {
      run(cmd::Autosave{});
    }
    const auto notices = poster->all<post::AutosaveNotice>();
    ASSERT_EQ(notices.size(), t.notice ? 1u : 0u) << "tick " << tick;
    if (t.notice) {
      EXPECT_EQ(notices[0].text, *t.notice) << "tick " << tick;
      EXPECT_EQ(notices[0].failing, t.failing) << "tick " << tick;
      // The reason goes with a failure, in words: "Not a directory", "File exists".
      EXPECT_EQ(notices[0].detail.starts_with(detail), t.failing)
          << "tick " << tick << ": " << notices[0].detail;
      if (t.failing) {
        EXPECT_TRUE(notices[0].detail.ends_with(" until autosave works again."))
            << notices[0].detail;
      }
    }
    ++tick;
  }
}

TEST_F(ProjectCommandsTest, RestoreLoadsTheSlotAsUnsavedWorkAndRefusesABrokenOne) {
  const auto track = add_track();
  add_clip(track, add_media(), 0, 12);
  run(cmd::Autosave{});
  const auto slot = *state.autosave.slot;
  const auto source = dir_ / "orig.tarvane";
  engine->new_project();
  LogCapture logs;
  run(cmd::RestoreAutosave{slot, source});
  EXPECT_TRUE(logs.contains("restored autosave"));
  EXPECT_EQ(engine->project().timeline.duration().value, 12);
  EXPECT_TRUE(engine->has_unsaved_changes());
  EXPECT_EQ(engine->current_path(), source);
  EXPECT_EQ(state.autosave.slot, slot);

  const auto broken = dir_ / "broken.tarvane";
  { std::ofstream(broken) << "{ not a project"; }
  // Over the work restored, which the user chose to drop.
  run(cmd::RestoreAutosave{broken, std::nullopt, nullptr, true});
  EXPECT_TRUE(logs.contains("restore failed: "));
  EXPECT_TRUE(poster->all<post::SessionError>().back().message.starts_with(
      "Couldn't restore the recovered project " + broken.string() + ": "));
  EXPECT_EQ(engine->project().timeline.duration().value, 12);
  EXPECT_EQ(state.autosave.slot, slot);
}

// A project in a folder whose name is not UTF-8 could not be saved again
// where it is (its path goes to the window as text): the open refuses it
// in words and the project open stays.
TEST_F(ProjectCommandsTest, AProjectWhosePathIsNotUtf8IsRefusedAtTheOpen) {
  const auto track = add_track();
  add_clip(track, add_media(), 0, 12);
  const auto folder = dir_ / "lat\xe9";
  std::filesystem::create_directories(folder);
  const auto file = folder / "p.tarvane";
  run(cmd::Save{file});
  ASSERT_TRUE(std::filesystem::exists(file));
  run(cmd::NewSession{});
  run(cmd::Open{file});
  ASSERT_FALSE(poster->all<post::SessionError>().empty());
  EXPECT_EQ(
      poster->all<post::SessionError>().back().message,
      "Couldn't open " + (dir_ / "lat\uFFFD" / "p.tarvane").string() + ": path is not valid UTF-8");
  EXPECT_EQ(engine->current_path(), std::nullopt);
  EXPECT_EQ(engine->project().timeline.duration().value, 0);
  EXPECT_FALSE(std::filesystem::exists(workers::project_lock_path(file)));
}

// A damaged recovered copy is refused in the words an open of the same file
// gives, never the parser's.
TEST_F(ProjectCommandsTest, ADamagedRecoveredCopyIsRefusedInTheWordsOfAnOpen) {
  const auto track = add_track();
  add_clip(track, add_media(), 0, 12);
  const auto whole = dir_ / "whole.tarvane";
  run(cmd::Save{whole});
  std::string saved;
  {
    std::ifstream in(whole, std::ios::binary);
    saved.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(saved.size(), 100u);
  struct Case {
    std::string bytes;
    std::string reason;
  };
  const Case cases[] = {
      {saved.substr(0, saved.size() / 2), "the file is damaged or incomplete (it ends early)"},
      {"", "the file is empty"},
      {"{ not a project", "the file is damaged, or it is not a Tarvane project file"},
  };
  const auto slot = dir_ / "slot.tarvane";
  for (const Case& c : cases) {
    { std::ofstream(slot, std::ios::binary | std::ios::trunc) << c.bytes; }
    run(cmd::Open{slot});
    EXPECT_EQ(poster->all<post::SessionError>().back().message,
              "Couldn't open " + slot.string() + ": " + c.reason);
    run(cmd::RestoreAutosave{slot, std::nullopt, nullptr, true});
    EXPECT_EQ(poster->all<post::SessionError>().back().message,
              "Couldn't restore the recovered project " + slot.string() + ": " + c.reason);
  }
}

TEST_F(ProjectCommandsTest, ARelinkToAShorterFileSaysHowManyClipsReachPastItAndStays) {
  // A 2-second item, missing, and three clips of it, two longer than a second.
  const auto video = add_track();
  const auto media = add_media(48);
  const std::string name = "media" + id(media);
  add_clip(video, media, 0, 48);
  add_clip(video, media, 48, 30);
  add_clip(video, media, 100, 12);
  const auto shorter = dir_ / "short.mp4";  // 1 s at 24 fps
  ASSERT_TRUE(make_clip(shorter));

  run(cmd::RelinkMedia{id(media), shorter});
  EXPECT_EQ(engine->project().media(media)->path, shorter);
  EXPECT_EQ(engine->project().timeline.duration().value, 112);
  // A note on a relink that was made, not a failure.
  EXPECT_EQ(poster->count<post::SessionError>(), 0u);
  const auto said = poster->all<post::SessionNotice>();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].title, "Media relinked");
  EXPECT_EQ(said[0].message, "2 clips use more of \u201c" + name + "\u201d than the 1.0 s of short.mp4");
}

// A missing file put back in its place is taken back once two checks in a row
// find it unchanged and it opens: the same file as it was, another file under
// its name as a relink to it is, and a file that does not open stays missing.
TEST_F(ProjectCommandsTest, AFilePutBackIsTakenBackOnceItOpens) {
  struct Case {
    const char* what;
    int seconds;  // of the clip put back; 0: a file that is no media
    bool missing;
    std::int64_t duration;  // of the pool item afterwards, in frames
    const char* notice;
  };
  const Case cases[] = {
      {"the same file", 2, false, 48, nullptr},
      {"a shorter file", 1, false, 24, "1 clip uses more of \u201cclip\u201d than the 1.0 s of clip.mp4"},
      {"no media", 0, true, 48, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine->new_project();
    const auto file = dir_ / c.what / "clip.mp4";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(make_clip(file, 2));
    run(cmd::ImportMedia{file.string()});
    ASSERT_EQ(engine->project().media_pool.size(), 1u);
    const auto media = engine->project().media_pool.begin()->first;
    add_clip(add_track(), media, 0, 48);
    std::filesystem::remove(file);
    publish_projection(*engine, ctx.sink);
    ASSERT_TRUE(published_missing_media().contains(media));
    poster->clear();

    if (c.seconds > 0) {
      ASSERT_TRUE(make_clip(file, c.seconds));
    } else {
      std::ofstream(file) << "not a video";
    }
    const auto revision = engine->revision();
    run(cmd::CheckMediaFiles{});
    EXPECT_TRUE(published_missing_media().contains(media)) << "taken at its first sight";
    run(cmd::CheckMediaFiles{});
    EXPECT_EQ(published_missing_media().contains(media), c.missing);
    EXPECT_EQ(engine->project().media(media)->path, file);
    EXPECT_EQ(engine->project().media(media)->duration.value, c.duration);
    // Only another file changes the project.
    EXPECT_EQ(engine->revision() != revision, c.duration != 48);
    EXPECT_EQ(poster->count<post::SessionError>(), 0u);
    const auto said = poster->all<post::SessionNotice>();
    ASSERT_EQ(said.size(), c.notice != nullptr ? 1u : 0u);
    if (c.notice != nullptr) {
      EXPECT_EQ(said[0].title, "Media relinked");
      EXPECT_EQ(said[0].message, c.notice);
    }
  }
}

// Two items of the pool relinked to one file: the file is looked at once a
// check, so the first check that finds it back does not take it for both.
TEST_F(ProjectCommandsTest, AFileThatTwoItemsShareIsLookedAtOnceACheck) {
  const auto file = dir_ / "clip.mp4";
  ASSERT_TRUE(make_clip(file));
  run(cmd::ImportMedia{file.string()});
  ASSERT_EQ(engine->project().media_pool.size(), 1u);
  models::MediaSource twin = engine->project().media_pool.begin()->second;
  twin.id = models::next_media_id();
  const_cast<models::Project&>(engine->project()).insert_media(twin);
  std::filesystem::remove(file);
  publish_projection(*engine, ctx.sink);
  ASSERT_EQ(published_missing_media().size(), 2u);

  ASSERT_TRUE(make_clip(file));
  run(cmd::CheckMediaFiles{});
  EXPECT_EQ(published_missing_media().size(), 2u) << "taken at its first sight";
  run(cmd::CheckMediaFiles{});
  EXPECT_TRUE(published_missing_media().empty());
}

TEST_F(ProjectCommandsTest, ARelinkedStillFillsItsClipsWhateverTheirLength) {
  const auto logo = dir_ / "logo.png";
  const auto other = dir_ / "other.png";
  for (const auto& file : {logo, other}) {
    ASSERT_EQ(std::system(("ffmpeg -nostdin -y -v error -f lavfi -i color=c=blue:s=32x32 -frames:v 1 '" +
                           file.string() + "'")
                              .c_str()),
              0);
  }
  run(cmd::ImportMedia{logo.string()});
  ASSERT_EQ(engine->project().media_pool.size(), 1u);
  const auto media = engine->project().media_pool.begin()->first;
  ASSERT_TRUE(engine->project().media(media)->is_image);
  // A minute, far longer than the still's own length.
  const models::Rational still_rate = engine->project().media(media)->frame_rate;
  const models::RationalTime minute{60 * still_rate.num / still_rate.den, still_rate};
  ASSERT_TRUE(engine->apply(engine::act::AddClip{add_track(), media, {{0, still_rate}, minute}, t(0)}));
  std::filesystem::remove(logo);

  run(cmd::RelinkMedia{id(media), other});
  EXPECT_EQ(engine->project().media(media)->path, other);
  EXPECT_EQ(poster->count<post::SessionNotice>(), 0u);
  EXPECT_EQ(poster->count<post::SessionError>(), 0u);
}

// A folder relink says of a file it could not take what Locate… says of it,
// also when that file is the only one left.
TEST_F(ProjectCommandsTest, ARelinkFromAFolderSaysWhyAFileCouldNotBeTaken) {
  const auto found = dir_ / "found";
  std::filesystem::create_directories(found);
  std::vector<models::MediaId> media;
  for (const char* name : {"clip.mp4", "broken.mp4"}) {
    ASSERT_TRUE(make_clip(dir_ / name));
    run(cmd::ImportMedia{(dir_ / name).string()});
    media.push_back(std::prev(engine->project().media_pool.end())->first);
    std::filesystem::rename(dir_ / name, found / name);
  }
  ASSERT_EQ(media.size(), 2u);
  // The folder's copy of the second file is empty.
  std::filesystem::resize_file(found / "broken.mp4", 0);

  run(cmd::RelinkMedia{id(media[1]), found / "broken.mp4"});
  const auto errors = poster->all<post::SessionError>();
  ASSERT_EQ(errors.size(), 1u);
  const std::string locate_says = errors[0].message;
  EXPECT_EQ(locate_says, "Couldn't relink to " + (found / "broken.mp4").string() + ": the file is empty");

  for (const char* left : {"both missing", "only the empty one missing"}) {
    poster->clear();
    run(cmd::RelinkFromFolder{found});
    EXPECT_EQ(engine->project().media(media[0])->path, found / "clip.mp4") << left;
    const auto said = poster->all<post::SessionError>();
    ASSERT_EQ(said.size(), 1u) << left;
    EXPECT_EQ(said[0].message, locate_says) << left;
  }
}

TEST_F(ProjectCommandsTest, RelinkFromFolderTakesOnlyPlainNamesOfRegularFiles) {
  const auto real = dir_ / "clip.mp4";
  ASSERT_TRUE(make_clip(real));
  std::vector<MediaAnnouncement> announced;
  ctx.hooks.request_thumbnail = [&](const MediaAnnouncement& a) { announced.push_back(a); };
  run(cmd::ImportMedia{real.string()});
  ASSERT_EQ(engine->project().media_pool.size(), 1u);
  ASSERT_EQ(announced.size(), 1u);
  const auto media = engine->project().media_pool.begin()->first;
  // The file goes missing; a folder holds a file of the same name.
  const auto elsewhere = dir_ / "found";
  std::filesystem::create_directories(elsewhere);
  std::filesystem::rename(real, elsewhere / "clip.mp4");
  // A second missing item whose name is only a folder in the search folder.
  auto& p = const_cast<models::Project&>(engine->project());
  models::MediaSource ghost = p.media_pool.begin()->second;
  ghost.id = models::next_media_id();
  ghost.path = dir_ / "gone" / "sub";
  p.insert_media(ghost);
  std::filesystem::create_directories(elsewhere / "sub");

  LogCapture logs;
  run(cmd::RelinkFromFolder{elsewhere});
  EXPECT_TRUE(logs.contains("relinked media from folder count=1"));
  EXPECT_EQ(engine->project().media(media)->path, elsewhere / "clip.mp4");
  EXPECT_EQ(announced.size(), 2u);

  run(cmd::RelinkFromFolder{dir_ / "empty"});
  EXPECT_EQ(poster->all<post::SessionError>().back().message,
            "No missing media files were found in " + (dir_ / "empty").string() +
                ". Pick individual files or choose a folder that contains them.");
}

TEST_F(ProjectCommandsTest, DeleteMediaWithItsClipsIsOneUndoStep) {
  const auto a = add_track();
  const auto b = add_track();
  const auto media = add_media();
  add_clip(a, media, 0, 10);
  add_clip(b, media, 0, 10);
  add_clip(b, add_media(), 20, 10);
  LogCapture logs;
  run(cmd::DeleteMedia{id(media), cmd::MediaClips::Keep});
  EXPECT_TRUE(poster->all<post::SessionError>().back().message.starts_with("Couldn't remove the media: "));
  const auto depth = undo_depth();
  run(cmd::DeleteMedia{id(media), cmd::MediaClips::Remove});
  EXPECT_TRUE(logs.contains("removed media and its referencing clips"));
  EXPECT_EQ(engine->project().media(media), nullptr);
  EXPECT_EQ(engine->project().timeline.track(a), nullptr);
  EXPECT_EQ(undo_depth(), depth + 1);
  ASSERT_TRUE(engine->undo());
  EXPECT_NE(engine->project().media(media), nullptr);
  EXPECT_NE(engine->project().timeline.track(a), nullptr);
}

// A command that names items of a project (or a save of it) acts on nothing
// once another project has taken that one's place (new, opened, restored or
// closed), as when the user acts while the switch is still queued: ids
// restart in every project, so it would hit the new project's items, and the
// save would write the new project into the file of the one before. Asked
// in the live project, the same command acts.
TEST_F(ProjectCommandsTest, ACommandAskedInAnEarlierProjectActsOnNothing) {
  const struct {
    const char* to;
    PreviewCommand command;
  } switches[] = {{"a new project", cmd::NewSession{}}, {"a closed project", cmd::CloseSession{}}};
  // An export asked for reaches the export job (counted, not run).
  int exports = 0;
  ctx.hooks.start_export = [&exports](engine::Engine&, const cmd::Export&, WorkerContext&) { ++exports; };
  for (const auto& sw : switches) {
    const std::uint64_t earlier = ctx.session;
    serve({sw.command});
    ASSERT_NE(ctx.session, earlier) << sw.to;
    const auto track = add_track();
    const auto media = add_media();
    const auto clip = add_clip(track, media, 0, 10);
    models::ClipTransform moved;
    moved.position = {40.0f, 0.0f};
    LogCapture logs;
    serve({cmd::DeleteMedia{id(media), cmd::MediaClips::Remove, earlier},
           cmd::DeleteClips{{id(clip)}, earlier},
           cmd::SetTrackFlag{id(track), true, cmd::TrackFlag::Locked, earlier}});
    serve({cmd::Frame{0}, cmd::Override{id(clip), 0, moved, earlier}});
    serve({cmd::Save{dir_ / "earlier.tarvane", earlier}});
    serve({cmd::Export{dir_ / "earlier.mp4", std::nullopt, std::nullopt, 23, earlier}});
    EXPECT_FALSE(std::filesystem::exists(dir_ / "earlier.tarvane")) << sw.to;
    EXPECT_EQ(exports, 0) << sw.to;
    EXPECT_TRUE(logs.contains("command ignored: asked in another project")) << sw.to;
    EXPECT_NE(engine->project().media(media), nullptr) << sw.to;
    EXPECT_NE(engine->project().clip(clip), nullptr) << sw.to;
    EXPECT_FALSE(engine->project().timeline.track(track)->locked) << sw.to;
    EXPECT_FALSE(engine->transform_override.has_value()) << sw.to;

    serve({cmd::DeleteMedia{id(media), cmd::MediaClips::Remove, ctx.session}});
    EXPECT_EQ(engine->project().media(media), nullptr) << sw.to;
    serve({cmd::Export{dir_ / "now.mp4", std::nullopt, std::nullopt, 23, ctx.session}});
    EXPECT_EQ(exports, 1) << sw.to;
    exports = 0;
  }
}

TEST_F(ProjectCommandsTest, ProjectionOfAnEmptyProject) {
  run(cmd::Undo{});
  const auto snap = poster->all<post::Projection>().back().snapshot;
  const ProjectionState s = build_projection(snap);
  EXPECT_TRUE(s.project.media.empty());
  EXPECT_TRUE(s.project.audio_media.empty());
  EXPECT_TRUE(s.project.timeline.markers.empty());
  EXPECT_TRUE(s.project.timeline.tracks.empty());
  EXPECT_EQ(s.project.timeline.name, "Sequence 1");
  EXPECT_EQ(s.missing_media_count, 0);
  EXPECT_FALSE(s.can_undo);
  EXPECT_FALSE(s.can_redo);
  EXPECT_TRUE(s.project_title.empty());
  EXPECT_TRUE(s.project_path.empty());
}

TEST_F(ProjectCommandsTest, ProjectionRowsAndAudibleClips) {
  const auto video = add_track();
  const auto audio = add_track(TrackKind::Audio);
  const auto song = add_media(30 * 24 * 187, true, 0);  // 3:07 at 24 fps
  const auto film = add_media(48, true);
  add_clip(video, film, 0, 10);
  const auto heard = add_clip(audio, song, 0, 10);
  run(cmd::AddMarker{"m", "blue", 4});
  const ProjectionState s = build_projection(poster->all<post::Projection>().back().snapshot);
  ASSERT_EQ(s.project.media.size(), 2u);
  ASSERT_EQ(s.project.audio_media.size(), 1u);
  EXPECT_EQ(s.project.audio_media[0].id, id(song));
  EXPECT_EQ(s.project.audio_media[0].uses, 1);
  EXPECT_TRUE(s.project.audio_media[0].missing);
  EXPECT_EQ(s.missing_media_count, 2);
  ASSERT_EQ(s.project.timeline.tracks.size(), 2u);
  // Top row first: the video track comes after the audio track in the order.
  EXPECT_EQ(s.project.timeline.tracks[0].kind, 0);
  EXPECT_EQ(s.project.timeline.tracks[1].clips.at(0).id, id(heard));
  EXPECT_EQ(s.project.timeline.markers.at(0).color, (models::Rgba{0x4A, 0x9E, 0xF5, 255}));
  EXPECT_TRUE(s.can_undo);

  std::vector<AudibleClips> mixer;
  ctx.sink.send_audible_clips = [&](AudibleClips list) { mixer.push_back(std::move(list)); };
  run(cmd::SetTrackFlag{id(audio), true, cmd::TrackFlag::Muted});
  ASSERT_FALSE(mixer.empty());
  const auto muted = build_projection(poster->all<post::Projection>().back().snapshot);
  EXPECT_TRUE(muted.project.timeline.tracks[1].muted);
  // The muted track's clip is no longer sent to the mixer.
  for (models::ClipId c : mixer.back().clips) EXPECT_NE(c, heard);
  run(cmd::SetTrackFlag{id(audio), false, cmd::TrackFlag::Muted});
  EXPECT_NE(std::find(mixer.back().clips.begin(), mixer.back().clips.end(), heard), mixer.back().clips.end());
}

// A linked clip of a video track is heard through its partner on an audio
// track; a video clip whose group has no clip on an audio track, or that is
// in no group, is heard itself.
TEST(AudibleClipsTest, ALinkedVideoClipIsHeardThroughItsAudioPartner) {
  models::Project p = models::Project::new_("heard", {30, 1});
  const auto video = p.timeline.add_track(models::Track::new_(TrackKind::Video, "V"));
  const auto other = p.timeline.add_track(models::Track::new_(TrackKind::Video, "V2"));
  const auto audio = p.timeline.add_track(models::Track::new_(TrackKind::Audio, "A"));
  models::MediaSource source;
  source.path = "/m/film.mp4";
  source.width = 320;
  source.height = 180;
  source.has_audio = true;
  source.frame_rate = {30, 1};
  source.duration = {300, {30, 1}};
  const auto media = p.insert_media(source);
  const auto add = [&](models::TrackId track, std::int64_t start,
                       std::optional<std::uint64_t> link) {
    const auto id =
        p.add_clip(track, media, {{0, {30, 1}}, {10, {30, 1}}}, {start, {30, 1}}).value();
    p.clip_mut(id)->link = link;
    return id;
  };
  const auto paired = add(video, 0, 7);
  const auto partner = add(audio, 0, 7);
  const auto video_pair = add(other, 0, 8);
  const auto video_partner = add(video, 20, 8);
  const auto alone = add(video, 40, std::nullopt);
  const std::vector<models::ClipId> heard = audible_clips(p);
  const auto has = [&heard](models::ClipId id) {
    return std::find(heard.begin(), heard.end(), id) != heard.end();
  };
  EXPECT_FALSE(has(paired));
  EXPECT_TRUE(has(partner));
  EXPECT_TRUE(has(video_pair));
  EXPECT_TRUE(has(video_partner));
  EXPECT_TRUE(has(alone));
  EXPECT_EQ(heard.size(), 4u);
}

TEST(MediaDurationText, MinutesThenHours) {
  models::MediaSource m;
  m.frame_rate = {24, 1};
  m.duration = {24 * 187, {24, 1}};
  EXPECT_EQ(media_duration_text(m), "03:07");
  m.duration = {24 * 3723, {24, 1}};
  EXPECT_EQ(media_duration_text(m), "1:02:03");
  m.frame_rate = {0, 1};
  EXPECT_EQ(media_duration_text(m), "");
}

}  // namespace
}  // namespace tarvane::workers::test
