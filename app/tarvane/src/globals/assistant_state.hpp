#pragma once
// State and commands of the assistant panel. The assistant thread's posts
// write the properties; the handlers send assistant requests.
#include "globals/global_base.hpp"

namespace tarvane::globals {

class AssistantState final : public tarvane::globals::GlobalBase {
  Q_OBJECT
  TV_STATE(QString, config_path, {})
  TV_STATE(bool, configured, true)
  // Why config.toml could not be read or parsed at its last read; empty when
  // it was read or is missing.
  TV_STATE(QString, config_error, {})
  TV_PROPERTY(bool, preview_plans, true)
  TV_STATE(QStringList, plan_edits, {})
  TV_STATE(bool, plan_pending, false)
  TV_STATE(bool, running, false)
  TV_MODEL(messages, QStringLiteral("kind"), QStringLiteral("text"))
  TV_PROPERTY(bool, plan_undoable, false)
  // The editor's edit revision right after the last applied plan, which
  // names the plan's row.
  TV_STATE(qint64, plan_revision, -1)
  // The editor's project state number right after the last applied plan:
  // its Undo is offered only while EditorState.edit_state equals it, that is
  // while the plan's undo step is the newest (an edit made after it and
  // undone again gives the number back).
  TV_STATE(qint64, plan_state, -1)

  TV_CALLBACK(void, apply_plan, (), ())
  TV_CALLBACK(void, cancel_run, (), ())
  TV_CALLBACK(void, discard_plan, (), ())
  TV_CALLBACK(void, send_prompt, (const QString& prompt), (prompt))
  TV_CALLBACK(void, reset_conversation, (), ())
  // The chat's Undo of the plan applied last.
  TV_CALLBACK(void, undo_plan, (), ())

 public:
  using GlobalBase::GlobalBase;
};

TV_QML_SINGLETON(AssistantState)

}  // namespace tarvane::globals
