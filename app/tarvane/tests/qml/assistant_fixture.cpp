/*
 * Writes the AssistantState of the running test file through its C++ setters, looking the global
 * up on each call, so one fixture keeps working when the next file brings new globals.
 */
#include "assistant_fixture.hpp"

#include "globals/assistant_state.hpp"

namespace {

// The globals must be registered before the first call, as `current` is dereferenced directly.
tarvane::globals::AssistantState& state() {
  // The globals of the test file that runs now (see main.cpp).
  return *tarvane::globals::QmlInstance<tarvane::globals::AssistantState>::current;
}

}  // namespace

void AssistantFixture::reset() const {
  auto& s = state();
  s.set_running(false);
  s.set_configured(true);
  s.set_config_path({});
  s.set_config_error({});
  s.set_plan_pending(false);
  s.set_plan_edits({});
  s.set_plan_undoable(false);
  s.set_preview_plans(true);
  s.messages()->assign({});
}

void AssistantFixture::set_running(bool running) const { state().set_running(running); }

void AssistantFixture::set_configured(bool configured) const { state().set_configured(configured); }

void AssistantFixture::set_config_path(const QString& path) const { state().set_config_path(path); }

void AssistantFixture::set_config_error(const QString& error) const { state().set_config_error(error); }

void AssistantFixture::set_plan(const QStringList& edits, bool pending) const {
  // A handler that reacts to the pending flag already finds the new edits in place.
  state().set_plan_edits(edits);
  state().set_plan_pending(pending);
}
