#include "tarvane/models/persist.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "project_decode.hpp"
#include "project_encode.hpp"
#include "project_stream.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/support/atomic_write.hpp"
#include "tarvane/support/utf8.hpp"

namespace tarvane::models::persist {

namespace {

using json = nlohmann::json;

// A project of tens of thousands of clips is a few tens of megabytes.
constexpr std::uintmax_t kMaxFileBytes = 512ull * 1024 * 1024;

// The system's own words for the error ("Permission denied"), after what failed.
IoError os_error(int err, std::string_view what) {
  const std::error_code code(err, std::generic_category());
  return IoError{code, fmt::format("{}: {}", what, code.message())};
}

// Why the file could not be read, as the error dialog shows it after the path.
ModelError unreadable(int err) {
  if (err == ENOENT) return ModelError::project_file_unreadable("the file no longer exists");
  if (err == EISDIR)
    return ModelError::project_file_unreadable("it is a folder, not a project file");
  return ModelError::project_file_unreadable(
      std::error_code(err, std::generic_category()).message());
}

// The whole file, or the reason it cannot be had.
std::expected<std::string, ModelError> read_whole_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(unreadable(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::unexpected(unreadable(errno));
  if (S_ISDIR(info.st_mode)) return std::unexpected(unreadable(EISDIR));
  if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > kMaxFileBytes) {
    return std::unexpected(ModelError::invalid_project_file(
        fmt::format("file is larger than {} bytes", kMaxFileBytes)));
  }
  std::string text;
  if (S_ISREG(info.st_mode)) text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(unreadable(errno));
    }
    if (n == 0) break;
    if (text.size() + static_cast<std::size_t>(n) > kMaxFileBytes) {
      return std::unexpected(ModelError::invalid_project_file(
          fmt::format("file is larger than {} bytes", kMaxFileBytes)));
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// Line and column (1-based) of a byte offset, for messages.
std::pair<std::size_t, std::size_t> line_column(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  std::size_t col = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return {line, col};
}

// Refuses a byte-order mark and nesting of detail::kMaxNesting levels or
// more, before parsing, so that no file drives the parser or the tree's
// destruction into deep recursion.
std::expected<void, std::string> pre_scan(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) return std::unexpected("byte-order mark is not allowed at line 1 column 1");
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth >= static_cast<int>(detail::kMaxNesting)) {
        auto [line, col] = line_column(text, i);
        return std::unexpected(fmt::format("recursion limit exceeded at line {} column {}", line, col));
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return {};
}

std::expected<json, ModelError> parse(std::string_view text) {
  if (!support::is_valid_utf8(text)) {
    return std::unexpected(ModelError::invalid_project_file("stream did not contain valid UTF-8"));
  }
  if (auto ok = pre_scan(text); !ok) return std::unexpected(ModelError::invalid_project_file(ok.error()));
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    std::string msg = e.what();
    // Drop the library's "[json.exception.parse_error.101] " prefix.
    if (auto pos = msg.find("] "); msg.starts_with("[json.exception") && pos != std::string::npos) {
      msg.erase(0, pos + 2);
    }
    return std::unexpected(ModelError::invalid_project_file(msg));
  }
}

}  // namespace

void unwrap_legacy_envelope(json& document) {
  if (!document.is_object() || document.empty() || !document.contains("project") || !document.contains("version") ||
      document.contains("schema") || document.contains("schema_version")) {
    return;
  }
  std::optional<std::uint64_t> version;
  if (const json& v = document["version"]; v.is_number_unsigned()) version = v.get<std::uint64_t>();
  json inner = std::move(document["project"]);
  document = std::move(inner);
  if (!document.is_object() || !version) return;
  bool stamp = false;
  if (auto it = document.find("schema"); it != document.end()) {
    if (it->is_object()) {
      auto ver = it->find("version");
      stamp = ver != it->end() && ver->is_number_integer() && ver->get<std::int64_t>() == 0;
    }
  } else if (!document.contains("schema_version")) {
    stamp = true;
  }
  if (stamp) document["schema"] = *version;
}

std::expected<ProjectSchema, ModelError> read_schema(const json& document) {
  const json* node = nullptr;
  if (document.is_object()) {
    if (auto it = document.find("schema"); it != document.end()) {
      node = &*it;
    } else if (auto it2 = document.find("schema_version"); it2 != document.end()) {
      node = &*it2;
    }
  }
  if (node == nullptr) return std::unexpected(ModelError::invalid_project_file("missing schema"));
  auto schema = detail::decode_schema(*node);
  if (!schema) return std::unexpected(ModelError::invalid_project_file(fmt::format("invalid schema: {}", schema.error())));
  return *schema;
}

namespace {

// The whole document parsed into a tree first, then decoded: every form and
// every error a file can have.
std::expected<Project, ModelError> project_from_tree(std::string_view text) {
  auto document = parse(text);
  if (!document) return std::unexpected(document.error());
  unwrap_legacy_envelope(*document);
  auto schema = read_schema(*document);
  if (!schema) return std::unexpected(schema.error());
  if (schema->kind.empty()) schema->kind = kProjectKind;
  if (auto ok = schema->check_supported(); !ok) return std::unexpected(ok.error());
  // Versions 1 and 2 share one form: migrating from 1 changes nothing.
  auto project = detail::decode_project(*document);
  if (!project) return std::unexpected(ModelError::invalid_project_file(project.error()));
  project->schema = std::move(*schema);
  raise_id_counters(*project);
  return std::move(*project);
}

}  // namespace

std::expected<Project, ModelError> project_from_string(std::string_view text) {
  // A file in the writer's form is read in one pass, without the tree; any
  // other, or any fault, is the tree reader's, whose model and messages are
  // the file's either way.
  if (support::is_valid_utf8(text)) {
    if (std::optional<Project> project = detail::stream_project(text)) {
      ProjectSchema schema = project->schema;
      if (schema.kind.empty()) schema.kind = kProjectKind;
      if (auto ok = schema.check_supported(); !ok) return std::unexpected(ok.error());
      project->schema = std::move(schema);
      raise_id_counters(*project);
      return std::move(*project);
    }
  }
  return project_from_tree(text);
}

std::expected<Project, ModelError> read_project(const std::filesystem::path& path) {
  auto text = read_whole_file(path);
  if (!text) return std::unexpected(text.error());
  return project_from_string(*text);
}

std::expected<std::string, IoError> project_to_string(const Project& project) {
  const ProjectSchema stamp{kCurrentSchemaVersion, kProjectKind, project.schema.extensions};
  std::string out;
  out.reserve(128);
  const detail::EncodeFailure failure = detail::encode_project(project, stamp, out);
  switch (failure) {
    case detail::EncodeFailure::PathNotUtf8:
      return std::unexpected(IoError{std::make_error_code(std::errc::invalid_argument),
                                     "path contains invalid UTF-8 characters"});
    case detail::EncodeFailure::NonFinite:
      return std::unexpected(IoError{std::make_error_code(std::errc::invalid_argument),
                                     "project holds a number that is not finite"});
    case detail::EncodeFailure::None:
      break;
  }
  out += '\n';
  return out;
}

std::expected<void, IoError> write_project(const Project& project,
                                           const std::filesystem::path& path,
                                           std::optional<std::filesystem::perms> mode) {
  auto text = project_to_string(project);
  if (!text) return std::unexpected(text.error());

  // Through a symbolic link the file it points to is replaced, not the link.
  const auto written = support::write_file_atomically(path, *text, mode);
  if (written) return {};
  using Step = support::AtomicWriteError::Step;
  const support::AtomicWriteError& e = written.error();
  switch (e.step) {
    // The user's file is named, never the hidden temporary beside it; when
    // the temporary could not be made, the folder it goes in is at fault.
    case Step::Access:
      return std::unexpected(os_error(e.code.value(), fmt::format("cannot write {}", path.string())));
    case Step::Create: {
      const std::filesystem::path folder =
          e.temporary.has_parent_path() ? e.temporary.parent_path() : path.parent_path();
      return std::unexpected(
          os_error(e.code.value(), fmt::format("cannot write to the folder {}", folder.string())));
    }
    case Step::Write:
      return std::unexpected(os_error(e.code.value(), "failed to write the project file"));
    case Step::Sync:
      return std::unexpected(os_error(e.code.value(), "failed to sync the project file"));
    case Step::Close:
      return std::unexpected(os_error(e.code.value(), "failed to close the project file"));
    case Step::Rename:
      break;
  }
  return std::unexpected(os_error(e.code.value(), fmt::format("cannot replace {}", path.string())));
}

}  // namespace tarvane::models::persist
