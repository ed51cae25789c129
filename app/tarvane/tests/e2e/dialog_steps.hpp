#pragma once
// Steps about the editor's dialogs that several scenarios take: whether a
// dialog layer is open, Save As through Ctrl+S, the export dialog's buttons
// and drop-downs, the file dialog and question boxes of the toolkit, and
// what an export wrote.

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "editor_driver.hpp"

namespace tarvane::e2e {

// Whether the window's dialog layer called `layer` is open.
[[nodiscard]] bool layer_open(Editor& editor, const char* layer);

// Exports the project through the Export dialog to `out`, at the dialog's
// resolution `resolution` when one is given, and closes the dialog once the
// export is done; the failure says what the dialog said.
[[nodiscard]] ::testing::AssertionResult export_through_dialog(Editor& editor, const std::filesystem::path& out,
                                                             const QString& resolution = {});

// Saves the project under `path` with Ctrl+S (a project never saved goes
// through Save As).
[[nodiscard]] ::testing::AssertionResult save_as(Editor& editor, const std::filesystem::path& path);

// Saves the project under `path` with Ctrl+Shift+S (Save As), whether it has
// a file already or not.
[[nodiscard]] ::testing::AssertionResult save_under(Editor& editor, const std::filesystem::path& path);

// Waits, generously (an export under a loaded machine's sanitizers is
// slow), for the export the dialog started to end, done or failed.
[[nodiscard]] bool export_ended(Editor& editor);

// Clicks the button a conditional slot of a dialog holds.
void click_slot(Editor& editor, const QString& slot);

// Opens the drop-down called `name` and picks the row showing `text`.
void choose(Editor& editor, const QString& name, const QString& text);

// The toolkit's file dialog on screen (the one a person sees, once the
// test's answers are taken away), once it is there; null when it never comes.
[[nodiscard]] QFileDialog* await_file_dialog();

// The question boxes on screen titled `title`.
[[nodiscard]] std::vector<QMessageBox*> questions(const QString& title);
// Waits for the question titled `title`, shown above the editor's window and
// active; null when it never comes.
[[nodiscard]] QMessageBox* await_question(Editor& editor, const QString& title);
// Presses the box's button labelled `label` with the pointer.
void press(QMessageBox* box, const QString& label);

// A file's bytes; what a shell command printed, without the last line break.
[[nodiscard]] std::string bytes_of(const std::filesystem::path& file);
[[nodiscard]] std::string output_of(const std::string& command);

}  // namespace tarvane::e2e
