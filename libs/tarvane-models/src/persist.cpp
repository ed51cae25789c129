#include "tarvane/models/persist.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "project_decode.hpp"
#include "project_encode.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/support/atomic_write.hpp"
#include "tarvane/support/utf8.hpp"

namespace tarvane::models::persist {

namespace {

// A project of tens of thousands of clips is a few tens of megabytes.
constexpr std::uintmax_t kMaxFileBytes = 512ull * 1024 * 1024;

// The system's own words for the error ("Permission denied"), after what failed.
IoError os_error(int err, std::string_view what) {
  const std::error_code code(err, std::generic_category());
  return IoError{code, fmt::format("{}: {}", what, code.message())};
}

// Why the file could not be read, as the error dialog shows it after the path.
ModelError unreadable(int err) {
  if (err == ENOENT) return ModelError::project_file_unreadable("the file does not exist");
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
  // A regular file is read straight into the text, at its size; anything
  // else (a pipe, a file that grows) in pieces after that.
  std::string text;
  std::size_t have = 0;
  if (S_ISREG(info.st_mode)) {
    text.resize_and_overwrite(static_cast<std::size_t>(info.st_size) + 1,
                              [](char*, std::size_t n) { return n; });
  }
  for (;;) {
    if (have == text.size()) {
      if (text.size() > kMaxFileBytes) {
        return std::unexpected(ModelError::invalid_project_file(
            fmt::format("file is larger than {} bytes", kMaxFileBytes)));
      }
      const std::size_t grown =
          std::min<std::size_t>(std::max<std::size_t>(text.size() * 2, 1 << 16), kMaxFileBytes + 1);
      text.resize_and_overwrite(grown, [](char*, std::size_t n) { return n; });
    }
    const ssize_t n = ::read(fd, text.data() + have, text.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(unreadable(errno));
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  text.resize(have);
  return text;
}

using detail::Value;

// {"project": {...}, "version": N}: the inner object, with schema N when it
// has none of its own (or one of version 0).
const Value& unwrap_legacy_envelope(detail::Document& document, const Value& root) {
  if (!root.is_object() || root.empty() || !root.contains("project") || !root.contains("version") ||
      root.contains("schema") || root.contains("schema_version")) {
    return root;
  }
  std::optional<std::uint64_t> version;
  if (const Value& v = *root.find("version"); v.is_number_unsigned()) version = v.get<std::uint64_t>();
  const Value& inner = *root.find("project");
  if (!inner.is_object() || !version) return inner;
  bool stamp = false;
  if (auto it = inner.find("schema"); it != inner.end()) {
    if (it->is_object()) {
      auto ver = it->find("version");
      stamp = ver != it->end() && ver->is_number_integer() && ver->get<std::int64_t>() == 0;
    }
  } else if (!inner.contains("schema_version")) {
    stamp = true;
  }
  if (!stamp) return inner;
  return document.with_member(inner, "schema", Value::unsigned_number(*version));
}

// The "schema" (or "schema_version") member as a record or a bare integer.
std::expected<ProjectSchema, ModelError> read_schema(const Value& document, std::string_view text) {
  const Value* node = nullptr;
  if (document.is_object()) {
    if (auto it = document.find("schema"); it != document.end()) {
      node = &*it;
    } else if (auto it2 = document.find("schema_version"); it2 != document.end()) {
      node = &*it2;
    }
  }
  if (node == nullptr) return std::unexpected(ModelError::invalid_project_file("missing schema"));
  auto schema = detail::decode_schema(*node, text);
  if (!schema) return std::unexpected(ModelError::invalid_project_file(std::move(schema.error())));
  return *schema;
}

// How a text that is no document is damaged, from the text and the reader's
// reason for refusing it.
ProjectFileDamage damage_of(std::string_view text, std::string_view reason) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return ProjectFileDamage::Empty;
  if (text.find('\0') != std::string_view::npos || !support::is_valid_utf8(text))
    return ProjectFileDamage::NotText;
  // Cut short between two values, or inside a text.
  if (reason.find("unexpected end of input") != std::string_view::npos ||
      reason.find("missing closing quote") != std::string_view::npos)
    return ProjectFileDamage::EndsEarly;
  return ProjectFileDamage::NotJson;
}

}  // namespace

std::expected<Project, ModelError> project_from_string(std::string_view text) {
  auto document = detail::read_json_document(text);
  if (!document) {
    ModelError error = ModelError::invalid_project_file(document.error());
    error.damage = damage_of(text, document.error());
    return std::unexpected(std::move(error));
  }
  const Value& root = unwrap_legacy_envelope(**document, (*document)->root());
  auto schema = read_schema(root, text);
  if (!schema) return std::unexpected(schema.error());
  if (schema->kind.empty()) schema->kind = kProjectKind;
  if (auto ok = schema->check_supported(); !ok) return std::unexpected(ok.error());
  // Versions 1 and 2 share one form: migrating from 1 changes nothing.
  auto project = detail::decode_project(root, text);
  if (!project) return std::unexpected(ModelError::invalid_project_file(project.error()));
  project->schema = std::move(*schema);
  raise_id_counters(*project);
  return std::move(*project);
}

std::expected<Project, ModelError> read_project(const std::filesystem::path& path,
                                                std::string* text) {
  auto read = read_whole_file(path);
  if (!read) return std::unexpected(read.error());
  auto project = project_from_string(*read);
  if (text != nullptr) *text = std::move(*read);
  return project;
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
