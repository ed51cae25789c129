// The editor run from the command line as a user or a render farm runs it:
// the help and version texts and the refusals without a window (a project
// that cannot be read, footage replaced since the save, a range without a
// frame, a window without a display or on one no X server answers on), a
// project and media opened in the window, an export stopped by a signal or
// by a file-size limit, an export refused over the project's own footage, over
// a file it did not export or with footage moved away, pieces exported at
// once by two machines into one folder, and a long export rendered in pieces
// and joined, against the whole export.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli_fixtures.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::cli::testing {
namespace {

namespace fs = std::filesystem;


std::vector<std::string> folder_names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::ranges::sort(names);
  return names;
}

// A display no X server answers on, as one whose server has gone: the first
// from :99 whose socket, in the abstract namespace or the file system, takes
// no connection.
std::string unanswered_display() {
  for (int n = 99;; ++n) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    bool answers = false;
    for (const std::size_t at : {1, 0}) {  // '\0' first: the abstract name
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::memcpy(address.sun_path + at, path.data(), path.size());
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + at + path.size());
      answers = answers || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), size) == 0;
      ::close(fd);
    }
    if (!answers) return ":" + std::to_string(n);
  }
}

TEST(CommandLineRun, AnswersWithoutAWindowAndRefusesWhatItCannotDo) {
  TempFolder home("answers");
  // A movie given where the project goes, and a project cut short.
  TempFolder inputs("answers-inputs");
  const fs::path movie = inputs.path() / "interview.mp4";
  const fs::path cut_short = inputs.path() / "cut.tarvane";
  make_clip(movie, 8);
  write_project(cut_short, movie);
  fs::resize_file(cut_short, fs::file_size(cut_short) / 2);
  // Eight seconds, exported at 30 fps: 240 frames.
  const fs::path eight = inputs.path() / "eight.tarvane";
  write_project(eight, movie);
  // A project whose id was written as a number too large for any.
  const fs::path huge_id = inputs.path() / "huge-id.tarvane";
  {
    std::string text = read_all(eight);
    const auto at = text.find("\"id\": ");
    text.replace(at, text.find(',', at) - at, "\"id\": 1e30");
    std::ofstream(huge_id) << text;
  }
  const std::vector<std::string> at_30 = {
      "--export", eight.string(), "-o", (inputs.path() / "range.mp4").string(), "--fps", "30"};
  const auto range = [&at_30](std::vector<std::string> words) {
    words.insert(words.begin(), at_30.begin(), at_30.end());
    return words;
  };
  const std::string no_display = "Tarvane needs a display to open its window, and none was found (";
  const std::string use_export = "). To export without a window, use --export (see --help).\n";
  const std::string gone = unanswered_display();
  // A project whose footage was replaced by a shorter take since its save.
  const fs::path take = inputs.path() / "take.mp4";
  const fs::path replaced = inputs.path() / "take.tarvane";
  make_clip(take, 2);
  write_project(replaced, take);
  make_clip(take, 1);
  // A project whose movie, made for the web (its index first), was cut short
  // since, as a copy that stopped.
  const fs::path web = inputs.path() / "web.mp4";
  const fs::path cut_under = inputs.path() / "web.tarvane";
  ASSERT_TRUE(workers::testing::run_ffmpeg("-i " + movie.string() +
                                           " -c copy -movflags +faststart " + web.string()));
  write_project(cut_under, web);
  fs::resize_file(web, fs::file_size(web) / 2);
  // Projects whose movie became an empty file, and a text.
  const fs::path emptied = inputs.path() / "emptied.mp4";
  const fs::path texted = inputs.path() / "texted.mp4";
  const fs::path on_emptied = inputs.path() / "emptied.tarvane";
  const fs::path on_texted = inputs.path() / "texted.tarvane";
  for (const fs::path& m : {emptied, texted}) fs::copy_file(movie, m);
  write_project(on_emptied, emptied);
  write_project(on_texted, texted);
  fs::resize_file(emptied, 0);
  std::ofstream(texted, std::ios::trunc) << "these are notes, not a movie\n";
  // A project whose clip's length was edited by hand to a rate of 0.
  const fs::path no_rate = inputs.path() / "no-rate.tarvane";
  write_project(no_rate, movie);
  std::string no_rate_clip;
  {
    nlohmann::json document = nlohmann::json::parse(read_all(no_rate));
    // Tracks and clips are [id, record] pairs.
    nlohmann::json& clip = document["timeline"]["tracks"][0][1]["clips"][0][1];
    clip["timeline"]["duration"]["rate"]["num"] = 0;
    no_rate_clip = clip["id"].dump();
    std::ofstream(no_rate) << document.dump(2);
  }
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out;  // a part of standard output
    std::string err;  // a part of standard error
    std::string environment = {};
  };
  const std::vector<Case> cases = {
      {{"--help"}, 0, "Usage: tarvane [PROJECT.tarvane | MEDIA...]", ""},
      {{"--version"}, 0, "Tarvane ", ""},
      {{"--frobnicate"}, 2, "", "tarvane: unknown option --frobnicate\nTry 'tarvane --help'."},
      {{"--export", (home.path() / "none.tarvane").string(), "-o",
        (home.path() / "out.mp4").string()},
       2,
       "",
       "tarvane: cannot open " + (home.path() / "none.tarvane").string() +
           ": the file does not exist\n"},
      {{"--export", movie.string(), "-o", (home.path() / "out.mp4").string()},
       2,
       "",
       "tarvane: cannot open " + movie.string() +
           ": it is not a Tarvane project file, or it is damaged\n"},
      {{"--export", huge_id.string(), "-o", (home.path() / "out.mp4").string()},
       2,
       "",
       "tarvane: cannot open " + huge_id.string() +
           ": invalid project file: `id` should be a whole number, 0 or more, "
           "not the number 1e+30, which is too large (line 6)\n"},
      {{"--export", cut_short.string(), "-o", (home.path() / "out.mp4").string()},
       2,
       "",
       "tarvane: cannot open " + cut_short.string() +
           ": the file is damaged or incomplete (it ends early)\n"},
      {{"--export", no_rate.string(), "-o", (home.path() / "out.mp4").string()},
       2,
       "",
       "tarvane: cannot open " + no_rate.string() + ": invalid project file: clip " + no_rate_clip +
           " lasts at the rate 0/1, not at the timeline's 24/1\n"},
      {{"--export", replaced.string(), "--output", (home.path() / "out.mp4").string()},
       1,
       "",
       "Export failed: " + take.string() +
           " changed since the project was saved: it is now 1.0 s long (it was 2.0 s); 1 clip "
           "reaches past its "
           "end\nOpen the project in Tarvane, which follows the new file, and save it; then export "
           "again.\n"},
      {{"--export", cut_under.string(), "-o", (home.path() / "out.mp4").string()},
       1,
       "",
       "Export failed: cannot read " + web.string() +
           ": the file is cut short (its pictures end at "},
      {{"--join", (home.path() / "all.mp4").string(), (home.path() / "none.mp4").string()},
       2,
       "",
       "tarvane: cannot open " + (home.path() / "none.mp4").string()},
      // The window without a display: said, and no start that aborts.
      {{}, 1, "", no_display + "DISPLAY is not set" + use_export},
      {{eight.string()}, 1, "", no_display + "DISPLAY is not set" + use_export},
      {{eight.string()},
       1,
       "",
       no_display + "DISPLAY and WAYLAND_DISPLAY are not set" + use_export,
       "QT_QPA_PLATFORM="},
      // A display named where no X server answers: the same, whether the X
      // platform is asked for or the toolkit's own choice.
      {{},
       1,
       "",
       no_display + "no X server answers on display " + gone + use_export,
       "DISPLAY=" + gone},
      {{eight.string()},
       1,
       "",
       no_display + "no X server answers on display " + gone + use_export,
       "QT_QPA_PLATFORM= DISPLAY=" + gone},
  };
  for (const Case& c : cases) {
    const EditorRun run = run_editor(home.path(), c.arguments, c.environment);
    std::string words = c.environment;
    for (const auto& a : c.arguments) words += " " + a;
    EXPECT_EQ(run.status, c.status) << words << "\n" << run.out << run.err;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << words << ": " << run.out;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << words << ": " << run.err;
    // Its own words alone: no line of FFmpeg's ("[mov,mp4,… @ 0x…] moov atom not found").
    EXPECT_EQ(run.err.find(" @ 0x"), std::string::npos) << words << ": " << run.err;
  }
  // Nothing was written.
  EXPECT_EQ(folder_names(home.path()), std::vector<std::string>{});

  // Ranges at 30 fps (the media's cache goes to this HOME): 7.99 s and 8.0 s
  // are both frame 240, as 1 s and 1.01 s are frame 30; 7.97 s is frame 239.
  struct Range {
    std::vector<std::string> words;
    int status;
    std::string err;
  };
  const std::vector<Range> ranges = {
      {{"--from", "7.99"}, 1, "Export failed: the range is shorter than one frame\n"},
      {{"--from", "1", "--to", "1.01"}, 1, "Export failed: the range is shorter than one frame\n"},
      {{"--from", "8"},
       1,
       "Export failed: the range starts where the timeline ends (at 8 s), so it holds no frame\n"},
      {{"--from", "9"}, 1, "Export failed: the range starts after the timeline ends (at 8 s)\n"},
      {{"--from", "7.97"},
       0,
       "Saved 320×180, 1 frame to " + (inputs.path() / "range.mp4").string() + "\n"},
  };
  for (const Range& r : ranges) {
    const EditorRun run = run_editor(inputs.path(), range(r.words));
    EXPECT_EQ(run.status, r.status) << r.words.front() << " " << r.words.back() << "\n" << run.err;
    EXPECT_NE(run.err.find(r.err), std::string::npos)
        << r.words.front() << " " << r.words.back() << ": " << run.err;
  }

  // A project whose movie became an empty file, or a text: said in its own
  // words, FFmpeg's lines on the file left out.
  const std::vector<std::pair<fs::path, std::string>> unreadable = {
      {on_emptied, "Export failed: cannot read " + emptied.string() + ": the file is empty\n"},
      {on_texted, "Export failed: cannot read " + texted.string() +
                      ": it is not a media file, or it is damaged\n"}};
  for (const auto& [project, said] : unreadable) {
    const EditorRun run = run_editor(
        inputs.path(), {"--export", project.string(), "-o", (inputs.path() / "out.mp4").string()});
    EXPECT_EQ(run.status, 1) << project << "\n" << run.err;
    EXPECT_NE(run.err.find(said), std::string::npos) << project << ": " << run.err;
    EXPECT_EQ(run.err.find(" @ 0x"), std::string::npos) << project << ": " << run.err;
  }

  // A movie in a folder mistyped, or under a file: said of the folder.
  const fs::path mistyped = inputs.path() / "cuts" / "final" / "film.mp4";
  const std::vector<std::pair<fs::path, std::string>> unwritable = {
      {mistyped, "the folder " + (inputs.path() / "cuts").string() + " does not exist"},
      {movie / "film.mp4", movie.string() + " is a file, not a folder"}};
  for (const auto& [out, why] : unwritable) {
    const EditorRun run =
        run_editor(inputs.path(), {"--export", eight.string(), "-o", out.string()});
    EXPECT_EQ(run.status, 1) << out << "\n" << run.err;
    EXPECT_NE(run.err.find("Export failed: cannot write " + out.string() + ": " + why + "\n"),
              std::string::npos)
        << out << ": " << run.err;
  }
  EXPECT_FALSE(fs::exists(inputs.path() / "cuts"));
}

// The editor started with its standard error (or its log, standard output)
// on a pipe, for a test to read while it runs; the other one goes nowhere.
struct Child {
  pid_t pid = -1;
  int err = -1;
};

// `file_bytes` limits the size of a file it writes, as `ulimit -f` does.
Child start_editor(const fs::path& home, const std::vector<std::string>& arguments,
                   bool log = false, rlim_t file_bytes = RLIM_INFINITY) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int nowhere = ::open("/dev/null", O_WRONLY);
    ::dup2(pipe_fds[1], log ? STDOUT_FILENO : STDERR_FILENO);
    ::dup2(nowhere, log ? STDERR_FILENO : STDOUT_FILENO);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    const rlimit file_size{file_bytes, file_bytes};
    ::setrlimit(RLIMIT_FSIZE, &file_size);
    std::vector<char*> argv;
    std::string program = TARVANE_EXECUTABLE;
    argv.push_back(program.data());
    std::vector<std::string> words = arguments;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  return {pid, pipe_fds[0]};
}

TEST(CommandLineRun, OpensAProjectOrImportsMediaInTheWindow) {
  TempFolder home("window");
  const fs::path clip = home.path() / "clip.mp4";
  make_clip(clip, 2);
  const fs::path project = home.path() / "film.tarvane";
  write_project(project, clip);
  const std::string window = "QT_QPA_PLATFORM=offscreen TARVANE_QUIT_AFTER_START=1 SPDLOG_LEVEL=info";

  // Opened while another editor has it open: a window of its own, which
  // asks before it opens the project (the question is left unanswered).
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("SPDLOG_LEVEL", "info", 1);
  Child first = start_editor(home.path(), {project.string()}, true);
  ::unsetenv("QT_QPA_PLATFORM");
  ::unsetenv("SPDLOG_LEVEL");
  ASSERT_GT(first.pid, 0);
  std::string first_log;
  char buffer[512];
  while (first_log.find("opened project path=" + project.string()) == std::string::npos) {
    const ssize_t n = ::read(first.err, buffer, sizeof buffer);
    if (n <= 0) break;
    first_log.append(buffer, static_cast<std::size_t>(n));
  }
  ASSERT_NE(first_log.find("opened project path="), std::string::npos) << first_log;
  const EditorRun opened = run_editor(home.path(), {project.string()}, window);
  EXPECT_EQ(opened.status, 0) << opened.err;
  EXPECT_NE(opened.out.find("asking before opening a project another editor holds path=" +
                            project.string()),
            std::string::npos)
      << opened.out;
  EXPECT_EQ(opened.out.find("opened project path="), std::string::npos) << opened.out;
  int raw = 0;
  EXPECT_EQ(::waitpid(first.pid, &raw, WNOHANG), 0) << "the first editor ended";
  ::kill(first.pid, SIGKILL);
  ::waitpid(first.pid, &raw, 0);
  ::close(first.err);

  const EditorRun imported = run_editor(home.path(), {clip.string()}, window);
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_NE(imported.out.find("new session"), std::string::npos) << imported.out;
  EXPECT_NE(imported.out.find(clip.string()), std::string::npos) << imported.out;

  // A file that cannot be opened: said on standard error, and the window
  // still starts (where it says so too), ending with status 2.
  const fs::path missing = home.path() / "gone.tarvane";
  const EditorRun refused = run_editor(home.path(), {missing.string()}, window);
  EXPECT_EQ(refused.status, 2) << refused.err;
  EXPECT_NE(refused.err.find("tarvane: cannot open " + missing.string()), std::string::npos) << refused.err;
  EXPECT_NE(refused.out.find("open failed"), std::string::npos) << refused.out;
}

// A project kept under another name (a copy "film.orig.json") is known by
// its first bytes, as the file manager knows it: it opens as a project, and
// is not taken for media (FFmpeg would read it as TED Talks captions).
TEST(CommandLineRun, AProjectWithoutItsExtensionOpensAsAProject) {
  TempFolder home("project-without-extension");
  const fs::path clip = home.path() / "clip.mp4";
  make_clip(clip, 1);
  fs::create_directories(home.path() / "proj");
  const fs::path project = home.path() / "proj" / "film.orig.json";
  write_project(project, clip);
  const EditorRun opened =
      run_editor(home.path(), {project.string()},
                 "QT_QPA_PLATFORM=offscreen TARVANE_QUIT_AFTER_START=1 SPDLOG_LEVEL=info");
  EXPECT_EQ(opened.status, 0) << opened.err;
  EXPECT_NE(opened.out.find("opened project path=" + project.string()), std::string::npos)
      << opened.out;
  EXPECT_EQ(opened.out.find("import failed"), std::string::npos) << opened.out;
  EXPECT_EQ(opened.err.find("tedcaptions"), std::string::npos) << opened.err;
}

// Ctrl+C, SIGTERM and SIGHUP (a closed ssh session) once frames are done
// stop the export; a file-size limit (ulimit -f) fails it in words. Either
// way the earlier movie stays and no partial file is left beside it.
TEST(CommandLineExport, AStopOrAFileSizeLimitLeavesTheEarlierMovie) {
  TempFolder home("stop");
  const fs::path clip = home.path() / "clip.mp4";
  make_clip(clip, 40);
  const fs::path project = home.path() / "film.tarvane";
  write_project(project, clip);
  const fs::path out = home.path() / "out" / "film.mp4";
  fs::create_directories(out.parent_path());
  // An earlier export of its first second, kept byte for byte.
  ASSERT_EQ(run_editor(home.path(), {"--export", project.string(), "-o", out.string(), "--to", "1"})
                .status,
            0);
  const std::string before = read_all(out);

  struct Case {
    int signal;  // sent once frames are done, or 0
    rlim_t file_bytes;
    int status;
    std::string said;
  };
  const std::vector<Case> cases = {
      {SIGINT, RLIM_INFINITY, 130, "Export cancelled\n"},
      {SIGTERM, RLIM_INFINITY, 130, "Export cancelled\n"},
      {SIGHUP, RLIM_INFINITY, 130, "Export cancelled\n"},
      {0, 500 * 1024, 1, "Export failed: cannot write " + out.string() + ": File too large\n"},
  };
  for (const Case& c : cases) {
    const std::string name = c.signal != 0 ? strsignal(c.signal) : "file-size limit";
    Child child = start_editor(
        home.path(), {"--export", project.string(), "--output", out.string()}, false, c.file_bytes);
    ASSERT_GT(child.pid, 0);
    std::string err;
    char buffer[512];
    if (c.signal != 0) {
      // Once it reports frames done, the signal.
      bool under_way = false;
      while (!under_way) {
        const ssize_t n = ::read(child.err, buffer, sizeof buffer);
        if (n <= 0) break;
        err.append(buffer, static_cast<std::size_t>(n));
        // The first line comes before the first frame, the next one a second later.
        under_way = err.find("Exporting: ", err.find("Exporting: ") + 1) != std::string::npos;
      }
      ASSERT_TRUE(under_way) << name << "\n" << err;
      ::kill(child.pid, c.signal);
    }
    while (true) {
      const ssize_t n = ::read(child.err, buffer, sizeof buffer);
      if (n <= 0) break;
      err.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(child.err);
    int raw = 0;
    ASSERT_EQ(::waitpid(child.pid, &raw, 0), child.pid);
    // Its status as a shell gives it: 128 and the number of a signal that ended it.
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    EXPECT_EQ(status, c.status) << name << "\n" << err;
    EXPECT_NE(err.find(c.said), std::string::npos) << name << "\n" << err;
    EXPECT_EQ(read_all(out), before) << name;
    // No partial file beside it.
    EXPECT_EQ(folder_names(out.parent_path()), std::vector<std::string>{"film.mp4"}) << name;
  }
}

// A movie named as one of the project's own media files (by its path, by
// another path to it, through a link) is refused, and the footage stays.
TEST(CommandLineExport, RefusesToWriteOverTheProjectsOwnFootage) {
  TempFolder home("own-footage");
  const fs::path film = home.path() / "film";
  fs::create_directories(film / "cuts");
  const fs::path clip = film / "interview.mp4";
  make_clip(clip, 2);
  const fs::path project = home.path() / "interview.tarvane";
  write_project(project, clip);
  fs::create_symlink(clip, film / "cuts" / "latest.mp4");
  const std::string footage = read_all(clip);
  const std::vector<std::string> names = {clip.string(), (film / "cuts" / ".." / "interview.mp4").string(),
                                          (film / "cuts" / "latest.mp4").string()};
  for (const std::string& name : names) {
    const EditorRun run = run_editor(home.path(), {"--export", project.string(), "--output", name});
    EXPECT_EQ(run.status, 1) << name << "\n" << run.err;
    EXPECT_NE(
        run.err.find("Export failed: the movie would replace \u201cinterview.mp4\u201d, which the "
                     "project uses as media; choose another name"),
        std::string::npos)
        << name << ": " << run.err;
    EXPECT_EQ(read_all(clip), footage) << name;
  }
  // Nothing beside the footage either.
  EXPECT_EQ(folder_names(film), (std::vector<std::string>{"cuts", "interview.mp4"}));
  EXPECT_EQ(folder_names(film / "cuts"), std::vector<std::string>{"latest.mp4"});
}

// A file already where the movie goes is replaced only when this program
// exported it (a render farm's job run again): any other, footage of another
// project or a text, is refused and stays, as the command line has no one to
// ask, where the window's Export dialog asks first.
TEST(CommandLineExport, ReplacesOnlyAMovieItExported) {
  TempFolder home("replaces");
  const fs::path clip = home.path() / "clip.mp4";
  make_clip(clip, 1);
  const fs::path project = home.path() / "film.tarvane";
  write_project(project, clip);
  const fs::path out = home.path() / "out";
  fs::create_directories(out);
  const fs::path footage = out / "other-camera.mp4", notes = out / "notes.mp4",
                 earlier = out / "film.mp4";
  make_clip(footage, 2);
  std::ofstream(notes) << "not a movie";
  ASSERT_EQ(
      run_editor(home.path(), {"--export", project.string(), "-o", earlier.string(), "--to", "0.5"})
          .status,
      0);
  for (const fs::path& kept : {footage, notes}) {
    const std::string bytes = read_all(kept);
    const EditorRun run =
        run_editor(home.path(), {"--export", project.string(), "-o", kept.string()});
    EXPECT_EQ(run.status, 1) << kept << "\n" << run.err;
    EXPECT_EQ(run.err,
              "Export failed: the movie would replace \u201c" + kept.filename().string() +
                  "\u201d, which Tarvane did not export (it may be footage); choose another "
                  "name, or move that file away first\n")
        << kept;
    EXPECT_TRUE(read_all(kept) == bytes) << kept << " was written over";
  }
  const EditorRun again =
      run_editor(home.path(), {"--export", project.string(), "-o", earlier.string()});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.err.find("Saved 320×180, 24 frames to " + earlier.string()), std::string::npos)
      << again.err;
  EXPECT_EQ(folder_names(out),
            (std::vector<std::string>{"film.mp4", "notes.mp4", "other-camera.mp4"}));
}

// A movie's name as long as the system takes (255 bytes, here of two-byte
// letters) is saved, though the hidden file it is written to first, beside it,
// is named after it with more.
TEST(CommandLineExport, AMovieOfTheLongestNameIsSaved) {
  TempFolder home("long-name");
  const fs::path clip = home.path() / "clip.mp4";
  make_clip(clip, 1);
  const fs::path project = home.path() / "film.tarvane";
  write_project(project, clip);
  std::string name;
  while (name.size() + 2 + 4 <= 255) name += "é";
  const fs::path movie = home.path() / (name + ".mp4");
  ASSERT_EQ(movie.filename().string().size(), 254U);
  const EditorRun run =
      run_editor(home.path(), {"--export", project.string(), "-o", movie.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Saved 320×180, 24 frames to " + movie.string()), std::string::npos)
      << run.err;
  EXPECT_EQ(shell_output("ffprobe -v error -select_streams v -count_packets -show_entries "
                         "stream=nb_read_packets -of csv=p=0 '" +
                         movie.string() + "'"),
            "24\n");
}

// A project whose footage was moved away since its save: the export names
// every missing file it would read before it renders a frame, so a long job
// does not fail at its end, and leaves nothing; one that reads none of them
// (a piece before them) goes ahead.
TEST(CommandLineExport, NamesEveryMissingFileBeforeRenderingAFrame) {
  TempFolder home("missing-footage");
  const fs::path a = home.path() / "a.mp4", b = home.path() / "b.mp4", c = home.path() / "c.mp4";
  make_clip(a, 8);
  make_clip(b, 1);
  make_clip(c, 1);
  const fs::path project = home.path() / "film.tarvane";
  write_project(project, {a, b, c});
  fs::remove(b);
  fs::remove(c);
  const fs::path out = home.path() / "out";
  fs::create_directories(out);
  struct Case {
    std::vector<std::string> range;
    int status;
    std::string said;  // all of standard error, or its last line
  };
  const std::vector<Case> cases = {
      {{}, 1, "Export failed: 2 media files not found:\n" + b.string() + "\n" + c.string() + "\n"},
      // The pictures of b, among the 5 s a piece renders past its end.
      {{"--from", "2", "--to", "4"},
       1,
       "Export failed: media file not found: " + b.string() + "\n"},
      {{"--to", "2"}, 0, "Saved 320×180, 48 frames to " + (out / "film.mp4").string() + "\n"},
  };
  for (const Case& k : cases) {
    std::vector<std::string> words = {"--export", project.string(), "-o",
                                      (out / "film.mp4").string()};
    words.insert(words.end(), k.range.begin(), k.range.end());
    const EditorRun run = run_editor(home.path(), words);
    const std::string name = k.range.empty() ? "whole" : k.range.back();
    EXPECT_EQ(run.status, k.status) << name << "\n" << run.err;
    if (k.status == 0) {
      EXPECT_TRUE(run.err.ends_with(k.said)) << name << ": " << run.err;
      continue;
    }
    EXPECT_EQ(run.err, k.said) << name;
    EXPECT_EQ(folder_names(out), std::vector<std::string>{}) << name;
  }
}

// Two machines of a render farm export pieces into one shared folder at
// once: the second's start, which clears what killed writers left there, does
// not take the first's movie being written for one of them (the first's
// process id means nothing on the second machine), and both pieces are saved.
// The second machine is a process of its own host name and process ids; the
// first is held still while the second runs, so the second surely meets its
// temporary.
TEST(CommandLineExport, PiecesExportedAtOnceOnTwoMachinesIntoOneFolderAreBothSaved) {
  TempFolder home("two-machines");
  const fs::path clip = home.path() / "clip.mp4";
  make_clip(clip, 20);
  const fs::path project = home.path() / "film.tarvane";
  write_project(project, clip);
  const fs::path shared = home.path() / "shared";
  fs::create_directories(shared);
  const fs::path first = shared / "film.part1.mp4", second = shared / "film.part2.mp4";
  Child child =
      start_editor(home.path(), {"--export", project.string(), "-o", first.string(), "--to", "10"});
  ASSERT_GT(child.pid, 0);
  std::string err;
  char buffer[512];
  while (err.find("Exporting: ", err.find("Exporting: ") + 1) == std::string::npos) {
    const ssize_t n = ::read(child.err, buffer, sizeof buffer);
    if (n <= 0) break;
    err.append(buffer, static_cast<std::size_t>(n));
  }
  ::kill(child.pid, SIGSTOP);
  const std::string other_machine = shell_output(
      "unshare -r -p -u -f sh -c \"hostname render-02 && env -u DISPLAY HOME='" +
      home.path().string() + "' '" TARVANE_EXECUTABLE "' --export '" + project.string() + "' -o '" +
      second.string() + "' --from 10 2>&1; echo status=$?\"");
  ::kill(child.pid, SIGCONT);
  for (ssize_t n; (n = ::read(child.err, buffer, sizeof buffer)) > 0;)
    err.append(buffer, static_cast<std::size_t>(n));
  ::close(child.err);
  int raw = 0;
  ASSERT_EQ(::waitpid(child.pid, &raw, 0), child.pid);
  EXPECT_NE(other_machine.find("Saved 320×180, 240 frames to " + second.string() + "\nstatus=0\n"),
            std::string::npos)
      << other_machine;
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << err;
  EXPECT_NE(err.find("Saved 320×180, 240 frames to " + first.string() + "\n"), std::string::npos)
      << err;
  EXPECT_EQ(folder_names(shared), (std::vector<std::string>{"film.part1.mp4", "film.part2.mp4"}));
}

// Per-frame PSNR of `a` against `b` from the ffmpeg tool; an identical frame counts as 100 dB.
std::vector<double> frame_psnr(const fs::path& a, const fs::path& b, const fs::path& log) {
  (void)shell_output("ffmpeg -v error -nostdin -i '" + a.string() + "' -i '" + b.string() +
                     "' -lavfi \"[0:v][1:v]psnr=stats_file='" + log.string() + "'\" -f null - 2>&1");
  std::vector<double> out;
  std::istringstream in(read_all(log));
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find("psnr_avg:");
    if (at == std::string::npos) continue;
    const std::string value = line.substr(at + 9, line.find(' ', at) - at - 9);
    out.push_back(value == "inf" ? 100.0 : std::stod(value));
  }
  return out;
}

std::string probe(const fs::path& movie, const std::string& what) {
  return shell_output("ffprobe -v error " + what + " -of csv=p=0 '" + movie.string() + "'");
}

// Signal to noise of `test` against `reference` over [from, to), in dB.
double snr(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& test, std::size_t from,
           std::size_t to) {
  double signal = 0;
  double noise = 0;
  for (std::size_t i = from; i < to && i < reference.size() && i < test.size(); ++i) {
    signal += static_cast<double>(reference[i]) * reference[i];
    const double d = static_cast<double>(reference[i]) - test[i];
    noise += d * d;
  }
  return noise == 0 ? 200.0 : 10 * std::log10(signal / noise);
}

TEST(CommandLineExport, ThreePiecesJoinedAreTheWholeExport) {
  TempFolder home("pieces");
  const fs::path clip = home.path() / "clip.mp4";
  make_clip(clip, 60);
  const fs::path project = home.path() / "film.tarvane";
  write_project(project, clip);
  const fs::path whole = home.path() / "whole.mp4";
  EditorRun run = run_editor(home.path(), {"--export", project.string(), "--output", whole.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Saved 320×180, 1440 frames to " + whole.string()), std::string::npos) << run.err;
  // Only its own words: no library's try of hardware the machine lacks.
  std::istringstream said(run.err);
  for (std::string line; std::getline(said, line);)
    EXPECT_TRUE(line.starts_with("Exporting: ") || line.starts_with("Saved ")) << line;

  std::vector<std::string> join = {"--join", (home.path() / "joined.mp4").string()};
  const std::vector<std::pair<std::string, std::string>> ranges = {{"0", "20"}, {"20", "40"}, {"40", "60"}};
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    const fs::path piece = home.path() / ("piece" + std::to_string(k + 1) + ".mp4");
    run = run_editor(home.path(), {"--export", project.string(), "--output", piece.string(), "--from",
                                   ranges[k].first, "--to", ranges[k].second});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("480 frames"), std::string::npos) << run.err;
    // Its last count once, though the encoder still sees pictures after it.
    EXPECT_EQ(run.err.find("Exporting: 100%"), run.err.rfind("Exporting: 100%")) << run.err;
    join.push_back(piece.string());
  }
  run = run_editor(home.path(), join);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Joined 3 pieces, 1440 frames"), std::string::npos) << run.err;
  const fs::path joined = home.path() / "joined.mp4";

  // Pieces out of order, one missing, a whole export or a file that is no
  // movie among them: refused in words, nothing written.
  const fs::path p1 = home.path() / "piece1.mp4", p2 = home.path() / "piece2.mp4", p3 = home.path() / "piece3.mp4";
  const fs::path bad = home.path() / "bad.mp4";
  const std::vector<std::pair<std::vector<std::string>, std::string>> refusals = {
      {{p2.string(), p1.string(), p3.string()},
       "Join failed: piece 1 (piece2.mp4) starts at frame 480, not at the export's first frame"},
      {{p1.string(), p3.string()},
       "Join failed: piece 2 (piece3.mp4) starts at frame 960 but piece 1 ends at frame 480: a "
       "piece "
       "is missing, repeated or out of order"},
      {{p1.string(), p2.string()},
       "Join failed: piece 2 (piece2.mp4) is the last one given and ends at frame 960 of 1440: a "
       "piece "
       "is missing"},
      {{whole.string()},
       "Join failed: piece 1 (whole.mp4) was not exported as a piece (with --from or --to)"},
      {{p1.string(), project.string()},
       "Join failed: piece 2 (" + project.filename().string() + ") is not an MP4 movie\n"},
  };
  for (const auto& [pieces, said] : refusals) {
    std::vector<std::string> words = {"--join", bad.string()};
    words.insert(words.end(), pieces.begin(), pieces.end());
    const EditorRun refused = run_editor(home.path(), words);
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_NE(refused.err.find(said), std::string::npos) << refused.err;
    // The sentence alone: FFmpeg's own words on the file stay out of it.
    EXPECT_EQ(refused.err.find("moov atom"), std::string::npos) << refused.err;
  }
  EXPECT_FALSE(fs::exists(bad));
  // Into a folder mistyped: the folder named.
  const fs::path nowhere = home.path() / "cuts" / "film.mp4";
  const EditorRun lost =
      run_editor(home.path(), {"--join", nowhere.string(), p1.string(), p2.string(), p3.string()});
  EXPECT_EQ(lost.status, 1) << lost.err;
  EXPECT_NE(lost.err.find("Join failed: cannot write " + nowhere.string() + ": the folder " +
                          nowhere.parent_path().string() + " does not exist\n"),
            std::string::npos)
      << lost.err;

  // Named as a file this program did not write (the project's own footage,
  // a text that ends in .mp4), the joined movie is refused and the file
  // stays; over one of its own movies (a whole export, the join itself run
  // again, as a render farm retries a job) it goes ahead.
  const fs::path notes = home.path() / "notes.mp4";
  std::ofstream(notes) << "not a movie";
  for (const fs::path& kept : {clip, notes}) {
    const std::string before = read_all(kept);
    const EditorRun refused =
        run_editor(home.path(), {"--join", kept.string(), p1.string(), p2.string(), p3.string()});
    EXPECT_EQ(refused.status, 1) << kept << "\n" << refused.err;
    EXPECT_NE(
        refused.err.find(
            "Join failed: the joined movie would replace \u201c" + kept.filename().string() +
            "\u201d, which Tarvane did not export (it may be footage); choose another name, or "
            "move that file away first\n"),
        std::string::npos)
        << kept << ": " << refused.err;
    EXPECT_TRUE(read_all(kept) == before) << kept << " was written over";
  }
  const fs::path over_whole = home.path() / "over-whole.mp4";
  fs::copy_file(whole, over_whole);
  for (const fs::path& replaced : {over_whole, joined}) {
    const EditorRun again = run_editor(
        home.path(), {"--join", replaced.string(), p1.string(), p2.string(), p3.string()});
    EXPECT_EQ(again.status, 0) << replaced << "\n" << again.err;
    EXPECT_NE(again.err.find("Joined 3 pieces, 1440 frames to " + replaced.string()),
              std::string::npos)
        << again.err;
  }

  // The same length to the frame, and to the sample.
  const std::string frames = "-select_streams v -count_packets -show_entries stream=nb_read_packets";
  EXPECT_EQ(probe(joined, frames), "1440\n");
  EXPECT_EQ(probe(whole, frames), "1440\n");
  const std::string durations = "-show_entries stream=codec_type,duration";
  EXPECT_EQ(probe(joined, durations), probe(whole, durations));
  // A keyframe where each piece starts.
  const std::string keys = probe(joined, "-select_streams v -show_entries packet=pts_time,flags");
  for (const char* at : {"0.000000,K", "20.000000,K", "40.000000,K"})
    EXPECT_NE(keys.find(at), std::string::npos) << at;
  // The whole export has a keyframe every two seconds, where pieces cut on
  // that grid begin.
  const std::string whole_keys = probe(whole, "-select_streams v -show_entries packet=pts_time,flags");
  for (int second = 0; second < 60; second += 2)
    EXPECT_NE(whole_keys.find(std::to_string(second) + ".000000,K"), std::string::npos) << second << " s";
  // The pictures within the encoder's rounding, everywhere.
  const std::vector<double> psnr = frame_psnr(joined, whole, home.path() / "psnr.log");
  ASSERT_EQ(psnr.size(), 1440U);
  const auto worst = std::ranges::min_element(psnr);
  EXPECT_GE(*worst, 45.0) << "frame " << (worst - psnr.begin());
  // The sound: as long, and the whole export's around each join (no gap, no click).
  const std::vector<std::int16_t> a = sound_samples(whole);
  const std::vector<std::int16_t> b = sound_samples(joined);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_GT(a.size(), 47'000U * 60);
  EXPECT_GT(snr(a, b, 0, a.size()), 30.0);
  for (const std::size_t seam : {std::size_t{20 * 48'000}, std::size_t{40 * 48'000}})
    EXPECT_GT(snr(a, b, seam - 4800, seam + 4800), 30.0) << "at " << seam / 48'000 << " s";
}

}  // namespace
}  // namespace tarvane::cli::testing
