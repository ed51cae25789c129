#pragma once
// A compact, exact text of an engine action, so that test tables can state the
// lowered action in one string: "MoveClip clip=100 to_track=11 start=30@30/1".

#include <string>

#include "tarvane/engine/action.hpp"

namespace tarvane::ai::validate::testing {

[[nodiscard]] std::string action_text(const engine::Action& action);

}  // namespace tarvane::ai::validate::testing
