#include "tarvane/support/temporary_files.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "tarvane/support/process_state.hpp"

namespace tarvane::support {
namespace {

constexpr std::string_view kSuffix = ".tmp";
constexpr std::string_view kStamp = "tarvane-";
constexpr char kHostMark = '@';

// This machine's name as the stamps carry it: what a host name may hold, its
// dots (which end a target's name in a temporary's) made '_'; empty when the
// system gives none.
const std::string& this_host() {
  static const std::string host = [] {
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return std::string();
    std::string out;
    for (const char c : std::string_view(name))
      out += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
    return out;
  }();
  return host;
}

// The stamp "<pid>-<n>" with this machine's "@<host>" after it.
std::string stamp_here(pid_t pid, unsigned n) {
  std::string stamp = std::to_string(pid) + "-" + std::to_string(n);
  if (!this_host().empty()) stamp += kHostMark + this_host();
  return stamp;
}

// Whether a stamp's writer ran on this machine, its process id meaning a
// process here: its host is this one's, or it names none (an earlier
// version's, which wrote only where it ran). Takes the host off `stamp`.
bool written_here(std::string_view& stamp) {
  const auto at = stamp.find(kHostMark);
  if (at == std::string_view::npos) return true;
  const std::string_view host = stamp.substr(at + 1);
  stamp = stamp.substr(0, at);
  return host == this_host();
}

// Digits only, no sign, no leading space: the whole text is the number.
template <class T>
std::optional<T> whole_number(std::string_view text) {
  T value{};
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "<pid>-<n>", the stamp that names a writer's temporaries and its notes.
std::optional<pid_t> stamp_pid(std::string_view stamp) {
  const auto dash = stamp.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const auto pid = whole_number<pid_t>(stamp.substr(0, dash));
  if (!pid || *pid <= 0 || !whole_number<unsigned>(stamp.substr(dash + 1))) return std::nullopt;
  return pid;
}

// A link, a folder or another user's file of an editor's name is not the editor's.
bool owned_regular_file(const std::filesystem::path& file) {
  struct stat st {};
  return ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// The stamp of a temporary's name, "<pid>-<n>" and its host mark; none when
// the name is not one of ours.
std::optional<std::string_view> temporary_stamp(std::string_view name) {
  if (name.size() < 2 || name.front() != '.' || !name.ends_with(kSuffix)) return std::nullopt;
  name.remove_suffix(kSuffix.size());
  // ".<target>.tarvane-<stamp>": the last dot ends the target's name.
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot < 2) return std::nullopt;
  std::string_view stamp = name.substr(dot + 1);
  if (!stamp.starts_with(kStamp)) return std::nullopt;
  stamp.remove_prefix(kStamp.size());
  return stamp;
}

}  // namespace

std::filesystem::path sibling_temporary(const std::filesystem::path& target) {
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const std::string stamp = "." + std::string(kStamp) +
                            stamp_here(::getpid(), process_state().temporary_names.fetch_add(1)) +
                            std::string(kSuffix);
  // A target's name as long as the system takes (NAME_MAX bytes) would make
  // its temporary's longer than that: the name is cut to fit, on a whole
  // character (the stamp alone says whose the file is).
  std::string name = target.filename().string();
  const std::size_t room = NAME_MAX - 1 - stamp.size();
  if (name.size() > room) {
    std::size_t cut = room;
    while (cut > 1 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return folder / ("." + name + stamp);
}

std::optional<pid_t> temporary_writer(std::string_view name) {
  auto stamp = temporary_stamp(name);
  if (!stamp) return std::nullopt;
  (void)written_here(*stamp);
  return stamp_pid(*stamp);
}

bool process_runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

std::size_t remove_stale_temporaries(const std::filesystem::path& folder,
                                     const std::function<bool(pid_t)>& runs) {
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) return 0;
  std::size_t removed = 0;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) break;
    const std::filesystem::path& file = it->path();
    // Another machine's writer (a render farm's, into a shared folder) may
    // run: its process id says nothing here.
    const std::filesystem::path name = file.filename();
    auto stamp = temporary_stamp(name.native());
    if (!stamp || !written_here(*stamp)) continue;
    const auto pid = stamp_pid(*stamp);
    if (!pid || *pid == ::getpid() || !owned_regular_file(file) || runs(*pid)) continue;
    if (::unlink(file.c_str()) == 0) ++removed;
  }
  return removed;
}

TemporaryFolderNote::TemporaryFolderNote(const std::filesystem::path& notes, const std::filesystem::path& folder) {
  std::error_code error;
  // The notes name the user's folders: the notes folder is the user's alone,
  // whatever the umask, like the program's other folders.
  if (notes.has_parent_path()) std::filesystem::create_directories(notes.parent_path(), error);
  if (::mkdir(notes.c_str(), 0700) != 0 && errno != EEXIST) return;
  struct stat st {};
  if (::lstat(notes.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return;
  if ((st.st_mode & 077) != 0 && ::chmod(notes.c_str(), 0700) != 0) return;
  const std::filesystem::path note =
      notes / stamp_here(::getpid(), process_state().temporary_names.fetch_add(1));
  const int fd = ::open(note.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string& text = folder.native();
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (written) {
    note_ = note;
  } else {
    ::unlink(note.c_str());
  }
}

TemporaryFolderNote::~TemporaryFolderNote() {
  if (!note_.empty()) ::unlink(note_.c_str());
}

std::size_t remove_abandoned_temporaries(const std::filesystem::path& notes,
                                         const std::function<bool(pid_t)>& runs) {
  std::error_code error;
  std::filesystem::directory_iterator it(notes, error);
  if (error) return 0;
  std::size_t removed = 0;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) break;
    const std::filesystem::path& note = it->path();
    // A home shared by the machines of a farm holds their notes too.
    const std::filesystem::path name = note.filename();
    std::string_view stamp = name.native();
    if (!written_here(stamp)) continue;
    const auto pid = stamp_pid(stamp);
    if (!pid || *pid == ::getpid() || runs(*pid) || !owned_regular_file(note)) continue;
    std::ifstream in(note, std::ios::binary);
    const std::string folder((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!folder.empty()) removed += remove_stale_temporaries(folder, runs);
    ::unlink(note.c_str());
  }
  return removed;
}

}  // namespace tarvane::support
