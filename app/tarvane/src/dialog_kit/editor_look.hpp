#pragma once
// The editor's look where the toolkit draws it, shared by the editor's
// window and its dialog program: the dark palette, the window icon and the
// toolkit's own texts in the system's language.

#include <QIcon>
#include <QObject>
#include <QPalette>

namespace tarvane::dialog_kit {

// The editor's panels are always dark, whatever scheme the desktop uses; the
// toolkit's own menus, drop-downs and file dialogs take their colours from
// this palette so they match the panels instead of the desktop's light scheme.
[[nodiscard]] QPalette editor_palette();

// The product mark in the sizes task bars and window switchers pick from
// (up to 128 px at 200 %), drawn from the 512 px artwork; the window system
// hands every size to them in one property, which readers take only up to a
// size limit, so the large artwork itself stays out. From the program's
// resources under :/tarvane/icons.
[[nodiscard]] QIcon window_icon();

// The toolkit's own texts (its file dialogs and message boxes) in the
// system's language, where Qt's translations are installed; the translator
// belongs to `owner`.
void install_toolkit_translations(QObject& owner);

}  // namespace tarvane::dialog_kit
