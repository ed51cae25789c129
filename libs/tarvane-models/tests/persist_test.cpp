/*
 * Pins down the project file format and how saving and opening behave when something goes wrong.
 * Projects built in memory go through project_to_string and project_from_string, or through
 * write_project and read_project in a temporary folder, and the text, the reloaded project or the
 * error message is compared. Hand-written JSON and edited copies of a full project cover input
 * that the writer does not produce. Many expectations are exact strings, so a change to key order,
 * number text or wording shows up here. Tests that touch the disk make their own TempDir and share
 * no files.
 */
#include <unistd.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "tarvane/testing/unprivileged.hpp"
#include "test_support.hpp"

namespace tarvane::models {
namespace {

using namespace test;

// The text is compared byte for byte, so key order, the two-space indent and the newline at the
// end are part of the format. It also serves as the base document that later tests alter by text
// replacement, so a change here can move the spots they look for.
constexpr const char* kEmptyProject = R"({
  "schema": {
    "version": 2,
    "kind": "tarvane.project"
  },
  "id": 1,
  "name": "untitled",
  "metadata": {},
  "media": [],
  "timeline": {
    "frame_rate": {
      "num": 24,
      "den": 1
    },
    "tracks": [],
    "order": [],
    "clip_index": []
  }
}
)";

TEST(Persist, EmptyProjectIsWrittenExactly) {
  Project p = Project::new_("untitled", {24, 1});
  // The id is part of the written text, so it is fixed to the one in the literal.
  p.id = 1;
  auto text = persist::project_to_string(p);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, kEmptyProject);
}

}  // namespace
}  // namespace tarvane::models

namespace tarvane::models {
namespace {

using namespace test;

// A folder of its own for one test, deleted with its contents when the object goes out of scope.
// The process id keeps parallel test runs apart and the counter keeps the instances of one process
// apart. The counter is a plain int, so instances must not be made from several threads at once.
class TempDir {
 public:
  TempDir() {
    path_ = std::filesystem::temp_directory_path() /
            fmt::format("tarvane-models-test-{}-{}", ::getpid(), counter_++);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overload is used because an exception leaving a destructor would end the
    // whole test program. A folder that cannot be removed is simply left behind.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

// Reads in binary mode so that before and after can be compared byte for byte. A file that cannot
// be opened gives an empty string, not an error.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Persist, RichProjectRoundTripsByteForByte) {
  const Project p = rich_project();
  auto text = persist::project_to_string(p);
  ASSERT_TRUE(text) << text.error().message;
  auto back = persist::project_from_string(*text);
  ASSERT_TRUE(back) << back.error().message();
  EXPECT_EQ(back->schema.extensions, p.schema.extensions);
  EXPECT_EQ(*back, p);
  // Equal projects are not enough: the second text shows that writing is stable, so opening and
  // saving without an edit leaves the file's bytes as they were.
  auto again = persist::project_to_string(*back);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *text);
  // Spot checks of the number text and the escapes.
  EXPECT_NE(text->find("\"scale\": 1e-7,"), std::string::npos);
  // Small numbers switch to an exponent below 0.000001, as the 1e-7 above shows; this one is still
  // written out.
  EXPECT_NE(text->find("\"opacity\": 0.000001\n"), std::string::npos);
  EXPECT_NE(text->find("1.5e+13,"), std::string::npos);
  EXPECT_NE(text->find("-90.0\n"), std::string::npos);
  // The sign of zero can be checked in the text alone, because -0.0 == 0.0 holds when two projects
  // are compared.
  EXPECT_NE(text->find("\"rotation\": -0.0,"), std::string::npos);
  EXPECT_NE(text->find("\"size\": 90.0,"), std::string::npos);
  EXPECT_NE(text->find("\"line_spacing\": 1.2,"), std::string::npos);
  EXPECT_NE(text->find("\"description\": \"desc \\\"q\\\" \\\\ \\n\\t\\u0001 \u00e9\""), std::string::npos);
  EXPECT_NE(text->find("\"author\": \"\""), std::string::npos);
  EXPECT_NE(text->find("\"aspect\": \"21:9\""), std::string::npos);
  EXPECT_NE(text->find("\"e\": \"ease_in_out\""), std::string::npos);
  // The inner comparison is true when the key is absent, so this expects that no "amount" key is
  // in the text.
  EXPECT_NE(text->find("\"amount\"") == std::string::npos, false);
}

// The file names the main lane only where it is not the lowest video track;
// a file that does not name it (as every older file) opens with the lowest.
TEST(Persist, TheMainLaneIsReadAsItWasSaved) {
  const Project p = rich_project();
  const TrackId lane = *p.timeline.main_lane();
  // The order list runs from the bottom up, so the first Video track found in it is the lowest
  // one.
  const TrackId lowest = *std::ranges::find_if(p.timeline.order, [&](TrackId id) {
    return p.timeline.track(id)->kind == TrackKind::Video;
  });
  // The test depends on rich_project having its main lane elsewhere: on the lowest track the key
  // would be left out and there would be nothing to find below.
  ASSERT_NE(lane, lowest);
  const std::string text = *persist::project_to_string(p);
  const std::string named = fmt::format("\"main_track\": {},\n", lane.value);
  const auto at = text.find(named);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(persist::project_from_string(text)->timeline.main_lane(), lane);
  std::string older = text;
  // The erased piece includes the comma and the line break, so what remains is still valid JSON.
  older.erase(at, named.size());
  const auto back = persist::project_from_string(older);
  ASSERT_TRUE(back) << back.error().message();
  EXPECT_EQ(back->timeline.main_lane(), lowest);
  // Once the lane has fallen back to the lowest video track, saving leaves the key out again.
  EXPECT_EQ(persist::project_to_string(*back)->find("main_track"), std::string::npos);
}

// The clip index is read from the tracks: a file whose index leaves clips
// out or names another track for them (a hand-made file opened, every edit
// of the clips it missed was ignored as "not on the timeline") opens with
// every clip where its track holds it, and is written back as it should be.
TEST(Persist, TheClipIndexIsWhatTheTracksHold) {
  using json = nlohmann::json;
  const Project rich = rich_project();
  const std::string text = *persist::project_to_string(rich);
  const json written = json::parse(text);
  // Maps are stored as lists of [key, value] pairs, so the first 0 picks the first track's pair
  // and the second 0 picks its id.
  const std::uint64_t first_track = written["timeline"]["tracks"][0][0].get<std::uint64_t>();
  json missing = written;
  missing["timeline"]["clip_index"] = json::array();
  json elsewhere = written;
  // An index entry is [clip id, track id]; overwriting the second member puts the clips of other
  // tracks in the wrong place while the list keeps its length.
  for (json& entry : elsewhere["timeline"]["clip_index"]) entry[1] = first_track;
  json unknown = written;
  unknown["timeline"]["clip_index"].push_back(json::array({999999, first_track}));
  for (const auto& [name, document] : {std::pair{"no entries", missing}, std::pair{"every entry on one track", elsewhere},
                                       std::pair{"an entry for no clip", unknown}}) {
    SCOPED_TRACE(name);
    // nlohmann's default object sorts its keys by name, so the document also arrives with its keys
    // in another order than the writer uses.
    const auto read = persist::project_from_string(document.dump(2));
    ASSERT_TRUE(read) << read.error().message();
    std::size_t clips = 0;
    for (const auto& [track_id, track] : read->timeline.tracks) {
      for (const auto& [clip_id, clip] : track.clips) {
        ++clips;
        EXPECT_EQ(read->timeline.track_of_clip(clip_id), track_id) << "clip " << clip_id.value;
        EXPECT_NE(read->clip(clip_id), nullptr) << "clip " << clip_id.value;
      }
    }
    // Guards the loops above: with no clips read, their checks would pass without having compared
    // anything.
    EXPECT_GT(clips, 1u);
    // Equal sizes show that the index has no surplus entry. In the third case the entry for 999999
    // has to be gone.
    EXPECT_EQ(read->timeline.clip_index.size(), clips);
    // Saving gives back the original text, so the rebuilt index is what reaches the file and not
    // the altered one that was read.
    EXPECT_EQ(*persist::project_to_string(*read), text);
  }
}

// The five keys are id, content, timeline, link and transform. Other clip fields are left out
// while they hold their defaults, whereas link is written even when it is null. A new clip field
// that is written at its default value breaks this test, and it would also change the bytes of
// files saved before.
TEST(Persist, DefaultClipIsWrittenWithFiveKeys) {
  Fixture f;
  f.project.id = 5;
  const ClipId c = f.add(f.video, 0, 10, 0);
  auto text = persist::project_to_string(f.project);
  ASSERT_TRUE(text);
  // The clip entry of the Video track, indented as it stands in the file.
  std::string expected_clip;
  // In the format string {0} is the clip id, used both as the map key and inside the record, and
  // {1} is the media id. Doubled braces stand for single ones in the result.
  const std::string body = fmt::format(R"([
  {0},
  {{
    "id": {0},
    "content": {{
      "Media": {{
        "media": {1},
        "source": {{
          "start": {{
            "value": 0,
            "rate": {{
              "num": 24,
              "den": 1
            }}
          }},
          "duration": {{
            "value": 10,
            "rate": {{
              "num": 24,
              "den": 1
            }}
          }}
        }}
      }}
    }},
    "timeline": {{
      "start": {{
        "value": 0,
        "rate": {{
          "num": 24,
          "den": 1
        }}
      }},
      "duration": {{
        "value": 10,
        "rate": {{
          "num": 24,
          "den": 1
        }}
      }}
    }},
    "link": null,
    "transform": {{
      "position": [
        0.0,
        0.0
      ],
      "scale": 1.0,
      "rotation": 0.0,
      "opacity": 1.0
    }}
  }}
]
)",
                                       c.value, f.media.value);
  std::istringstream lines(body);
  // Moves the block to the depth it has in the file: 12 spaces before each of its lines, with the
  // closing bracket of the list at 10. getline yields no extra line for the newline at the end of
  // the body, so no blank line slips in.
  for (std::string line; std::getline(lines, line);) expected_clip += "\n" + std::string(12, ' ') + line;
  expected_clip = "\"clips\": [" + expected_clip + "\n" + std::string(10, ' ') + "]";
  EXPECT_NE(text->find(expected_clip), std::string::npos) << *text;
  // A line break with no comma after the value means that has_audio is the last key of its record,
  // which is how the missing is_image shows.
  EXPECT_NE(text->find("\"has_audio\": true\n"), std::string::npos) << "is_image false is left out";
  EXPECT_NE(text->find("\"locked\": false,\n"), std::string::npos);
}

TEST(Persist, FileFloatText) {
  struct Case {
    float v;
    const char* text;
  };
  // Numbers from 0.000001 up to below 1e13 are written in full, others with an exponent. The
  // digits are the shortest that read back to the same float, padded with zeros: 1e12f is really
  // 999999995904 but is written as 1000000000000.0. Whole numbers keep ".0", and positive
  // exponents carry a plus sign.
  const Case cases[] = {{90.0f, "90.0"},   {1e-7f, "1e-7"},       {0.000001f, "0.000001"}, {1.5e13f, "1.5e+13"},
                        {0.0f, "0.0"},     {-0.0f, "-0.0"},       {1.2f, "1.2"},           {0.1f, "0.1"},
                        {123456.5f, "123456.5"}, {1e12f, "1000000000000.0"}, {1e13f, "1e+13"},
                        {3.4028235e38f, "3.4028235e+38"}, {-2.5e-8f, "-2.5e-8"}, {16777216.0f, "16777216.0"}};
  for (const Case& c : cases) {
    Fixture f;
    const TrackId sticker = f.add_track(TrackKind::Sticker);
    // The width of a generated rectangle carries the value under test. A new Fixture for each case
    // leaves one shape in the text, so the search cannot hit the width of an earlier case.
    ASSERT_TRUE(f.project.add_generated(sticker, Generator::Shape{Shape::Rectangle, {}, c.v, 1.0f}, range24(0, 1)));
    auto text = persist::project_to_string(f.project);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find(fmt::format("\"width\": {},", c.text)), std::string::npos) << c.text;
    auto back = persist::project_from_string(*text);
    ASSERT_TRUE(back) << back.error().message();
    // The text has to lead back to the same float; too few digits would pass for round numbers and
    // fail here for ones like 3.4028235e38.
    EXPECT_EQ(*back, f.project) << c.text;
  }
}

TEST(Persist, NonFiniteValuesNeverReachTheFile) {
  TempDir dir;
  const auto path = dir.path() / "p.tarvane";
  Fixture f;
  ASSERT_TRUE(persist::write_project(f.project, path));
  // The file from the first save is the reference. The clip and the NaN are added afterwards, so a
  // save that went through in whole or in part would show as changed bytes.
  const std::string before = slurp(path);
  const ClipId c = f.add(f.video, 0, 10, 0);
  f.project.clip_mut(c)->transform.rotation = Param::constant(NAN);  // bypassing the edits
  auto r = persist::write_project(f.project, path);
  ASSERT_FALSE(r);
  EXPECT_EQ(slurp(path), before);
  // A magnitude beyond the 32-bit range is refused on reading.
  std::string text = *persist::project_to_string(Project::new_("x", {24, 1}));
  auto patched = text;
  Fixture g;
  const TrackId s = g.add_track(TrackKind::Sticker);
  ASSERT_TRUE(g.project.add_generated(s, Generator::Shape{}, range24(0, 1)));
  std::string shape = *persist::project_to_string(g.project);
  // 960.0 is the default width of a shape. 1e39 is a well-formed JSON number and fits a double,
  // but it is above the largest float, about 3.4e38, so it has to be refused and not turned into
  // infinity.
  shape.replace(shape.find("960.0"), 5, "1e39");
  EXPECT_EQ(persist::project_from_string(shape).error().kind, ModelErrorKind::InvalidProjectFile);
}

TEST(Persist, SaveReplacesAtomicallyAndKeepsNoTemporaryFile) {
  TempDir dir;
  const auto path = dir.path() / "p.tarvane";
  Fixture f;
  f.add(f.video, 0, 10, 0);
  ASSERT_TRUE(persist::write_project(f.project, path));
  // The second save meets an existing file, which the first did not, so both creating and
  // replacing are covered before the folder is counted.
  ASSERT_TRUE(persist::write_project(f.project, path));
  auto back = persist::read_project(path);
  ASSERT_TRUE(back) << back.error().message();
  EXPECT_EQ(*back, f.project);
  std::size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++files;
  }
  // One entry means that the project file is there and that no helper file from either save stayed
  // beside it.
  EXPECT_EQ(files, 1u);
  // A folder that does not exist: the error comes back, nothing is created.
  EXPECT_FALSE(persist::write_project(f.project, dir.path() / "missing" / "p.tarvane"));
  MediaSource bad = *f.project.media(f.media);
  // The offset of 100 keeps the new id apart from the fixture's own media, so the source is added
  // and does not replace it.
  bad.id = MediaId{f.media.value + 100};
  // The bytes FF and FE cannot occur in UTF-8, though a Linux file name may hold them. JSON text
  // has to be UTF-8, so such a path cannot be written and the save fails.
  bad.path = std::string("/media/\xff\xfe.mp4");
  f.project.insert_media(bad);
  auto r = persist::write_project(f.project, path);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "path contains invalid UTF-8 characters");
  // The refused save must leave the earlier file in place and readable.
  EXPECT_TRUE(persist::read_project(path));
}

// The message names what refused the save, the folder or the file, with the
// system's reason in words.
TEST(Persist, ASaveThatIsNotAllowedNamesWhatRefusedItAndKeepsTheFile) {
  // Root may write anything: each case runs as a user whom permissions bind.
  struct Case {
    const char* what;
    mode_t folder_mode;
    mode_t file_mode;
    bool folder_refuses;
  };
  // In the second case the folder would let anyone swap the file by a rename, which on POSIX needs
  // write permission on the folder and not on the file. The refusal must therefore come from
  // looking at the file's own mode.
  const Case cases[] = {
      {"a read-only folder", 0555, 0666, true},
      {"a read-only project file", 0777, 0444, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto path = dir.path() / "p.tarvane";
    Fixture f;
    ASSERT_TRUE(persist::write_project(f.project, path));
    const std::string before = slurp(path);
    ::chmod(path.c_str(), c.file_mode);
    ::chmod(dir.path().c_str(), c.folder_mode);
    // The project is changed before the refused save, so a write that got through would alter the
    // bytes compared at the end.
    f.add(f.video, 0, 10, 0);
    // The callable reports through its return value: 0 for the expected refusal, 1 if the save
    // succeeded, 2 if the message differs, in which case the message is printed first.
    const int outcome = tarvane::testing::run_unprivileged([&] {
      const auto r = persist::write_project(f.project, path);
      if (r) return 1;
      // The refusal names the folder or the file, whichever the case has locked, by its full path.
      const std::string expected =
          c.folder_refuses
              ? fmt::format("cannot write to the folder {}: Permission denied", dir.path().string())
              : fmt::format("cannot write {}: Permission denied", path.string());
      if (r.error().message != expected) {
        fmt::print(stderr, "message: {}\n", r.error().message);
        return 2;
      }
      return 0;
    });
    EXPECT_EQ(outcome, 0);
    ::chmod(dir.path().c_str(), 0755);
    // The folder has its write permission back by now, which TempDir also needs in order to delete
    // what is inside it.
    EXPECT_EQ(slurp(path), before);
  }
}

// A file that cannot be read is not an invalid project: the message says what
// keeps it from being read, in words, without codes.
TEST(Persist, AFileThatCannotBeReadSaysWhyInWords) {
  TempDir dir;
  const auto saved = dir.path() / "p.tarvane";
  Fixture f;
  ASSERT_TRUE(persist::write_project(f.project, saved));
  // The copy is a valid project, so its permissions, mode 0, are all that can keep it from being
  // read.
  const auto unreadable = dir.path() / "locked.tarvane";
  std::filesystem::copy_file(saved, unreadable);
  ::chmod(unreadable.c_str(), 0);
  ::chmod(dir.path().c_str(), 0755);
  // The folder was set to 0755 so that the unprivileged user can reach the files in it. Otherwise
  // the cases would fail on the folder and not for the reason they name.
  struct Case {
    std::filesystem::path path;
    const char* message;
  };
  const Case cases[] = {
      {dir.path() / "moved-away.tarvane", "the file does not exist"},
      {dir.path(), "it is a folder, not a project file"},
      {unreadable, "Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    // Root may read anything: the reads run as a user whom permissions bind.
    const int outcome = tarvane::testing::run_unprivileged([&] {
      const auto r = persist::read_project(c.path);
      if (r) return 1;
      // The kind is compared as well as the text: a file that cannot be read is told apart from
      // InvalidProjectFile, the kind for contents that are wrong.
      if (r.error().kind != ModelErrorKind::ProjectFileUnreadable ||
          r.error().message() != c.message) {
        fmt::print(stderr, "message: {}\n", r.error().message());
        return 2;
      }
      return 0;
    });
    EXPECT_EQ(outcome, 0);
  }
  // The refused reads must not depend on the project itself: the file that the locked copy was
  // made from still opens.
  EXPECT_TRUE(persist::read_project(saved));
}

TEST(Persist, ReadingRaisesTheIdCounters) {
  Fixture f;
  const ClipId c = f.add(f.video, 0, 10, 0);
  // Taken out and put back under an id 5000 higher, directly on the timeline, so the clip holds an
  // id that the project did not hand out itself.
  Clip moved = *f.project.remove_clip(c);
  moved.id = ClipId{c.value + 5000};
  ASSERT_TRUE(f.project.timeline.place_clip(f.video, moved));
  auto text = persist::project_to_string(f.project);
  auto back = persist::project_from_string(*text);
  ASSERT_TRUE(back);
  // The next clip can no longer overwrite the loaded one.
  auto added = back->add_clip(f.video, f.media, range24(0, 5), at24(100));
  ASSERT_TRUE(added);
  // A new id above the highest one loaded shows that reading moved the counter past it. A counter
  // left behind could later hand out the id of a clip that already exists.
  EXPECT_GT(added->value, c.value + 5000);
  // The new clip starts at frame 100, clear of the ten-frame one, so both must be on the track.
  EXPECT_EQ(back->timeline.track(f.video)->clips.size(), 2u);
}

// Builds an otherwise empty project with id 3. The argument is pasted in right after the opening
// brace, so it must bring its own trailing comma; an empty argument gives a document without a
// schema.
std::string with_root(std::string_view schema_member) {
  return fmt::format(R"({{{} "id": 3, "name": "n", "metadata": {{}}, "media": [],
    "timeline": {{"frame_rate": {{"num": 24, "den": 1}}, "tracks": [], "order": [], "clip_index": []}}}})",
                     schema_member);
}

TEST(Persist, SchemaForms) {
  struct Case {
    std::string doc;
    std::optional<ProjectSchema> schema;  // none: refused
    std::string error;
  };
  // The version may stand as a bare number, in an object, in a list by position, or under
  // schema_version. The kind is compared with its case, so "Tarvane.Project" is another kind.
  // Version 3 and version 0 are both refused, but with different messages, since a newer file
  // calls for a newer program and 0 does not.
  const Case cases[] = {
      {with_root(R"("schema": 2,)"), ProjectSchema{2, "tarvane.project", {}}, ""},
      {with_root(R"("schema": 1,)"), ProjectSchema{1, "tarvane.project", {}}, ""},
      {with_root(R"("schema": {"version": 1, "kind": "tarvane.project"},)"),
       ProjectSchema{1, "tarvane.project", {}}, ""},
      {with_root(R"("schema": {"version": 2, "kind": ""},)"),
       ProjectSchema{2, "tarvane.project", {}}, ""},
      {with_root(R"("schema": [2, "tarvane.project", ["e"]],)"),
       ProjectSchema{2, "tarvane.project", {"e"}}, ""},
      {with_root(R"("schema_version": 2,)"), ProjectSchema{2, "tarvane.project", {}}, ""},
      {with_root(R"("schema": {"version": 2},)"), std::nullopt,
       "invalid project file: `schema.kind` is missing (line 1)"},
      {with_root(R"("schema": "two",)"), std::nullopt,
       "invalid project file: `schema` should be a whole number, or an object with `version` and `kind`, not the text \"two\" (line 1)"},
      {with_root(R"("schema": {"version": 3, "kind": "tarvane.project"},)"), std::nullopt,
       "the project was made by a newer version of Tarvane (project format 3; this version opens "
       "formats 1 and 2)"},
      {with_root(R"("schema": 0,)"), std::nullopt,
       "the project's format 0 is not one this version opens (formats 1 and 2)"},
      {with_root(R"("schema": {"version": 2, "kind": "Tarvane.Project"},)"), std::nullopt,
       "the file is not a Tarvane project (its kind is \"Tarvane.Project\")"},
      {with_root(R"("schema": 2, "schema_version": 2,)"), std::nullopt,
       "invalid project file: the project has both `schema` and `schema_version`, where one is expected"},
      {with_root(""), std::nullopt, "invalid project file: missing schema"},
      {"[1, 2]", std::nullopt, "invalid project file: missing schema"},
      {"\"text\"", std::nullopt, "invalid project file: missing schema"},
  };
  for (const Case& c : cases) {
    auto r = persist::project_from_string(c.doc);
    if (c.schema) {
      ASSERT_TRUE(r) << c.doc << "\n" << r.error().message();
      EXPECT_EQ(r->schema, *c.schema);
      // The id shows that the rest of the document was read as well, whichever form the schema
      // took.
      EXPECT_EQ(r->id, 3u);
    } else {
      ASSERT_FALSE(r) << c.doc;
      EXPECT_EQ(r.error().message(), c.error) << c.doc;
    }
  }
  // A version-1 document is written back as version 2 under "schema".
  auto v1 = persist::project_from_string(with_root(R"("schema_version": 1,)"));
  ASSERT_TRUE(v1);
  auto text = persist::project_to_string(*v1);
  // The start of the text is compared, which also fixes schema as the first key of the file.
  EXPECT_TRUE(text->starts_with("{\n  \"schema\": {\n    \"version\": 2,\n    \"kind\": \"tarvane.project\"\n  },"));
}

// A text that is no document says how it is damaged; one that is a document
// says nothing of damage, whatever else is wrong with it.
TEST(Persist, ATextThatIsNoDocumentSaysHowItIsDamaged) {
  const std::string whole = R"({"schema": 2, "id": 3, "name": "n", "metadata": {}, "media": [],
    "timeline": {"frame_rate": {"num": 24, "den": 1}, "tracks": [], "order": [], "clip_index": []}})";
  // The three cuts fall between two members, inside a key (after "met) and after a colon whose
  // value is still to come. An extra closing brace is NotJson, since nothing is missing there. The
  // binary sample gives its length, 8, because the zero bytes would otherwise end the string
  // early. The list at the end is sound JSON and is refused for its content, so its damage is
  // None.
  const std::pair<std::string, ProjectFileDamage> cases[] = {
      {whole.substr(0, whole.find("\"metadata\"")), ProjectFileDamage::EndsEarly},
      {whole.substr(0, whole.find("\"metadata\"") + 4), ProjectFileDamage::EndsEarly},
      {whole.substr(0, whole.find("{\"num\"") + 7), ProjectFileDamage::EndsEarly},
      {"", ProjectFileDamage::Empty},
      {" \n\t", ProjectFileDamage::Empty},
      {std::string("PK\x03\x04\0\0\xff\xfe", 8), ProjectFileDamage::NotText},
      {"a note, not a project\n", ProjectFileDamage::NotJson},
      {whole + "}", ProjectFileDamage::NotJson},
      {"[1, 2]", ProjectFileDamage::None},
  };
  // The uncut text has to open, or the refusals below would say nothing about the damage.
  ASSERT_TRUE(persist::project_from_string(whole));
  for (const auto& [text, damage] : cases) {
    auto r = persist::project_from_string(text);
    ASSERT_FALSE(r) << text;
    EXPECT_EQ(r.error().kind, ModelErrorKind::InvalidProjectFile) << text;
    EXPECT_EQ(r.error().damage, damage) << text;
  }
}

TEST(Persist, LegacyEnvelope) {
  const std::string inner = R"({"id": 3, "name": "n", "metadata": {}, "media": [],
    "timeline": {"frame_rate": {"num": 24, "den": 1}, "tracks": [], "order": [], "clip_index": []}})";
  // The envelope wraps a project that has no schema of its own and supplies the version. The
  // unknown member "other" is ignored.
  auto v1 = persist::project_from_string(fmt::format(R"({{"project": {}, "version": 1, "other": 5}})", inner));
  ASSERT_TRUE(v1) << v1.error().message();
  EXPECT_EQ(v1->schema, (ProjectSchema{1, "tarvane.project", {}}));
  auto str = persist::project_from_string(fmt::format(R"({{"project": {}, "version": "1"}})", inner));
  // A version in quotes does not make an envelope, so the document is judged as a plain project
  // and found to lack a schema.
  EXPECT_EQ(str.error().message(), "invalid project file: missing schema");
  // With version 0 in its own schema the project would be refused if it stood alone; inside the
  // envelope the outer version 2 replaces it. Position 1 is just after the opening brace.
  std::string with_zero = inner;
  with_zero.insert(1, R"("schema": {"version": 0, "kind": "tarvane.project"}, )");
  auto zero = persist::project_from_string(fmt::format(R"({{"project": {}, "version": 2}})", with_zero));
  ASSERT_TRUE(zero) << zero.error().message();
  EXPECT_EQ(zero->schema.version, 2u);
}

// Values no edit makes, each refused at the open with the value named, in
// the same words whichever reader takes the file: the one-pass reader the
// writer's form, the tree reader the legacy envelope around it.
TEST(Persist, ValuesNoEditMakesAreRefusedNamingThemByBothReaders) {
  using json = nlohmann::json;
  const Project rich = rich_project();
  const json written = json::parse(*persist::project_to_string(rich));
  // Works on a copy, so the edits do not add up and each document has the one fault its case
  // names.
  const auto edited = [&](const std::function<void(json&)>& edit) {
    json j = written;
    edit(j);
    return j;
  };
  json tracks = written["timeline"]["tracks"];
  const std::uint64_t track_id = tracks[0][0].get<std::uint64_t>();
  // From the first track's pair take the record, then its first clip's pair, then the id. This
  // needs rich_project to have a clip on the track that is written first.
  const std::uint64_t clip_id = tracks[0][1]["clips"][0][0].get<std::uint64_t>();
  json deep = json::array();
  // Starts from one empty array and wraps it 63 times, which makes 64 levels. They sit under an
  // unknown key, so the limit has to hold for values that are skipped as well as for those that
  // are decoded.
  for (int level = 1; level < 64; ++level) deep = json::array({deep});
  const struct {
    const char* name;
    json document;
    std::string refusal;
  } cases[] = {
      {"a clip id twice in a track",
       edited([](json& j) {
         json& clips = j["timeline"]["tracks"][0][1]["clips"];
         clips.push_back(clips[0]);
       }),
       fmt::format("invalid project file: clip id {} is used twice", clip_id)},
      {"a track id twice",
       edited([](json& j) {
         json& list = j["timeline"]["tracks"];
         list.push_back(list[0]);
       }),
       fmt::format("invalid project file: track id {} is used twice", track_id)},
      // Named by its place, which the envelope moves.
      {"64 levels of arrays under a key no record defines", edited([&](json& j) { j["later"] = deep; }),
       "invalid project file: recursion limit exceeded at line 1 column "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = c.document.dump();
    const std::string legacy = fmt::format(R"({{"project": {}, "version": 2}})", text);
    // The plain text and the same text inside an envelope must give the same refusal, which keeps
    // the two readers from drifting apart in rules or wording.
    for (const std::string& form : {text, legacy}) {
      const auto read = persist::project_from_string(form);
      ASSERT_FALSE(read.has_value());
      EXPECT_TRUE(read.error().message().starts_with(c.refusal)) << read.error().message();
      // A refusal that ends in a space is cut off before the column number, which differs between
      // the two forms. The others are complete and are compared in full.
      if (!c.refusal.ends_with(' ')) {
        EXPECT_EQ(read.error().message(), c.refusal);
      }
    }
  }
  // The deepest nesting the writer makes (15 levels) reads as ever.
  EXPECT_TRUE(persist::project_from_string(written.dump()));
}

TEST(Persist, BadFilesAreRefusedCleanly) {
  TempDir dir;
  struct Case {
    std::string bytes;
    std::string starts_with;
  };
  // 200 open brackets go past the nesting limit, while the 31 below stay within it and are refused
  // for the missing schema. The pair shows that the limit neither lets deep input through nor
  // stops moderate depth.
  std::string deep(200, '[');
  deep += std::string(200, ']');
  std::string deep31 = std::string(31, '[') + std::string(31, ']');
  const Case cases[] = {
      {"", "invalid project file: "},
      {"\xEF\xBB\xBF" + std::string(kEmptyProject), "invalid project file: byte-order mark"},
      {deep, "invalid project file: recursion limit exceeded"},
      {std::string(kEmptyProject) + "x", "invalid project file: "},
      {"{\"a\": \"\xff\"}", "invalid project file: stream did not contain valid UTF-8"},
      {deep31, "invalid project file: missing schema"},
  };
  for (const Case& c : cases) {
    const auto path = dir.path() / "bad.tarvane";
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before it is read. Opening it also empties the file left by the case before.
    std::ofstream(path, std::ios::binary) << c.bytes;
    auto r = persist::read_project(path);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ModelErrorKind::InvalidProjectFile);
    EXPECT_TRUE(r.error().message().starts_with(c.starts_with)) << r.error().message();
  }
  EXPECT_FALSE(persist::read_project(dir.path() / "missing.tarvane"));
  // White space after the document is accepted, while the "x" in the table is not.
  EXPECT_TRUE(persist::project_from_string(std::string(kEmptyProject) + " \r\n\t "));
}

TEST(Persist, DecodingRules) {
  const std::string base = kEmptyProject;
  // Changes the first place where the text occurs, so "id": 1 means the project's own id. If the
  // text is not there, std::string::replace throws and the test fails, so a case cannot pass on an
  // unchanged document.
  auto replace = [&](std::string_view from, std::string_view to) {
    std::string s = base;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // A track with no more than the keys it must have: it reads without "locked", but the next case,
  // which lacks "muted", is refused.
  const std::string track_doc = R"("tracks": [[4, {"id": 4, "kind": "Video", "name": "V", "enabled": true, "muted": false, "clips": []}]])";
  struct Case {
    std::string doc;
    std::string error;  // empty: accepted
  };
  // Records may be given as an object or as a list of their values, provided that the list is
  // complete: the frame rate [30000, 1001] is read, a track of 6 values out of 9 is not. Names of
  // choices are case-sensitive and may also be written as {"teal": null}. Unknown keys are
  // skipped, whatever they hold.
  const Case cases[] = {
      {replace("\"media\": []", "\"media\": {}"), "`media` should be a list of [key, value] pairs, not an object"},
      {replace("\"media\": []", "\"media\": [[1, 2, 3]]"), "`media` should be a [key, value] pair, not a list of 3 values"},
      {replace("\"tracks\": []", track_doc), ""},
      {replace("\"tracks\": []", R"("tracks": [[4, {"id": 4, "kind": "Video", "name": "V", "enabled": true, "clips": []}]])"),
       "Track 4: `muted` is missing"},
      {replace("\"tracks\": []", R"("tracks": [[4, [4, "Video", "V", true, false, false]]])"),
       "Track 4 should be an object, or a list of its 9 values, not a list of 6 values"},
      {replace("\"tracks\": []", R"("tracks": [[4, {"id": 4, "kind": "video", "name": "V", "enabled": true, "muted": false, "clips": []}]])"),
       "Track 4: `kind` should be one of `Video`, `Audio`, `Text`, `Sticker`, `Effect`, `Filter`, `Adjustment`, not `video`"},
      {replace("\"num\": 24", "\"num\": 23.976"), "`timeline.frame_rate.num` should be a whole number from -2147483648 to 2147483647, not the number 23.976"},
      {replace("\"frame_rate\": {\n      \"num\": 24,\n      \"den\": 1\n    }", "\"frame_rate\": [30000, 1001]"), ""},
      {replace("\"clip_index\": []", R"("clip_index": [], "canvas": {"background": [1, 2]})"),
       "`timeline.canvas.background` should be a list of 3 whole numbers from 0 to 255, not a list of 2 values"},
      {replace("\"clip_index\": []", R"("clip_index": [], "canvas": {"background": [1, 2, 256]})"),
       "`timeline.canvas.background` should be a whole number from 0 to 255, not the number 256"},
      {replace("\"clip_index\": []", R"("clip_index": [], "canvas": {"size": [1080, 1920]})"), ""},
      {replace("\"clip_index\": []", R"("clip_index": [], "canvas": {"size": [1080]})"),
       "`timeline.canvas.size` should be a width and a height from 2 to 16384, not a list of 1 value"},
      {replace("\"clip_index\": []", R"("clip_index": [], "canvas": {"size": [0, 1920]})"),
       "`timeline.canvas.size` should be a width and a height from 2 to 16384, not 0 × 1920"},
      {replace("\"clip_index\": []", R"("clip_index": [], "canvas": {"size": [1080, 99999]})"),
       "`timeline.canvas.size` should be a width and a height from 2 to 16384, not 1080 × 99999"},
      {replace("\"clip_index\": []", R"("clip_index": [], "markers": [{"id": 1, "tick": {"value": 1, "rate": {"num": 24, "den": 1}}, "name": "m", "color": {"teal": null}}], "unknown": [1, {"x": 2}])"), ""},
      {replace("\"clip_index\": []", R"("clip_index": [], "markers": [{"id": 1, "tick": {"value": 1, "rate": {"num": 24, "den": 1}}, "name": "m", "color": "Teal"}])"),
       "`timeline.markers.color` should be one of `teal`, `blue`, `purple`, `pink`, `red`, `orange`, `yellow`, `green`, not `Teal`"},
      {replace("\"metadata\": {}", R"("metadata": {"author": null, "description": "d"})"), ""},
      {replace("\"id\": 1", "\"id\": -1"), "`id` should be a whole number, 0 or more, not the number -1"},
  };
  for (const Case& c : cases) {
    auto r = persist::project_from_string(c.doc);
    if (c.error.empty()) {
      EXPECT_TRUE(r) << c.doc << "\n" << r.error().message();
    } else {
      ASSERT_FALSE(r) << c.doc;
      // The table gives the start of the message, and whatever follows it is not compared.
      EXPECT_TRUE(r.error().message().starts_with("invalid project file: " + c.error)) << r.error().message();
    }
  }
}

// One clip document with a given clip body, for the clip-level decoding rules.
std::string clip_doc(std::string_view clip) {
  return fmt::format(R"({{"schema": 2, "id": 1, "name": "n", "metadata": {{}}, "media": [],
    "timeline": {{"frame_rate": {{"num": 24, "den": 1}}, "order": [4], "clip_index": [[9, 4]],
    "tracks": [[4, {{"id": 4, "kind": "Sticker", "name": "S", "enabled": true, "muted": false,
    "clips": [[9, {}]]}}]]}}}})",
                     clip);
}

// Kept on one line, so that pasting it into a clip does not shift the line numbers in the
// messages.
constexpr const char* kRange = R"({"start": {"value": 0, "rate": {"num": 24, "den": 1}}, "duration": {"value": 5, "rate": {"num": 24, "den": 1}}})";

TEST(Persist, ClipDecodingRules) {
  // extra is pasted in after the range and must begin with a comma. Cases that need a clip without
  // an id, or one in list form, call clip_doc directly.
  auto clip = [](std::string_view content, std::string_view extra = "") {
    return clip_doc(fmt::format(R"({{"id": 9, "content": {}, "timeline": {}{}}})", content, kRange, extra));
  };
  struct Case {
    std::string doc;
    std::string error;  // empty: accepted
  };
  // A choice that holds nothing, such as Sticker, may be a bare name or an object with null, while
  // one that holds data needs the object. Ticks must be written as whole numbers, so 12.0 is
  // refused like 12.5, and 9223372036854775808 is one above the largest 64-bit signed value. An
  // empty "kf" list is read here, although validate_keyframes refuses one.
  const Case cases[] = {
      {clip(R"("Generated")"), "Clip 9 on track 4: `content` should be an object {\"Generated\": \u2026} with what it holds, not the name `Generated` alone (line 4)"},
      {clip(R"({"Generated": "Sticker"})"), ""},
      {clip(R"({"Generated": {"Sticker": null}})"), ""},
      {clip(R"({"Generated": {"Shape": {"shape": "Ellipse"}}})"), ""},
      {clip(R"({"Generated": {"Shape": ["Ellipse"]}})"), "Clip 9 on track 4: `content.Generated.Shape` should be an object, not a list of 1 value (line 4)"},
      {clip(R"({"Generated": "Shape"})"), "Clip 9 on track 4: `content.Generated` should be an object {\"Shape\": \u2026} with what it holds, not the name `Shape` alone (line 4)"},
      {clip(R"({"Generated": {"SolidColor": {"rgba": [1, 2, 3]}}})"), "Clip 9 on track 4: `content.Generated.SolidColor.rgba` should be a list of 4 whole numbers from 0 to 255, not a list of 3 values (line 4)"},
      {clip(R"({"Generated": {"SolidColor": {"rgba": [1, 2, 3, 4, 5]}}})"), "Clip 9 on track 4: `content.Generated.SolidColor.rgba` should be a list of 4 whole numbers from 0 to 255, not a list of 5 values (line 4)"},
      {clip(R"({"Generated": {"SolidColor": {"rgba": [1, 2, 3, -1]}}})"), "Clip 9 on track 4: `content.Generated.SolidColor.rgba` should be a whole number from 0 to 255, not the number -1, which is too small (line 4)"},
      {clip(R"({"Generated": "Sticker"})", R"(, "volume": 2)"), ""},
      {clip(R"({"Generated": "Sticker"})", R"(, "volume": {"kf": []})"), ""},
      {clip(R"({"Generated": "Sticker"})", R"(, "volume": [1, 2])"), "Clip 9 on track 4: `volume` should be a number, or an object with its keyframes under `kf`, not a list of 2 values (line 4)"},
      {clip(R"({"Generated": "Sticker"})", R"(, "transform": {"position": 1})"), "Clip 9 on track 4: `transform.position` should be a pair of numbers [x, y], or an object with its keyframes under `kf`, not the number 1 (line 4)"},
      {clip(R"({"Generated": "Sticker"})", R"(, "volume": {"kf": [{"t": 12.5, "v": 1}]})"), "Clip 9 on track 4: `volume.kf.t` should be a whole number, not the number 12.5 (line 4)"},
      {clip(R"({"Generated": "Sticker"})", R"(, "volume": {"kf": [{"t": 12.0, "v": 1}]})"), "Clip 9 on track 4: `volume.kf.t` should be a whole number, not the number 12.0 (line 4)"},
      {clip(R"({"Generated": "Sticker"})", R"(, "volume": {"kf": [{"t": 1e30, "v": 1}]})"), "Clip 9 on track 4: `volume.kf.t` should be a whole number, not the number 1e+30, which is too large (line 4)"},
      {clip(R"({"Generated": "Sticker"})", R"(, "volume": {"kf": [{"t": -1e30, "v": 1}]})"), "Clip 9 on track 4: `volume.kf.t` should be a whole number, not the number -1e+30, which is too small (line 4)"},
      {clip(R"({"Generated": "Sticker"})", R"(, "volume": {"kf": [{"t": 9223372036854775808, "v": 1}]})"), "Clip 9 on track 4: `volume.kf.t` should be a whole number, not the number 9223372036854775808, which is too large (line 4)"},
      {clip(R"({"Generated": "Sticker"})", R"(, "volume": {"kf": [{"t": 1, "v": 1, "e": null}]})"), "Clip 9 on track 4: `volume.kf.e` should be a name in double quotes, or an object with one member, not null (line 4)"},
      {clip(R"({"Generated": "Sticker"})", R"(, "volume": {"kf": [[1, 1, {"bezier": [[0.1, 0, 0.9, 1]]}], [5, 2, {"ease_in": null}]]})"), ""},
      {clip(R"({"Generated": "Sticker"})", R"(, "volume": {"kf": [[1, 1, "bezier"]]})"), "Clip 9 on track 4: `volume.kf.e` should be an object {\"bezier\": \u2026} with what it holds, not the name `bezier` alone (line 4)"},
      {clip(R"({"Generated": "Sticker"})", R"(, "crop": {"x": 0, "y": 0, "w": 1})"), "Clip 9 on track 4: `crop.h` is missing (line 4)"},
      {clip(R"({"Generated": "Sticker"})", R"(, "link": null, "whatever": {"deep": [1]})"), ""},
      {clip(R"({"Generated": {"Text": {"content": "t", "style": {"size": 40, "extra": true}}}})"), ""},
      {clip_doc(R"({"content": {"Generated": "Sticker"}, "timeline": {}})"), "Clip 9 on track 4: `id` is missing"},
      {clip_doc(R"([9, {"Generated": "Sticker"}])"), "Clip 9 on track 4 should be an object, or a list of its 22 values, not a list of 2 values"},
      {clip(R"({"Generated": "Sticker"})", R"(, "speed_curve_span": 0)"), "Clip 9 on track 4: `speed_curve_span` should be a positive number of speed ramp key ticks, not the number 0 (line 4)"},
  };
  for (const Case& c : cases) {
    auto r = persist::project_from_string(c.doc);
    if (c.error.empty()) {
      EXPECT_TRUE(r) << c.doc << "\n" << r.error().message();
    } else {
      ASSERT_FALSE(r) << c.doc;
      // Here the message is compared in full, including the path to the value and the line, so a
      // case also fails if the reader blames the wrong member.
      EXPECT_EQ(r.error().message(), "invalid project file: " + c.error) << c.doc;
    }
  }
  // Defaults filled in on reading.
  auto shape = persist::project_from_string(clip(R"({"Generated": {"Shape": {"shape": "Ellipse"}}})"));
  const auto* g = shape->clip(ClipId{9})->content.generated()->get_if<Generator::Shape>();
  // The document names the shape and nothing else. Opaque white and 960 by 540 are filled in by
  // the reader.
  EXPECT_EQ(*g, (Generator::Shape{Shape::Ellipse, {255, 255, 255, 255}, 960.0f, 540.0f}));
  auto text = persist::project_from_string(clip(R"({"Generated": {"Text": {"content": "t", "style": {"size": 40}}}})"));
  // Built from the struct's own defaults with the size changed, so the reader's defaults must
  // agree with those of TextStyle.
  TextStyle expected;
  expected.size = 40.0f;
  EXPECT_EQ(text->clip(ClipId{9})->content.generated()->get_if<Generator::Text>()->style, expected);
  // A speed of 2/2 amounts to normal speed, so the key is expected to be gone on saving, just like
  // one that was not given.
  auto kf = persist::project_from_string(clip(R"({"Generated": "Sticker"})", R"(, "speed": {"num": 2, "den": 2}, "volume": {"kf": [{"t": 3, "v": 0.5}]})"));
  EXPECT_EQ(kf->clip(ClipId{9})->volume, Param::keyframed({{3, 0.5f, {}}}));
  auto written = persist::project_to_string(*kf);
  EXPECT_EQ(written->find("\"speed\""), std::string::npos);
  // A clip of a file written before sounds could be detached keeps its sound.
  EXPECT_FALSE(kf->clip(ClipId{9})->audio_detached);
  EXPECT_EQ(written->find("\"audio_detached\""), std::string::npos);
  // The keyframe came without an easing and got the default one, which is left out again on
  // writing.
  EXPECT_EQ(written->find("\"e\""), std::string::npos);
  // A ramp written in thousandths reads in thousandths; a part's finer count
  // is read as written.
  EXPECT_EQ(kf->clip(ClipId{9})->speed_curve_span, 1000);
  // A span of 1000 is the default and is not written, so a file without the key gains none by
  // being opened and saved.
  EXPECT_EQ(written->find("\"speed_curve_span\""), std::string::npos);
  auto part = persist::project_from_string(
      clip(R"({"Generated": "Sticker"})", R"(, "speed_curve": {"kf": [[0, 2], [43, 0.5], [163, 2]]}, "speed_curve_span": 163)"));
  ASSERT_TRUE(part) << part.error().message();
  // The last key of this ramp is at 163, and so is its span. The value must be kept as read and
  // written back, since leaving it out would make the next reading take the span as 1000.
  EXPECT_EQ(part->clip(ClipId{9})->speed_curve_span, 163);
  EXPECT_NE(persist::project_to_string(*part)->find("\"speed_curve_span\": 163"), std::string::npos);
}

}  // namespace
}  // namespace tarvane::models

namespace tarvane::models {
namespace {

// Damaged copies of a full document: every one is refused or read, none
// crashes (the sanitizers watch for the rest).
TEST(Persist, DamagedDocumentsNeverCrash) {
  const std::string text = *persist::project_to_string(rich_project());
  std::size_t refused = 0;
  // Cuts the text at every 37th byte, starting with nothing at all. No single cut is required to
  // fail, but the count below shows that at least one was refused.
  for (std::size_t cut = 0; cut < text.size(); cut += 37) {
    if (!persist::project_from_string(std::string_view(text).substr(0, cut))) ++refused;
  }
  EXPECT_GT(refused, 0u);
  const char replacements[] = {'"', '{', ']', '0', '-', 'x', '\0', ','};
  for (std::size_t pos = 0; pos < text.size(); pos += 53) {
    std::string damaged = text;
    // The step of 53 leaves a remainder of 5 when divided by 8, so the index runs 0, 5, 2, 7, 4,
    // 1, 6, 3 and uses the eight characters in turn. sizeof counts the zero byte too, because this
    // is an array and not a string.
    damaged[pos] = replacements[pos % sizeof replacements];
    auto r = persist::project_from_string(damaged);
    // Some changes still leave a readable document, for instance a letter replaced inside a name.
    // What was read is then written as well, since odd values could also trip the writer; whether
    // that succeeds does not matter here.
    if (r) (void)persist::project_to_string(*r);
  }
}

TEST(Persist, SavingThroughASymlinkKeepsTheLink) {
  TempDir dir;
  const auto real = dir.path() / "real.tarvane";
  const auto link = dir.path() / "link.tarvane";
  Fixture f;
  ASSERT_TRUE(persist::write_project(f.project, real));
  std::filesystem::create_symlink(real, link);
  // Gives the second save different contents, so that the target can be seen to have changed.
  f.project.name = "renamed";
  ASSERT_TRUE(persist::write_project(f.project, link));
  // Saving by renaming a new file over the given path would replace the link with a regular file
  // and leave the target out of date. This check and the next one rule out both.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(persist::read_project(real)->name, "renamed");
}

}  // namespace
}  // namespace tarvane::models

namespace tarvane::models {
namespace {

using namespace test;

TEST(Persist, MapsAreWrittenInKeyOrder) {
  Project p = Project::new_("n", {24, 1});
  // The larger id goes in first, and as text "10" sorts before "2". The expected order therefore
  // comes from neither insertion nor spelling but from the numeric value of the key.
  for (std::uint64_t id : {10u, 2u}) {
    MediaSource m;
    m.id = MediaId{id};
    m.path = fmt::format("/m/{}.mp4", id);
    m.frame_rate = {24, 1};
    m.duration = at24(5);
    p.insert_media(m);
  }
  auto text = persist::project_to_string(p);
  ASSERT_TRUE(text);
  EXPECT_LT(text->find("\"/m/2.mp4\""), text->find("\"/m/10.mp4\""));
  // Effect parameters are keyed by name, so "amount" has to come before "seed" although it is
  // given second. A fixed order keeps the saved text the same for equal projects.
  EffectInstance e{"grain", {{"seed", Param::constant(1)}, {"amount", Param::constant(0.5f)}}};
  Fixture f;
  const ClipId c = f.add(f.video, 0, 10, 0);
  f.project.clip_mut(c)->effects.push_back(e);
  auto clip_text = persist::project_to_string(f.project);
  EXPECT_LT(clip_text->find("\"amount\""), clip_text->find("\"seed\""));
}

}  // namespace
}  // namespace tarvane::models
