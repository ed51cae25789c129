// The ExportState handlers.

#include "shell/export_handlers.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include <QStringList>

#include "globals/records/project_records.hpp"
#include "globals/weak_global.hpp"
#include "shell/dialogs.hpp"
#include "shell/export_destination.hpp"
#include "tarvane/support/utf8.hpp"

namespace tarvane::shell {
namespace {

// Whether `path` is one of the media files of the project shown, by the
// pool's own test (Project::media_by_path: the same path, else the same file
// once both are resolved). The export refuses to write over one; asking
// first whether to replace it would only ask for what is then refused.
bool is_media_file(globals::EditorState& editor, const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path wanted = std::filesystem::canonical(path, error);
  if (error) return false;
  const globals::RecordListModel* media = editor.project_models().media();
  for (int i = 0; i < media->count(); ++i) {
    const std::filesystem::path have(media->get(i).value<globals::records::MediaRow>().path);
    if (have == path || std::filesystem::canonical(have, error) == wanted) return true;
  }
  return false;
}

}  // namespace

void install_export_handlers(globals::Globals& g, CommandSenderPtr sender) {
  g.export_state->set_destination(QString::fromStdString(export_::default_path()));
  const auto weak_export = globals::as_weak(g.export_state.get());
  const auto weak_editor = globals::as_weak(g.editor_state.get());
  const auto weak_app = globals::as_weak(g.app_state.get());

  // The destination the user chose in the save dialog since the last export
  // started, and the project it was chosen for: that dialog asked before
  // replacing a file there, for that project's export only.
  struct Chosen {
    QString path;
    std::uint64_t session = 0;
  };
  auto chosen = std::make_shared<Chosen>();
  // The last destination the user picked, and for which project: it stays
  // that project's destination; any other project's export dialog opens on
  // that project's own name in its folder (export_::default_path).
  auto picked = std::make_shared<Chosen>();
  g.export_state->on_choose_destination([weak_export, chosen, picked, sender] {
    dialogs::pick_export_path(weak_export,
                              [chosen, picked, asked = sender->shown_session()](const QString& path) {
                                *chosen = Chosen{path, asked};
                                *picked = *chosen;
                              });
  });
  g.export_state->on_start_export(
      [sender, chosen, weak_export, weak_editor](const QString& destination, int height, int frame_rate, int quality) {
        const std::uint64_t asked = sender->shown_session();
        const bool chosen_now =
            !chosen->path.isEmpty() && chosen->path == destination && chosen->session == asked;
        *chosen = {};
        auto command = workers::make_export(destination.toStdString(), height, frame_rate, quality);
        // The project shown now is the one to export, also when the answer
        // below comes later.
        command.asked_in = asked;
        if (auto* state = weak_export.upgrade()) command.captions = state->write_captions();
        // Any other file there (the default destination that another
        // project's export wrote, an earlier export) is replaced only when
        // the user says so; Cancel leaves the dialog as it was. The save
        // dialog asked about the movie, never about the captions beside it.
        const std::filesystem::path path = command.path;
        const auto is_file = [](const std::filesystem::path& file) {
          std::error_code error;
          return std::filesystem::exists(file, error) && !std::filesystem::is_directory(file, error);
        };
        auto* editor = weak_editor.upgrade();
        const bool movie_there = is_file(path);
        const bool refused = movie_there && editor != nullptr && is_media_file(*editor, path);
        QStringList there;
        if (!chosen_now && !refused && movie_there)
          there << QString::fromStdString(support::path_text(path.filename()));
        if (command.captions && !refused) {
          std::filesystem::path captions = path;
          captions.replace_extension(".srt");
          if (is_file(captions)) there << QString::fromStdString(support::path_text(captions.filename()));
        }
        if (!there.isEmpty()) {
          dialogs::ask_to_replace_files(there, [sender, command](bool replace) {
            if (replace) sender->send(command);
          });
          return;
        }
        sender->send(std::move(command));
      });
  QObject::connect(g.app_state.get(), &globals::AppState::export_dialog_openChanged, g.export_state.get(),
                   [weak_app, weak_editor, weak_export, picked, sender] {
                     auto* app = weak_app.upgrade();
                     auto* editor = weak_editor.upgrade();
                     auto* state = weak_export.upgrade();
                     if (app == nullptr || editor == nullptr || state == nullptr || !app->export_dialog_open())
                       return;
                     if (!picked->path.isEmpty() && state->destination() == picked->path &&
                         picked->session == sender->shown_session())
                       return;
                     const std::optional<std::filesystem::path> project =
                         editor->has_project_path()
                             ? std::optional(std::filesystem::path(editor->project_path().toStdString()))
                             : std::nullopt;
                     state->set_destination(QString::fromStdString(
                         export_::default_path(project, editor->project().name)));
                   });
  g.export_state->on_cancel_export([sender] { sender->send(workers::cmd::CancelExport{}); });
  g.export_state->on_reveal_export([weak_export] {
    if (auto* state = weak_export.upgrade()) {
      export_::reveal_in_file_manager(state->destination().toStdString(), [weak_export](const QString& said) {
        if (auto* shown = weak_export.upgrade()) shown->set_status_text(said);
      });
    }
  });
}

}  // namespace tarvane::shell
