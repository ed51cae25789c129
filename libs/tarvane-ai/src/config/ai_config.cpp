#include "tarvane/ai/config/ai_config.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <system_error>
#include <vector>

#include <toml.hpp>

#include "config/toml_shape_check.hpp"
#include "provider/provider_text.hpp"
#include "tarvane/support/app_folder.hpp"
#include "tarvane/support/utf8.hpp"

namespace tarvane::ai::config {
namespace {

// A configuration file is a few lines; anything bigger is refused unread.
constexpr std::size_t kMaxConfigBytes = 1 << 20;

std::string os_error_text(int error) { return std::generic_category().message(error); }

struct ReadOutcome {
  enum class Kind { Text, NotFound, Failed } kind;
  std::string text;  // the content, or the failure's description
};

ReadOutcome read_file(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) return {ReadOutcome::Kind::NotFound, {}};
    return {ReadOutcome::Kind::Failed, os_error_text(error)};
  }
  std::string content;
  std::array<char, 8192> buffer{};
  ReadOutcome outcome{ReadOutcome::Kind::Text, {}};
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      outcome = {ReadOutcome::Kind::Failed, os_error_text(errno)};
      break;
    }
    if (n == 0) {
      outcome.text = std::move(content);
      break;
    }
    if (content.size() + static_cast<std::size_t>(n) > kMaxConfigBytes) {
      outcome = {ReadOutcome::Kind::Failed, "the file is larger than 1 MiB"};
      break;
    }
    content.append(buffer.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  return outcome;
}

// What a value is, for "invalid type" texts. The value itself is never quoted: a
// misplaced key must not end up in a chat row.
std::string_view describe(const toml::value& node) {
  switch (node.type()) {
    case toml::value_t::string:
      return "string";
    case toml::value_t::integer:
      return "integer";
    case toml::value_t::floating:
      return "floating point";
    case toml::value_t::boolean:
      return "boolean";
    case toml::value_t::local_date:
      return "date";
    case toml::value_t::local_time:
      return "time";
    case toml::value_t::local_datetime:
    case toml::value_t::offset_datetime:
      return "datetime";
    case toml::value_t::array:
      return "sequence";
    case toml::value_t::table:
      return "map";
    case toml::value_t::empty:
      break;
  }
  return "value";
}

std::string located(const toml::source_location& where, std::string_view message) {
  if (where.line() == 0) return fmt::format("TOML parse error: {}", message);
  return fmt::format("TOML parse error at line {}, column {}: {}", where.line(), where.column(),
                     message);
}

std::string invalid_type(const toml::value& node, std::string_view expected) {
  return located(node.location(),
                 fmt::format("invalid type: {}, expected {}", describe(node), expected));
}

// The reader's description without the lines of the file it quotes (they may
// hold a key): its first line, less the "[error] " mark and the name of the
// reader's function.
std::string description_of(const toml::exception& error) {
  std::string_view text = error.what();
  text = text.substr(0, text.find('\n'));
  if (text.starts_with("[error] ")) text.remove_prefix(8);
  if (text.starts_with("toml::")) {
    if (const auto colon = text.find(": "); colon != std::string_view::npos) {
      text.remove_prefix(colon + 2);
    }
  }
  return std::string(text);
}

bool before(const toml::source_location& a, const toml::source_location& b) {
  return a.line() != b.line() ? a.line() < b.line() : a.column() < b.column();
}

// The `ai` value written as a table (header, inline or dotted keys).
std::expected<AiSection, std::string> read_table(const toml::value& table) {
  static constexpr std::array<std::string_view, 4> kFields = {"base_url", "model", "api_key",
                                                              "api_key_env"};
  std::array<std::optional<std::string>, 4> values;

  // Wrong types are reported in the order the keys are written, before missing keys.
  struct Present {
    std::size_t field;
    const toml::value* node;
  };
  std::vector<Present> present;
  for (const auto& [key, node] : table.as_table()) {
    const auto it = std::find(kFields.begin(), kFields.end(), key);
    if (it == kFields.end()) continue;  // unknown keys are ignored
    present.push_back({static_cast<std::size_t>(it - kFields.begin()), &node});
  }
  std::sort(present.begin(), present.end(), [](const Present& a, const Present& b) {
    return before(a.node->location(), b.node->location());
  });
  for (const auto& entry : present) {
    if (!entry.node->is_string()) return std::unexpected(invalid_type(*entry.node, "a string"));
    values[entry.field] = entry.node->as_string().str;
  }
  for (std::size_t field = 0; field < 2; ++field) {
    if (!values[field]) {
      return std::unexpected(
          located(table.location(), fmt::format("missing field `{}`", kFields[field])));
    }
  }
  return AiSection{std::move(*values[0]), std::move(*values[1]), std::move(values[2]),
                   std::move(values[3])};
}

// The `ai` value written as an array of strings in field order.
std::expected<AiSection, std::string> read_array(const toml::value& value) {
  const auto& array = value.as_array();
  if (array.size() < 2) {
    return std::unexpected(located(
        value.location(),
        fmt::format("invalid length {}, expected struct AiSection with 4 elements", array.size())));
  }
  if (array.size() > 4) {
    return std::unexpected(
        located(value.location(),
                fmt::format("invalid length {}, expected fewer elements in array", array.size())));
  }
  std::array<std::optional<std::string>, 4> values;
  for (std::size_t i = 0; i < array.size(); ++i) {
    if (!array[i].is_string()) return std::unexpected(invalid_type(array[i], "a string"));
    values[i] = array[i].as_string().str;
  }
  return AiSection{std::move(*values[0]), std::move(*values[1]), std::move(values[2]),
                   std::move(values[3])};
}

std::expected<ConfigFile, std::string> read_document(std::string_view text) {
  if (const auto excess = find_excess_shape(text)) {
    return std::unexpected(fmt::format("TOML parse error at line {}, column {}: {}", excess->line,
                                       excess->column, excess->what));
  }
  toml::value document;
  try {
    std::istringstream in{std::string(text)};
    document = toml::parse(in, "config.toml");
  } catch (const toml::exception& error) {
    return std::unexpected(located(error.location(), description_of(error)));
  }
  if (!document.is_table() || !document.contains("ai")) return ConfigFile{};
  const toml::value& ai = document.at("ai");
  std::expected<AiSection, std::string> section;
  if (ai.is_table()) {
    section = read_table(ai);
  } else if (ai.is_array()) {
    section = read_array(ai);
  } else {
    return std::unexpected(invalid_type(ai, "struct AiSection"));
  }
  if (!section) return std::unexpected(std::move(section.error()));
  return ConfigFile{std::move(*section)};
}

}  // namespace

std::filesystem::path config_path() { return support::app_folder() / "config.toml"; }

std::expected<ConfigFile, std::string> load(const std::filesystem::path& path) {
  ReadOutcome read = read_file(path);
  switch (read.kind) {
    case ReadOutcome::Kind::NotFound:
      return ConfigFile{};
    case ReadOutcome::Kind::Failed:
      return std::unexpected(fmt::format("could not read {}: {}", path.string(), read.text));
    case ReadOutcome::Kind::Text:
      break;
  }
  if (!support::is_valid_utf8(read.text)) {
    return std::unexpected(
        fmt::format("could not read {}: stream did not contain valid UTF-8", path.string()));
  }
  auto document = read_document(read.text);
  if (!document) {
    return std::unexpected(fmt::format("could not parse {}: {}", path.string(), document.error()));
  }
  return document;
}

std::expected<std::optional<std::string>, std::string> AiSection::resolve_api_key() const {
  if (!api_key_env) return api_key;
  // A name with a NUL byte would silently name a shorter variable.
  const bool usable_name = api_key_env->find('\0') == std::string::npos;
  const char* value = usable_name ? std::getenv(api_key_env->c_str()) : nullptr;
  if (value == nullptr || *value == '\0' || !support::is_valid_utf8(value)) {
    return std::unexpected(fmt::format(
        "api_key_env points at '{}' but that environment variable is unset", *api_key_env));
  }
  return std::optional<std::string>(value);
}

}  // namespace tarvane::ai::config
