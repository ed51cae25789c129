// The export job end to end: Export commands through the preview worker's
// loop, a real engine exporting a small generated clip, the file checked with
// ffprobe.

#include "workers/export_job.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "worker_fixture.hpp"

namespace tarvane::workers::test {
namespace {

using support::LogCapture;

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// Output of a shell command, trailing newlines removed.
std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    ::pclose(pipe);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Half a second of a 160x90 colour at 24 fps with a tone.
std::filesystem::path make_movie(const std::filesystem::path& dir) {
  const auto path = dir / "tone.mp4";
  const std::string command =
      "ffmpeg -nostdin -y -v error -f lavfi -i color=c=teal:s=160x90:r=24:d=0.5 -f lavfi -i "
      "sine=frequency=440:sample_rate=48000:duration=0.5 -c:v libx264 -preset ultrafast -pix_fmt "
      "yuv420p -c:a aac -ac 2 " +
      quoted(path);
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return path;
}

// Calls a hook, once, from inside the export thread when the job posts its
// first progress (0 frames done, made before the first frame), so the test
// acts at a known point of the export instead of racing it.
class HookedPoster : public RecordingPoster {
 public:
  std::expected<void, std::string> post(UiPost message) override {
    const auto* state = std::get_if<post::ExportState>(&message);
    const bool first_progress = state != nullptr && state->update.phase == ExportPhase::Running && state->update.total_frames > 0 &&
                                state->update.frames_done == 0;
    auto out = RecordingPoster::post(std::move(message));
    if (first_progress && on_first_progress) std::exchange(on_first_progress, nullptr)();
    return out;
  }
  std::function<void()> on_first_progress;
};

// Nothing here is timed: the limit only keeps a broken job from hanging the
// suite.
template <class Predicate>
bool wait_for(Predicate done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

class ExportJobTest : public WorkerTest {
 protected:
  void SetUp() override {
    WorkerTest::SetUp();
    hooked = std::make_shared<HookedPoster>();
    ctx.sink.poster = hooked;
    ctx.hooks.start_export = make_start_export();
    auto [tx, rx] = support::make_channel<PreviewCommand>();
    commands = std::move(tx);
    loop = std::thread([this, rx = std::move(rx)] { workers::serve(*engine, rx, ctx, state); });
  }
  void TearDown() override {
    commands.reset();
    if (loop.joinable()) loop.join();
    EXPECT_TRUE(idle());
    WorkerTest::TearDown();
  }

  // Twelve frames of the clip, its sound included.
  void add_movie_clip() {
    auto imported = engine->apply(engine::act::Project{engine::act::Import{make_movie(dir_).string()}});
    ASSERT_TRUE(imported.has_value()) << imported.error().message();
    add_clip(add_track(), imported->get_if<engine::Outcome::Imported>()->media, 0, 12);
  }

  // Sends an export through the worker and waits for the job to end.
  void export_to(const std::filesystem::path& out) {
    ASSERT_TRUE(commands.send(make_export(out, 0, 0, 30)));
    ASSERT_TRUE(wait_for([&] { return !hooked->all<post::ExportState>().empty(); }));
    ASSERT_TRUE(idle());
  }
  [[nodiscard]] bool idle() {
    return wait_for([&] { return !ctx.export_flags.running->load(); });
  }

  std::vector<ExportStateUpdate> updates() const {
    std::vector<ExportStateUpdate> out;
    for (const auto& p : hooked->all<post::ExportState>()) out.push_back(p.update);
    return out;
  }

  std::shared_ptr<HookedPoster> hooked;
  support::Sender<PreviewCommand> commands;
  std::thread loop;
};

TEST_F(ExportJobTest, ExportWritesAnH264AacMovieAndReportsProgressUntilDone) {
  add_movie_clip();
  const auto out = dir_ / "out.mp4";
  LogCapture logs;
  export_to(out);
  const auto u = updates();
  ASSERT_GE(u.size(), 4u);
  EXPECT_EQ(u.front(), ExportStateUpdate::running(0, 0));
  EXPECT_EQ(u[1], ExportStateUpdate::running(0, 12));
  for (std::size_t i = 2; i + 1 < u.size(); ++i) {
    EXPECT_TRUE(u[i].phase == ExportPhase::Running && u[i].status.empty() && u[i].total_frames == 12) << i;
    EXPECT_GT(u[i].frames_done, u[i - 1].frames_done) << i;
  }
  EXPECT_EQ(u[u.size() - 2], ExportStateUpdate::running(12, 12));
  EXPECT_EQ(u.back(), ExportStateUpdate::done("Saved 160×90, 12 frames to " + out.string(), 12));
  EXPECT_TRUE(logs.contains("export job finished frames=12 width=160 height=90 path=" + out.string()));

  const std::string probe = "ffprobe -v error -show_entries stream=codec_type,codec_name -of csv=p=0 " + quoted(out);
  EXPECT_EQ(output_of(probe), "h264,video\naac,audio");
}

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The caption clips go beside the movie whether its picture shows them or
// not: hiding their track is how a movie goes out clean with its captions
// (the file was written empty). Without captions no file is written, and
// the notice says so (it said the captions were saved).
TEST_F(ExportJobTest, TheCaptionClipsAreWrittenBesideTheVideoAsSubRip) {
  add_movie_clip();
  const models::TrackId text = add_track(models::TrackKind::Text);
  for (const auto& [words, start, length] : {std::tuple{"Hello there.", 0, 6}, std::tuple{"Two\nlines", 6, 5}}) {
    auto made = engine->apply(engine::act::AddGenerated{
        text, models::Generator{models::Generator::Text{words, models::TextStyle{}}}, {t(start), t(length)}});
    ASSERT_TRUE(made) << made.error().message();
  }
  const auto export_captioned = [&](const std::string& name) {
    hooked->clear();
    cmd::Export command = make_export(dir_ / (name + ".mp4"), 0, 0, 30);
    command.captions = true;
    ASSERT_TRUE(commands.send(command));
    ASSERT_TRUE(wait_for([&] { return !hooked->all<post::ExportState>().empty(); }));
    ASSERT_TRUE(idle());
  };
  const std::string saved = "Saved 160×90, 12 frames to " + (dir_ / "%.mp4").string();
  // 24 ticks a second.
  const std::string subrip =
      "1\r\n00:00:00,000 --> 00:00:00,250\r\nHello there.\r\n\r\n"
      "2\r\n00:00:00,250 --> 00:00:00,458\r\nTwo\r\nlines\r\n\r\n";
  const auto notice = [&](const std::string& name, const std::string& tail) {
    std::string out = saved;
    out.replace(out.find('%'), 1, name);
    return ExportStateUpdate::done(out + tail, 12);
  };

  export_captioned("shown");
  EXPECT_EQ(updates().back(), notice("shown", ", and the captions to shown.srt"));
  EXPECT_EQ(read_text(dir_ / "shown.srt"), subrip);

  ASSERT_TRUE(engine->apply(engine::act::SetTrackEnabled{text, false}));
  export_captioned("hidden");
  EXPECT_EQ(updates().back(), notice("hidden", ", and the captions to hidden.srt"));
  EXPECT_EQ(read_text(dir_ / "hidden.srt"), subrip);

  ASSERT_TRUE(engine->apply(engine::act::RemoveTrack{text}));
  export_captioned("none");
  EXPECT_EQ(updates().back(),
            notice("none", "; the captions were not saved: there are no captions on the timeline"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "none.srt"));
}

TEST_F(ExportJobTest, CancelMidwayEndsCancelledAndKeepsTheFileThatWasThere) {
  add_movie_clip();
  const auto out = dir_ / "cancelled.mp4";
  const std::string earlier = "an earlier export";
  std::ofstream(out, std::ios::binary) << earlier;
  // The cancel goes through the worker's loop while the export thread waits
  // at its first progress post; the movie is being written by then (to a
  // file of its own) and the job stops after writing one frame.
  hooked->on_first_progress = [&] {
    EXPECT_EQ(read_text(out), earlier);
    ASSERT_TRUE(commands.send(cmd::CancelExport{}));
    ASSERT_TRUE(wait_for([&] { return ctx.export_flags.cancel_requested->load(); }));
  };
  LogCapture logs;
  export_to(out);
  const auto u = updates();
  EXPECT_EQ(u.back(), ExportStateUpdate::failed("Export cancelled"));
  EXPECT_TRUE(logs.contains("export cancel requested"));
  EXPECT_TRUE(logs.contains("export job cancelled path=" + out.string()));
  EXPECT_EQ(read_text(out), earlier);
  for (const auto& e : std::filesystem::directory_iterator(dir_)) {
    EXPECT_FALSE(e.path().filename().string().starts_with(".")) << "left behind: " << e.path();
  }
}

TEST_F(ExportJobTest, WhenTheWorkerLetsGoOfTheHookARunningExportIsCancelledAndJoined) {
  add_movie_clip();
  const auto out = dir_ / "closing.mp4";
  // The job holds at its first progress post until the shutdown has asked it
  // to stop, so the stop surely finds it mid-export.
  hooked->on_first_progress = [&] {
    ASSERT_TRUE(wait_for([&] { return ctx.export_flags.cancel_requested->load(); }));
  };
  ASSERT_TRUE(commands.send(make_export(out, 0, 0, 30)));
  commands.reset();
  loop.join();  // the worker has handled the command and ended
  ctx.hooks.start_export = nullptr;  // as the worker's context goes at shutdown
  EXPECT_FALSE(ctx.export_flags.running->load());
  EXPECT_EQ(updates().back(), ExportStateUpdate::failed("Export cancelled"));
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(ExportJobTest, UnwritableDestinationEndsFailedWithTheEngineText) {
  add_movie_clip();
  // A regular file standing where a folder should be: refused even to root.
  std::ofstream(dir_ / "not-a-folder") << "x";
  const auto out = dir_ / "not-a-folder" / "out.mp4";
  const auto direct = engine::Engine::export_(engine->project(), out, false, {}, [](auto, auto) { return true; });
  ASSERT_FALSE(direct.has_value());
  LogCapture logs;
  export_to(out);
  EXPECT_EQ(updates().back(), ExportStateUpdate::failed("Export failed: " + direct.error().message()));
  EXPECT_TRUE(logs.contains("export job failed: " + direct.error().message()));
}

// A movie made for the web (its index first) is cut short after its clip was
// placed, as a copy that stopped: the export of a clip past the cut fails
// before its first frame, naming the file and where it ends (it failed at the
// cut, after most of the work); one within what is left is made.
TEST_F(ExportJobTest, AFileCutShortUnderItsClipFailsTheExportBeforeAnyFrame) {
  const auto movie = dir_ / "web.mp4";
  const std::string command =
      "ffmpeg -nostdin -y -v error -f lavfi -i testsrc=s=160x90:r=24:d=2 -c:v libx264 -preset "
      "ultrafast "
      "-pix_fmt yuv420p -movflags +faststart " +
      quoted(movie);
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  auto imported = engine->apply(engine::act::Project{engine::act::Import{movie.string()}});
  ASSERT_TRUE(imported.has_value()) << imported.error().message();
  const models::MediaId media = imported->get_if<engine::Outcome::Imported>()->media;
  std::filesystem::resize_file(movie, std::filesystem::file_size(movie) * 3 / 4);
  const models::TrackId track = add_track();
  struct Case {
    std::int64_t frames;
    std::string ends;    // the last update
    std::uint64_t made;  // the frames done at most
  };
  const Case cases[] = {
      {48,
       "Export failed: cannot read " + movie.string() +
           ": the file is cut short (its pictures end at 1.4 s of 2.0 s)",
       0},
      {12, "Saved 160×90, 12 frames to " + (dir_ / "out.mp4").string(), 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    const models::ClipId clip = add_clip(track, media, 0, c.frames);
    hooked->clear();
    export_to(dir_ / "out.mp4");
    const auto u = updates();
    ASSERT_FALSE(u.empty());
    EXPECT_EQ(u.back().status, c.ends);
    EXPECT_EQ(std::ranges::max(u, {}, &ExportStateUpdate::frames_done).frames_done, c.made);
    ASSERT_TRUE(engine->apply(engine::act::RemoveClip{clip}));
  }
}

// The id of a process that has ended.
pid_t ended_process() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST_F(ExportJobTest, AStartingExportRemovesTheTemporariesOfEndedWritersBesideItsDestination) {
  add_movie_clip();
  const auto folder = dir_ / "Movies";
  std::filesystem::create_directories(folder);
  // What an export killed mid-way leaves, and what writers still running have.
  const auto stale = folder / (".trip.mp4.tarvane-" + std::to_string(ended_process()) + "-0.tmp");
  const auto running = folder / ".trip.mp4.tarvane-1-0.tmp";
  const auto elsewhere = dir_ / (".trip.mp4.tarvane-" + std::to_string(ended_process()) + "-0.tmp");
  for (const auto& file : {stale, running, elsewhere}) std::ofstream(file) << "half a movie";
  export_to(folder / "new.mp4");
  EXPECT_EQ(updates().back().phase, ExportPhase::Done);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(running));
  EXPECT_TRUE(std::filesystem::exists(elsewhere));
}

}  // namespace
}  // namespace tarvane::workers::test
