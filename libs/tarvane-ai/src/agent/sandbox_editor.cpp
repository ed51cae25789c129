#include "tarvane/ai/agent/sandbox_editor.hpp"

#include "tarvane/ai/validate/validate_edit.hpp"

namespace tarvane::ai::agent {

validate::ProjectView SandboxEditor::project_view() {
  return validate::project_view(engine_.project());
}

std::expected<EditEffect, std::string> SandboxEditor::apply_edit(const wire::WireEdit& edit) {
  auto action = validate::validate_edit(edit, engine_.project());
  if (!action) return std::unexpected(std::move(action.error()));
  const auto drawn_from = forecast_ != nullptr ? forecast_->position() : models::IdForecast::Position{};
  auto outcome = engine_.apply(std::move(*action));
  if (!outcome) {
    if (forecast_ != nullptr) forecast_->rewind(drawn_from, engine_.project());
    return std::unexpected(outcome.error().message());
  }
  const engine::Change* change = outcome->change();
  if (change == nullptr)
    return std::unexpected("unexpected engine outcome: " + engine::debug_text(*outcome));
  log_.push_back(AppliedEdit{CreatedItem::from_change(change->kind, change->id), edit});
  return EditEffect{change->kind, change->id};
}

std::expected<void, std::string> SandboxEditor::check_edit(const wire::WireEdit& edit) {
  auto action = validate::validate_edit(edit, engine_.project());
  if (!action) return std::unexpected(std::move(action.error()));
  return {};
}

void SandboxEditor::begin_group() { engine_.begin_history_group(); }
void SandboxEditor::commit_group() { engine_.end_history_group(); }
void SandboxEditor::rollback_group() { engine_.rollback_history_group(); }

}  // namespace tarvane::ai::agent
