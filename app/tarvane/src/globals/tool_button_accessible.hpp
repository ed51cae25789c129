#pragma once
// The timeline toolbar's text buttons (ToolbarButton) and the rows of its
// overflow menu (TimelineToolbarMenuRow) as assistive technology meets them:
// a button, or a radio button for one of the tool modes, named by its title,
// its key as its description, checkable while it is a toggle and checked
// while it is on. The toolkit's interface says a dimmed button is enabled;
// this one says it is disabled, and presses it as a click does only while it
// is enabled.

namespace tarvane::globals {

// Answers for every ToolbarButton and TimelineToolbarMenuRow from here on,
// before the toolkit does. Once per process is enough; more calls do nothing
// more.
void install_tool_button_accessibility();

}  // namespace tarvane::globals
