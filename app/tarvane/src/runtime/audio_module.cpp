// The audio module's one entry point: a new audio facility (the sound server
// or RtAudio's devices), owned by the caller, which hands the module the
// program's state first (support/process_state.hpp).

#include "media_workers/audio_output.hpp"
#include "tarvane/support/process_state.hpp"

extern "C" __attribute__((visibility("default"))) tarvane::workers::audio::OutputBackend* tarvane_audio_backend(
    tarvane::support::ProcessState& program_state) {
  tarvane::support::adopt_process_state(program_state);
  return tarvane::workers::audio::system_backend().release();
}
