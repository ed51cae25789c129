#pragma once
// The system's font configuration (fontconfig's files: the fonts, their
// aliases and rendering rules), read on a thread of its own from the start
// of the program.
//
// Reading it is the longest single step before the first text can be laid
// out, and it needs nothing of the toolkit: read beside the application
// object's set-up, it is there by the time the font database lists the
// fonts, instead of that listing reading it first while the window waits.

#include <thread>

namespace tarvane::shell {

// Starts the reading. Returns its thread (it ends on its own), or no thread
// when none could be started; the configuration is then read where it is
// first needed, as it would be anyway.
[[nodiscard]] std::jthread start_reading_font_configuration();

}  // namespace tarvane::shell
