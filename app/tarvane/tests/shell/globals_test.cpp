/*
 * Tests the shell's global objects without a window: first the bare ones (callbacks, properties,
 * the row model), then the handlers that turn a callback into commands for the preview worker. The
 * handler tests build a Globals and a RecordingSender, pass the sender's link to install_handlers
 * or request_close, call a state object and compare the recorded commands with the expected ones
 * in order. No worker answers, so a test sets or emits what a worker would report. Questions and
 * file dialogs are answered by functions installed outside the Globals, which the tests take out
 * again after use. Where such an answer matters, the event loop is turned before the commands are
 * compared.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "globals/globals.hpp"
#include "command_fields.hpp"
#include "recording_sender.hpp"
#include "shell/app.hpp"
#include "shell/dialogs.hpp"
#include "temp_home.hpp"

namespace tarvane::shell {
namespace {

namespace wc = workers::cmd;
using testing::RecordingSender;
using testing::same;

// Without install_handlers a call yields the empty value of its return type. contains_id says
// false although "1" is in the list, which shows that no logic ran.
TEST(Globals, CallbackWithoutHandlerReturnsTheZeroValueAndReportsTheCall) {
  globals::Globals g;
  QSignalSpy spy(g.time_format.get(), &globals::GlobalBase::invoked);
  EXPECT_EQ(g.time_format->format_timecode(30, 30, 1, false), QString());
  EXPECT_EQ(g.time_format->timeline_end_frame({}), 0);
  EXPECT_FALSE(g.timeline_logic->contains_id({"1"}, "1"));
  // The spy watches time_format alone, so the contains_id call on timeline_logic is not counted:
  // three calls, two signals.
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy.at(0).at(0).toString(), "format_timecode");
  // Argument 0 of the signal is the callback's name, argument 1 its parameters in call order.
  EXPECT_EQ(spy.at(0).at(1).toList(), (QVariantList{30, 30, 1, false}));
}

TEST(Globals, AnInstalledHandlerReplacesThePreviousOne) {
  globals::Globals g;
  int calls = 0;
  // A handler that stayed beside the second would make the sum 11, one that could not be replaced
  // would make it 1; 10 means the second ran alone.
  g.editor_state->on_seek([&](int) { calls += 1; });
  g.editor_state->on_seek([&](int frame) { calls += frame; });
  g.editor_state->seek(10);
  EXPECT_EQ(calls, 10);
}

TEST(Globals, PropertiesStartAtTheirDefaultsAndNotifyOnlyOnChange) {
  globals::Globals g;
  EXPECT_TRUE(g.app_state->show_home());
  EXPECT_EQ(g.timeline_state->in_point(), -1);
  EXPECT_FLOAT_EQ(g.timeline_state->zoom(), 3.0f);
  EXPECT_FLOAT_EQ(g.preview_state->viewer_zoom(), 1.0f);
  // The spy sees both calls below; the second sets an equal title and must stay silent.
  QSignalSpy spy(g.editor_state.get(), &globals::EditorState::project_titleChanged);
  g.editor_state->set_project_title("trip.tarvane");
  g.editor_state->set_project_title("trip.tarvane");
  EXPECT_EQ(spy.count(), 1);
  // This is the largest 32-bit signed value. The bump has to stay there, since one more would
  // overflow.
  g.app_state->set_interaction_count(2147483647);
  g.app_state->bump_interaction();
  EXPECT_EQ(g.app_state->interaction_count(), 2147483647);
}

TEST(RecordListModel, ChangesRowByRowWithoutReset) {
  globals::RecordListModel model({"name", "path"});
  // The path is derived from the name, so rows with different names differ in both fields.
  const auto row = [](const char* name) {
    return QVariantMap{{"name", name}, {"path", QString("/") + name}};
  };
  // The first fill comes before the spies, so its signals are not counted.
  model.assign({row("a"), row("b"), row("c")});
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

  // From a, b, c to a, x: row 0 is equal and gives no signal, row 1 changes in place and row 2 is
  // removed.
  model.assign({row("a"), row("x")});
  EXPECT_EQ(reset.count(), 0);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 1);
  ASSERT_EQ(removed.count(), 1);
  // rowsRemoved carries parent, first and last, so argument 1 is the first removed row.
  EXPECT_EQ(removed.at(0).at(1).toInt(), 2);

  // Growing from two rows to four inserts rows 2 to 3 in one signal. The change count stays at the
  // 1 from the step before, as rows 0 and 1 are equal.
  model.assign({row("a"), row("x"), row("y"), row("z")});
  ASSERT_EQ(inserted.count(), 1);
  EXPECT_EQ(inserted.at(0).at(1).toInt(), 2);
  EXPECT_EQ(inserted.at(0).at(2).toInt(), 3);
  EXPECT_EQ(changed.count(), 1);
  // The role number is looked up by its name, so the test does not rely on how the model numbers
  // its roles.
  const auto roles = model.roleNames();
  EXPECT_EQ(model.data(model.index(3), roles.key("path")).toString(), "/z");
}

TEST(ShellHandlers, ExportCallbacksReachTheWorker) {
  // The temporary home has to exist before install_handlers, because the default destination is
  // expected inside it.
  testing::TempHome home;
  globals::Globals g;
  RecordingSender sender;
  install_handlers(g, sender.link);
  EXPECT_EQ(g.export_state->destination().toStdString(),
            (home.path() / "untitled.mp4").string());

  // The path goes out as typed, with no ending added. Zero and -1 in the middle arguments become
  // nullopt, while 720 and 25 pass. The last argument is held to its range: 60 becomes 51 and -3
  // becomes 0.
  g.export_state->start_export("/out/film", 0, -1, 60);
  g.export_state->start_export("/out/film.mp4", 720, 25, -3);
  g.export_state->cancel_export();
  const std::vector<workers::PreviewCommand> expected = {
      wc::Export{"/out/film", std::nullopt, std::nullopt, 51},
      wc::Export{"/out/film.mp4", 720u, 25u, 0}, wc::CancelExport{}};
  // ASSERT leaves the test on a wrong size, so the loop cannot index past the recorded commands.
  ASSERT_EQ(sender.sent().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(same(sender.sent()[i], expected[i])) << i;
  }
}

TEST(ShellHandlers, SwitchingProjectsAutosavesFirst) {
  globals::Globals g;
  RecordingSender sender;
  install_handlers(g, sender.link);
  // The project has no unsaved changes, so no question is asked and the commands go out without a
  // turn of the event loop.
  g.editor_state->open_recent_project("/films/trip.tarvane");
  g.editor_state->new_project();
  // Nothing answers the recorded commands, so the test itself supplies the path that save(false)
  // then sends.
  g.editor_state->set_has_project_path(true);
  g.editor_state->set_project_path("/films/trip.tarvane");
  g.editor_state->save(false);
  const std::vector<workers::PreviewCommand> expected = {
      wc::Autosave{}, wc::Open{"/films/trip.tarvane"}, wc::Autosave{}, wc::NewSession{},
      wc::Save{"/films/trip.tarvane"}};
  ASSERT_EQ(sender.sent().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(same(sender.sent()[i], expected[i])) << i;
  }
}

// A changed project is left only after the question: Save goes on once the
// save has succeeded (a failed one keeps the project), Don't Save switches
// without bringing the slot of the dropped changes up to date, and the
// autosave after the switch deletes it.
TEST(ShellHandlers, SwitchingFromAChangedProjectFollowsTheAnswer) {
  struct Case {
    const char* answer;
    std::vector<bool> saves;  // the end of each save the worker reports
    std::vector<workers::PreviewCommand> sent;
  };
  // An empty list means that the project stays open. The order of the last two commands tells the
  // answers apart: Don't Save sends NewSession before Autosave, a successful Save sends Autosave
  // before NewSession.
  const Case cases[] = {
      {"Cancel", {}, {}},
      {"Don't Save", {}, {wc::NewSession{}, wc::Autosave{}}},
      {"Save", {false}, {wc::Save{"/films/trip.tarvane"}}},
      {"Save", {true}, {wc::Save{"/films/trip.tarvane"}, wc::Autosave{}, wc::NewSession{}}},
  };
  for (const Case& c : cases) {
    globals::Globals g;
    RecordingSender sender;
    install_handlers(g, sender.link);
    // This flag brings up the question; the test above leaves it unset and is not asked.
    g.editor_state->set_project_dirty(true);
    g.editor_state->set_has_project_path(true);
    g.editor_state->set_project_path("/films/trip.tarvane");
    std::vector<QString> asked;
    dialogs::answer_questions_with([&](const QString&, const QString& text) {
      asked.push_back(text);
      return std::optional<QString>(QString::fromUtf8(c.answer));
    });
    g.editor_state->new_project();
    // What the handler queues runs when the event loop turns. The number of turns is fixed, so a
    // step that needs more shows up as a missing command rather than a hang.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    for (const bool ok : c.saves) {
      // The test reports the end of the save in the worker's place; the switch waits for this
      // signal and goes on in the loop turn after it.
      emit g.editor_state->save_finished(ok);
      QCoreApplication::processEvents();
    }
    // The answering function refers to `asked` and `c`, so it must be taken out before they go out
    // of scope.
    dialogs::answer_questions_with({});
    // The question names the project by its file name without folder and ending:
    // /films/trip.tarvane is shown as trip.
    EXPECT_EQ(asked,
              std::vector<QString>{QStringLiteral("Save changes to \u201ctrip\u201d before starting a new project?")})
        << c.answer;
    ASSERT_EQ(sender.sent().size(), c.sent.size()) << c.answer;
    for (std::size_t i = 0; i < c.sent.size(); ++i) EXPECT_TRUE(same(sender.sent()[i], c.sent[i])) << c.answer << i;
  }
}

// What the user asks names items of the project the window shows: the
// command carries that project's number, so the worker can refuse it once
// another project has taken its place. A relink chosen in a file dialog
// carries the project it was asked in, even when another one is shown by
// the time the user has chosen; a command that names no item carries none.
TEST(ShellHandlers, CommandsCarryTheProjectTheyWereAskedIn) {
  globals::Globals g;
  RecordingSender sender;
  install_handlers(g, sender.link);
  g.editor_state->set_session_generation(3);
  dialogs::answer_file_dialogs_with(
      [](const dialogs::FileDialogRequest&) { return QStringLiteral("/f/clip.mp4"); });
  g.editor_state->delete_media("1", true);
  g.inspector_state->set_clip_pitch("4", false);
  g.editor_state->relink_file("1");
  // The relink was asked under 3, but its dialog is answered in the loop below, when the window
  // already shows 4. Turning the loop before this line would no longer test that the number is
  // kept.
  g.editor_state->set_session_generation(4);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  dialogs::answer_file_dialogs_with({});
  g.timeline_state->add_marker("", 0, "");
  g.editor_state->delete_selection({"2"});

  // In order: delete, pitch, relink, marker, delete of the selection. The marker names no item and
  // carries no number although 4 is shown.
  const std::vector<workers::AskedIn> expected = {3, 3, 3, std::nullopt, 4};
  ASSERT_EQ(sender.sent().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(workers::asked_in(sender.sent()[i]), expected[i]) << "command " << i;
  }
  // Makes sure that the third command is the late relink, so that its 3 proves what the test is
  // about.
  EXPECT_TRUE(std::holds_alternative<wc::RelinkMedia>(sender.sent()[2]));
}

// While an export runs, every way out of its project, and quitting, asks
// first. Keep Exporting stays; Cancel Export goes on (to the question about
// unsaved changes) and the export stops once the project is left, not
// before: a cancelled file dialog still keeps the project and its export.
TEST(ShellHandlers, LeavingTheProjectOfARunningExportAsksFirst) {
  const QString export_question = QStringLiteral("An export is running. Cancel it?");
  const QString save_question = QStringLiteral("Save changes to \u201ctrip\u201d before opening another project?");
  struct Case {
    // Labels the trace and also selects the call made below.
    const char* way;
    const char* answer;
    bool dirty;
    std::vector<QString> asked;
    std::vector<workers::PreviewCommand> sent;
    bool home_after;
  };
  // With dropped changes Open precedes Autosave, while a clean project is autosaved before it is
  // left. Quitting from the start screen sends CancelExport alone.
  const Case cases[] = {
      {"new project", "Keep Exporting", false, {export_question}, {}, false},
      {"new project", "Cancel Export", false, {export_question},
       {wc::CancelExport{}, wc::Autosave{}, wc::NewSession{}}, false},
      {"open recent", "Cancel Export", true, {export_question, save_question},
       {wc::CancelExport{}, wc::Open{"/films/other.tarvane"}, wc::Autosave{}}, false},
      {"open, file dialog cancelled", "Cancel Export", false, {export_question}, {}, false},
      {"close", "Keep Exporting", false, {export_question}, {}, false},
      {"close", "Cancel Export", false, {export_question}, {wc::CancelExport{}, wc::Autosave{}, wc::CloseSession{}}, true},
      {"quit from the start screen", "Keep Exporting", false, {export_question}, {}, true},
      {"quit from the start screen", "Cancel Export", false, {export_question}, {wc::CancelExport{}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.way) + ": " + c.answer);
    globals::Globals g;
    RecordingSender sender;
    install_handlers(g, sender.link);
    // request_close serves both closing and quitting; whether the start screen is shown decides
    // which one it is.
    g.app_state->set_show_home(std::string_view(c.way).starts_with("quit"));
    g.editor_state->set_project_dirty(c.dirty);
    g.editor_state->set_has_project_path(true);
    g.editor_state->set_project_path("/films/trip.tarvane");
    g.export_state->set_exporting(true);
    std::vector<QString> asked;
    dialogs::answer_questions_with([&](const QString&, const QString& text) {
      asked.push_back(text);
      // Unsaved changes are dropped.
      return std::optional<QString>(text == export_question ? QString::fromUtf8(c.answer)
                                                            : QStringLiteral("Don't Save"));
    });
    dialogs::answer_file_dialogs_with(
        [](const dialogs::FileDialogRequest&) { return std::optional<QString>(); });
    const std::string_view way = c.way;
    // The comma in "open," keeps the file dialog case apart from "open recent", so one call is
    // made for each case.
    if (way == "new project") g.editor_state->new_project();
    if (way == "open recent") g.editor_state->open_recent_project("/films/other.tarvane");
    if (way.starts_with("open,")) g.editor_state->open_project();
    if (way == "close" || way.starts_with("quit")) {
      request_close(*g.app_state, *g.editor_state, *g.export_state, sender.link);
    }
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    dialogs::answer_questions_with({});
    dialogs::answer_file_dialogs_with({});
    EXPECT_EQ(asked, c.asked);
    ASSERT_EQ(sender.sent().size(), c.sent.size());
    for (std::size_t i = 0; i < c.sent.size(); ++i) EXPECT_TRUE(same(sender.sent()[i], c.sent[i])) << i;
    EXPECT_EQ(g.app_state->show_home(), c.home_after);
  }
}

TEST(ShellHandlers, TheFirstCloseAutosavesAndReturnsToTheStartScreen) {
  globals::Globals g;
  RecordingSender sender;
  g.app_state->set_show_home(false);
  // No handlers are installed: request_close works from the states and the link it is given. With
  // nothing unsaved and no export it asks nothing and finishes within the call.
  request_close(*g.app_state, *g.editor_state, *g.export_state, sender.link);
  EXPECT_TRUE(g.app_state->show_home());
  ASSERT_EQ(sender.sent().size(), 2u);
  EXPECT_TRUE(same(sender.sent()[0], wc::Autosave{}));
  EXPECT_TRUE(same(sender.sent()[1], wc::CloseSession{}));
}

TEST(ShellHandlers, PureHandlersAnswerFromTheirArguments) {
  globals::Globals g;
  // The sender is a temporary that is gone after this line; the calls below are judged by their
  // return values alone.
  install_handlers(g, RecordingSender().link);
  // 3723 seconds are 1 h 2 min 3 s; at 30 frames a second the 4 frames left over fill the last
  // field.
  EXPECT_EQ(g.time_format->format_timecode(3723 * 30 + 4, 30, 1, false), "01:02:03:04");
  // A rate of 0/0 must still give a full timecode without dividing by zero; hh:mm:ss:ff has 11
  // characters.
  EXPECT_EQ(g.time_format->format_timecode(5, 0, 0, false).size(), 11);
  EXPECT_TRUE(g.timeline_logic->contains_id({"1", "22"}, "22"));
  // Zoom 20 is cut to 8. The picture is then 960 * 8 = 7680 wide in a 960 wide view, so the pan of
  // 5000 is cut to half the excess, 3360.
  const globals::records::ViewerTransform view =
      g.viewer_math->clamp_pan(1920, 1080, 960, 540, 20, 5000, 0);
  EXPECT_FLOAT_EQ(view.zoom, 8.0f);
  EXPECT_FLOAT_EQ(view.pan_x, (960.0f * 8 - 960) * 0.5f);
}

TEST(Catalogues, FilledInCatalogueOrder) {
  globals::Globals g;
  fill_catalogues(*g.effects_state);
  ASSERT_EQ(g.effects_state->effects()->count(), 10);
  ASSERT_EQ(g.effects_state->transitions()->count(), 8);
  // Rows are read by position, so an entry put in front of this one breaks the check as well as
  // the count.
  EXPECT_EQ(g.effects_state->effects()->get(6).toMap().value("label").toString(), "Film Grain");
  EXPECT_EQ(g.effects_state->transitions()->get(0).toMap().value("id").toString(), "crossfade");
}

}  // namespace
}  // namespace tarvane::shell
