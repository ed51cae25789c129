/*
 * Connects the user interface's callbacks to the code that carries them out. Edits of the session,
 * saves and exports become commands passed to the sender, some of them by way of a native dialog;
 * window buttons act on the window directly; and the time, ruler and viewer callbacks compute an
 * answer from their arguments and return it. The handlers run long after the installing functions
 * have returned, so they capture the sender by value and reach state objects through weak
 * references checked at each call.
 */
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

#include "globals/weak_global.hpp"
#include "logic/ruler_logic.hpp"
#include "logic/time_format.hpp"
#include "logic/timeline_logic.hpp"
#include "logic/viewer_math.hpp"
#include "shell/app.hpp"
#include "shell/dialogs.hpp"
#include "shell/export_destination.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::shell {
namespace {

// The one shape in which the three viewer callbacks return a transform. The keys are looked up by
// name, so renaming one here breaks its readers without a compile error.
QVariantMap to_map(const ViewerTransform& t) {
  return {{QStringLiteral("pan_x"), t.pan_x},
          {QStringLiteral("pan_y"), t.pan_y},
          {QStringLiteral("zoom"), t.zoom}};
}

}  // namespace

// Closing takes two steps: from the editor it sends an autosave and goes to the home screen, and
// only a close requested on the home screen quits.
void request_close(globals::AppState& app_state, CommandSender& sender) {
  if (app_state.show_home()) {
    QCoreApplication::quit();
    return;
  }
  sender.send(command::Autosave{});
  app_state.set_show_home(true);
}

void install_window_chrome(globals::WindowChrome& chrome, QQuickWindow* window) {
  // A QPointer becomes null when its object is destroyed, so a callback that arrives after the
  // window has gone does nothing.
  QPointer<QQuickWindow> weak(window);
  QPointer<globals::WindowChrome> weak_chrome(&chrome);
  chrome.on_minimize_window([weak] {
    if (weak) weak->showMinimized();
  });
  chrome.on_toggle_maximize([weak, weak_chrome] {
    if (!weak || !weak_chrome) return;
    // Asks the window itself, not the chrome's flag, which can be out of step when the desktop
    // changed the window's state. Any other state, full screen included, counts as not maximized
    // and so leads to maximizing.
    const bool maximized = weak->visibility() == QWindow::Maximized;
    if (maximized) {
      weak->showNormal();
    } else {
      weak->showMaximized();
    }
    // Uses the value read before the switch, so the flag records the state just requested without
    // waiting for the window system to report it.
    weak_chrome->set_maximized(!maximized);
  });
  // Unlike the toggle, this sets the state it is given, so repeating a call with the same value
  // asks for the same state again.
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

void install_handlers(globals::Globals& g, CommandSenderPtr sender) {
  auto log = tarvane::support::logger("tarvane_ui");

  // Export destination and callbacks.
  g.export_state->set_destination(QString::fromStdString(export_::default_path()));
  const auto weak_export = globals::as_weak(g.export_state.get());
  g.export_state->on_choose_destination([weak_export] { dialogs::pick_export_path(weak_export); });
  g.export_state->on_start_export(
      [sender](const QString& destination, int height, int frame_rate, int quality) {
        sender->send(export_::export_command(destination.toStdString(), height, frame_rate,
                                             quality));
      });
  g.export_state->on_cancel_export([sender] { sender->send(command::CancelExport{}); });
  g.export_state->on_reveal_export([weak_export] {
    if (auto* state = weak_export.upgrade()) {
      // No callback is passed, so when nothing opens the failure is only logged.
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
    // The autosave is sent ahead of the command that switches the session, because it is meant for
    // the session being left. Opening a recent project keeps the same order.
    sender->send(command::Autosave{});
    sender->send(command::NewSession{});
  });
  g.editor_state->on_open_recent_project([sender](const QString& path) {
    sender->send(command::Autosave{});
    sender->send(command::Open{std::filesystem::path(path.toStdString())});
  });
  g.editor_state->on_save([sender, weak_editor](bool save_as) {
    auto* editor = weak_editor.upgrade();
    if (editor == nullptr) return;
    // A project that has no file yet goes to the save dialog even for a plain save, as there is no
    // path to write to.
    if (save_as || !editor->has_project_path()) {
      // Suggests the title without its last extension: "trip.v2.proj" gives "trip.v2".
      const QString stem = QFileInfo(editor->project_title()).completeBaseName();
      dialogs::pick_save_path(sender, stem);
    } else {
      sender->send(command::Save{std::filesystem::path(editor->project_path().toStdString())});
    }
  });

  // Pure handlers that read only their arguments.
  g.time_format->on_format_timecode([](int frame, int num, int den, bool drop_frame) {
    return QString::fromStdString(format_timecode(frame, num, den, drop_frame));
  });
  g.ruler_logic->on_ruler_ticks([](float origin, float width, float ppf, int num, int den) {
    // Each tick becomes a map in a QVariantList, a form QML can read without knowing the tick's
    // C++ type. No ticks gives an empty list.
    QVariantList ticks;
    for (const auto& t : ruler_ticks(origin, width, ppf, num, den)) {
      ticks.push_back(QVariantMap{{QStringLiteral("label"), QString::fromStdString(t.label)},
                                  {QStringLiteral("major"), t.major},
                                  {QStringLiteral("x"), t.x}});
    }
    return ticks;
  });
  // An exact, case-sensitive comparison; an empty list contains nothing.
  g.timeline_logic->on_contains_id([](const QStringList& ids, const QString& id) {
    return ids.contains(id);
  });
  g.viewer_math->on_clamp_pan([](float cw, float ch, float vw, float vh, float zoom, float px,
                                 float py) { return to_map(clamp_pan(cw, ch, vw, vh, zoom, px, py)); });
  g.viewer_math->on_pan_by([](float cw, float ch, float vw, float vh, float zoom, float px,
                              float py, float dx, float dy) {
    return to_map(pan_by(cw, ch, vw, vh, zoom, px, py, dx, dy));
  });
  g.viewer_math->on_zoom_at([](float cw, float ch, float vw, float vh, float old_zoom, float px,
                               float py, float ax, float ay, float new_zoom) {
    return to_map(zoom_at(cw, ch, vw, vh, old_zoom, px, py, ax, ay, new_zoom));
  });
  log->debug("shell handlers installed");
}

// Builds the two catalogues from literal tables, each in the order written.
void fill_catalogues(globals::EffectsState& effects) {
  // Shared by both tables so that effects and transitions have rows with the same two keys.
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
