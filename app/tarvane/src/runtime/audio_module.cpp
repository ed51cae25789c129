// The audio module's one entry point: a new audio facility (the sound server
// or RtAudio's devices), owned by the caller.

#include "media_workers/audio_output.hpp"

extern "C" __attribute__((visibility("default"))) tarvane::workers::audio::OutputBackend* tarvane_audio_backend() {
  return tarvane::workers::audio::system_backend().release();
}
