#include "tarvane/ai/config/ai_config.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

// The reader is toml++, compiled here from its headers (see
// cmake/mend_tomlplusplus.cmake). Its checks of its own preconditions are left
// out in every build: they guard no memory (its error paths follow them, and
// the fuzz harness under bench/fuzz runs the reader clean without them), but a
// failed one aborted the editor in a debug build ("[&", "a =[}") and told the
// compiler to assume the impossible in a release build from clang.
#pragma push_macro("NDEBUG")
#undef NDEBUG
#define TOML_ASSERT(expr) static_assert(true)
#define TOML_EXCEPTIONS 0
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>
#pragma pop_macro("NDEBUG")

#include "config/endpoint_address.hpp"
#include "config/toml_shape_check.hpp"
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

// What a value is, in the words of someone writing the file. The value
// itself is never quoted: a misplaced key must not end up in a chat row.
std::string_view describe(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string:
      return "text";
    case toml::node_type::integer:
      return "a whole number";
    case toml::node_type::floating_point:
      return "a decimal number";
    case toml::node_type::boolean:
      return "true or false";
    case toml::node_type::date:
      return "a date";
    case toml::node_type::time:
      return "a time";
    case toml::node_type::date_time:
      return "a date and time";
    case toml::node_type::array:
      return "a list";
    case toml::node_type::table:
      return "a table";
    case toml::node_type::none:
      break;
  }
  return "a value";
}

std::string located(const toml::source_position& where, std::string_view message) {
  if (!where) return fmt::format("TOML parse error: {}", message);
  return fmt::format("TOML parse error at line {}, column {}: {}", where.line, where.column,
                     message);
}

// The refusals of a value, one text each for every table of the file: the
// key by its name and table, what it must be in plain words, and its line.
std::string at(const toml::source_position& where, std::string_view message) {
  if (!where) return std::string(message);
  return fmt::format("line {}, column {}: {}", where.line, where.column, message);
}

std::string not_text(const toml::node& node, std::string_view key, std::string_view table) {
  return at(node.source().begin,
            fmt::format("`{}` in [{}] must be text in quotes, not {}", key, table, describe(node)));
}

std::string missing_key(const toml::node& table_node, std::string_view key, std::string_view table) {
  return at(table_node.source().begin, fmt::format("[{}] needs `{}`, as text in quotes", table, key));
}

// A control character (a NUL among them) in a value, which no address, name
// or key holds, and which would cut or change what is sent or logged.
std::optional<std::string> control_character(const toml::node& node, std::string_view value,
                                             std::string_view key, std::string_view table) {
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      return at(node.source().begin,
                fmt::format("`{}` in [{}] holds the control character U+{:04X}; write it without one", key,
                            table, byte));
    }
  }
  return std::nullopt;
}

// The line and column (from 1, counting characters) of the first byte that
// is not UTF-8.
std::pair<std::size_t, std::size_t> first_bad_byte(std::string_view text) {
  std::size_t line = 1;
  std::size_t column = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    const char32_t point = support::next_code_point(text, i);
    if (!support::is_valid_utf8(text.substr(start, i - start))) break;
    if (point == U'\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

// One character as the reader quotes it: itself, or for a control character
// or one past U+007F its escape (\n, \u0001, \U0001F600).
bool is_one_character(std::string_view text) {
  const auto hex_digits = [&](std::size_t count) {
    return text.size() == 2 + count && std::all_of(text.begin() + 2, text.end(), [](char c) {
             return std::isxdigit(static_cast<unsigned char>(c));
           });
  };
  if (text.size() >= 2 && text[0] == '\\') {
    if (text.size() == 2) return std::string_view("btnfr").find(text[1]) != std::string_view::npos;
    return (text[1] == 'u' && hex_digits(4)) || (text[1] == 'U' && hex_digits(8));
  }
  if (text.empty()) return false;
  std::size_t end = 0;
  (void)support::next_code_point(text, end);
  return end == text.size();
}

// The reader's description with what it quotes of the document left out: a
// quoted run of more than one character may be a value, and a value may be a
// key. A single quoted character (saw '&', saw '\n') stays.
std::string description_of(const toml::parse_error& error) {
  std::string_view text = error.description();
  text = text.substr(0, text.find('\n'));
  std::string out;
  while (!text.empty()) {
    const auto open = text.find('\'');
    const auto close = open == std::string_view::npos ? open : text.find('\'', open + 1);
    if (close == std::string_view::npos) {
      out += text;
      break;
    }
    const std::string_view quoted = text.substr(open + 1, close - open - 1);
    out += text.substr(0, open + 1);
    out += is_one_character(quoted) || quoted.empty() ? quoted : std::string_view("\u2026");
    out += '\'';
    text.remove_prefix(close + 1);
  }
  return out;
}

// The `ai` value, or the `vision` table of the same form, written as a table
// (header, inline or dotted keys). `vision = true|false` is read in [ai] only.
std::expected<AiSection, std::string> read_table(const toml::table& table, std::string_view name = "ai") {
  static constexpr std::array<std::string_view, 4> kFields = {"base_url", "model", "api_key",
                                                              "api_key_env"};
  std::array<std::optional<std::string>, 4> values;

  // Wrong types are reported in the order the keys are written, before missing keys.
  struct Present {
    std::size_t field;
    const toml::node* node;
  };
  std::vector<Present> present;
  for (const auto& [key, node] : table) {
    const auto it = std::find(kFields.begin(), kFields.end(), key.str());
    if (it == kFields.end()) continue;  // unknown keys are ignored
    present.push_back({static_cast<std::size_t>(it - kFields.begin()), &node});
  }
  std::sort(present.begin(), present.end(), [](const Present& a, const Present& b) {
    return a.node->source().begin < b.node->source().begin;
  });
  for (const auto& entry : present) {
    const auto* text = entry.node->as_string();
    if (text == nullptr) return std::unexpected(not_text(*entry.node, kFields[entry.field], name));
    if (auto refused = control_character(*entry.node, text->get(), kFields[entry.field], name))
      return std::unexpected(std::move(*refused));
    values[entry.field] = text->get();
  }
  for (std::size_t field = 0; field < 2; ++field) {
    if (!values[field]) return std::unexpected(missing_key(table, kFields[field], name));
  }
  AiSection section{std::move(*values[0]), std::move(*values[1]), std::move(values[2]),
                    std::move(values[3])};
  if (const toml::node* vision = name == "ai" ? table.get("vision") : nullptr) {
    const auto* flag = vision->as_boolean();
    if (flag == nullptr) {
      return std::unexpected(at(vision->source().begin,
                                fmt::format("`vision` in [ai] must be true or false, not {}", describe(*vision))));
    }
    section.vision = flag->get();
  }
  return section;
}

// The string values of the `fields` of the table called `name` (header,
// inline or dotted keys), the first `required` of them required.
template <std::size_t N>
std::expected<std::array<std::optional<std::string>, N>, std::string> read_strings(
    const toml::table& table, std::string_view name, const std::array<std::string_view, N>& fields,
    std::size_t required) {
  std::array<std::optional<std::string>, N> values;
  // Wrong types are reported in the order the keys are written, before missing keys.
  struct Present {
    std::size_t field;
    const toml::node* node;
  };
  std::vector<Present> present;
  for (const auto& [key, node] : table) {
    const auto it = std::find(fields.begin(), fields.end(), key.str());
    if (it == fields.end()) continue;  // unknown keys are ignored
    present.push_back({static_cast<std::size_t>(it - fields.begin()), &node});
  }
  std::sort(present.begin(), present.end(), [](const Present& a, const Present& b) {
    return a.node->source().begin < b.node->source().begin;
  });
  for (const auto& entry : present) {
    const auto* text = entry.node->as_string();
    if (text == nullptr) return std::unexpected(not_text(*entry.node, fields[entry.field], name));
    if (auto refused = control_character(*entry.node, text->get(), fields[entry.field], name))
      return std::unexpected(std::move(*refused));
    values[entry.field] = text->get();
  }
  for (std::size_t field = 0; field < required; ++field) {
    if (!values[field]) return std::unexpected(missing_key(table, fields[field], name));
  }
  return values;
}

std::expected<TranscriptionSection, std::string> read_transcription(const toml::node& node) {
  static constexpr std::array<std::string_view, 5> kFields = {"base_url", "model", "api_key",
                                                              "api_key_env", "language"};
  const auto* table = node.as_table();
  if (table == nullptr)
    return std::unexpected(at(node.source().begin, fmt::format("`transcription` must be a table ([transcription] "
                                                               "with its keys on the lines below), not {}",
                                                               describe(node))));
  auto values = read_strings(*table, "transcription", kFields, 2);
  if (!values) return std::unexpected(std::move(values.error()));
  auto& v = *values;
  return TranscriptionSection{std::move(*v[0]), std::move(*v[1]), std::move(v[2]), std::move(v[3]),
                              std::move(v[4])};
}

// The `ai` value written as an array of strings in field order.
std::expected<AiSection, std::string> read_array(const toml::array& array) {
  static constexpr std::array<std::string_view, 4> kFields = {"base_url", "model", "api_key",
                                                              "api_key_env"};
  if (array.size() < 2 || array.size() > 4) {
    return std::unexpected(at(array.source().begin,
                              fmt::format("`ai` written as a list holds 2 to 4 texts in quotes (base_url, model, "
                                          "then api_key and api_key_env if wanted), not {}",
                                          array.size())));
  }
  std::array<std::optional<std::string>, 4> values;
  for (std::size_t i = 0; i < array.size(); ++i) {
    const auto* text = array[i].as_string();
    if (text == nullptr) return std::unexpected(not_text(array[i], kFields[i], "ai"));
    if (auto refused = control_character(array[i], text->get(), kFields[i], "ai"))
      return std::unexpected(std::move(*refused));
    values[i] = text->get();
  }
  return AiSection{std::move(*values[0]), std::move(*values[1]), std::move(values[2]),
                   std::move(values[3])};
}

// A refusal of the address written at `base_url`, placed at its line.
std::optional<std::string> placed(const toml::node* base_url, std::optional<std::string> fault) {
  if (!fault) return std::nullopt;
  return base_url != nullptr ? at(base_url->source().begin, *fault) : std::move(*fault);
}

std::expected<ConfigFile, std::string> read_document(std::string_view text) {
  if (const auto excess = find_excess_shape(text)) {
    return std::unexpected(fmt::format("TOML parse error at line {}, column {}: {}", excess->line,
                                       excess->column, excess->what));
  }
  const toml::parse_result document = toml::parse(text, std::string_view("config.toml"));
  if (!document)
    return std::unexpected(
        located(document.error().source().begin, description_of(document.error())));
  ConfigFile file;
  if (const toml::node* transcription = document.table().get("transcription")) {
    auto section = read_transcription(*transcription);
    if (!section) return std::unexpected(std::move(section.error()));
    if (auto fault = placed(transcription->as_table()->get("base_url"),
                            scheme_fault("transcription", section->base_url, section->api_key)))
      return std::unexpected(std::move(*fault));
    file.transcription = std::move(*section);
  }
  // [vision] describes the footage, for the assistant and for "Describe footage"
  // alike, so it stands without [ai].
  if (const toml::node* vision = document.table().get("vision")) {
    const auto* table = vision->as_table();
    if (table == nullptr) {
      return std::unexpected(
          at(vision->source().begin,
             fmt::format(
                 "`vision` must be a table ([vision] with its keys on the lines below), not {}",
                 describe(*vision))));
    }
    auto read = read_table(*table, "vision");
    if (!read) return std::unexpected(std::move(read.error()));
    // Pictures are sent long after the file is read (once the footage's shots
    // are found), so a key that would go out in the clear is named here.
    const toml::node* base_url = table->get("base_url");
    if (auto fault = placed(base_url, scheme_fault("vision", read->base_url, read->api_key)))
      return std::unexpected(std::move(*fault));
    if (auto fault =
            placed(base_url, key_in_clear_fault("vision", read->base_url,
                                                read->api_key || read->api_key_env, read->api_key)))
      return std::unexpected(std::move(*fault));
    file.vision = std::move(*read);
  }
  const toml::node* ai = document.table().get("ai");
  if (ai == nullptr) return file;
  std::expected<AiSection, std::string> section;
  const toml::node* base_url = nullptr;
  if (const auto* table = ai->as_table()) {
    section = read_table(*table);
    base_url = table->get("base_url");
  } else if (const auto* array = ai->as_array()) {
    section = read_array(*array);
    base_url = array->get(0);
  } else {
    return std::unexpected(
        at(ai->source().begin, fmt::format("`ai` must be a table ([ai] with its keys on the lines below), not {}",
                                           describe(*ai))));
  }
  if (!section) return std::unexpected(std::move(section.error()));
  if (auto fault = placed(base_url, scheme_fault("ai", section->base_url, section->api_key)))
    return std::unexpected(std::move(*fault));
  file.ai = std::move(*section);
  return file;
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
    const auto [line, column] = first_bad_byte(read.text);
    return std::unexpected(fmt::format(
        "could not read {}: line {}, column {}: the file is not UTF-8 text there; save it as UTF-8",
        path.string(), line, column));
  }
  auto document = read_document(read.text);
  if (!document) {
    return std::unexpected(fmt::format("could not parse {}: {}", path.string(), document.error()));
  }
  return document;
}

namespace {

std::expected<std::optional<std::string>, std::string> resolve_key(const std::optional<std::string>& api_key,
                                                                   const std::optional<std::string>& api_key_env) {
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

}  // namespace

std::expected<std::optional<std::string>, std::string> AiSection::resolve_api_key() const {
  return resolve_key(api_key, api_key_env);
}

std::expected<std::optional<std::string>, std::string> TranscriptionSection::resolve_api_key() const {
  return resolve_key(api_key, api_key_env);
}

}  // namespace tarvane::ai::config
