#pragma once
// ALSA writes its own errors ("ALSA lib confmisc.c:...") to standard error
// while the audio facility looks for devices; a machine without a sound card
// shows a screenful of them before the one warning that matters. This sends
// them to the log at debug level instead.

namespace tarvane::workers::audio {

// Installs the handler once for the process; later calls do nothing.
void route_alsa_errors_to_log();

}  // namespace tarvane::workers::audio
