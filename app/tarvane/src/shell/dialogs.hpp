#pragma once
// The editor's file dialogs and questions (the toolkit's own), each opened
// without blocking the event loop: the handler starts the dialog and
// returns, and the answer runs the rest. Closing a file dialog without a
// choice does nothing. The dialog host shows them: the dialog program beside
// the editor unless another is installed.

#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialog_kit/dialog_host.hpp"
#include "globals/export_state.hpp"
#include "globals/weak_global.hpp"
#include "shell/command_sender.hpp"
#include "workers/autosave.hpp"

namespace tarvane::globals {
class EditorState;
}

namespace tarvane::shell::dialogs {

struct FileFilter {
  QString name;
  QStringList extensions;  // without the dot
};

using dialog_kit::FileDialogKind;

// What a file dialog asks, as its answerer sees it.
struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::kOpenFile;
  QString suggested_name;
};
// Answers file dialogs in place of the user (the end-to-end tests' stand-in
// for the native dialog): the chosen path, or nothing for a cancel. The
// answer arrives on a later turn of the event loop, as a user's would.
// An empty function brings the native dialogs back. UI thread only.
using FileDialogAnswerer = std::function<std::optional<QString>(const FileDialogRequest&)>;
void answer_file_dialogs_with(FileDialogAnswerer answerer);
// The same for message questions: the answerer gets the window title and
// the question's text and returns the text of the button it presses (empty:
// dismissed), or nothing to leave the question open as the user sees it.
using QuestionAnswerer =
    std::function<std::optional<QString>(const QString& title, const QString& text)>;
void answer_questions_with(QuestionAnswerer answerer);

// Where the dialogs are shown from now on (the window tests show the
// toolkit's widgets in their own process). UI thread only.
// Null brings back the dialog program's host, made when next asked for.
void use_dialog_host(std::unique_ptr<dialog_kit::DialogHost> host);
[[nodiscard]] dialog_kit::DialogHost& dialog_host();
// Gets the dialog host ready ahead of the first dialog (starts the dialog
// program); called once the window is on screen.
void prepare_dialog_host();

// The window the file dialogs belong to: each one stays above it and, once
// closed, gives the keys back to it. Null (the default) for none. UI thread only.
void set_owner_window(QQuickWindow* window);

// The editor whose error dialog takes turns with the questions: it waits
// behind a question on screen, and the offer of unsaved work waits for it to
// be dismissed. Null (the default) for none. UI thread only.
void set_error_dialog_editor(globals::EditorState* editor);

[[nodiscard]] const std::vector<FileFilter>& media_filters();
[[nodiscard]] const FileFilter& project_filter();
// Every file: a filter without extensions.
[[nodiscard]] const FileFilter& all_files_filter();
[[nodiscard]] const FileFilter& export_filter();
// Qt's name-filter text: "Media (*.mp4 *.mov ...)".
[[nodiscard]] QStringList qt_name_filters(const std::vector<FileFilter>& filters);

// A chosen save path made to end in exactly ".tarvane" (a name with another
// extension keeps it in front); a path without a file name gets Untitled.tarvane.
[[nodiscard]] std::filesystem::path with_project_extension(const std::filesystem::path& chosen);

struct SaveStart {
  std::optional<std::filesystem::path> folder;  // only when it is an existing folder
  std::string file_name;
};
// Where the export save dialog starts for the current destination.
[[nodiscard]] SaveStart export_dialog_start(const std::string& destination);
// Where the project's save dialog starts: at the project's file, in its
// folder, for one that has a file; else at its name with ".tarvane" in the
// home folder.
[[nodiscard]] SaveStart project_save_start(
    const QString& project_name, const std::optional<std::filesystem::path>& project_file);

// `open` gets the chosen project file.
void pick_project(std::function<void(const std::filesystem::path&)> open);
// Save As: the project goes to the name chosen with ".tarvane" made its
// extension (with_project_extension). Before it replaces a file there, the
// question names that file ("“one.tarvane” already exists. Do you want to
// replace it?", Replace or Cancel), or says that another running editor has
// it open ("Project in use", Replace Anyway or Cancel); Cancel opens the
// dialog again. `on_cancel` runs when the dialog is closed without a choice.
// The dialog starts at the project's file (project_save_start).
void pick_save_path(CommandSenderPtr sender, const QString& project_name,
                    const std::optional<std::filesystem::path>& project_file,
                    std::function<void()> on_cancel = {});
// The dialog titled "Import Media"; every file chosen at once is imported
// in turn, and those that cannot be are named, each with its reason, in the
// error dialog.
void pick_media(CommandSenderPtr sender);
// The dialog titled "Relink Media", for the one missing item `media_id`.
void pick_relink_file(CommandSenderPtr sender, const QString& media_id);
// The folder dialog titled "Relink Media from Folder", for every missing item.
void pick_relink_folder(CommandSenderPtr sender);
// Writes the chosen path into the destination; `on_chosen` (when given) then
// runs with it. The save dialog itself asks before a file there is replaced.
void pick_export_path(globals::WeakGlobal<globals::ExportState> export_state,
                      std::function<void(const QString&)> on_chosen = {});
enum class SaveChangesAnswer { kSave, kDontSave, kCancel };
// What the user does once the project is left, as the question about
// unsaved changes says it.
enum class LeavingFor { kClosing, kOpeningAnother, kStartingNew, kRestoring };
// The questions below are modal for the whole program and stay above the
// owner window; while one is open, asking either of them again does nothing
// (`on_answer` never runs for that request).
//
// The question before a project with unsaved changes is left: "Save changes
// to “name” before closing?" (before opening another project?, before
// starting a new project?, before restoring recovered work?) with Save,
// Don't Save and Cancel. Dismissing it (Escape, the window's close button)
// is Cancel.
void ask_to_save_changes(const QString& project_name, LeavingFor leaving,
                         std::function<void(SaveChangesAnswer)> on_answer);
// The question before an export writes over files the user did not just
// choose: "“name” already exists. Do you want to replace it?" (for two,
// "“movie.mp4” and “movie.srt” already exist. Do you want to replace
// them?") with Replace and Cancel; `on_answer` gets true for Replace.
// Dismissing it is Cancel.
void ask_to_replace_files(const QStringList& file_names, std::function<void(bool)> on_answer);
// The question before a project another running editor holds is opened:
// "“name” is open in another Tarvane window." with Open Anyway and Cancel;
// `on_answer` gets true for Open Anyway. Dismissing it is Cancel.
void ask_to_open_held_project(const QString& project_name, std::function<void(bool)> on_answer);
enum class ChangedProjectAnswer { kOverwrite, kSaveAs, kCancel };
// The question before a Save over a project file that changed on disk since
// it was opened or saved here: Overwrite, Save As… (keeps the other file) and
// Cancel. Dismissing it is Cancel.
void ask_about_changed_project(const QString& project_name,
                               std::function<void(ChangedProjectAnswer)> on_answer);
// The question before the project of a running export is left or the
// program quits: "An export is running. Cancel it?" with Cancel Export and
// Keep Exporting; `on_answer` gets true for Cancel Export. Dismissing it is
// Keep Exporting.
void ask_to_cancel_export(std::function<void(bool)> on_answer);
// What the recovery question's Restore does with the copy chosen (its claim
// along): restores it, after whatever it asks first, and then runs `next`.
using RestoreCopy =
    std::function<void(workers::autosave::Candidate copy, std::function<void()> next)>;
// The recovery question (Restore / Discard) for each slot in turn, newest
// first; with several, each question says which copy it is and when it was
// autosaved. Each slot's claim is held until its own answer; the slots of
// questions that cannot be asked (another question is open) stay for later.
// After a Restore the next question waits for `restore` to be done.
void recovery_dialog(RestoreCopy restore, std::vector<workers::autosave::Candidate> offers);
// The recovery question for what editors that ended without saving left of
// the project at `project` (called when it is opened); nothing when they
// left nothing there or it is held by a running editor.
void offer_left_work(RestoreCopy restore, const std::filesystem::path& project);

}  // namespace tarvane::shell::dialogs
