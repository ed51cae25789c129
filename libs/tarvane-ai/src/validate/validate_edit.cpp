/*
 * Routes a wire edit to the lower::edit overload for the alternative it holds.
 */
#include "tarvane/ai/validate/validate_edit.hpp"

#include <variant>

#include "validate/lower.hpp"

namespace tarvane::ai::validate {

Checked<engine::Action> validate_edit(const wire::WireEdit& edit, const models::Project& project,
                                      EditSettings settings) {
  return std::visit(
      [&](const auto& e) {
        // Settings go only to overloads that accept them; an alternative with neither form of
        // overload fails to compile.
        if constexpr (requires { lower::edit(e, project, settings); }) {
          return lower::edit(e, project, settings);
        } else {
          return lower::edit(e, project);
        }
      },
      static_cast<const wire::WireEditVariant&>(edit));
}

}  // namespace tarvane::ai::validate
