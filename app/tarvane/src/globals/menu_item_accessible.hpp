#pragma once
// The rows of the window's menus (the toolkit's MenuItem: the File menu, the
// in-window menu bar's menus) as assistive technology meets them. The
// toolkit's interface says a row drawn disabled is enabled, offers no action
// to press it, and shows a row that opens a submenu as a plain row; this one
// says whether the row is enabled, presses it as a click does, and gives a
// submenu's row the popup state with the submenu as its child.

namespace tarvane::globals {

// Answers for every MenuItem from here on, before the toolkit does. Once per
// process is enough; more calls do nothing more.
void install_menu_item_accessibility();

}  // namespace tarvane::globals
