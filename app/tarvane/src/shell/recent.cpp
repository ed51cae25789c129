// The recent projects list in $HOME/.tarvane/recent.json.

#include "shell/recent.hpp"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "shell/path_text.hpp"
#include "tarvane/support/app_folder.hpp"
#include "tarvane/support/atomic_write.hpp"
#include "tarvane/support/log.hpp"
#include "tarvane/support/utf8.hpp"

namespace tarvane::shell::recent {
namespace {

// Keeps the recent projects as a list of paths, read from disk afresh for each change, with no
// copy held in memory between calls. A push loads the old list, puts the project in front, cuts
// the list to the limit and writes the whole of it back through serialise. Rows for the interface
// come from the same kind of list by to_ui_model, which reads no file itself. Trouble with the
// file's content or with writing it ends in a logged warning, not an error for the caller.
auto log() { return tarvane::support::logger("tarvane_ui::recent"); }

}  // namespace

std::filesystem::path file_path() { return support::app_folder() / "recent.json"; }

std::vector<std::filesystem::path> load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that can't be opened, as before the first push, gives an empty list with no warning.
  if (!in) return {};
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {};
  const auto unparsable = [&] {
    log()->warn("recent-projects file unparsable; treating as empty path=\"{}\"",
                support::path_text(file));
    return std::vector<std::filesystem::path>{};
  };
  // With exceptions off, a syntax error or an empty file comes back as a discarded value, so that
  // has to be tested before the document is used.
  const nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_array()) return unparsable();
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : doc) {
    // Checked before the size test, so a bad entry past the limit still empties the result: ten
    // paths and then a number load as nothing.
    if (!entry.is_string()) return unparsable();
    if (paths.size() < kMaxEntries) paths.emplace_back(entry.get<std::string>());
  }
  return paths;
}

std::string serialise(const std::vector<std::filesystem::path>& paths) {
  nlohmann::json doc = nlohmann::json::array();
  for (const auto& p : paths) doc.push_back(support::path_text(p));
  // The replace handler writes U+FFFD for invalid UTF-8; the default one would throw out of push.
  return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<std::filesystem::path> push(const std::filesystem::path& file,
                                        const std::filesystem::path& project) {
  std::vector<std::filesystem::path> paths = load(file);
  // Removing matches before inserting moves a listed project instead of doubling it: with A, B, C
  // on file, pushing C gives C, A, B.
  std::erase_if(paths, [&](const auto& p) { return same_path(p, project); });
  paths.insert(paths.begin(), project);
  // A new project on a full list makes eleven entries, and the cut drops the last, the oldest.
  if (paths.size() > kMaxEntries) paths.resize(kMaxEntries);

  const std::filesystem::path dir = file.parent_path();
  std::error_code error;
  // A bare file name has an empty parent; the step is then skipped and error stays clear, so the
  // write still goes ahead.
  if (!dir.empty()) std::filesystem::create_directories(dir, error);
  if (error) {
    log()->warn("recents update skipped: couldn't create dir: {} dir=\"{}\"", error.message(),
                support::path_text(dir));
    return paths;
  }
  // The list names the user's projects, private ones too: it is the user's alone.
  if (auto written =
          support::write_file_atomically(file, serialise(paths), support::kPrivateFileMode);
      !written) {
    log()->warn("recents update failed: {} path=\"{}\"", written.error().code.message(),
                support::path_text(file));
  }
  return paths;
}

std::vector<RecentProject> to_ui_model(const std::vector<std::filesystem::path>& paths) {
  std::vector<RecentProject> rows;
  rows.reserve(paths.size());
  for (const auto& p : paths) rows.push_back({path_stem_text(p), support::path_text(p)});
  return rows;
}

}  // namespace tarvane::shell::recent
