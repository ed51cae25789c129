// KeyRouter: a key press and the window's modal state to a shortcut action, by logic/key_routing.

#include "globals/key_router.hpp"

#include "globals/app_state.hpp"
#include "globals/editor_commands.hpp"
#include "globals/editor_state.hpp"
#include "globals/export_state.hpp"
#include "globals/global_base.hpp"
#include "logic/key_routing.hpp"

namespace tarvane::globals {

char32_t shortcut_code(int key, const QString& text, bool shift) {
  namespace k = shell::key_code;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    return static_cast<char32_t>((shift ? U'A' : U'a') + (key - Qt::Key_A));
  }
  switch (key) {
    case Qt::Key_Delete: return k::del;
    case Qt::Key_Backspace: return k::backspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return k::tab;
    case Qt::Key_Escape: return k::escape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return k::enter;
    case Qt::Key_Space: return k::space;
    case Qt::Key_Left: return k::left;
    case Qt::Key_Right: return k::right;
    case Qt::Key_Up: return k::up;
    case Qt::Key_Down: return k::down;
    case Qt::Key_Home: return k::home;
    case Qt::Key_End: return k::end;
    case Qt::Key_Insert: return k::insert;
    default: break;
  }
  const QList<uint> points = text.toUcs4();
  return points.size() == 1 ? static_cast<char32_t>(points.front()) : 0;
}

records::KeyCommand KeyRouter::route(int key, const QString& text, int modifiers) const {
  const auto mods = Qt::KeyboardModifiers::fromInt(modifiers);
  shell::KeyPress press;
  press.shift = mods.testFlag(Qt::ShiftModifier);
  press.control = mods.testFlag(Qt::ControlModifier);
  press.meta = mods.testFlag(Qt::MetaModifier);
  press.alt = mods.testFlag(Qt::AltModifier);
  press.code = shortcut_code(key, text, press.shift);

  shell::WindowModes modes;
  const AppState* app = qml_instance<AppState>();
  const EditorState* editor = qml_instance<EditorState>();
  const ExportState* exports = qml_instance<ExportState>();
  if (app != nullptr) {
    modes.settings_dialog_open = app->settings_dialog_open();
    modes.home_visible = app->show_home();
    modes.remove_media_dialog_open = app->remove_media_dialog_open();
    modes.relink_dialog_open = app->relink_dialog_open();
    modes.export_dialog_open = app->export_dialog_open();
    modes.canvas_dialog_open = app->canvas_dialog_open();
    modes.full_screen = app->full_screen();
  }
  modes.error_shown = editor != nullptr && !editor->error_message().isEmpty();
  modes.exporting = exports != nullptr && exports->exporting();
  const EditorCommands* commands = qml_instance<EditorCommands>();
  modes.gesture_held = commands != nullptr && commands->gesture_held();

  const shell::KeyRoute route = shell::route_key(press, modes);
  records::KeyCommand command;
  const std::string_view name = shell::action_name(route.action);
  command.action = std::string(name);
  command.dx = route.dx;
  command.dy = route.dy;
  command.fallback_step = route.fallback_step;
  command.angle = route.angle;
  return command;
}

bool KeyRouter::give_keys_to_open_list(QQuickItem* dialog) const {
  if (dialog == nullptr) return false;
  // A list is a popup made by a control of the dialog, which owns it; the
  // one made last lies on top.
  QObject* open = nullptr;
  for (QObject* child : dialog->findChildren<QObject*>()) {
    if (child->inherits("QQuickPopup") && child->property("visible").toBool()) open = child;
  }
  return open != nullptr && QMetaObject::invokeMethod(open, "forceActiveFocus");
}

}  // namespace tarvane::globals
