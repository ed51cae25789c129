// The editor's file dialogs and questions: what each asks and what its answer
// does, shown by the dialog host (the dialog program beside the editor).

#include "shell/dialogs.hpp"

#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include "globals/editor_state.hpp"
#include "shell/path_text.hpp"
#include "shell/process_dialog_host.hpp"
#include "shell/window_focus.hpp"
#include "tarvane/support/utf8.hpp"
#include "workers/project_file_lock.hpp"

namespace tarvane::shell::dialogs {
namespace {

using dialog_kit::ButtonRole;
using dialog_kit::QuestionButton;
using dialog_kit::QuestionShown;

FileDialogAnswerer& file_dialog_answerer() {
  static FileDialogAnswerer answerer;
  return answerer;
}

QuestionAnswerer& question_answerer() {
  static QuestionAnswerer answerer;
  return answerer;
}

QPointer<QQuickWindow>& owner_window() {
  static QPointer<QQuickWindow> window;
  return window;
}

QPointer<globals::EditorState>& error_dialog_editor() {
  static QPointer<globals::EditorState> editor;
  return editor;
}

std::unique_ptr<dialog_kit::DialogHost>& installed_host() {
  static std::unique_ptr<dialog_kit::DialogHost> host;
  return host;
}

// Who asks before a save dialog's choice replaces a file: the dialog, about
// the name it was given, or its caller, about the file it will write.
enum class ReplaceQuestion { kDialogAsks, kCallerAsks };

struct FileDialogSpec {
  FileDialogKind kind = FileDialogKind::kOpenFile;
  std::vector<FileFilter> filters;
  std::optional<std::filesystem::path> folder;
  QString suggested_name;
  ReplaceQuestion replace_question = ReplaceQuestion::kDialogAsks;
  // The dialog's window title; empty for the toolkit's own ("Open", "Save As").
  QString title;
};

std::filesystem::path to_path(const QString& text) {
  return std::filesystem::path(text.toStdString());
}

// Opens the dialog and returns at once; `on_choice` runs with the chosen
// path when the user picks one (with each of them in turn for kOpenFiles),
// `on_cancel` (when given) when the dialog is closed without a choice.
void open_file_dialog(const FileDialogSpec& spec, std::function<void(const QString&)> on_choice,
                      std::function<void()> on_cancel = {}) {
  // The closed dialog leaves no window active; the editor takes its keys back.
  auto answered = [on_choice = std::move(on_choice),
                   on_cancel = std::move(on_cancel)](const QStringList& chosen) {
    return_keys_to_window(owner_window());
    if (chosen.isEmpty()) {
      if (on_cancel) on_cancel();
      return;
    }
    for (const QString& file : chosen) on_choice(file);
  };
  if (const FileDialogAnswerer& answerer = file_dialog_answerer()) {
    std::optional<QString> chosen = answerer(FileDialogRequest{spec.kind, spec.suggested_name});
    QTimer::singleShot(0, [answered = std::move(answered), chosen = std::move(chosen)] {
      answered(chosen && !chosen->isEmpty() ? QStringList{*chosen} : QStringList());
    });
    return;
  }
  dialog_kit::FileDialogShown shown;
  shown.kind = spec.kind;
  shown.title = spec.title;
  if (!spec.filters.empty()) shown.name_filters = qt_name_filters(spec.filters);
  if (spec.folder) shown.folder = QString::fromStdString(spec.folder->string());
  shown.suggested_name = spec.suggested_name;
  shown.asks_before_replacing = spec.replace_question == ReplaceQuestion::kDialogAsks;
  dialog_host().show_file_dialog(shown, owner_window(), std::move(answered));
}

// Whether a question is on screen or waits to be shown: until it is
// answered, asking another does nothing.
bool& asking() {
  static bool asking = false;
  return asking;
}

// A question of the editor's: modal for the whole program, so nothing in
// the editor's window acts while it asks, and kept above that window by the
// window system. Once answered the window takes its keys back, and the error
// dialog waiting behind it shows; closed, it is answered as by its Cancel
// button (its escape button), or dismissed when it has none.
struct Question {
  QuestionShown shown;
  // The index of the button pressed, or kDismissed.
  std::function<void(int)> on_pressed;
};

// Puts the question on screen; the error dialog, should it show or come,
// waits behind it. In the end-to-end tests the answerer presses the button
// it names (or dismisses the question) on a later turn of the event loop,
// as a user would; without an answer the question shows for the test to
// press.
void show_question(Question question) {
  if (globals::EditorState* editor = error_dialog_editor()) editor->set_question_open(true);
  auto answered = [on_pressed = std::move(question.on_pressed)](int pressed) {
    asking() = false;
    if (globals::EditorState* editor = error_dialog_editor()) editor->set_question_open(false);
    return_keys_to_window(owner_window());
    on_pressed(pressed);
  };
  if (const QuestionAnswerer& answerer = question_answerer()) {
    if (const std::optional<QString> answer = answerer(question.shown.title, question.shown.text)) {
      int pressed = dialog_kit::kDismissed;
      for (std::size_t i = 0; i < question.shown.buttons.size(); ++i) {
        if (question.shown.buttons[i].text == *answer) pressed = static_cast<int>(i);
      }
      QTimer::singleShot(0, [answered = std::move(answered), pressed] { answered(pressed); });
      return;
    }
  }
  dialog_host().show_question(question.shown, owner_window(), std::move(answered));
}

// A question nobody asked for (the offer of unsaved work) leaves the error
// dialog on screen to be read first and comes once it is dismissed.
void show_question_after_error(Question question) {
  globals::EditorState* editor = error_dialog_editor();
  if (editor == nullptr || editor->error_message().isEmpty()) {
    show_question(std::move(question));
    return;
  }
  auto waiting = std::make_shared<QMetaObject::Connection>();
  auto held = std::make_shared<Question>(std::move(question));
  *waiting = QObject::connect(editor, &globals::EditorState::error_messageChanged, editor,
                              [held, waiting] {
                                const globals::EditorState* shown = error_dialog_editor();
                                if (shown != nullptr && !shown->error_message().isEmpty()) return;
                                QObject::disconnect(*waiting);
                                show_question(std::move(*held));
                              });
}

enum class WhenShown { kAtOnce, kAfterTheError };

// Asks `question` unless another question is open or waits (false: this one
// is not asked).
bool ask(Question question, WhenShown when = WhenShown::kAtOnce) {
  if (asking()) return false;
  asking() = true;
  if (when == WhenShown::kAfterTheError) {
    show_question_after_error(std::move(question));
  } else {
    show_question(std::move(question));
  }
  return true;
}

// A question whose answer `act` does something that cannot be taken back
// and whose answer `keep` (the default, also for Escape and a dismissed box)
// leaves everything as it is; `on_answer` gets true for `act`. False when
// another question is still open: this one is not asked.
bool ask_before(const QString& title, const QString& text, const QString& act, const QString& keep,
                std::function<void(bool)> on_answer) {
  return ask({{title,
               text,
               {{act, ButtonRole::kDestructive}, {keep, ButtonRole::kReject}},
               /*default_button=*/1,
               /*escape_button=*/1},
              [on_answer = std::move(on_answer)](int pressed) { on_answer(pressed == 0); }});
}

}  // namespace

void answer_file_dialogs_with(FileDialogAnswerer answerer) { file_dialog_answerer() = std::move(answerer); }

void answer_questions_with(QuestionAnswerer answerer) { question_answerer() = std::move(answerer); }

void use_dialog_host(std::unique_ptr<dialog_kit::DialogHost> host) {
  installed_host() = std::move(host);
}

dialog_kit::DialogHost& dialog_host() {
  std::unique_ptr<dialog_kit::DialogHost>& host = installed_host();
  if (!host) {
    host = std::make_unique<ProcessDialogHost>([](const QString& message) {
      if (globals::EditorState* editor = error_dialog_editor()) editor->report({}, message);
    });
  }
  return *host;
}

void prepare_dialog_host() {
  if (auto* process = dynamic_cast<ProcessDialogHost*>(&dialog_host())) process->prepare();
}

void set_owner_window(QQuickWindow* window) { owner_window() = window; }

void set_error_dialog_editor(globals::EditorState* editor) { error_dialog_editor() = editor; }

const std::vector<FileFilter>& media_filters() {
  static const std::vector<FileFilter> filters = {
      {QStringLiteral("Media"),
       {"mp4", "mov", "mkv", "webm", "m4v", "mts", "m2ts", "mxf",  "avi",  "dv", "mp3",
        "wav", "m4a", "aac", "flac", "ogg", "png", "jpg",  "jpeg", "webp", "srt"}},
      // Cameras' own files beside the common ones: AVCHD, MXF, DV in AVI or
      // raw.
      {QStringLiteral("Video"),
       {"mp4", "mov", "mkv", "webm", "m4v", "mts", "m2ts", "mxf", "avi", "dv"}},
      {QStringLiteral("Audio"), {"mp3", "wav", "m4a", "aac", "flac", "ogg"}},
      {QStringLiteral("Images"), {"png", "jpg", "jpeg", "webp"}},
      {QStringLiteral("Captions"), {"srt"}},
  };
  return filters;
}

const FileFilter& project_filter() {
  static const FileFilter filter{QStringLiteral("Tarvane project"), {"tarvane"}};
  return filter;
}

const FileFilter& all_files_filter() {
  static const FileFilter filter{QStringLiteral("All files"), {}};
  return filter;
}

const FileFilter& export_filter() {
  static const FileFilter filter{QStringLiteral("MP4 video"), {"mp4"}};
  return filter;
}

QStringList qt_name_filters(const std::vector<FileFilter>& filters) {
  QStringList out;
  for (const auto& f : filters) {
    QStringList patterns;
    for (const auto& ext : f.extensions) patterns << QStringLiteral("*.") + ext;
    if (f.extensions.isEmpty()) patterns << QStringLiteral("*");
    out << f.name + QStringLiteral(" (") + patterns.join(u' ') + QStringLiteral(")");
  }
  return out;
}

std::filesystem::path with_project_extension(const std::filesystem::path& chosen) {
  if (!chosen.has_filename()) return chosen / "Untitled.tarvane";
  if (chosen.extension() == ".tarvane") return chosen;
  std::filesystem::path fixed = chosen;
  fixed += ".tarvane";
  return fixed;
}

SaveStart export_dialog_start(const std::string& destination) {
  std::filesystem::path dest(destination);
  // A trailing separator does not count: the last folder name is the file name.
  if (!dest.has_filename() && dest.has_parent_path() && dest != dest.root_path()) {
    dest = dest.parent_path();
  }
  SaveStart start;
  std::error_code error;
  const std::filesystem::path folder = dest.parent_path();
  if (!folder.empty() && std::filesystem::is_directory(folder, error)) start.folder = folder;
  start.file_name = dest.has_filename() && dest != dest.root_path()
                        ? support::path_text(dest.filename())
                        : std::string("untitled.mp4");
  return start;
}

void pick_project(std::function<void(const std::filesystem::path&)> open) {
  // A project kept under another name is known by its first bytes.
  open_file_dialog(
      {FileDialogKind::kOpenFile, {project_filter(), all_files_filter()}, std::nullopt, {}},
      [open = std::move(open)](const QString& chosen) { open(to_path(chosen)); });
}

namespace {

void choose_project_file(CommandSenderPtr sender, workers::AskedIn asked,
                         std::optional<std::filesystem::path> folder, const QString& name,
                         std::function<void()> on_cancel);

// Saves the project to `file` once the user has let it replace what is
// there: a file there is asked about, and one another editor has open is
// asked about as such. Cancel goes back to the dialog, as the dialog's own
// question does.
void save_project_to(CommandSenderPtr sender, workers::AskedIn asked,
                     const std::filesystem::path& file, std::function<void()> on_cancel) {
  const auto answered = [sender, asked, file, on_cancel](bool replace) {
    if (replace) {
      sender->send(workers::cmd::Save{file, asked});
      return;
    }
    choose_project_file(sender, asked,
                        file.has_parent_path() ? std::optional(file.parent_path()) : std::nullopt,
                        QString::fromStdString(support::path_text(file.filename())), on_cancel);
  };
  std::error_code error;
  bool asking = false;
  if (workers::project_held_elsewhere(file)) {
    asking = ask_before(
        QStringLiteral("Project in use"),
        QStringLiteral(
            "\u201c%1\u201d is open in another Tarvane window. If you replace it with this "
            "project, the window that saves last writes over the other's changes.")
            .arg(QString::fromStdString(path_stem_text(file))),
        QStringLiteral("Replace Anyway"), QStringLiteral("Cancel"), answered);
  } else if (std::filesystem::exists(file, error)) {
    asking = ask_before(QStringLiteral("Save As"),
                        QStringLiteral("\u201c%1\u201d already exists. Do you want to replace it?")
                            .arg(QString::fromStdString(support::path_text(file.filename()))),
                        QStringLiteral("Replace"), QStringLiteral("Cancel"), answered);
  } else {
    sender->send(workers::cmd::Save{file, asked});
    return;
  }
  // Another question is still open: the Save As ends as a cancelled one does.
  if (!asking && on_cancel) on_cancel();
}

// The project is saved under the name chosen made to end in ".tarvane",
// which the dialog did not see when the name was typed without it: the
// dialog leaves the question about replacing a file to save_project_to.
void choose_project_file(CommandSenderPtr sender, workers::AskedIn asked,
                         std::optional<std::filesystem::path> folder, const QString& name,
                         std::function<void()> on_cancel) {
  open_file_dialog(
      {FileDialogKind::kSaveFile,
       {project_filter()},
       std::move(folder),
       name,
       ReplaceQuestion::kCallerAsks},
      [sender, asked, on_cancel](const QString& chosen) {
        // Once the dialog has gone, so that the question has the keys.
        QTimer::singleShot(
            0, [sender, asked, on_cancel, file = with_project_extension(to_path(chosen))] {
              save_project_to(sender, asked, file, on_cancel);
            });
      },
      on_cancel);
}

}  // namespace

SaveStart project_save_start(const QString& project_name,
                             const std::optional<std::filesystem::path>& project_file) {
  SaveStart start;
  std::error_code error;
  if (project_file && project_file->has_filename()) {
    const std::filesystem::path folder = project_file->parent_path();
    if (!folder.empty() && std::filesystem::is_directory(folder, error)) start.folder = folder;
    start.file_name = support::path_text(project_file->filename());
    return start;
  }
  // Not the folder the editor happened to be started from.
  const std::filesystem::path home = to_path(QDir::homePath());
  if (std::filesystem::is_directory(home, error)) start.folder = home;
  start.file_name =
      (project_name.isEmpty() ? std::string("Untitled") : project_name.toStdString()) + ".tarvane";
  return start;
}

void pick_save_path(CommandSenderPtr sender, const QString& project_name,
                    const std::optional<std::filesystem::path>& project_file,
                    std::function<void()> on_cancel) {
  const SaveStart start = project_save_start(project_name, project_file);
  const workers::AskedIn asked = sender->shown_session();
  choose_project_file(std::move(sender), asked, start.folder,
                      QString::fromStdString(start.file_name), std::move(on_cancel));
}

void pick_media(CommandSenderPtr sender) {
  // Named for what it does, as the library's Import button is, rather than
  // the toolkit's "Open", which is also the project dialog's title.
  open_file_dialog({.kind = FileDialogKind::kOpenFiles,
                    .filters = media_filters(),
                    .title = QStringLiteral("Import Media")},
                   [sender](const QString& chosen) {
                     sender->send(workers::cmd::ImportMedia{chosen.toStdString()});
                   });
}

// The relink answers belong to the project shown when the dialog was asked
// for, whatever the window shows by the time the user has chosen.
void pick_relink_file(CommandSenderPtr sender, const QString& media_id) {
  // Named for what it does, as the relink dialog is, rather than the
  // toolkit's "Open", which is also the project dialog's title.
  open_file_dialog({.kind = FileDialogKind::kOpenFile,
                    .filters = media_filters(),
                    .title = QStringLiteral("Relink Media")},
                   [sender, id = media_id.toStdString(),
                    asked = sender->shown_session()](const QString& chosen) {
                     sender->send(workers::cmd::RelinkMedia{id, to_path(chosen), asked});
                   });
}

void pick_relink_folder(CommandSenderPtr sender) {
  // Named for what it does, as the file one is, rather than the toolkit's
  // "Find Directory", which says nothing of the missing files.
  open_file_dialog(
      {.kind = FileDialogKind::kChooseFolder, .title = QStringLiteral("Relink Media from Folder")},
      [sender, asked = sender->shown_session()](const QString& chosen) {
        sender->send(workers::cmd::RelinkFromFolder{to_path(chosen), asked});
      });
}

void pick_export_path(globals::WeakGlobal<globals::ExportState> export_state,
                      std::function<void(const QString&)> on_chosen) {
  const globals::ExportState* state = export_state.upgrade();
  const std::string current = state != nullptr ? state->destination().toStdString() : std::string();
  const SaveStart start = export_dialog_start(current);
  open_file_dialog({FileDialogKind::kSaveFile,
                    {export_filter()},
                    start.folder,
                    QString::fromStdString(start.file_name)},
                   [export_state, on_chosen = std::move(on_chosen)](const QString& chosen) {
                     const QString path =
                         QString::fromStdString(support::path_text(to_path(chosen)));
                     if (auto* target = export_state.upgrade()) target->set_destination(path);
                     if (on_chosen) on_chosen(path);
                   });
}

void ask_to_replace_files(const QStringList& file_names, std::function<void(bool)> on_answer) {
  const QString text =
      file_names.size() == 1
          ? QStringLiteral("\u201c%1\u201d already exists. Do you want to replace it?").arg(file_names.front())
          : QStringLiteral("\u201c%1\u201d and \u201c%2\u201d already exist. Do you want to replace them?")
                .arg(file_names.front(), file_names.back());
  ask_before(QStringLiteral("Export"), text, QStringLiteral("Replace"), QStringLiteral("Cancel"),
             std::move(on_answer));
}

void ask_to_open_held_project(const QString& project_name, std::function<void(bool)> on_answer) {
  ask_before(QStringLiteral("Project in use"),
             QStringLiteral(
                 "\u201c%1\u201d is open in another Tarvane window. If you open it here too, the "
                 "window that saves last writes over the other's changes.")
                 .arg(project_name),
             QStringLiteral("Open Anyway"), QStringLiteral("Cancel"), std::move(on_answer));
}

void ask_about_changed_project(const QString& project_name,
                               std::function<void(ChangedProjectAnswer)> on_answer) {
  ask({{QStringLiteral("Project changed on disk"),
        QStringLiteral(
            "\u201c%1\u201d was changed on disk since you opened or saved it, perhaps in another "
            "Tarvane window. Overwrite those changes with yours, or save yours under another name "
            "and keep both?")
            .arg(project_name),
        {{QStringLiteral("Overwrite"), ButtonRole::kDestructive},
         {QStringLiteral("Save As\u2026"), ButtonRole::kAccept},
         {QStringLiteral("Cancel"), ButtonRole::kReject}},
        /*default_button=*/1,
        /*escape_button=*/2},
       [on_answer = std::move(on_answer)](int pressed) {
         on_answer(pressed == 0   ? ChangedProjectAnswer::kOverwrite
                   : pressed == 1 ? ChangedProjectAnswer::kSaveAs
                                  : ChangedProjectAnswer::kCancel);
       }});
}

void ask_to_cancel_export(std::function<void(bool)> on_answer) {
  ask_before(QStringLiteral("Export"), QStringLiteral("An export is running. Cancel it?"),
             QStringLiteral("Cancel Export"), QStringLiteral("Keep Exporting"), std::move(on_answer));
}

namespace {

QString leaving_words(LeavingFor leaving) {
  switch (leaving) {
    case LeavingFor::kOpeningAnother: return QStringLiteral("opening another project");
    case LeavingFor::kStartingNew: return QStringLiteral("starting a new project");
    case LeavingFor::kRestoring:
      return QStringLiteral("restoring recovered work");
    case LeavingFor::kClosing: break;
  }
  return QStringLiteral("closing");
}

}  // namespace

void ask_to_save_changes(const QString& project_name, LeavingFor leaving,
                         std::function<void(SaveChangesAnswer)> on_answer) {
  ask({{QStringLiteral("Unsaved changes"),
        QStringLiteral("Save changes to \u201c%1\u201d before %2?")
            .arg(project_name, leaving_words(leaving)),
        {{QStringLiteral("Save"), ButtonRole::kAccept},
         {QStringLiteral("Don't Save"), ButtonRole::kDestructive},
         {QStringLiteral("Cancel"), ButtonRole::kReject}},
        /*default_button=*/0,
        /*escape_button=*/2},
       [on_answer = std::move(on_answer)](int pressed) {
         on_answer(pressed == 0   ? SaveChangesAnswer::kSave
                   : pressed == 1 ? SaveChangesAnswer::kDontSave
                                  : SaveChangesAnswer::kCancel);
       }});
}

namespace {

// "Copy 1 of 2, autosaved 2026-12-28 10:31:05.", after the question's text
// when one project left several copies to choose from.
QString which_copy(std::size_t index, std::size_t count, std::filesystem::file_time_type time) {
  const auto when = std::chrono::file_clock::to_sys(time);
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(
      std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count());
  return QStringLiteral("Copy %1 of %2, autosaved %3.")
      .arg(index + 1)
      .arg(count)
      .arg(local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void ask_about_slot(RestoreCopy restore,
                    std::shared_ptr<std::vector<workers::autosave::Candidate>> offers,
                    std::size_t index) {
  if (index >= offers->size()) return;
  const workers::autosave::Candidate& slot = (*offers)[index];
  QString text = QString::fromStdString(workers::autosave::recovery_text(slot.source, slot.kept));
  const auto copies = std::count_if(offers->begin(), offers->end(),
                                    [&](const auto& other) { return other.source == slot.source; });
  if (copies > 1) {
    const auto nth = std::count_if(offers->begin(), offers->begin() + static_cast<std::ptrdiff_t>(index),
                                   [&](const auto& other) { return other.source == slot.source; });
    text += QStringLiteral("\n\n") + which_copy(static_cast<std::size_t>(nth), static_cast<std::size_t>(copies),
                                                slot.time);
  }
  constexpr int kRestore = 0;
  constexpr int kDiscard = 1;
  // The slot's claim is held until the answer: another editor started
  // meanwhile neither offers nor deletes it. A restore takes it along.
  const bool asked = ask({{QStringLiteral("Restore unsaved work?"),
                           text,
                           {{QStringLiteral("Restore"), ButtonRole::kAccept},
                            {QStringLiteral("Discard"), ButtonRole::kDestructive}},
                           /*default_button=*/kRestore,
                           /*escape_button=*/dialog_kit::kDismissed},
                          [restore, offers, index](int pressed) {
                            workers::autosave::Candidate& offered = (*offers)[index];
                            // The next question once this one has gone and the restore is done.
                            const auto next = [restore, offers, index] {
                              QTimer::singleShot(0, [restore, offers, index] {
                                ask_about_slot(restore, offers, index + 1);
                              });
                            };
                            if (pressed == kRestore) {
                              restore({offered.slot, offered.source, offered.time, offered.kept,
                                       std::move(offered.claim)},
                                      next);
                              return;
                            }
                            if (pressed == kDiscard) workers::autosave::discard(offered.slot);
                            // Dismissed without a choice: the slot stays for the next start.
                            offered.claim.reset();
                            next();
                          }},
                         WhenShown::kAfterTheError);
  // Another question is open: the slots stay for the next start.
  if (!asked) offers->clear();
}

}  // namespace

void recovery_dialog(RestoreCopy restore, std::vector<workers::autosave::Candidate> offers) {
  ask_about_slot(std::move(restore),
                 std::make_shared<std::vector<workers::autosave::Candidate>>(std::move(offers)), 0);
}

void offer_left_work(RestoreCopy restore, const std::filesystem::path& project) {
  std::vector<workers::autosave::Candidate> left = workers::autosave::choose_slots(
      workers::autosave::dir(), workers::autosave::HeldSlots::kPassedOver, project);
  if (!left.empty()) recovery_dialog(std::move(restore), std::move(left));
}

}  // namespace tarvane::shell::dialogs
