// Playback that starts before the sound output is open: the editor opens its
// output on a thread of its own once the window has drawn, and a sound
// server may take its time to answer. Space pressed meanwhile plays on the
// wall clock; once the server answers, playback goes on from where it is,
// now timed by the sound.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

#include <QProcess>
#include <QStandardPaths>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "globals/timeline_state.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// A private PulseAudio server with a null sink (it plays at a device's pace),
// held stopped so that it answers nobody until `answer`.
class SilentSoundServer {
 public:
  explicit SilentSoundServer(const fs::path& dir) : socket_(dir / "native") {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty()) return;
    fs::create_directories(dir / "home");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), QString::fromStdString((dir / "home").string()));
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), QString::fromStdString(dir.string()));
    server_.setProcessEnvironment(env);
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.start(program,
                  {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                   QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
                   QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"),
                   QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=test"),
                   QStringLiteral("-L"),
                   QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1")
                       .arg(QString::fromStdString(socket_.string()))});
    if (!server_.waitForStarted() ||
        !wait_until([&] { return fs::exists(socket_) && has_answered(); }))
      return;
    stopped_ = ::kill(static_cast<pid_t>(server_.processId()), SIGSTOP) == 0;
  }
  ~SilentSoundServer() {
    answer();
    server_.terminate();
    if (!server_.waitForFinished(5000)) server_.kill();
  }
  SilentSoundServer(const SilentSoundServer&) = delete;
  SilentSoundServer& operator=(const SilentSoundServer&) = delete;

  [[nodiscard]] bool stopped() const { return stopped_; }
  [[nodiscard]] std::string address() const { return "unix:" + socket_.string(); }
  void answer() {
    if (stopped_) ::kill(static_cast<pid_t>(server_.processId()), SIGCONT);
    stopped_ = false;
  }
  // Whether the server answers and plays a stream of a client.
  [[nodiscard]] bool plays_a_stream() {
    return !pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")})
                .value_or("")
                .empty();
  }

 private:
  [[nodiscard]] bool has_answered() { return pactl({QStringLiteral("info")}).has_value(); }
  std::optional<std::string> pactl(QStringList args) {
    QProcess tool;
    args.prepend(QString::fromStdString(address()));
    args.prepend(QStringLiteral("-s"));
    tool.start(QStringLiteral("pactl"), args);
    if (!tool.waitForFinished(5000) || tool.exitCode() != 0) return std::nullopt;
    return tool.readAllStandardOutput().trimmed().toStdString();
  }

  fs::path socket_;
  QProcess server_;
  bool stopped_ = false;
};

TEST(LateSound, PlaybackStartedBeforeTheSoundServerAnswersGoesOnWithTheSound) {
  TempHome home("late-sound");
  const fs::path clip = home.path() / "tone.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i testsrc=size=320x180:rate=24:duration=8 -f lavfi -i "
                                           "sine=frequency=440:duration=8 -pix_fmt yuv420p -c:a aac -shortest " +
                                           clip.string()));
  SilentSoundServer server(home.path() / "pulse");
  ASSERT_TRUE(server.stopped()) << "no PulseAudio server could be started";
  // For the editor's connection, before it starts its threads.
  const ScopedVariable variable("PULSE_SERVER", server.address());
  Editor editor;
  ASSERT_TRUE(editor.started());
  // The editor waits for the server's answer while it closes.
  struct AnswerAtEnd {
    SilentSoundServer& server;
    ~AnswerAtEnd() { server.answer(); }
  } answer_at_end{server};
  ASSERT_TRUE(editor.new_project_with_clip(clip));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorCommands.timeline_end() === 192")));
  editor.settle();

  seek(editor, 24);
  editor.key(Qt::Key_Space);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playing && TimelineState.playhead > 30")));
  globals::TimelineState* timeline = editor.g().timeline_state.get();
  int last = timeline->playhead();
  int went_back_to = -1;
  QObject::connect(timeline, &globals::TimelineState::playheadChanged, editor.window(), [&] {
    if (timeline->playhead() < last) went_back_to = timeline->playhead();
    last = timeline->playhead();
  });

  server.answer();
  ASSERT_TRUE(wait_until([&] { return server.plays_a_stream(); })) << "the editor's sound never reached the server";
  const int heard_from = timeline->playhead();
  EXPECT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playing && TimelineState.playhead >= %1").arg(heard_from + 24),
                              std::chrono::seconds(5)))
      << "the playhead stands at " << timeline->playhead() << " after " << heard_from;
  EXPECT_EQ(went_back_to, -1) << "the playhead went back from " << heard_from;

  // Space pauses, and Space plays on from there.
  editor.key(Qt::Key_Space);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!TimelineState.playing")));
  const int paused_at = timeline->playhead();
  editor.key(Qt::Key_Space);
  EXPECT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playing && TimelineState.playhead > %1").arg(paused_at)));
  editor.key(Qt::Key_Space);
  QObject::disconnect(timeline, nullptr, editor.window(), nullptr);
}

}  // namespace
}  // namespace tarvane::e2e
