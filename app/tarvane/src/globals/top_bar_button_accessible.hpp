#pragma once
// The title bar's text buttons (TopBarButton: File, Assistant, Export) as
// assistive technology meets them. The toolkit's interface says a button
// dimmed under a dialog is enabled; this one says it is disabled, and
// presses it as a left click does only while it is enabled.

namespace tarvane::globals {

// Answers for every TopBarButton from here on, before the toolkit does. Once
// per process is enough; more calls do nothing more.
void install_top_bar_button_accessibility();

}  // namespace tarvane::globals
