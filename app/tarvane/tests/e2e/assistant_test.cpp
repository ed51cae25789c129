// The assistant against a chat service on loopback: a plan card, Apply as
// one undo step, Undo, Discard, Stop, a failing service, and a plan card
// arriving below a long conversation.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include <QTest>
#include <nlohmann/json.hpp>

#include "chat_replies.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "tarvane/testing/loopback_server.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The model's two turns for "add a marker": one tool call (at `seconds`), then a short answer.
std::string marker_call(double seconds) {
  return tool_call("add_marker", {{"at", seconds}, {"name", "Intro"}});
}
std::string marker_done() { return said("Done."); }

// A reply far taller than the assistant column.
std::string long_answer() {
  std::string text;
  for (int line = 1; line <= 40; ++line) text += "Line " + std::to_string(line) + " of a long answer.\n";
  return said(text);
}

// Writes the server-sent events of `body` one at a time, 100 ms apart.
void stream_slowly(httplib::Response& response, const std::string& body) {
  std::vector<std::string> events;
  for (std::size_t at = 0; at < body.size();) {
    const std::size_t gap = body.find("\n\n", at);
    const std::size_t end = gap == std::string::npos ? body.size() : gap + 2;
    events.push_back(body.substr(at, end - at));
    at = end;
  }
  response.set_chunked_content_provider("text/event-stream",
                                        [events](std::size_t, httplib::DataSink& sink) {
                                          for (const auto& event : events) {
                                            std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                            sink.write(event.data(), event.size());
                                          }
                                          sink.done();
                                          return true;
                                        });
}

// Whether the newest user message of a chat request holds `prompt`.
bool asked_last(const std::string& body, const std::string& prompt) {
  const json request = json::parse(body, nullptr, false);
  if (!request.is_object() || !request.contains("messages")) return false;
  const json& messages = request["messages"];
  for (auto m = messages.rbegin(); m != messages.rend(); ++m) {
    if (m->value("role", "") == "user") return m->value("content", "").find(prompt) != std::string::npos;
  }
  return false;
}

class AssistantScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.answer([this](const httplib::Request& request, httplib::Response& response) {
      // The newest user prompt decides; the body carries the whole conversation.
      if (asked_last(request.body, "take your time")) {
        (void)server_.hold();
        response.status = 503;
        return;
      }
      if (asked_last(request.body, "tell me everything")) {
        response.set_content(long_answer(), "text/event-stream");
        return;
      }
      const int n = marker_answers_++;
      if (n < marker_turns_) {
        if (streamed_) {
          stream_slowly(response, n % 2 == 0 ? marker_call(marker_at_.load()) : marker_done());
          return;
        }
        response.set_content(n % 2 == 0 ? marker_call(marker_at_.load()) : marker_done(),
                             "text/event-stream");
      } else {
        response.status = 500;
        response.set_content(R"({"error":{"message":"the model is down"}})", "application/json");
      }
    });
    fs::create_directories(home_.path() / ".tarvane");
    std::ofstream(home_.path() / ".tarvane" / "config.toml")
        << "[ai]\nbase_url = \"" << server_.base_url() << "\"\nmodel = \"test-model\"\n";
  }

  // Clicks into the prompt box, types and presses Enter; true once the
  // prompt shows as the user's row.
  static bool send(Editor& editor, const QString& prompt) {
    QQuickItem* input = editor.await_item(QStringLiteral("prompt_input"));
    editor.click(input);
    if (input == nullptr || !input->hasActiveFocus()) return false;
    editor.type(prompt);
    if (input->property("text").toString() != prompt) return false;
    const int rows = editor.eval(QStringLiteral("AssistantState.messages.count")).toInt();
    editor.key(Qt::Key_Return);
    return editor.wait_for(QStringLiteral("AssistantState.messages.count > %1 && "
                                          "AssistantState.messages.get(%1).kind === 'user'")
                               .arg(rows));
  }

  // Applies the plan card on screen; true once its marker is in the project.
  static bool apply(Editor& editor, int markers_after) {
    QQuickItem* card = editor.await_item(QStringLiteral("AssistantPlanCard"));
    if (card == nullptr) return false;
    editor.click(editor.item(QStringLiteral("apply_button"), card));
    return editor.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === %1").arg(markers_after));
  }

  // Whether the chat offers its Undo button, once the window has settled.
  static bool undo_offered(Editor& editor) {
    editor.settle();
    return editor.item(QStringLiteral("ChatMessageUndoButton")) != nullptr;
  }

  TempHome home_{"assistant"};
  std::atomic<int> marker_answers_{0};
  // Where the model's markers go, in seconds.
  std::atomic<double> marker_at_{1.0};
  // How many of the model's answers add a marker; later ones fail.
  std::atomic<int> marker_turns_{4};
  // Whether the model's answers come event by event, as a real model's do,
  // so that the window draws between them.
  std::atomic<bool> streamed_{false};
  // Last: stops (releasing a held answer) before the rest goes.
  testing::LoopbackServer server_;
};

TEST_F(AssistantScenario, PlansApplyAsOneUndoStepAndFailuresApplyNothing) {
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  const QString markers = QStringLiteral("EditorState.project.timeline.markers.length");

  // A plan card; Apply makes the marker; Undo takes it away again.
  ASSERT_TRUE(send(editor, QStringLiteral("add a marker"))) << chat_rows(editor).toStdString();
  QQuickItem* card = editor.await_item(QStringLiteral("AssistantPlanCard"));
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(editor.wait_for(markers + QStringLiteral(" === 0")));
  editor.click(editor.item(QStringLiteral("apply_button"), card));
  ASSERT_TRUE(editor.wait_for(markers + QStringLiteral(" === 1")));
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(markers + QStringLiteral(" === 0")));

  // Discard leaves the project alone.
  ASSERT_TRUE(send(editor, QStringLiteral("add a marker"))) << chat_rows(editor).toStdString();
  card = editor.await_item(QStringLiteral("AssistantPlanCard"));
  ASSERT_NE(card, nullptr);
  editor.click(editor.item(QStringLiteral("discard_button"), card));
  ASSERT_TRUE(wait_until([&] { return editor.item(QStringLiteral("AssistantPlanCard")) == nullptr; }));
  EXPECT_EQ(editor.eval(markers).toInt(), 0);

  // Stop ends a prompt the service never answers.
  ASSERT_TRUE(send(editor, QStringLiteral("take your time"))) << chat_rows(editor).toStdString();
  ASSERT_TRUE(editor.wait_for(QStringLiteral("AssistantState.running")));
  editor.click(editor.await_item(QStringLiteral("AssistantStopButton")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AssistantState.running")));
  EXPECT_EQ(editor.eval(QStringLiteral("AssistantState.messages.get(AssistantState.messages.count - 1).text"))
                .toString(),
            QStringLiteral("Stopped \u2014 nothing was applied."));

  // A failing service ends with an error row in its own words and no change.
  ASSERT_TRUE(send(editor, QStringLiteral("add a marker"))) << chat_rows(editor).toStdString();
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AssistantState.running && AssistantState.messages.get("
                                             "AssistantState.messages.count - 1).kind === 'error'")))
      << chat_rows(editor).toStdString();
  EXPECT_EQ(editor
                .eval(QStringLiteral(
                    "AssistantState.messages.get(AssistantState.messages.count - 1).text"))
                .toString()
                .toStdString(),
            "the AI provider answered HTTP 500: the model is down \u2014 nothing was applied.");
  EXPECT_EQ(editor.eval(markers).toInt(), 0);
}

// A hand-edited configuration that the TOML reader once crashed the editor
// on, at its start and at every prompt: an empty array given a dotted key.
// The card says what is wrong and where, a prompt gets the same words as its
// error row, and the editor goes on with the project.
TEST_F(AssistantScenario, AConfigurationTheReaderCannotTakeIsRefusedNamingItsLine) {
  const fs::path config = home_.path() / ".tarvane" / "config.toml";
  std::ofstream(config, std::ios::trunc) << "[ai]\n"
                                            "base_url = \"http://localhost:11434/v1\"\n"
                                            "model = \"llama3.1\"\n"
                                            "stop = []\n"
                                            "stop.0 = \"x\"\n";
  const QString refusal = QString::fromStdString(
      "could not parse " + config.string() +
      ": TOML parse error at line 5, column 1: Error while parsing key-value pair: cannot redefine existing "
      "array as dotted key-value pair");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  QQuickItem* shown = editor.await_item(QStringLiteral("config_error"));
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(wait_until([&] { return shown->property("text").toString() == refusal; }))
      << shown->property("text").toString().toStdString();

  ASSERT_TRUE(send(editor, QStringLiteral("add a marker"))) << chat_rows(editor).toStdString();
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AssistantState.running && AssistantState.messages.get("
                                             "AssistantState.messages.count - 1).kind === 'error'")))
      << chat_rows(editor).toStdString();
  EXPECT_EQ(editor.eval(QStringLiteral("AssistantState.messages.get(AssistantState.messages.count - 1).text"))
                .toString(),
            refusal);
  EXPECT_EQ(marker_answers_.load(), 0);
  EXPECT_TRUE(editor.new_project());
}

// The chat's Undo takes back its own plan and nothing else: it is offered
// only while the plan's step is the newest undo step.
TEST_F(AssistantScenario, TheChatUndoIsOfferedOnlyWhileItsPlanIsTheNewestStep) {
  marker_turns_ = 6;
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  const QString markers = QStringLiteral("EditorState.project.timeline.markers.length");

  // A marker from the toolbar after the plan: the button goes, and the
  // toolbar's marker is not what it would undo.
  ASSERT_TRUE(send(editor, QStringLiteral("add a marker"))) << chat_rows(editor).toStdString();
  ASSERT_TRUE(apply(editor, 1));
  ASSERT_TRUE(wait_until([&] { return undo_offered(editor); }));
  editor.click(editor.await_item(QStringLiteral("marker_button")));
  ASSERT_TRUE(editor.wait_for(markers + QStringLiteral(" === 2")));
  EXPECT_FALSE(undo_offered(editor));
  // The window's Undo takes the toolbar's marker back: the plan is the
  // newest step again, the button comes back and takes back the plan.
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(markers + QStringLiteral(" === 1")));
  ASSERT_TRUE(wait_until([&] { return undo_offered(editor); }));
  editor.click(editor.item(QStringLiteral("ChatMessageUndoButton")));
  ASSERT_TRUE(editor.wait_for(markers + QStringLiteral(" === 0")));
  EXPECT_FALSE(undo_offered(editor));
  // The window's Redo makes the plan again, as the prompts below expect.
  editor.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(editor.wait_for(markers + QStringLiteral(" === 1")));

  // Ctrl+Z typed in the prompt undoes the plan; the button goes with it. The
  // plan's marker goes beside the first: a frame holds one marker.
  marker_at_ = 2.0;
  ASSERT_TRUE(send(editor, QStringLiteral("add a marker"))) << chat_rows(editor).toStdString();
  ASSERT_TRUE(apply(editor, 2));
  ASSERT_TRUE(wait_until([&] { return undo_offered(editor); }));
  editor.click(editor.await_item(QStringLiteral("prompt_input")));
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(markers + QStringLiteral(" === 1")));
  EXPECT_FALSE(undo_offered(editor));

  // While the plan is the newest step, the button takes back exactly it.
  ASSERT_TRUE(send(editor, QStringLiteral("add a marker"))) << chat_rows(editor).toStdString();
  ASSERT_TRUE(apply(editor, 2));
  ASSERT_TRUE(wait_until([&] { return undo_offered(editor); }));
  editor.click(editor.item(QStringLiteral("ChatMessageUndoButton")));
  ASSERT_TRUE(editor.wait_for(markers + QStringLiteral(" === 1")));
  EXPECT_FALSE(undo_offered(editor));
  EXPECT_TRUE(editor.wait_for(QStringLiteral("EditorState.can_undo")));
  // The plan's row no longer claims the edit stands.
  EXPECT_TRUE(editor.wait_for(QStringLiteral("AssistantState.messages.get(AssistantState.messages.count - 1).text"
                                             " === 'Undid 1 edit.'")))
      << chat_rows(editor).toStdString();
}

// The plan's row tells whether the plan stands: "Undid" after the chat's
// Undo, applied again after a Redo (the window's or the prompt's), undone
// again after a Ctrl+Z.
TEST_F(AssistantScenario, ThePlansRowFollowsUndoAndRedo) {
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  const QString markers = QStringLiteral("EditorState.project.timeline.markers.length");
  const QString row_is = QStringLiteral("AssistantState.messages.get(AssistantState.messages.count - 1).text === '%1'");
  const QString applied = QStringLiteral("Applied 1 edit as one undo step.");
  const QString undone = QStringLiteral("Undid 1 edit.");

  ASSERT_TRUE(send(editor, QStringLiteral("add a marker"))) << chat_rows(editor).toStdString();
  ASSERT_TRUE(apply(editor, 1));
  ASSERT_TRUE(editor.wait_for(row_is.arg(applied))) << chat_rows(editor).toStdString();
  ASSERT_TRUE(wait_until([&] { return undo_offered(editor); }));
  editor.click(editor.item(QStringLiteral("ChatMessageUndoButton")));
  ASSERT_TRUE(editor.wait_for(markers + QStringLiteral(" === 0")));
  ASSERT_TRUE(editor.wait_for(row_is.arg(undone))) << chat_rows(editor).toStdString();

  // The window's Redo, then the prompt's (Ctrl+Y is the prompt's own).
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool in_prompt;
  } redos[] = {{"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, false},
               {"Ctrl+Y in the prompt", Qt::Key_Y, Qt::ControlModifier, true}};
  for (const auto& redo : redos) {
    SCOPED_TRACE(redo.name);
    if (redo.in_prompt) editor.click(editor.await_item(QStringLiteral("prompt_input")));
    editor.key(redo.key, redo.modifiers);
    ASSERT_TRUE(editor.wait_for(markers + QStringLiteral(" === 1")));
    EXPECT_TRUE(editor.wait_for(row_is.arg(applied))) << chat_rows(editor).toStdString();
    editor.key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(editor.wait_for(markers + QStringLiteral(" === 0")));
    EXPECT_TRUE(editor.wait_for(row_is.arg(undone))) << chat_rows(editor).toStdString();
  }
}

// A plan names the marker the project will hold: a dropped plan takes no number
// from the project, and the marker Apply makes has the id the plan card showed.
TEST_F(AssistantScenario, APlanNamesTheMarkerTheProjectWillHold) {
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  const auto card_text = [&] {
    return editor.eval(QStringLiteral("AssistantState.plan_edits.join('|')")).toString();
  };

  ASSERT_TRUE(send(editor, QStringLiteral("add a marker"))) << chat_rows(editor).toStdString();
  QQuickItem* card = editor.await_item(QStringLiteral("AssistantPlanCard"));
  ASSERT_NE(card, nullptr);
  const QString first = card_text();
  ASSERT_TRUE(first.startsWith(QStringLiteral("added marker 'Intro' at 1.00s (marker ")))
      << first.toStdString();
  editor.click(editor.item(QStringLiteral("discard_button"), card));
  ASSERT_TRUE(wait_until([&] { return editor.item(QStringLiteral("AssistantPlanCard")) == nullptr; }));

  ASSERT_TRUE(send(editor, QStringLiteral("add a marker"))) << chat_rows(editor).toStdString();
  ASSERT_NE(editor.await_item(QStringLiteral("AssistantPlanCard")), nullptr);
  EXPECT_EQ(card_text(), first);
  ASSERT_TRUE(apply(editor, 1));
  const QString id = editor.eval(QStringLiteral("EditorState.project.timeline.markers[0].id")).toString();
  EXPECT_EQ(first, QStringLiteral("added marker 'Intro' at 1.00s (marker %1)").arg(id));
}

// The user's marker at 1 s (M with the playhead there), then "add a marker"
// at 1 s: the model's add_marker on the frame that has the user's marker is
// refused in words it reads (M adds none there either), the chat shows them,
// no plan is offered, and the project keeps its one marker. Before, the plan
// made a second marker under the first.
TEST_F(AssistantScenario, AMarkerOnAFrameThatHasOneIsRefused) {
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  (void)editor.eval(
      QStringLiteral("TimelineState.add_marker('', EditorState.project.timeline.fps_num / "
                     "EditorState.project.timeline.fps_den, '')"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 1")));
  const QString mine =
      editor.eval(QStringLiteral("EditorState.project.timeline.markers[0].id")).toString();

  ASSERT_TRUE(send(editor, QStringLiteral("add a marker"))) << chat_rows(editor).toStdString();
  const QString refused = QStringLiteral(
                              "error: Rejected add_marker: marker %1 is already at 1.000s and a "
                              "frame holds one marker; change "
                              "it with set_marker, or pick another time")
                              .arg(mine);
  ASSERT_TRUE(wait_until([&] { return chat_rows(editor).contains(refused); }))
      << chat_rows(editor).toStdString();
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AssistantState.running")));
  EXPECT_EQ(editor.item(QStringLiteral("AssistantPlanCard")), nullptr);
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.timeline.markers.length")).toInt(), 1);
}

// A marker the user adds and takes back between a plan's preview and its
// Apply took the id the plan card forecast, and the project is as the plan
// found it: the plan applies, its marker gets the next id, and the plan's
// rows then name that one, never the user's marker.
TEST_F(AssistantScenario, APlansRowsNameTheIdsItsApplyGave) {
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  const auto action_rows = [&] {
    return editor
        .eval(QStringLiteral("(function() { let rows = []; for (let i = 0; i < AssistantState.messages.count; ++i) {"
                             " const m = AssistantState.messages.get(i); if (m.kind === 'action') rows.push(m.text); }"
                             " return rows.join('|'); })()"))
        .toString();
  };
  ASSERT_TRUE(send(editor, QStringLiteral("add a marker"))) << chat_rows(editor).toStdString();
  ASSERT_NE(editor.await_item(QStringLiteral("AssistantPlanCard")), nullptr);
  ASSERT_TRUE(action_rows().startsWith(QStringLiteral("added marker 'Intro' at 1.00s (marker ")))
      << action_rows().toStdString();

  // The user's own marker, with the M key over the timeline, and its undo.
  editor.click(editor.await_item(QStringLiteral("TimelinePanel")));
  editor.key(Qt::Key_M);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 1")));
  const QString mine = editor.eval(QStringLiteral("EditorState.project.timeline.markers[0].id")).toString();
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 0")));

  ASSERT_TRUE(apply(editor, 1)) << chat_rows(editor).toStdString();
  const QString plans =
      editor.eval(QStringLiteral("EditorState.project.timeline.markers[0].id")).toString();
  EXPECT_NE(plans, mine);
  EXPECT_TRUE(wait_until([&] {
    return action_rows() == QStringLiteral("added marker 'Intro' at 1.00s (marker %1)").arg(plans);
  })) << action_rows().toStdString()
      << " (the user's marker was " << mine.toStdString() << ")";
}

// Another project starts the chat over: the rows of the last project's
// conversation go with what the model was told of it, an answer still
// coming among them (its prompt is stopped and says nothing afterwards).
TEST_F(AssistantScenario, AnotherProjectStartsTheChatOver) {
  const struct {
    const char* name;
    const char* prompt;
    bool answered;
  } cases[] = {{"an answer given", "tell me everything", true},
               {"an answer still coming", "take your time", false}};
  Editor editor;
  ASSERT_TRUE(editor.started());
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(editor.new_project());
    ASSERT_TRUE(send(editor, QString::fromUtf8(row.prompt))) << chat_rows(editor).toStdString();
    if (row.answered) {
      ASSERT_TRUE(editor.wait_for(QStringLiteral("!AssistantState.running")));
    }
    ASSERT_TRUE(editor.new_project());
    EXPECT_TRUE(editor.wait_for(
        QStringLiteral("AssistantState.messages.count === 0 && !AssistantState.running")))
        << chat_rows(editor).toStdString();
    editor.settle();
    editor.settle();
    EXPECT_EQ(editor.eval(QStringLiteral("AssistantState.messages.count")).toInt(), 0)
        << chat_rows(editor).toStdString();
  }
}

// Below a conversation taller than its area, the plan card takes its room
// from the conversation, which still ends with the answer's last line.
TEST_F(AssistantScenario, APlanCardLeavesTheAnswersEndInView) {
  streamed_ = true;
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  ASSERT_TRUE(editor.eval(QStringLiteral("AssistantState.preview_plans")).toBool());
  QQuickItem* area = editor.await_item(QStringLiteral("message_area"));
  QQuickItem* column = editor.await_item(QStringLiteral("message_column"));
  ASSERT_NE(area, nullptr);
  ASSERT_NE(column, nullptr);

  ASSERT_TRUE(send(editor, QStringLiteral("tell me everything"))) << chat_rows(editor).toStdString();
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AssistantState.running")));
  ASSERT_TRUE(wait_until([&] { return column->implicitHeight() > area->height(); })) << chat_rows(editor).toStdString();

  ASSERT_TRUE(send(editor, QStringLiteral("add a marker"))) << chat_rows(editor).toStdString();
  QQuickItem* card = editor.await_item(QStringLiteral("AssistantPlanCard"));
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AssistantState.running")));
  editor.settle();
  editor.settle();

  const std::vector<QQuickItem*> answers = editor.items(QStringLiteral("ChatMessageAssistant"));
  ASSERT_FALSE(answers.empty());
  const auto in_window = [](const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  };
  const QRectF shown = in_window(area);
  const QRectF answer = in_window(answers.back());
  const QRectF plan = in_window(card);
  EXPECT_GT(answer.top(), shown.top()) << chat_rows(editor).toStdString();
  EXPECT_LE(answer.bottom(), shown.bottom() + 0.5) << "the answer ends at " << answer.bottom()
                                                   << ", the conversation's area at " << shown.bottom();
  EXPECT_GE(plan.top(), shown.bottom() - 0.5);
  EXPECT_LE(plan.bottom(), editor.window()->height());
}

}  // namespace
}  // namespace tarvane::e2e
