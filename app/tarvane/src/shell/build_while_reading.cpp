#include "shell/build_while_reading.hpp"

#include <QQmlEngine>
#include <QQmlIncubationController>

#include "globals/app_state.hpp"

namespace tarvane::shell {
namespace {

// Short enough that the projection posted when the reading ends, or a click,
// waits at most this long for the step in progress.
constexpr int kStepMs = 4;
// Until the layer's building has begun (its file is loaded in an event of its
// own), it is looked for this often, for at most kLooks times: an editor
// already built, or a project that could not be opened, leaves nothing to do.
constexpr int kLookMs = 5;
constexpr int kLooks = 200;

}  // namespace

BuildWhileReading::BuildWhileReading(QQmlEngine& engine, const globals::AppState& app_state)
    : engine_(engine), app_state_(app_state) {
  // At a zero interval the next step comes once the window's pending events
  // are handled.
  QObject::connect(&steps_, &QTimer::timeout, this, [this] { step(); });
}

void BuildWhileReading::begin() {
  building_ = false;
  looks_ = 0;
  steps_.start(0);
}

void BuildWhileReading::step() {
  QQmlIncubationController* controller = engine_.incubationController();
  const int incubating = controller != nullptr ? controller->incubatingObjectCount() : 0;
  if (!app_state_.show_home() || (incubating == 0 && (building_ || ++looks_ > kLooks))) {
    steps_.stop();
    return;
  }
  if (incubating == 0) {
    steps_.setInterval(kLookMs);
    return;
  }
  building_ = true;
  steps_.setInterval(0);
  controller->incubateFor(kStepMs);
}

}  // namespace tarvane::shell
