#pragma once
// Runs a piece of a test in a forked child and hands back the text it
// returns: for a test that must change something of the whole process (a
// resource limit, the user it runs as) without changing it for the others.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace tarvane::testing {

// The text `body` returns in the child; none when the child could not be
// started or did not exit normally. The child ends with _exit: nothing of
// this process's own clean-up runs twice.
inline std::optional<std::string> output_of_child(const std::function<std::string()>& body) {
  int text_pipe[2];
  if (::pipe(text_pipe) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(text_pipe[0]);
    const std::string text = body();
    const bool sent = ::write(text_pipe[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(text_pipe[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(text_pipe[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(text_pipe[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

}  // namespace tarvane::testing
