// Projects that cannot be opened, through the real window: the error dialog
// says what happened in words (a project moved away, one made by a newer
// version, one holding a value no edit makes, one damaged or cut short),
// never a debug structure, a parser's message or an error number.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>

#include "editor_driver.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

TEST(ProjectMessages, AProjectThatCannotBeOpenedSaysWhyInWords) {
  TempHome home("project-messages");
  const fs::path project = home.path() / "trip.tarvane";
  {
    Editor editor;
    ASSERT_TRUE(editor.started());
    ASSERT_TRUE(editor.new_project());
    editor.file_answers.push_back(QString::fromStdString(project.string()));
    editor.key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(editor.wait_for(
        QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
  }
  fs::rename(project, home.path() / "elsewhere.tarvane");
  const fs::path newer = home.path() / "newer.tarvane";
  std::ofstream(newer)
      << R"({"schema": {"version": 3, "kind": "tarvane.project"}, "id": 1, "name": "n",
    "metadata": {}, "media": [], "timeline": {"frame_rate": {"num": 24, "den": 1}, "tracks": [],
    "order": [], "clip_index": []}})";
  // A title track whose clip 3 starts at `start` and lasts `duration` frames,
  // on a timeline of `rate`; the clip's entry is written `entries` times.
  const auto title_project = [&](const char* name, const char* rate, int duration, std::int64_t start = 0,
                                 int entries = 1) {
    const std::string clip = fmt::format(
        R"([3, {{"id": 3, "content": {{"Generated": {{"Text": {{"content": "Hi"}}}}}}, "timeline": {{"start":
    {{"value": {2}, "rate": {0}}}, "duration": {{"value": {1}, "rate": {0}}}}}}}])",
        rate, duration, start);
    std::string clips = clip;
    for (int entry = 1; entry < entries; ++entry) clips += ", " + clip;
    const fs::path path = home.path() / name;
    std::ofstream(path) << fmt::format(
        R"({{"schema": {{"version": 2, "kind": "tarvane.project"}}, "id": 1, "name": "n",
    "metadata": {{}}, "media": [], "timeline": {{"frame_rate": {0}, "tracks": [[1, {{"id": 1,
    "kind": "Text", "name": "T", "enabled": true, "muted": false, "clips": [{1}]}}]], "order": [1],
    "clip_index": [[3, 1]]}}}})",
        rate, clips);
    return path;
  };
  const char* const rate24 = R"({"num": 24, "den": 1})";
  const fs::path negative = title_project("negative.tarvane", rate24, -15);
  const fs::path no_rate = title_project("no-rate.tarvane", R"({"num": 30, "den": 0})", 24);
  const fs::path twice = title_project("twice.tarvane", rate24, 24, 0, 2);
  const fs::path far = title_project("far.tarvane", rate24, 24, 9'223'372'036'854'775'000);

  Editor editor;
  ASSERT_TRUE(editor.started());
  const auto error_text = [&] {
    QQuickItem* message = editor.await_item(QStringLiteral("message_label"));
    return message != nullptr ? message->property("text").toString().toStdString()
                              : std::string("no error dialog");
  };
  const auto dismiss = [&] {
    editor.click(editor.await_item(QStringLiteral("ok_button")));
    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message === ''")));
  };

  // Open Recent on the project that was moved away.
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.recent_projects.count === 1")));
  editor.click(editor.await_item(QStringLiteral("name_label")));
  EXPECT_EQ(error_text(), "Couldn't open " + project.string() + ": the file does not exist");
  dismiss();

  // Open of a project a newer version wrote.
  editor.file_answers.push_back(QString::fromStdString(newer.string()));
  editor.key(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(error_text(),
            "Couldn't open " + newer.string() +
                ": the project was made by a newer version of Tarvane (project format 3; "
                "this version opens formats 1 and 2)");
  dismiss();

  // Values that no edit makes are refused at the open, naming the value.
  for (const auto& [path, reason] :
       {std::pair{negative, "clip 3 has a negative duration"},
        std::pair{no_rate, "the timeline's frame rate 30/0 is not a frame rate"},
        std::pair{twice, "clip id 3 is used twice"},
        std::pair{far, "clip 3 starts at 9223372036854775000, past the latest tick an edit reaches "
                       "(9007199254740992)"}}) {
    editor.file_answers.push_back(QString::fromStdString(path.string()));
    editor.key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(error_text(), "Couldn't open " + path.string() + ": invalid project file: " + reason);
    dismiss();
  }

  // Files that are no project document at all are refused in the user's
  // words, never the parser's.
  std::string saved;
  {
    std::ifstream in(home.path() / "elsewhere.tarvane", std::ios::binary);
    saved.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(saved.size(), 100u);
  for (const auto& [name, bytes, reason] :
       {std::tuple{"broken.tarvane", saved.substr(0, saved.rfind(',', saved.size() / 2) + 1),
                   "the file is damaged or incomplete (it ends early)"},
        std::tuple{"note.tarvane", std::string("a note, not a project\n"),
                   "the file is damaged, or it is not a Tarvane project file"},
        std::tuple{"picture.tarvane", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
                   "it is not a Tarvane project file, or it is damaged"},
        std::tuple{"empty.tarvane", std::string(), "the file is empty"}}) {
    const fs::path path = home.path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    editor.file_answers.push_back(QString::fromStdString(path.string()));
    editor.key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(error_text(), "Couldn't open " + path.string() + ": " + reason);
    dismiss();
  }
  EXPECT_TRUE(editor.eval(QStringLiteral("AppState.show_home")).toBool());
}

}  // namespace
}  // namespace tarvane::e2e
