#pragma once
// Another process holding an autosave slot's claim, as a second running
// editor does: util-linux flock(1) holds the lock on the slot's lock file
// until the object goes (its input closes, so it ends).

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "workers/autosave.hpp"

extern char** environ;

namespace tarvane::workers::autosave {

class SlotHeldElsewhere {
 public:
  explicit SlotHeldElsewhere(const std::filesystem::path& slot) {
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const std::string lock = lock_path(slot).string();
    const char* argv[] = {"flock", "--no-fork", "--exclusive", "--nonblock", lock.c_str(),
                          "sh", "-c", "echo held; read rest", nullptr};
    if (::posix_spawnp(&pid_, "flock", &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    std::string said;
    char c = 0;
    while (said.size() < 5 && ::read(out[0], &c, 1) == 1) said += c;
    ::close(out[0]);
    held_ = said == "held\n";
  }
  ~SlotHeldElsewhere() {
    if (input_ >= 0) ::close(input_);
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  SlotHeldElsewhere(const SlotHeldElsewhere&) = delete;
  SlotHeldElsewhere& operator=(const SlotHeldElsewhere&) = delete;

  [[nodiscard]] bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  bool held_ = false;
};

}  // namespace tarvane::workers::autosave
