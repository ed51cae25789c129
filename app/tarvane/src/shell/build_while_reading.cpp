#include "shell/build_while_reading.hpp"

#include <QQmlEngine>
#include <QQmlIncubationController>

#include "globals/app_state.hpp"

namespace tarvane::shell {
namespace {

// Until the layer's building has begun (its file is loaded in an event of its
// own), it is looked for this often, for at most kLooks times: an editor
// already built, or a project that could not be opened, leaves nothing to do.
constexpr int kLookMs = 5;
constexpr int kLooks = 200;

}  // namespace

BuildWhileReading::BuildWhileReading(QQmlEngine& engine, QObject& window,
                                     const globals::AppState& app_state)
    : engine_(engine), window_(window), app_state_(app_state) {
  // At a zero interval the first look comes once the window's pending events
  // are handled: the click that asked for the project has sent it on.
  QObject::connect(&looks_timer_, &QTimer::timeout, this, [this] { look(); });
}

void BuildWhileReading::begin() {
  looks_ = 0;
  looks_timer_.start(0);
}

void BuildWhileReading::look() {
  QQmlIncubationController* controller = engine_.incubationController();
  const int incubating = controller != nullptr ? controller->incubatingObjectCount() : 0;
  if (!app_state_.show_home() || (incubating == 0 && ++looks_ > kLooks)) {
    looks_timer_.stop();
    return;
  }
  if (incubating == 0) {
    looks_timer_.setInterval(kLookMs);
    return;
  }
  looks_timer_.stop();
  window_.setProperty("complete_editor_layer", true);
}

}  // namespace tarvane::shell
