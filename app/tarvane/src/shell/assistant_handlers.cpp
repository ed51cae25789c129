// The assistant panel's handlers, the sink that writes AssistantState, and the assistant thread.

#include "shell/assistant_handlers.hpp"

#include <QMetaProperty>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <utility>

#include "runtime/runtime.hpp"
#include "tarvane/support/log.hpp"
#include "tarvane/support/named_thread.hpp"
#include "workers/handlers.hpp"

namespace tarvane::shell {

namespace req = ai::agent::request;

// ---------------------------------------------------------------------------
// Selection

namespace {

// A field of a record held in a QVariant: a map's value, or a gadget's
// property (the projection's records may take either form).
QVariant field(const QVariant& record, const char* name) {
  // A map lacking the key yields an invalid QVariant, as do the two early returns below. Callers
  // see any missing field the same way, whichever form the record takes.
  if (record.metaType().id() == QMetaType::QVariantMap) return record.toMap().value(QLatin1String(name));
  const QMetaObject* meta = record.metaType().metaObject();
  if (meta == nullptr) return {};
  const int index = meta->indexOfProperty(name);
  if (index < 0) return {};
  // readOnGadget takes the raw address of the value held in the variant, so `record` has to stay
  // alive during the read; the result is a separate QVariant.
  return meta->property(index).readOnGadget(record.constData());
}

// Seconds per frame of the projected timeline; 0 without a usable rate.
double seconds_per_frame(const globals::EditorState& editor) {
  // The rate is a fraction, and dividing den by num gives the frame's length: 30000/1001 gives
  // about 0.03337 s. An absent project or timeline needs no check of its own, because the invalid
  // variant it leaves makes toLongLong report failure and the result is 0.
  const QVariant timeline = field(QVariant::fromValue(editor.project()), "timeline");
  bool num_ok = false;
  bool den_ok = false;
  const qlonglong num = field(timeline, "fps_num").toLongLong(&num_ok);
  const qlonglong den = field(timeline, "fps_den").toLongLong(&den_ok);
  if (!num_ok || !den_ok || num < 1) return 0.0;
  return static_cast<double>(den) / static_cast<double>(num);
}

}  // namespace

// Turns the timeline's frame positions into seconds: at 30/1, frame 45 becomes 1.5. Without a
// usable rate the factor is 0, so every position that gets set comes out as 0.
ai::agent::EditorSelection editor_selection(const globals::TimelineState& timeline,
                                            const globals::EditorState& editor) {
  const double spf = seconds_per_frame(editor);
  ai::agent::EditorSelection selection;
  // A negative point counts as not set and leaves the field at its default; frame 0 is a real in
  // point.
  if (timeline.in_point() >= 0) selection.in_point_seconds = timeline.in_point() * spf;
  if (timeline.out_point() >= 0) selection.out_point_seconds = timeline.out_point() * spf;
  for (const QString& row : timeline.selected_clips()) {
    // Rows whose text doesn't parse as an id are dropped, so the list may be shorter than the
    // panel's selection.
    if (auto id = workers::parse_id(row.toStdString())) selection.selected_clips.push_back(*id);
  }
  selection.playhead_seconds = timeline.playhead() * spf;
  return selection;
}

// ---------------------------------------------------------------------------
// Handlers

void install_assistant_handlers(globals::Globals& g, std::shared_ptr<AgentLink> link,
                                CancelFlag cancel) {
  // Stops a running prompt at its next look at the flag.
  const auto raise_cancel = [cancel = std::move(cancel)] {
    // Relaxed order is enough here, since no other data is handed over through the flag.
    cancel->store(true, std::memory_order_relaxed);
  };
  // A failed send means the assistant thread has ended: nothing to tell.
  g.assistant_state->on_send_prompt(
      [link, timeline = globals::as_weak(g.timeline_state.get()), editor = globals::as_weak(g.editor_state.get()),
       assistant = globals::as_weak(g.assistant_state.get())](const QString& prompt) {
        // The handler is stored inside one of the objects it reads, so it holds them weakly. When
        // one of them is gone the prompt is dropped. The selection is read at the moment of
        // sending, so later edits to it don't alter a prompt already sent.
        auto* t = timeline.upgrade();
        auto* e = editor.upgrade();
        auto* a = assistant.upgrade();
        if (t == nullptr || e == nullptr || a == nullptr) return;
        (void)link->send(req::Prompt{editor_selection(*t, *e), prompt.toStdString(), a->preview_plans()});
      });
  // Cancelling goes through the shared flag and not through the link, where it would have to wait
  // its turn behind earlier requests.
  g.assistant_state->on_cancel_run(raise_cancel);
  g.assistant_state->on_apply_plan([link] { (void)link->send(req::Apply{}); });
  g.assistant_state->on_discard_plan([link] { (void)link->send(req::Discard{}); });
  g.assistant_state->on_undo_plan([link] { (void)link->send(req::UndoPlan{}); });
  g.assistant_state->on_reset_conversation([link, raise_cancel] {
    // The flag goes up first so that a running prompt can stop before the two requests are
    // reached; the pending plan is then discarded ahead of the conversation.
    raise_cancel();
    (void)link->send(req::Discard{});
    (void)link->send(req::ResetConversation{});
  });
}

// ---------------------------------------------------------------------------
// AssistantPoster

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

QVariantMap chat_row(const QString& kind, const QString& text) {
  return QVariantMap{{QStringLiteral("kind"), kind}, {QStringLiteral("text"), text}};
}

// The row of an applied plan also holds, outside the model's roles, the edit
// revision the plan left the editor at: the plan's name for its later undos
// and redos.
const QString kPlanField = QStringLiteral("plan");

// Rows rewritten later must be built here too: a plain chat_row has no plan field, and
// replace_plan_row could no longer find it.
QVariantMap plan_row(const QString& kind, const QString& text, qint64 plan) {
  QVariantMap row = chat_row(kind, text);
  row.insert(kPlanField, plan);
  return row;
}

}  // namespace

// Common path of all the setters below: `write` is queued on the bridge and runs later against the
// state, or is skipped if the state has gone by then. Captures must therefore own their data,
// which is why strings are converted to QString before posting.
template <class F>
void AssistantPoster::post(const char* what, F&& write) {
  // What is posted after this comes after it: later pieces of text start anew.
  open_text_.reset();
  // The bridge answers with the reason for a refusal, or an empty string when it took the write. A
  // refused write is logged and lost, not retried.
  const std::string refused = bridge_->post([state = state_, write = std::forward<F>(write)]() mutable {
    if (auto* s = state.upgrade()) write(*s);
  });
  if (!refused.empty()) {
    support::logger("tarvane_ui::agent")->warn("failed to post {} to the assistant panel: {}", what, refused);
  }
}

void AssistantPoster::set_config_path(std::string path) {
  post("config path", [path = q(path)](globals::AssistantState& s) { s.set_config_path(path); });
}

void AssistantPoster::set_configured(bool configured) {
  post("configured", [configured](globals::AssistantState& s) { s.set_configured(configured); });
}

void AssistantPoster::set_config_error(std::string error) {
  post("configuration error",
       [error = q(error)](globals::AssistantState& s) { s.set_config_error(error); });
}

void AssistantPoster::append_row(ai::agent::ChatEntry entry) {
  // The revision is read when the write runs, not when the row is appended, so a
  // set_plan_applied_at posted earlier has already taken effect.
  post("chat row", [kind = q(entry.kind), text = q(entry.text)](globals::AssistantState& s) {
    QVariantList rows = s.messages()->rows();
    // The plan's revision is posted before its row.
    rows.push_back(kind == QStringLiteral("applied") ? plan_row(kind, text, s.plan_revision())
                                                     : chat_row(kind, text));
    s.messages()->assign(rows);
  });
}

void AssistantPoster::insert_row_above_prompt(ai::agent::ChatEntry entry) {
  post("chat row", [kind = q(entry.kind), text = q(entry.text)](globals::AssistantState& s) {
    QVariantList rows = s.messages()->rows();
    qsizetype at = rows.size();
    while (at > 0 && rows.at(at - 1).toMap().value(QStringLiteral("kind")).toString() != QStringLiteral("user")) --at;
    // `at` stops just past the newest user row, so that row's index is at - 1. With rows user,
    // assistant, user, action, it goes from 4 to 3 and the new row lands at index 2, above the
    // second prompt. Without a user row it reaches 0 and the row goes to the top.
    rows.insert(at > 0 ? at - 1 : 0, chat_row(kind, text));
    s.messages()->assign(rows);
  });
}

void AssistantPoster::clear_rows() {
  post("chat rows", [](globals::AssistantState& s) { s.messages()->assign({}); });
}

void AssistantPoster::relabel_row(std::string from, std::string to) {
  post("chat row", [from = q(from), to = q(to)](globals::AssistantState& s) {
    auto* model = s.messages();
    const QString action = QStringLiteral("action");
    // Searches from the newest row, so among equal action texts just the latest is renamed.
    // Without a match nothing changes.
    for (int row = model->count() - 1; row >= 0; --row) {
      const QVariantMap entry = model->get(row).toMap();
      if (entry.value(QStringLiteral("kind")).toString() == action &&
          entry.value(QStringLiteral("text")).toString() == from) {
        model->set_row(row, chat_row(action, to));
        return;
      }
    }
  });
}

void AssistantPoster::replace_plan_row(std::uint64_t plan, ai::agent::ChatEntry entry) {
  post("plan row", [plan = static_cast<qint64>(plan), kind = q(entry.kind), text = q(entry.text)](
                       globals::AssistantState& s) {
    auto* model = s.messages();
    for (int row = model->count() - 1; row >= 0; --row) {
      const QVariant tag = model->get(row).toMap().value(kPlanField);
      // The validity check matters because an untagged row converts to 0 and would otherwise match
      // plan 0. The replacement carries the same tag, so the next undo or redo finds it again.
      if (tag.isValid() && tag.toLongLong() == plan) {
        model->set_row(row, plan_row(kind, text, plan));
        return;
      }
    }
  });
}

// Gathers streamed pieces while a write is still waiting: if "He", "l" and "lo" arrive before it
// runs, the panel gets one update with "Hello".
void AssistantPoster::extend_text(std::string piece) {
  if (open_text_) {
    // `taken` and `text` are read and changed under the same mutex, so a piece either joins the
    // text before the write collects it or sees `taken` and starts a new write. None can slip in
    // between and be lost.
    std::lock_guard lock(open_text_->mutex);
    if (!open_text_->taken) {
      open_text_->text += q(piece);
      return;
    }
  }
  auto pending = std::make_shared<PendingText>();
  pending->text = q(piece);
  post("answer text", [pending](globals::AssistantState& s) {
    QString piece;
    {
      // The lock covers just the handover; the model is updated after it is released, so the
      // thread adding pieces doesn't wait for that.
      std::lock_guard lock(pending->mutex);
      piece = std::move(pending->text);
      pending->taken = true;
    }
    auto* model = s.messages();
    const QString assistant = QStringLiteral("assistant");
    const int last = model->count() - 1;
    if (last >= 0) {
      const QVariantMap row = model->get(last).toMap();
      // Only the last row is extended. If another kind of row has been added since, the text
      // starts a new answer row below it; after a post that adds no row, such as set_running, it
      // continues the same answer.
      if (row.value(QStringLiteral("kind")).toString() == assistant) {
        model->set_row(last, chat_row(assistant, row.value(QStringLiteral("text")).toString() + piece));
        return;
      }
    }
    QVariantList rows = model->rows();
    rows.push_back(chat_row(assistant, piece));
    model->assign(rows);
  });
  // Must follow the post, which clears `open_text_`. Set earlier, it would be lost and every piece
  // would get its own write.
  open_text_ = std::move(pending);
}

void AssistantPoster::set_running(bool running) {
  post("running", [running](globals::AssistantState& s) { s.set_running(running); });
}

void AssistantPoster::set_has_plan(bool has_plan) {
  post("plan state", [has_plan](globals::AssistantState& s) { s.set_plan_pending(has_plan); });
}

void AssistantPoster::set_plan_items(std::vector<std::string> items) {
  QStringList list;
  for (const auto& item : items) list << q(item);
  post("plan items", [list = std::move(list)](globals::AssistantState& s) { s.set_plan_edits(list); });
}

void AssistantPoster::set_plan_applied_at(std::uint64_t revision, std::uint64_t state) {
  // Both numbers travel in one write, so no other posted write can run between them and see a new
  // revision beside the old state.
  post("plan revision", [revision, state](globals::AssistantState& s) {
    s.set_plan_revision(static_cast<qint64>(revision));
    s.set_plan_state(static_cast<qint64>(state));
  });
}

void AssistantPoster::set_plan_applied(bool applied) {
  post("plan applied", [applied](globals::AssistantState& s) { s.set_plan_undoable(applied); });
}

// ---------------------------------------------------------------------------
// The thread

void AssistantWorker::close() {
  if (!link_) return;
  // The order matters: the flag stops a running prompt, closing the link ends the supply of
  // requests, and only then can the join finish without sitting through the whole prompt. A second
  // call finds the thread no longer joinable and skips the join.
  cancel_->store(true, std::memory_order_relaxed);
  link_->close();
  if (thread_.joinable()) thread_.join();
}

std::expected<std::unique_ptr<AssistantWorker>, std::string> start_assistant(
    UiBridgePtr bridge, globals::Globals& g, CommandSenderPtr preview,
    ai::agent::AssistantOptions options, std::shared_ptr<analysis_jobs::AnalysisQueue> analysis) {
  g.assistant_state->messages()->assign({});
  auto [requests, inbox] = support::make_channel<ai::agent::AgentRequest>();
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  auto sink = std::make_shared<AssistantPoster>(std::move(bridge), *g.assistant_state);
  // Built before `sink` is moved into the thread below: its callbacks keep their own shared
  // copies, so rows from the preview side and from the assistant reach the panel through the same
  // poster. Without an analysis queue the status callback is left empty.
  auto live = std::make_shared<workers::AgentPreviewLink>(
      [preview = std::move(preview)](workers::PreviewCommand command) {
        return preview->send(std::move(command));
      },
      [sink](std::uint64_t revision, std::uint64_t state) { sink->set_plan_applied_at(revision, state); },
      [sink](std::uint64_t plan, ai::agent::ChatEntry row) { sink->replace_plan_row(plan, std::move(row)); },
      analysis == nullptr ? workers::AgentPreviewLink::AnalysisStatus{}
                          : [analysis](std::uint64_t media, std::string_view kind) {
                              return analysis->status(media, kind);
                            });
  auto thread = support::start_named_thread(
      "tarvane-agent", [inbox = std::move(inbox), cancel, sink = std::move(sink), live = std::move(live),
                        options = std::move(options)]() mutable {
        // The runtime is fetched on this thread, not by the caller. If it isn't available the
        // thread simply ends, and later sends from the handlers fail and are ignored.
        if (auto rt = runtime::get()) {
          (*rt)->assistant_main(std::move(inbox), std::move(cancel), std::move(sink), std::move(live),
                                std::move(options));
        }
      });
  // Leaves before any handler is installed, so a failed start doesn't tie the panel to a link that
  // nobody reads.
  if (!thread) return std::unexpected(std::move(thread.error()));
  auto link = std::make_shared<AgentLink>(std::move(requests));
  // Takes copies of the link and flag before the next line moves them into the worker; handlers
  // and worker thus share one link and one flag.
  install_assistant_handlers(g, link, cancel);
  return std::make_unique<AssistantWorker>(std::move(link), std::move(cancel), std::move(*thread));
}

}  // namespace tarvane::shell
