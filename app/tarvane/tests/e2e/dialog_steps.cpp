/*
 * Drives the editor's dialogs the way a user would and waits for the state that shows a step took
 * effect. Paths meant for a file dialog are queued in the editor's `file_answers` before the key
 * or click that asks for them. Steps that return an AssertionResult leave the failure to the
 * caller, while the void ones record it in the running test and return early, so their caller
 * carries on. The export steps build on the clicking and choosing helpers.
 */
#include "dialog_steps.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace tarvane::e2e {

namespace fs = std::filesystem;

// Looks once without waiting; a slot that is not found counts as closed.
bool layer_open(Editor& editor, const char* layer) {
  QQuickItem* slot = editor.item(QString::fromLatin1(layer));
  return slot != nullptr && slot->property("active").toBool();
}

namespace {

// Presses `modifiers`+S, answers the file dialog with `path` and waits for the save.
::testing::AssertionResult save_with(Editor& editor, const fs::path& path, Qt::KeyboardModifiers modifiers) {
  editor.file_answers.push_back(QString::fromStdString(path.string()));
  editor.key(Qt::Key_S, modifiers);
  // Waits for both the path and the clean flag, as either could hold before this save is finished.
  // The path goes unescaped into a single-quoted script string, so it must contain no quote or
  // backslash.
  if (!editor.wait_for(
          QStringLiteral("EditorState.project_path === '%1' && !EditorState.project_dirty")
              .arg(QString::fromStdString(path.string())))) {
    return ::testing::AssertionFailure() << "not saved as " << path;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult save_as(Editor& editor, const fs::path& path) {
  return save_with(editor, path, Qt::ControlModifier);
}

::testing::AssertionResult save_under(Editor& editor, const fs::path& path) {
  return save_with(editor, path, Qt::ControlModifier | Qt::ShiftModifier);
}

void click_slot(Editor& editor, const QString& slot) {
  QQuickItem* loader = editor.await_item(slot);
  ASSERT_NE(loader, nullptr) << slot.toStdString();
  editor.click(loader);
}

void choose(Editor& editor, const QString& name, const QString& text) {
  QQuickItem* dropdown = editor.await_item(name);
  ASSERT_NE(dropdown, nullptr) << name.toStdString();
  editor.click(dropdown);
  QQuickItem* row = nullptr;
  // The closed drop-down may itself show `text`, when that value is already chosen for instance,
  // so a match inside it does not count as the row.
  ASSERT_TRUE(wait_until([&] {
    row = editor.item_with_text(text);
    return row != nullptr && !dropdown->isAncestorOf(row);
  })) << text.toStdString();
  editor.click(row);
  ASSERT_TRUE(wait_until([&] { return dropdown->property("current_value").toString() == text; }))
      << dropdown->property("current_value").toString().toStdString();
}

QFileDialog* await_file_dialog() {
  QFileDialog* dialog = nullptr;
  (void)wait_until([&] {
    // If several file dialogs are visible, the last one in the list wins.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* found = qobject_cast<QFileDialog*>(widget); found != nullptr && found->isVisible())
        dialog = found;
    }
    return dialog != nullptr;
  });
  return dialog;
}

std::vector<QMessageBox*> questions(const QString& title) {
  std::vector<QMessageBox*> found;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box != nullptr && box->isVisible() && box->windowTitle() == title) found.push_back(box);
  }
  return found;
}

QMessageBox* await_question(Editor& editor, const QString& title) {
  if (!wait_until([&] { return !questions(title).empty(); })) return nullptr;
  QMessageBox* box = questions(title).front();
  // These two checks do not stop the step: the box is returned even when one fails, so the caller
  // can still answer it.
  EXPECT_EQ(box->windowHandle()->transientParent(), editor.window()) << title.toStdString();
  EXPECT_TRUE(QTest::qWaitForWindowActive(box->windowHandle())) << title.toStdString();
  return box;
}

void press(QMessageBox* box, const QString& label) {
  for (QAbstractButton* button : box->buttons()) {
    // The whole text must match, including any & that marks a shortcut key.
    if (button->text() == label) {
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  }
  ADD_FAILURE() << "no button " << label.toStdString();
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Collects standard output only and drops the exit status. A line longer than 255 characters
// arrives in pieces that are joined again, 600 as 255, 255 and 90. All trailing line breaks go, so
// "a\n\n" gives "a".
std::string output_of(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::string out;
  std::array<char, 256> buffer{};
  while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()) != nullptr) out += buffer.data();
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// True for a failed export too, so the caller must still look at `export_done`.
bool export_ended(Editor& editor) {
  return editor.wait_for(QStringLiteral("ExportState.export_done || ExportState.export_failed"),
                         std::chrono::seconds(180));
}

::testing::AssertionResult export_through_dialog(Editor& editor, const std::filesystem::path& out,
                                                 const QString& resolution) {
  editor.click(editor.await_item(QStringLiteral("export_button")));
  if (editor.await_item(QStringLiteral("ExportDialogLayer")) == nullptr) {
    return ::testing::AssertionFailure() << "no export dialog";
  }
  editor.file_answers.push_back(QString::fromStdString(out.string()));
  editor.click(editor.await_item(QStringLiteral("browse_button")));
  if (!resolution.isEmpty()) choose(editor, QStringLiteral("resolution_dropdown"), resolution);
  click_slot(editor, QStringLiteral("ExportStartButton"));
  if (!export_ended(editor) || !editor.eval(QStringLiteral("ExportState.export_done")).toBool()) {
    return ::testing::AssertionFailure()
           << editor.eval(QStringLiteral("ExportState.status_text")).toString().toStdString();
  }
  click_slot(editor, QStringLiteral("ExportDoneButton"));
  if (!editor.wait_for(QStringLiteral("!AppState.export_dialog_open"))) {
    return ::testing::AssertionFailure() << "the export dialog stays";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tarvane::e2e
