// Opening the audio output with the mixer linked into this program.

#include "media_workers/audio_output.hpp"
#include "media_workers/mixer.hpp"

namespace tarvane::workers::audio {

AudioOutput open_audio_output(OutputBackend& backend) { return open_audio_output(backend, &mixer_run); }

}  // namespace tarvane::workers::audio
