#include "tarvane/models/persist.hpp"

namespace tarvane::models::persist {

std::expected<std::string, IoError> project_to_string(const Project&) {
  return std::unexpected(IoError{{}, "not implemented"});
}
std::expected<void, IoError> write_project(const Project&, const std::filesystem::path&) {
  return std::unexpected(IoError{{}, "not implemented"});
}
std::expected<Project, ModelError> project_from_string(std::string_view) {
  return std::unexpected(ModelError::invalid_project_file("not implemented"));
}
std::expected<Project, ModelError> read_project(const std::filesystem::path&) {
  return std::unexpected(ModelError::invalid_project_file("not implemented"));
}
void unwrap_legacy_envelope(nlohmann::json&) {}
std::expected<ProjectSchema, ModelError> read_schema(const nlohmann::json&) {
  return std::unexpected(ModelError::invalid_project_file("not implemented"));
}

}  // namespace tarvane::models::persist
