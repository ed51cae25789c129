// What was learnt from a media file travels with its item in the project
// file, is shared between copies of a project, and is kept only while the
// file is the one it was made from.

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "test_support.hpp"

namespace tarvane::models {
namespace {

using json = nlohmann::json;
using namespace test;

// Dereferences the result unchecked, so it is only for projects that are expected to save.
std::string file_text(const Project& p) { return *persist::project_to_string(p); }

// Gives a transcript and no shots, so that tests can tell a missing part from a kept one. The
// fingerprint is the caller's, as that is what ties the words to a file.
MediaAnalysis two_words(FileFingerprint of) {
  return MediaAnalysis{of, Transcript{"en", {{"one", 0, 250000}, {"two", 300000, 610000}}}, std::nullopt};
}

TEST(MediaAnalysis, IsWrittenUnderItsMediaAndReadBack) {
  Fixture f;
  // A negative modification time shows that the sign survives the file.
  f.project.media_mut(f.media)->analysis = AnalysisRef(two_words({42, -5}));
  const std::string text = file_text(f.project);
  // The raw string holds the file's line breaks and indentation, so a change in nesting depth or
  // in the order of the fields fails here even if the values still read back.
  EXPECT_NE(text.find(R"("analysis": {
          "size": 42,
          "mtime_ns": -5,
          "transcript": {
            "language": "en",
            "words": [
              [
                "one",
                0,
                250000
              ],)"),
            std::string::npos)
      << text;
  const auto streamed = persist::project_from_string(text);
  ASSERT_TRUE(streamed) << streamed.error().message();
  // Equal projects alone would not show that saving is stable, so the project read back is also
  // written again and must give the same text.
  EXPECT_EQ(*streamed, f.project);
  EXPECT_EQ(file_text(*streamed), text);
  ASSERT_NE(streamed->media(f.media)->analysis.transcript(), nullptr);
  EXPECT_EQ(streamed->media(f.media)->analysis.transcript()->words[1].end_us, 610000);
  EXPECT_EQ(streamed->media(f.media)->analysis.shots(), nullptr);
}

TEST(MediaAnalysis, AnItemWithoutAnalysisIsWrittenAsBefore) {
  Fixture f;
  const std::string before = file_text(f.project);
  EXPECT_EQ(before.find("analysis"), std::string::npos);
  // An analysis that holds nothing is none.
  f.project.media_mut(f.media)->analysis = AnalysisRef(MediaAnalysis{{1, 2}, std::nullopt, std::nullopt});
  // The reference tests false even though it was made from a MediaAnalysis with a fingerprint:
  // without a transcript or shots there is nothing to keep, and the file text stays as it was.
  EXPECT_FALSE(f.project.media(f.media)->analysis);
  EXPECT_EQ(file_text(f.project), before);
}

TEST(MediaAnalysis, BadAnalysisIsRefusedInWords) {
  Fixture f;
  f.project.media_mut(f.media)->analysis = AnalysisRef(MediaAnalysis{
      {7, 8}, Transcript{"en", {{"a", 0, 10}}}, std::vector<Shot>{{0, 10, 0.5f, 0.5f, "x"}}});
  const json good = json::parse(file_text(f.project));
  // Each case edits its own copy of the good file, so the one flaw it makes is the only thing that
  // can be refused.
  const auto edited = [&](auto edit) {
    json j = good;
    // The file lists media as pairs of id and item, so [0][1] is the first item itself.
    edit(j["media"][0][1]["analysis"]);
    return j.dump();
  };
  const struct {
    const char* name;
    std::string text;
    std::string refusal;
  } cases[] = {
      {"a word ending before its start", edited([](json& a) { a["transcript"]["words"][0][2] = -1; }),
       "`analysis.transcript.words` should be a word ending at or after its start, not the number -1 (line 1)"},
      {"a word without its end", edited([](json& a) { a["transcript"]["words"][0].erase(2); }),
       "`analysis.transcript.words` should be an object, or a list of its 3 values, not a list of 2 values (line 1)"},
      {"a shot of no length", edited([](json& a) { a["shots"][0]["end"] = 0; }),
       "`analysis.shots` should be a shot ending after its start, not the number 0 (line 1)"},
      {"a measure past 1", edited([](json& a) { a["shots"][0]["sharpness"] = 1.5; }),
       "`analysis.shots.sharpness` should be a measure from 0 to 1, not the number 1.5 (line 1)"},
      {"no fingerprint", edited([](json& a) { a.erase("size"); }), "`analysis.size` is missing (line 1)"},
      {"analysis of another type", edited([](json& a) { a = 3; }),
       "`analysis` should be an object, not the number 3 (line 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = persist::project_from_string(c.text);
    // Has to stop the test here, as error() may only be read when the result holds no value.
    ASSERT_FALSE(read);
    // Said of the media item, by its id in the file.
    EXPECT_EQ(read.error().message(),
              "invalid project file: Media item " + std::to_string(f.media.value) + ": " + c.refusal);
  }
}

TEST(MediaAnalysis, CopiesOfAProjectShareOneAnalysis) {
  Fixture f;
  f.project.media_mut(f.media)->analysis = AnalysisRef(two_words({1, 1}));
  const Project copy = f.project;
  // Compares addresses, not contents: equal but separate analyses would fail.
  EXPECT_EQ(copy.media(f.media)->analysis.get(), f.project.media(f.media)->analysis.get());
  // A new transcript is a new analysis; the copy keeps the old one.
  f.project.media_mut(f.media)->analysis =
      with_transcript(f.project.media(f.media)->analysis, {1, 1}, Transcript{"de", {}});
  // The edit puts a new reference in the one project and leaves the shared analysis untouched, so
  // the copy still reads "en".
  EXPECT_EQ(copy.media(f.media)->analysis.transcript()->language, "en");
  EXPECT_EQ(f.project.media(f.media)->analysis.transcript()->language, "de");
  EXPECT_NE(copy, f.project);
}

TEST(MediaAnalysis, OnePartReplacedKeepsTheOtherOnlyForTheSameFile) {
  const AnalysisRef words(two_words({10, 20}));
  const std::vector<Shot> shots{{0, 5, 1, 1, ""}};
  // The fingerprint given matches the one the words were made from, so they stay beside the new
  // shots.
  const AnalysisRef same = with_shots(words, {10, 20}, shots);
  ASSERT_NE(same.transcript(), nullptr);
  EXPECT_EQ(*same.shots(), shots);
  // A size of 11 instead of 10 means another file, so the old words go and the result carries the
  // new fingerprint.
  const AnalysisRef changed = with_shots(words, {11, 20}, shots);
  EXPECT_EQ(changed.transcript(), nullptr);
  EXPECT_EQ(changed->fingerprint, (FileFingerprint{11, 20}));
  // The words were the only part, so taking them out leaves an empty reference.
  EXPECT_FALSE(with_transcript(words, {10, 20}, std::nullopt));
}

// A file that cannot be found may be on a drive not mounted yet, or moved:
// its words are kept for the relink to check.
TEST(MediaAnalysis, AFileThatChangedLosesItsAnalysisAndAnUnchangedOrMissingOneKeepsIt) {
  // The process id keeps test processes running at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / fmt::format("tarvane-analysis-test-{}", ::getpid());
  std::filesystem::create_directories(dir);
  const auto kept_path = dir / "kept.wav";
  const auto changed_path = dir / "changed.wav";
  // The unnamed stream closes at the end of the statement, so the bytes are on file before the
  // fingerprint is read.
  std::ofstream(kept_path) << "sound";
  std::ofstream(changed_path) << "sound";
  const FileFingerprint kept = *read_fingerprint(kept_path);
  const FileFingerprint before = *read_fingerprint(changed_path);
  EXPECT_EQ(kept.size, 5u);
  // "other" is as long as "sound", 5 bytes, so the size cannot give the change away. The time is
  // then pushed 3 seconds on, because a quick rewrite could land on the same timestamp on a coarse
  // clock.
  std::ofstream(changed_path) << "other";
  std::filesystem::last_write_time(changed_path, std::filesystem::last_write_time(changed_path) + std::chrono::seconds(3));

  std::map<MediaId, MediaSource> pool;
  // Item 2 carries the fingerprint from before the rewrite. Item 3 points to a file that is not
  // created, so there is nothing to compare its fingerprint with.
  for (const auto& [id, path, of] : {std::tuple{1, kept_path, kept}, std::tuple{2, changed_path, before},
                                     std::tuple{3, dir / "gone.wav", kept}}) {
    MediaSource m;
    m.id = MediaId{static_cast<std::uint64_t>(id)};
    m.path = path;
    m.analysis = AnalysisRef(two_words(of));
    pool.emplace(m.id, m);
  }
  // The call both empties the stale items in the pool and returns their ids.
  EXPECT_EQ(drop_stale_analysis(pool), (std::vector<MediaId>{MediaId{2}}));
  EXPECT_TRUE(pool.at(MediaId{1}).analysis);
  EXPECT_FALSE(pool.at(MediaId{2}).analysis);
  EXPECT_TRUE(pool.at(MediaId{3}).analysis);
  EXPECT_FALSE(has_analysis_of_another_file(pool.at(MediaId{1})));
  // The missing file keeps its analysis and still counts as unconfirmed here, so the two functions
  // answer differently for the same item.
  EXPECT_TRUE(has_analysis_of_another_file(pool.at(MediaId{3})));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tarvane::models
