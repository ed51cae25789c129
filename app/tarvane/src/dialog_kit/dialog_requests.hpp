#pragma once
// What a file dialog or a question of the editor shows, as one value, and
// the lines the editor and its dialog program exchange about them: the
// editor's window asks, the program shows the toolkit's dialog above it and
// answers with what the person chose.

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>
#include <vector>

namespace tarvane::dialog_kit {

// kOpenFiles takes any number of existing files at once (picked together or
// typed as several quoted names).
enum class FileDialogKind { kOpenFile, kOpenFiles, kSaveFile, kChooseFolder };

struct FileDialogShown {
  FileDialogKind kind = FileDialogKind::kOpenFile;
  // The window title; empty for the toolkit's own ("Open", "Save As").
  QString title;
  // The toolkit's filter texts: "Media (*.mp4 *.mov ...)".
  QStringList name_filters;
  // Where it starts; empty for the toolkit's choice.
  QString folder;
  QString suggested_name;
  // Whether a save dialog asks itself before its choice replaces a file.
  bool asks_before_replacing = true;
  bool operator==(const FileDialogShown&) const = default;
};

// Where the toolkit places a button and what closing the question means.
enum class ButtonRole { kAccept, kDestructive, kReject };

struct QuestionButton {
  QString text;
  ButtonRole role = ButtonRole::kAccept;
  bool operator==(const QuestionButton&) const = default;
};

// A warning question with the editor's own buttons. Escape and closing the
// window press `escape_button`; with none (-1), they dismiss the question.
struct QuestionShown {
  QString title;
  QString text;
  std::vector<QuestionButton> buttons;
  int default_button = -1;
  int escape_button = -1;
  bool operator==(const QuestionShown&) const = default;
};

// What a question's answer says when no button was pressed.
constexpr int kDismissed = -1;

// The editor's requests, one JSON object a line: show a dialog above the
// window `owner` (the window system's id, 0 for none), or bring the dialog
// of request `id` to the front.
struct ShowFileDialog {
  int id = 0;
  unsigned long long owner = 0;
  FileDialogShown shown;
};
struct ShowQuestion {
  int id = 0;
  unsigned long long owner = 0;
  QuestionShown shown;
};
struct RaiseDialog {
  int id = 0;
};
[[nodiscard]] nlohmann::json to_json(const ShowFileDialog& request);
[[nodiscard]] nlohmann::json to_json(const ShowQuestion& request);
[[nodiscard]] nlohmann::json to_json(const RaiseDialog& request);

// The program's answers: the files chosen (none: closed without a choice) or
// the button pressed (kDismissed for none).
struct FilesChosen {
  int id = 0;
  QStringList chosen;
};
struct ButtonPressed {
  int id = 0;
  int button = kDismissed;
};
[[nodiscard]] nlohmann::json to_json(const FilesChosen& answer);
[[nodiscard]] nlohmann::json to_json(const ButtonPressed& answer);

// A line read back; nothing when it is not one of the kinds above (a line
// from another version, or cut short).
using Request = std::variant<ShowFileDialog, ShowQuestion, RaiseDialog>;
using Answer = std::variant<FilesChosen, ButtonPressed>;
[[nodiscard]] std::optional<Request> request_from(const nlohmann::json& line);
[[nodiscard]] std::optional<Answer> answer_from(const nlohmann::json& line);

}  // namespace tarvane::dialog_kit
