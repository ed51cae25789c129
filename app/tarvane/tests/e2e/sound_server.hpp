#pragma once
// A private PulseAudio server with one null sink (it plays at a device's
// pace) for the editor's sound: held stopped until it may answer, and able
// to record what the editor plays from the sink's monitor.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QProcess>
#include <QStringList>

namespace tarvane::e2e {

class NullSoundServer {
 public:
  // Started in `dir`; `held` keeps it from answering anybody until answer().
  NullSoundServer(const std::filesystem::path& dir, bool held);
  ~NullSoundServer();
  NullSoundServer(const NullSoundServer&) = delete;
  NullSoundServer& operator=(const NullSoundServer&) = delete;

  // Whether it started (and, when held, is held).
  [[nodiscard]] bool ready() const { return ready_; }
  [[nodiscard]] bool stopped() const { return stopped_; }
  // For PULSE_SERVER.
  [[nodiscard]] std::string address() const { return "unix:" + socket_.string(); }
  void answer();
  // Whether it answers and plays a stream of a client.
  [[nodiscard]] bool plays_a_stream();
  // What the sink plays for about `milliseconds`, mono 16-bit at 48 kHz;
  // empty when it could not be recorded.
  [[nodiscard]] std::vector<short> record(int milliseconds);

 private:
  [[nodiscard]] bool has_answered();
  std::optional<std::string> pactl(QStringList args);

  std::filesystem::path socket_;
  QProcess server_;
  bool ready_ = false;
  bool stopped_ = false;
};

// The root mean square of the samples, 0 to 1 of full scale.
[[nodiscard]] double rms(const std::vector<short>& samples);

}  // namespace tarvane::e2e
