#pragma once
// The toolkit palette of the editor's dark look. The editor's panels are
// always dark, whatever scheme the desktop uses; the toolkit's own menus,
// drop-downs and file dialogs take their colours from this palette so they
// match the panels instead of the desktop's light scheme.

#include <QPalette>

namespace tarvane::dialog_kit {

[[nodiscard]] QPalette editor_palette();

}  // namespace tarvane::dialog_kit
