// The command line read as the editor reads it: each form and each refusal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_line.hpp"

namespace tarvane::cli {
namespace {

// Takes a vector by value so that a test can pass a braced list. The views point at string
// literals, which outlive the call.
std::expected<CommandLine, std::string> parse(std::vector<std::string_view> words) {
  return parse_command_line(words);
}

// Checks only which action is chosen; the values read with it are checked in the tests below.
TEST(CommandLine, ReadsEachForm) {
  struct Case {
    std::vector<std::string_view> words;
    Action action;
  };
  // Covers no words at all, help winning over a project named after it, a value joined by "=" or
  // given as the next word, an ending in capitals, and "--", after which a leading dash no longer
  // marks an option.
  const std::vector<Case> cases = {
      {{}, Action::Window},
      {{"film.tarvane"}, Action::Window},
      {{"a.mp4", "b.wav"}, Action::Window},
      {{"--help"}, Action::Help},
      {{"-h", "film.tarvane"}, Action::Help},
      {{"--version"}, Action::Version},
      {{"--export", "p.tarvane", "--output", "o.mp4"}, Action::Export},
      {{"--export=p.tarvane", "-o", "o.MP4", "--quality=low"}, Action::Export},
      {{"--join", "o.mp4", "a.mp4", "b.mp4"}, Action::Join},
      {{"--", "-odd-name.mp4"}, Action::Window},
  };
  for (const Case& c : cases) {
    const auto line = parse(c.words);
    // The case without words has no first word to print, so the message checks for that. It is
    // built only when the assertion fails, when there is an error to read.
    ASSERT_TRUE(line) << (c.words.empty() ? "" : c.words.front()) << ": " << line.error();
    EXPECT_EQ(line->action, c.action) << (c.words.empty() ? "" : c.words.front());
  }
}

// A lone project is known by its extension in either case, and fills `project`; other files fill
// `media` in the order given, with the "--" itself left out.
TEST(CommandLine, WindowTakesOneProjectOrMedia) {
  const auto project = parse({"film.TARVANE"});
  ASSERT_TRUE(project);
  EXPECT_EQ(project->project, std::filesystem::path("film.TARVANE"));
  EXPECT_TRUE(project->media.empty());
  const auto media = parse({"a.mp4", "b.wav", "--", "-c.png"});
  ASSERT_TRUE(media);
  EXPECT_FALSE(media->project);
  EXPECT_EQ(media->media, (std::vector<std::filesystem::path>{"a.mp4", "b.wav", "-c.png"}));
}

TEST(CommandLine, ExportTakesTheDialogsChoices) {
  // Mixes both ways of giving a value: "--from" takes the next word, "--to=40.5" carries its own.
  // Quality words become CRF numbers, where a lower one means better quality: medium is 23, and
  // the default, high, is 18.
  const auto line = parse({"--export", "p.tarvane", "--output", "o.mp4", "--resolution", "720p", "--fps", "25",
                           "--quality", "medium", "--from", "20", "--to=40.5"});
  ASSERT_TRUE(line) << line.error();
  EXPECT_EQ(line->project, std::filesystem::path("p.tarvane"));
  EXPECT_EQ(line->output, std::filesystem::path("o.mp4"));
  EXPECT_EQ(line->choices.short_side, 720);
  EXPECT_EQ(line->choices.fps, 25);
  EXPECT_EQ(line->choices.crf, 23);
  EXPECT_EQ(line->choices.from_seconds, 20.0);
  EXPECT_EQ(line->choices.to_seconds, 40.5);
  // The dialog's first rows by default: the canvas, the timeline's rate, high quality.
  const auto plain = parse({"--export", "p.tarvane", "-o", "o.mp4"});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->choices.short_side, 0);
  EXPECT_EQ(plain->choices.fps, 0);
  EXPECT_EQ(plain->choices.crf, 18);
  // A range not asked for stays empty instead of becoming 0, so it can be told from "--from 0".
  EXPECT_FALSE(plain->choices.from_seconds);
  // The first word after --join is the movie to write and the rest are pieces: four words give one
  // output and three pieces.
  const auto joined = parse({"--join", "all.mp4", "1.mp4", "2.mp4", "3.mp4"});
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->output, std::filesystem::path("all.mp4"));
  EXPECT_EQ(joined->pieces.size(), 3U);
}

// Compares whole messages, so a change of wording in the parser must be made here too.
TEST(CommandLine, RefusesWhatItCannotDo) {
  struct Case {
    std::vector<std::string_view> words;
    std::string error;
  };
  // Some edges among these: "-3" is taken as the value of --from, not as an unknown option;
  // "1e999" is beyond what a double holds; equal --from and --to are refused, as the range would
  // be empty; and an export option without --export is refused, not ignored.
  const std::vector<Case> cases = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"-x", "a.mp4"}, "unknown option -x"},
      {{"--export"}, "--export needs a value"},
      {{"--export", "p.tarvane"}, "--export needs --output MOVIE.mp4"},
      {{"--export", "p.tarvane", "-o", "o.mov"}, "the movie's name (--output) must end in .mp4"},
      {{"--export", "p.tarvane", "-o", "o.mp4", "extra.mp4"},
       "unexpected argument \"extra.mp4\" (the export takes one project)"},
      {{"--export", "p.tarvane", "-o", "o.mp4", "--resolution", "900p"},
       "--resolution takes one of original, 2160p, 1440p, 1080p, 720p, 480p, not \"900p\""},
      {{"--export", "p.tarvane", "-o", "o.mp4", "--fps", "29.97"},
       "--fps takes one of timeline, 24, 25, 30, 50, 60, not \"29.97\""},
      {{"--export", "p.tarvane", "-o", "o.mp4", "--quality", "best"},
       "--quality takes one of high, medium, low, not \"best\""},
      {{"--export", "p.tarvane", "-o", "o.mp4", "--from", "-3"},
       "--from takes a time in seconds (such as 12.5), not \"-3\""},
      {{"--export", "p.tarvane", "-o", "o.mp4", "--to", "1e999"},
       "--to takes a time in seconds (such as 12.5), not \"1e999\""},
      {{"--export", "p.tarvane", "-o", "o.mp4", "--from", "20", "--to", "20"}, "--to must come after --from"},
      {{"--quality", "low", "film.tarvane"}, "--quality belongs to --export"},
      {{"--join", "o.mp4"}, "--join needs the pieces to join, in their order"},
      {{"--join", "o.mp4", "a.mp4", "--fps", "30"}, "--fps belongs to --export, not --join"},
      {{"--join", "o.mp4", "--export", "p.tarvane"}, "--export and --join are separate runs"},
      {{"a.tarvane", "b.tarvane"}, "give one project to open, or media files to import into a new project"},
      {{"a.tarvane", "clip.mp4"}, "give one project to open, or media files to import into a new project"},
  };
  for (const Case& c : cases) {
    const auto line = parse(c.words);
    // Must stop the test here, since reading the error of a line that was accepted is undefined.
    ASSERT_FALSE(line) << c.error;
    EXPECT_EQ(line.error(), c.error);
  }
}

}  // namespace
}  // namespace tarvane::cli
