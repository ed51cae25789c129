#include "tarvane/models/project_schema.hpp"

#include <fmt/format.h>

#include "tarvane/models/model_error.hpp"

namespace tarvane::models {

ProjectSchema ProjectSchema::current() { return ProjectSchema{kCurrentSchemaVersion, kProjectKind, {}}; }

std::expected<void, ModelError> ProjectSchema::check_supported() const {
  if (kind == kProjectKind && (version == 1 || version == 2)) return {};
  return std::unexpected(ModelError::unsupported_schema(*this, current()));
}

namespace {
// Quoted with backslash escapes, as a debug string.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += fmt::format("\\u{{{:x}}}", c);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}
}  // namespace

std::string debug_text(const ProjectSchema& schema) {
  std::string ext;
  for (std::size_t i = 0; i < schema.extensions.size(); ++i) {
    if (i > 0) ext += ", ";
    ext += quoted(schema.extensions[i]);
  }
  return fmt::format("ProjectSchema {{ version: {}, kind: {}, extensions: [{}] }}", schema.version,
                     quoted(schema.kind), ext);
}

}  // namespace tarvane::models
