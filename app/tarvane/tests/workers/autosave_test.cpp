#include "workers/autosave.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "shell/temp_home.hpp"
#include "slot_held_elsewhere.hpp"
#include "tarvane/testing/child_output.hpp"
#include "tarvane/support/utf8.hpp"

namespace tarvane::workers::autosave {
namespace {

using namespace std::chrono_literals;
using shell::testing::read_text;
using shell::testing::TempHome;
using shell::testing::write_text;

TEST(AutosaveSlot, NamesAreFnv1aOfThePathBytes) {
  EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
  struct Case {
    std::filesystem::path project;
    const char* name;
  };
  const Case cases[] = {
      {"/home/user/Films/trip.tarvane", "c89ae0b3715fab54.tarvane"},
      {"D:\\Films\\Summer trip.tarvane", "02b8fab5d7ee7915.tarvane"},
      {"/tmp/caf\xC3\xA9.tarvane", "67ebcdea05ca518b.tarvane"},
      {"/p/2.tarvane", "0ef4a1d0357ec71a.tarvane"},  // leading zero kept
  };
  for (const auto& c : cases) EXPECT_EQ(slot_name(c.project), c.name) << c.project;
  EXPECT_EQ(slot_name(std::nullopt), "unsaved-" + std::to_string(::getpid()) + ".tarvane");
  EXPECT_EQ(meta_path("/s/abc.tarvane"), "/s/abc.tarvane.meta.json");
}

TEST(AutosaveSlot, PathsThatAreNotUtf8HashTheirRawBytes) {
  // Both read "trip\uFFFD.tarvane" as text; each still gets a slot of its own.
  const std::filesystem::path a("/films/trip\xFF.tarvane");
  const std::filesystem::path b("/films/trip\xFE.tarvane");
  EXPECT_EQ(slot_name(a), fmt::format("{:016x}.tarvane", fnv1a64("/films/trip\xFF.tarvane")));
  EXPECT_NE(slot_name(a), slot_name(b));
  EXPECT_NE(slot_name(a), slot_name(std::filesystem::path(support::path_text(a))));
}

TEST(AutosaveSlot, FolderIsUnderHome) {
  TempHome home;
  EXPECT_EQ(dir(), home.path() / ".tarvane" / "autosave");
}

TEST(AutosaveMeta, WrittenFormIsCompactJson) {
  EXPECT_EQ(serialise_meta({}), "{\"source\":null}");
  EXPECT_EQ(serialise_meta({"C:\\a \"b\".tarvane"}), "{\"source\":\"C:\\\\a \\\"b\\\".tarvane\"}");
  TempHome home;
  const auto slot = home.path() / "x.tarvane";
  ASSERT_TRUE(write_meta(slot, std::filesystem::path("/f/p.tarvane")));
  EXPECT_EQ(read_text(meta_path(slot)), "{\"source\":\"/f/p.tarvane\"}");
  // A source that is not text cannot be named in JSON: nothing is written.
  const auto other = home.path() / "y.tarvane";
  EXPECT_FALSE(write_meta(other, std::filesystem::path("/f/p\xFF.tarvane")));
  EXPECT_FALSE(std::filesystem::exists(meta_path(other)));
}

// The project file as the copies found it goes with its path, its time to
// the nanosecond; one not as written reads as none, and the slot's path stays.
TEST(AutosaveMeta, TheProjectFileAsTheCopiesFoundItIsKept) {
  const auto changed =
      std::chrono::file_clock::from_sys(std::chrono::sys_seconds(1767400000s) + 123ns);
  const SlotMeta meta{"/f/four.tarvane", SourceFile{6563, changed}};
  EXPECT_EQ(
      serialise_meta(meta),
      R"({"source":"/f/four.tarvane","source_file":{"modified_ns":1767400000000000123,"size":6563}})");
  EXPECT_EQ(read_meta(serialise_meta(meta)), meta);
  for (const std::string_view broken :
       {R"({"source":"/f/four.tarvane","source_file":"6563"})",
        R"({"source":"/f/four.tarvane","source_file":{"size":-1,"modified_ns":1}})",
        R"({"source":"/f/four.tarvane","source_file":{"size":6563}})"}) {
    EXPECT_EQ(read_meta(broken), SlotMeta{"/f/four.tarvane"}) << broken;
  }
}

// A copy kept as the editor was stopped says so; one of anything else, or
// of an earlier version, is a copy kept while the editor ran.
TEST(AutosaveMeta, ACopyKeptAtAStopSaysSo) {
  const SlotMeta stopped{"/f/four.tarvane", std::nullopt, CopyKept::kAtStop};
  EXPECT_EQ(serialise_meta(stopped), R"({"kept_at_stop":true,"source":"/f/four.tarvane"})");
  EXPECT_EQ(read_meta(serialise_meta(stopped)), stopped);
  for (const std::string_view other : {R"({"source":"/f/four.tarvane","kept_at_stop":"yes"})",
                                       R"({"source":"/f/four.tarvane","kept_at_stop":false})",
                                       R"({"source":"/f/four.tarvane"})"}) {
    EXPECT_EQ(read_meta(other), SlotMeta{"/f/four.tarvane"}) << other;
  }
}

TEST(AutosaveMeta, Reading) {
  struct Case {
    std::string_view bytes;
    std::optional<std::optional<std::string>> source;  // outer empty: an error
  };
  const Case cases[] = {
      {"{\"source\":\"/a.tarvane\"}", std::optional<std::string>("/a.tarvane")},
      {" \r\n{\"source\":null}\t", std::optional<std::string>()},
      {"{}", std::optional<std::string>()},
      {"{\"other\":1,\"source\":\"/b\"}", std::optional<std::string>("/b")},
      {"[\"/c\"]", std::optional<std::string>("/c")},
      {"[null]", std::optional<std::string>()},
      {"{\"source\":\"/a\",\"source\":\"/b\"}", std::nullopt},
      {"{\"source\":3}", std::nullopt},
      {"[\"/a\",\"/b\"]", std::nullopt},
      {"", std::nullopt},
      {"{} x", std::nullopt},
      {"\"text\"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const auto meta = read_meta(c.bytes);
    ASSERT_EQ(meta.has_value(), c.source.has_value());
    if (!meta) continue;
    if (*c.source) {
      ASSERT_TRUE(meta->source);
      EXPECT_EQ(meta->source->string(), **c.source);
    } else {
      EXPECT_FALSE(meta->source);
    }
  }
}

class RecoveryScan : public ::testing::Test {
 protected:
  // A slot with the given sidecar bytes, dated `age` before now.
  std::filesystem::path slot(const std::string& name, std::optional<std::string_view> meta,
                             std::chrono::seconds age) {
    const auto path = folder_ / name;
    write_text(path, "project");
    if (meta) write_text(meta_path(path), *meta);
    std::filesystem::last_write_time(path, now_ - age);
    return path;
  }
  std::filesystem::path project(const std::string& name, std::chrono::seconds age) {
    const auto path = home_.path() / name;
    write_text(path, "saved");
    std::filesystem::last_write_time(path, now_ - age);
    return path;
  }
  static std::string meta_for(const std::filesystem::path& source) {
    return serialise_meta({source});
  }

  TempHome home_;
  std::filesystem::path folder_ = home_.path() / "autosave";
  std::filesystem::file_time_type now_ = std::filesystem::file_time_type::clock::now();
};

TEST_F(RecoveryScan, NothingToOfferInAMissingOrEmptyFolder) {
  EXPECT_FALSE(choose_slot(folder_));
  std::filesystem::create_directories(folder_);
  EXPECT_FALSE(choose_slot(folder_));
}

TEST_F(RecoveryScan, SlotsWithoutAUsableSidecarAreNeverOfferedAndStay) {
  const auto missing = slot("a.tarvane", std::nullopt, 10s);
  const auto empty = slot("b.tarvane", "", 10s);
  const auto broken = slot("c.tarvane", "not json", 10s);
  EXPECT_FALSE(choose_slot(folder_));
  EXPECT_TRUE(std::filesystem::exists(missing));
  EXPECT_TRUE(std::filesystem::exists(empty));
  EXPECT_TRUE(std::filesystem::exists(broken));
}

TEST_F(RecoveryScan, ProjectSavedAtOrAfterTheSlotIsNotOffered) {
  const auto newer = project("newer.tarvane", 5s);
  slot("n.tarvane", meta_for(newer), 10s);
  const auto same = project("same.tarvane", 10s);
  slot("s.tarvane", meta_for(same), 10s);
  EXPECT_FALSE(choose_slot(folder_));
  const auto older = project("older.tarvane", 20s);
  const auto offered = slot("o.tarvane", meta_for(older), 10s);
  const auto chosen = choose_slot(folder_);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->slot, offered);
  EXPECT_EQ(chosen->source, older);
}

// A copy made on the project file as it was before a later save (another
// editor's, or another copy's) does not have its work in the file: offered.
TEST_F(RecoveryScan, ACopyMadeOnTheFileBeforeItWasSavedOverIsStillOffered) {
  const auto saved = project("saved.tarvane", 20s);
  const SourceFile made_on = *source_file_now(saved);
  write_text(saved, "saved over");
  std::filesystem::last_write_time(saved, now_ - 5s);
  const auto offered = slot("a.tarvane", serialise_meta({saved, made_on}), 10s);
  const auto chosen = choose_slot(folder_);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->slot, offered);
}

// Every eligible slot is offered, newest first, two of one project too; a
// project's own offer holds only its slots.
TEST_F(RecoveryScan, EveryEligibleSlotIsOfferedNewestFirstAndDeletedProjectsAreEligible) {
  const auto gone = home_.path() / "gone.tarvane";
  const auto old = slot("old.tarvane", "{\"source\":null}", 30s);
  const auto newest = slot("new.tarvane", meta_for(gone), 5s);
  const auto mid = slot("mid.tarvane", "{\"source\":null}", 10s);
  const auto second = slot("new-2.tarvane", meta_for(gone), 20s);
  const auto slots_of = [](const std::vector<Candidate>& chosen) {
    std::vector<std::filesystem::path> slots;
    for (const auto& c : chosen) slots.push_back(c.slot);
    return slots;
  };
  EXPECT_EQ(slots_of(choose_slots(folder_, HeldSlots::kAsAfterTheirEditorsEnd, gone)),
            (std::vector{newest, second}));
  const auto chosen = choose_slots(folder_);
  EXPECT_EQ(slots_of(chosen), (std::vector{newest, mid, second, old}));
  // Each is held until it is answered.
  EXPECT_TRUE(choose_slots(folder_).empty());
  EXPECT_EQ(choose_slot(folder_, HeldSlots::kAsAfterTheirEditorsEnd)->slot, newest);
}

TEST_F(RecoveryScan, DiscardRemovesBothFilesAndIgnoresMissingOnes) {
  const auto s = slot("d.tarvane", "{\"source\":null}", 10s);
  discard(s);
  EXPECT_FALSE(std::filesystem::exists(s));
  EXPECT_FALSE(std::filesystem::exists(meta_path(s)));
  discard(s);  // nothing left: no failure
}

TEST_F(RecoveryScan, AnEarlierProcessesUnsavedSlotWithOurIdIsMovedAsideNotLost) {
  const auto stale = slot(slot_name(std::nullopt), "{\"source\":null}", 60s);
  claim_unsaved_slot(folder_);
  EXPECT_FALSE(std::filesystem::exists(stale));
  const auto chosen = choose_slot(folder_);
  ASSERT_TRUE(chosen);
  EXPECT_NE(chosen->slot, stale);
  EXPECT_EQ(read_text(chosen->slot), "project");
  claim_unsaved_slot(folder_);  // nothing of ours left: no change
  EXPECT_TRUE(std::filesystem::exists(chosen->slot));
}

// The slots of a running editor are its live work: a second editor's scan
// neither offers them nor deletes or moves them, and holds the one it offers
// until the answer. Once the editor is gone, its slot is a crash's.
TEST_F(RecoveryScan, ASlotAnotherRunningEditorHoldsIsNeitherOfferedNorTouched) {
  const auto live = slot("live.tarvane", "{\"source\":null}", 5s);
  const auto left = slot("left.tarvane", "{\"source\":null}", 30s);
  const auto unsaved = slot(slot_name(std::nullopt), "{\"source\":null}", 60s);
  {
    SlotHeldElsewhere live_editor(live);
    SlotHeldElsewhere same_id_editor(unsaved);
    ASSERT_TRUE(live_editor.held() && same_id_editor.held());
    auto chosen = choose_slot(folder_);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->slot, left);
    EXPECT_FALSE(choose_slot(folder_));  // the offered one is held now
    claim_unsaved_slot(folder_);
    for (const auto& kept : {live, unsaved}) {
      EXPECT_EQ(read_text(kept), "project") << kept;
      EXPECT_TRUE(std::filesystem::exists(meta_path(kept))) << kept;
    }
  }
  const auto chosen = choose_slot(folder_);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->slot, live);
}

TEST(AutosaveWrite, AStopBetweenTheTwoWritesLeavesNoSlotTheScanPassesOver) {
  // The first autosave of a session, and one over an earlier slot; each is
  // stopped between its two writes as a crash would stop it.
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over an earlier slot" : "first autosave");
    TempHome home;
    const auto folder = home.path() / "autosave";
    std::filesystem::create_directories(folder);
    const auto slot = slot_path(folder, std::nullopt);
    std::string before;
    if (earlier) {
      ASSERT_TRUE(write_slot(models::Project::new_("first", {24, 1}), slot, std::nullopt));
      before = read_text(slot);
    }
    ASSERT_TRUE(write_slot(models::Project::new_("second", {25, 1}), slot, std::nullopt,
                           std::nullopt, [] { return false; }));
    if (std::filesystem::exists(slot)) {
      const auto chosen = choose_slot(folder);
      ASSERT_TRUE(chosen) << "a slot on disk is not offered";
      EXPECT_EQ(chosen->slot, slot);
    }
    EXPECT_EQ(std::filesystem::exists(slot), earlier);
    if (earlier) {
      EXPECT_EQ(read_text(slot), before);
    }
  }
}

TEST(AutosaveWrite, AFailedCopyNamesTheAutosaveFolderNotTheProjectFile) {
  TempHome home;
  const auto folder = home.path() / "autosave";
  std::filesystem::create_directories(folder);
  const auto slot = slot_path(folder, std::filesystem::path("/films/trip.tarvane"));
  // A write that the system refuses half-way, as a full disk does: in a child
  // whose files may not grow past 64 bytes, which the sidecar fits and the
  // project copy does not.
  const auto refused = tarvane::testing::output_of_child([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const auto written = write_slot(models::Project::new_("trip", {24, 1}), slot,
                                    std::filesystem::path("/films/trip.tarvane"));
    return written ? std::string("written") : fmt::format("{}|{}", written.error().sidecar, written.error().message);
  });
  EXPECT_EQ(refused, "false|couldn't write the autosave copy in " + folder.string() + ": File too large");
  EXPECT_FALSE(std::filesystem::exists(slot));
}

TEST(RecoveryText, NamesTheProjectOrAnUnsavedOne) {
  EXPECT_EQ(recovery_text(std::filesystem::path("/films/Summer trip.tarvane")),
            "Tarvane didn't shut down cleanly, and unsaved work for \u201cSummer trip\u201d was "
            "recovered. Restore it?");
  EXPECT_EQ(recovery_text(std::nullopt),
            "Tarvane didn't shut down cleanly, and unsaved work for \u201can unsaved project\u201d "
            "was recovered. Restore it?");
}

// Stopped from outside, the editor ended cleanly, having kept the work.
TEST(RecoveryText, WorkKeptAtAStopIsNoCrash) {
  EXPECT_EQ(
      recovery_text(std::filesystem::path("/films/Summer trip.tarvane"), CopyKept::kAtStop),
      "Tarvane was stopped before unsaved work for \u201cSummer trip\u201d was saved, and kept "
      "that work. Restore it?");
  EXPECT_EQ(
      recovery_text(std::nullopt, CopyKept::kAtStop),
      "Tarvane was stopped before unsaved work for \u201can unsaved project\u201d was saved, and "
      "kept that work. Restore it?");
}

}  // namespace
}  // namespace tarvane::workers::autosave
