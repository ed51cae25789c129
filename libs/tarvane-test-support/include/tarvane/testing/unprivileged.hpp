#pragma once
// Runs a piece of a test as a user without privileges. Root passes every
// permission check of the file system, and the tests run as root in CI, so a
// test of a refused write would otherwise see the write succeed.

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace tarvane::testing {

// The exit code of `body` (0..255): called in this process when it has no
// privileges, else in a forked child that first becomes the user and group
// "nobody" (65534). -1 when the child could not run or did not exit.
// Folders the body writes must be open to that user.
inline int run_unprivileged(const std::function<int()>& body) {
  if (::geteuid() != 0) return body();
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(255);
    ::_exit(body() & 0xff);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace tarvane::testing
