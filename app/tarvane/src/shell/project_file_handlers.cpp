// The EditorState handlers that open a file dialog or switch the session
// (after the question about unsaved changes).

#include "shell/project_file_handlers.hpp"

#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "globals/weak_global.hpp"
#include "shell/dialogs.hpp"
#include "shell/leave_project.hpp"
#include "shell/recovered_work.hpp"
#include "tarvane/models/project_file_kind.hpp"
#include "workers/project_file_lock.hpp"

namespace tarvane::shell {

void install_project_file_handlers(globals::Globals& g, CommandSenderPtr sender) {
  const auto weak_editor = globals::as_weak(g.editor_state.get());
  // What the user asks names items of the project the window shows: the
  // sender stamps it with that project's number.
  const auto follow_shown_project = [sender, weak_editor] {
    if (const auto* editor = weak_editor.upgrade()) {
      sender->set_shown_session(
          static_cast<std::uint64_t>(std::max(editor->session_generation(), 0)));
    }
  };
  follow_shown_project();
  QObject::connect(g.editor_state.get(), &globals::EditorState::session_generationChanged,
                   g.editor_state.get(), follow_shown_project);
  g.editor_state->on_import_media([sender] { dialogs::pick_media(sender); });
  g.editor_state->on_relink_file(
      [sender](const QString& media_id) { dialogs::pick_relink_file(sender, media_id); });
  g.editor_state->on_relink_from_folder([sender] { dialogs::pick_relink_folder(sender); });
  // Switching projects: the project being left has its autosave slot brought
  // up to date first, unless the user chose to drop its changes. Then the
  // autosave after the switch deletes that slot at once (and after any
  // autosave of it still queued), so a crash before the next tick offers
  // nothing the user dropped.
  const auto weak_export = globals::as_weak(g.export_state.get());
  const auto leave_for = [sender, weak_editor, weak_export](bool discarded,
                                                            workers::PreviewCommand command) {
    end_export_of_left_project(weak_export.upgrade(), *sender);
    if (!discarded) sender->send(workers::cmd::Autosave{});
    const auto* open = std::get_if<workers::cmd::Open>(&command);
    const std::optional<std::filesystem::path> opened =
        open != nullptr ? std::optional(open->path) : std::nullopt;
    sender->send(std::move(command));
    if (discarded) sender->send(workers::cmd::Autosave{});
    // What an editor that ended without saving left of the project opened
    // is offered now, not only at the next start; a restore follows the open.
    if (opened) {
      dialogs::offer_left_work(
          restore_recovered(weak_editor, weak_export, sender, HeldProject::kAskedAtOpen), *opened);
    }
  };
  // A project another running editor has open is opened only when the user
  // still wants it; the project shown stays otherwise.
  const auto switch_to = [leave_for](bool discarded, workers::PreviewCommand command) {
    const auto* open = std::get_if<workers::cmd::Open>(&command);
    if (open == nullptr || !workers::project_held_elsewhere(open->path)) {
      leave_for(discarded, std::move(command));
      return;
    }
    const QString name = QString::fromStdString(open->path.stem().string());
    dialogs::ask_to_open_held_project(
        name, [leave_for, discarded, command = std::move(command)](bool anyway) {
          if (anyway) leave_for(discarded, command);
        });
  };
  g.editor_state->on_open_project([sender, weak_editor, weak_export, switch_to] {
    leave_project(weak_editor, weak_export, dialogs::LeavingFor::kOpeningAnother, sender, [switch_to](bool discarded) {
      dialogs::pick_project([switch_to, discarded](const std::filesystem::path& chosen) {
        switch_to(discarded, workers::cmd::Open{chosen});
      });
    });
  });
  g.editor_state->on_new_project([sender, weak_editor, weak_export, switch_to] {
    leave_project(weak_editor, weak_export, dialogs::LeavingFor::kStartingNew, sender, [switch_to](bool discarded) {
      switch_to(discarded, workers::cmd::NewSession{});
    });
  });
  const auto open_project_file = [sender, weak_editor, weak_export,
                                  switch_to](const std::filesystem::path& chosen) {
    leave_project(
        weak_editor, weak_export, dialogs::LeavingFor::kOpeningAnother, sender,
        [switch_to, chosen](bool discarded) { switch_to(discarded, workers::cmd::Open{chosen}); });
  };
  g.editor_state->on_open_recent_project([open_project_file](const QString& path) {
    open_project_file(std::filesystem::path(path.toStdString()));
  });
  // A file dropped from elsewhere goes the way of one chosen in the import
  // dialog, refused there alike; what is no local file is named as given.
  // A project dropped alone (known by its name or its first bytes) is
  // opened as one chosen in the Open dialog is.
  g.editor_state->on_import_files([sender, open_project_file](const QStringList& urls) {
    std::vector<std::string> files;
    for (const QString& text : urls) {
      const QUrl url(text);
      files.push_back(url.isLocalFile() ? url.toLocalFile().toStdString() : text.toStdString());
    }
    if (urls.size() == 1 && QUrl(urls.front()).isLocalFile() &&
        models::persist::names_project(files.front())) {
      open_project_file(files.front());
      return;
    }
    for (std::string& file : files) sender->send(workers::cmd::ImportMedia{std::move(file)});
  });
  // A Save held back because another editor saved the file meanwhile.
  QObject::connect(g.editor_state.get(), &globals::EditorState::project_changed_on_disk,
                   g.editor_state.get(), [sender, weak_editor](const QString& path) {
                     const std::filesystem::path file(path.toStdString());
                     dialogs::ask_about_changed_project(
                         QString::fromStdString(file.stem().string()),
                         [sender, weak_editor, file](dialogs::ChangedProjectAnswer answer) {
                           if (answer == dialogs::ChangedProjectAnswer::kOverwrite) {
                             sender->send(workers::cmd::Save{file, {}, true});
                           } else if (answer == dialogs::ChangedProjectAnswer::kSaveAs) {
                             if (auto* editor = weak_editor.upgrade())
                               dialogs::pick_save_path(
                                   sender, QString::fromStdString(editor->project().name), file);
                           }
                         });
                   });
  g.editor_state->on_save([sender, weak_editor](bool save_as) {
    auto* editor = weak_editor.upgrade();
    if (editor == nullptr) return;
    if (save_as || !editor->has_project_path()) {
      dialogs::pick_save_path(
          sender, QString::fromStdString(editor->project().name),
          editor->has_project_path()
              ? std::optional(std::filesystem::path(editor->project_path().toStdString()))
              : std::nullopt);
    } else {
      sender->send(workers::cmd::Save{std::filesystem::path(editor->project_path().toStdString())});
    }
  });
}

}  // namespace tarvane::shell
