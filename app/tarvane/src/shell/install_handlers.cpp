#include <QCoreApplication>
#include <QPointer>

#include "globals/weak_global.hpp"
#include "shell/app.hpp"
#include "shell/dialogs.hpp"
#include "shell/editor_handlers.hpp"
#include "shell/export_destination.hpp"
#include "shell/inspector_handlers.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::shell {

void request_close(globals::AppState& app_state, CommandSender& sender) {
  if (app_state.show_home()) {
    QCoreApplication::quit();
    return;
  }
  sender.send(workers::cmd::Autosave{});
  app_state.set_show_home(true);
}

void install_window_chrome(globals::WindowChrome& chrome, QQuickWindow* window) {
  QPointer<QQuickWindow> weak(window);
  QPointer<globals::WindowChrome> weak_chrome(&chrome);
  chrome.on_minimize_window([weak] {
    if (weak) weak->showMinimized();
  });
  chrome.on_toggle_maximize([weak, weak_chrome] {
    if (!weak || !weak_chrome) return;
    const bool maximized = weak->visibility() == QWindow::Maximized;
    if (maximized) {
      weak->showNormal();
    } else {
      weak->showMaximized();
    }
    weak_chrome->set_maximized(!maximized);
  });
  chrome.on_set_window_state([weak, weak_chrome](bool maximized) {
    if (!weak || !weak_chrome) return;
    if (maximized) {
      weak->showMaximized();
    } else {
      weak->showNormal();
    }
    weak_chrome->set_maximized(maximized);
  });
  chrome.on_begin_drag([weak] {
    if (weak) (void)weak->startSystemMove();  // a refusal is ignored
  });
}

void install_handlers(globals::Globals& g, CommandSenderPtr sender,
                      std::function<void(std::int64_t frame)> clock_seek) {
  auto log = tarvane::support::logger("tarvane_ui");

  // Export destination and callbacks.
  g.export_state->set_destination(QString::fromStdString(export_::default_path()));
  const auto weak_export = globals::as_weak(g.export_state.get());
  g.export_state->on_choose_destination([weak_export] { dialogs::pick_export_path(weak_export); });
  g.export_state->on_start_export(
      [sender](const QString& destination, int height, int frame_rate, int quality) {
        sender->send(workers::make_export(destination.toStdString(), height, frame_rate, quality));
      });
  g.export_state->on_cancel_export([sender] { sender->send(workers::cmd::CancelExport{}); });
  g.export_state->on_reveal_export([weak_export] {
    if (auto* state = weak_export.upgrade()) {
      export_::reveal_in_file_manager(state->destination().toStdString());
    }
  });

  // The EditorState callbacks that open a native dialog or switch the session.
  const auto weak_editor = globals::as_weak(g.editor_state.get());
  g.editor_state->on_import_media([sender] { dialogs::pick_media(sender); });
  g.editor_state->on_relink_file(
      [sender](const QString& media_id) { dialogs::pick_relink_file(sender, media_id); });
  g.editor_state->on_relink_from_folder([sender] { dialogs::pick_relink_folder(sender); });
  g.editor_state->on_open_project([sender] { dialogs::pick_project(sender); });
  g.editor_state->on_new_project([sender] {
    sender->send(workers::cmd::Autosave{});
    sender->send(workers::cmd::NewSession{});
  });
  g.editor_state->on_open_recent_project([sender](const QString& path) {
    sender->send(workers::cmd::Autosave{});
    sender->send(workers::cmd::Open{std::filesystem::path(path.toStdString())});
  });
  g.editor_state->on_save([sender, weak_editor](bool save_as) {
    auto* editor = weak_editor.upgrade();
    if (editor == nullptr) return;
    if (save_as || !editor->has_project_path()) {
      // The project's own name, whatever its file happens to be called.
      dialogs::pick_save_path(sender, QString::fromStdString(editor->project().name));
    } else {
      sender->send(workers::cmd::Save{std::filesystem::path(editor->project_path().toStdString())});
    }
  });

  install_editor_handlers(g, sender, std::move(clock_seek));
  install_inspector_handlers(g, sender);
  install_pure_handlers(g);
  log->debug("shell handlers installed");
}

void fill_catalogues(globals::EffectsState& effects) {
  const auto rows = [](std::initializer_list<std::pair<const char*, const char*>> items) {
    QVariantList out;
    for (const auto& [id, label] : items) {
      out.push_back(QVariantMap{{QStringLiteral("id"), QString::fromUtf8(id)},
                                {QStringLiteral("label"), QString::fromUtf8(label)}});
    }
    return out;
  };
  effects.effects()->assign(rows({{"gaussian_blur", "Gaussian Blur"},
                                  {"vignette", "Vignette"},
                                  {"sharpen", "Sharpen"},
                                  {"pixelate", "Pixelate"},
                                  {"glitch", "Glitch"},
                                  {"chromatic_aberration", "Chromatic Aberration"},
                                  {"grain", "Film Grain"},
                                  {"glow", "Glow"},
                                  {"zoom_blur", "Zoom Blur"},
                                  {"mirror", "Mirror"}}));
  effects.transitions()->assign(rows({{"crossfade", "Cross Fade"},
                                      {"dip_to_black", "Dip to Black"},
                                      {"dip_to_white", "Dip to White"},
                                      {"wipe_left", "Wipe Left"},
                                      {"wipe_right", "Wipe Right"},
                                      {"wipe_up", "Wipe Up"},
                                      {"wipe_down", "Wipe Down"},
                                      {"slide", "Slide"}}));
}

}  // namespace tarvane::shell
