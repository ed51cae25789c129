// The lines between the editor and its dialog program, written and read.

#include "dialog_kit/dialog_requests.hpp"

#include <array>
#include <string>
#include <string_view>

namespace tarvane::dialog_kit {
namespace {

using nlohmann::json;

// Indexed by the enum's value when writing and searched by named() when reading, so the order must
// follow the enumerators of FileDialogKind. Both programs must agree on the spelling.
constexpr std::array<std::string_view, 4> kKindNames = {"open_file", "open_files", "save_file",
                                                        "choose_folder"};
// Tied to the order of ButtonRole in the same way.
constexpr std::array<std::string_view, 3> kRoleNames = {"accept", "destructive", "reject"};

std::string text(const QString& value) { return value.toStdString(); }

json texts(const QStringList& values) {
  json out = json::array();
  for (const QString& value : values) out.push_back(text(value));
  return out;
}

// The field's text; throws (caught by the readers) when it is missing or
// not a string.
QString text_at(const json& line, const char* key) {
  return QString::fromStdString(line.at(key).get<std::string>());
}

// One element that is not a string throws and so rejects the whole line, not just that element.
QStringList texts_at(const json& line, const char* key) {
  QStringList out;
  for (const json& value : line.at(key)) out << QString::fromStdString(value.get<std::string>());
  return out;
}

// The reverse of indexing a name table: "save_file" is found at index 2 and becomes the enumerator
// with value 2. An unknown name throws, which the readers turn into an empty result.
template <typename Enum, std::size_t N>
Enum named(const std::array<std::string_view, N>& names, const std::string& name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<Enum>(i);
  }
  throw std::out_of_range("unknown name " + name);
}

}  // namespace

// The "show" field tells request_from which kind of request this is, and the id comes back in the
// answer to match the two. Each key written here must be read under the same name there, where a
// missing one rejects the request.
json to_json(const ShowFileDialog& request) {
  const FileDialogShown& shown = request.shown;
  return {{"show", "file"},
          {"id", request.id},
          {"owner", request.owner},
          {"kind", kKindNames[static_cast<std::size_t>(shown.kind)]},
          {"title", text(shown.title)},
          {"filters", texts(shown.name_filters)},
          {"folder", text(shown.folder)},
          {"name", text(shown.suggested_name)},
          {"asks_before_replacing", shown.asks_before_replacing}};
}

json to_json(const ShowQuestion& request) {
  // The array keeps the order of the buttons, which matters because the answer, the default and
  // the escape button are all given as positions in it.
  json buttons = json::array();
  for (const QuestionButton& button : request.shown.buttons) {
    buttons.push_back(
        {{"text", text(button.text)}, {"role", kRoleNames[static_cast<std::size_t>(button.role)]}});
  }
  return {{"show", "question"},
          {"id", request.id},
          {"owner", request.owner},
          {"title", text(request.shown.title)},
          {"text", text(request.shown.text)},
          {"buttons", std::move(buttons)},
          {"default", request.shown.default_button},
          {"escape", request.shown.escape_button}};
}

json to_json(const RaiseDialog& request) { return {{"raise", request.id}}; }

// A dialog closed without a choice still writes "chosen", as an empty array. answer_from depends
// on that key to tell this answer from a pressed button.
json to_json(const FilesChosen& answer) {
  return {{"answer", answer.id}, {"chosen", texts(answer.chosen)}};
}

json to_json(const ButtonPressed& answer) {
  return {{"answer", answer.id}, {"pressed", answer.button}};
}

// Reads a line back into a request, or gives nothing if a field is missing, has the wrong type or
// holds an unknown name. Text that did not parse as JSON arrives as a discarded value; it contains
// no key, so at() throws and it ends the same way.
std::optional<Request> request_from(const json& line) {
  try {
    // Tested first because a raise line carries only this key, and reading "show" from it would
    // throw.
    if (line.contains("raise")) return RaiseDialog{line.at("raise").get<int>()};
    const std::string show = line.at("show").get<std::string>();
    const int id = line.at("id").get<int>();
    const auto owner = line.at("owner").get<unsigned long long>();
    if (show == "file") {
      FileDialogShown shown;
      shown.kind = named<FileDialogKind>(kKindNames, line.at("kind").get<std::string>());
      shown.title = text_at(line, "title");
      shown.name_filters = texts_at(line, "filters");
      shown.folder = text_at(line, "folder");
      shown.suggested_name = text_at(line, "name");
      shown.asks_before_replacing = line.at("asks_before_replacing").get<bool>();
      return ShowFileDialog{id, owner, std::move(shown)};
    }
    if (show == "question") {
      QuestionShown shown;
      shown.title = text_at(line, "title");
      shown.text = text_at(line, "text");
      for (const json& button : line.at("buttons")) {
        shown.buttons.push_back(
            {text_at(button, "text"),
             named<ButtonRole>(kRoleNames, button.at("role").get<std::string>())});
      }
      shown.default_button = line.at("default").get<int>();
      shown.escape_button = line.at("escape").get<int>();
      return ShowQuestion{id, owner, std::move(shown)};
    }
  } catch (const std::exception&) {
    // Not a request this program knows.
  }
  // Also reached without an exception, when "show" holds a word other than the two above.
  return std::nullopt;
}

// Tells the two answers apart by the presence of "chosen", not by its content, so an empty choice
// is still a FilesChosen.
std::optional<Answer> answer_from(const json& line) {
  try {
    const int id = line.at("answer").get<int>();
    if (line.contains("chosen")) return FilesChosen{id, texts_at(line, "chosen")};
    return ButtonPressed{id, line.at("pressed").get<int>()};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace tarvane::dialog_kit
