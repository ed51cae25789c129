// A private PulseAudio server for the editor's sound in the end-to-end tests.

#include "sound_server.hpp"

#include <chrono>
#include <csignal>
#include <cmath>
#include <cstring>

#include <QProcessEnvironment>
#include <QStandardPaths>

#include "editor_driver.hpp"

namespace tarvane::e2e {

namespace fs = std::filesystem;

// Each early return leaves ready_ false, so a caller has to check ready() before relying on the
// server.
NullSoundServer::NullSoundServer(const fs::path& dir, bool held) : socket_(dir / "native") {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
  if (program.isEmpty()) return;
  fs::create_directories(dir / "home");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), QString::fromStdString((dir / "home").string()));
  env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), QString::fromStdString(dir.string()));
  server_.setProcessEnvironment(env);
  server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  server_.setStandardOutputFile(QProcess::nullDevice());
  // Not daemonized, the child process is the server itself, so its process id can be signalled.
  // With -n only the two modules named here are loaded; record() depends on the sink name "test".
  server_.start(program,
                {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                 QStringLiteral("--disable-shm=yes"), QStringLiteral("--use-pid-file=no"),
                 QStringLiteral("--log-level=error"), QStringLiteral("-L"),
                 QStringLiteral("module-null-sink sink_name=test"), QStringLiteral("-L"),
                 QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1")
                     .arg(QString::fromStdString(socket_.string()))});
  // The socket file alone does not prove that the server replies, so pactl must get an answer too.
  // This has to come before SIGSTOP, since a stopped server answers nobody.
  if (!server_.waitForStarted() || !wait_until([&] { return fs::exists(socket_) && has_answered(); })) return;
  if (held) {
    stopped_ = ::kill(static_cast<pid_t>(server_.processId()), SIGSTOP) == 0;
    ready_ = stopped_;
    return;
  }
  ready_ = true;
}

NullSoundServer::~NullSoundServer() {
  // A stopped process acts on SIGTERM only once continued, so it is let go first.
  answer();
  server_.terminate();
  if (!server_.waitForFinished(5000)) server_.kill();
}

void NullSoundServer::answer() {
  // stopped_ is true only after a SIGSTOP that succeeded, so a repeated call, or one with no
  // server running, sends no signal.
  if (stopped_) ::kill(static_cast<pid_t>(server_.processId()), SIGCONT);
  stopped_ = false;
}

bool NullSoundServer::plays_a_stream() {
  // A failed pactl counts as no stream.
  return !pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")}).value_or("").empty();
}

std::vector<short> NullSoundServer::record(int milliseconds) {
  QProcess tool;
  tool.start(QStringLiteral("parec"),
             {QStringLiteral("-s"), QString::fromStdString(address()), QStringLiteral("-d"),
              QStringLiteral("test.monitor"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=48000"),
              QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
  if (!tool.waitForStarted(5000)) return {};
  // The editor runs on this thread: its event loop turns while the sink plays.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  (void)wait_until([&] { return std::chrono::steady_clock::now() >= end; }, std::chrono::milliseconds(milliseconds) * 2);
  // What came before the stop is read first, then what was still buffered when the tool ended;
  // joined in that order they make one recording.
  const QByteArray bytes = tool.readAllStandardOutput();
  tool.terminate();
  if (!tool.waitForFinished(5000)) tool.kill();
  const QByteArray rest = tool.readAllStandardOutput();
  const QByteArray all = bytes + rest;
  // Two bytes a sample; an odd last byte is dropped, so 9601 bytes give 4800 samples.
  std::vector<short> samples(static_cast<std::size_t>(all.size()) / 2);
  std::memcpy(samples.data(), all.constData(), samples.size() * 2);
  return samples;
}

bool NullSoundServer::has_answered() { return pactl({QStringLiteral("info")}).has_value(); }

std::optional<std::string> NullSoundServer::pactl(QStringList args) {
  QProcess tool;
  // Prepended in reverse, so {"info"} becomes -s, the address, info.
  args.prepend(QString::fromStdString(address()));
  args.prepend(QStringLiteral("-s"));
  tool.start(QStringLiteral("pactl"), args);
  // No start, no end within five seconds or a nonzero exit code all give nullopt.
  if (!tool.waitForFinished(5000) || tool.exitCode() != 0) return std::nullopt;
  return tool.readAllStandardOutput().trimmed().toStdString();
}

double rms(const std::vector<short>& samples) {
  if (samples.empty()) return 0.0;
  double sum = 0.0;
  for (short s : samples) sum += static_cast<double>(s) * s;
  // Samples all at 16384 or -16384 give 0.5.
  return std::sqrt(sum / static_cast<double>(samples.size())) / 32768.0;
}

}  // namespace tarvane::e2e
