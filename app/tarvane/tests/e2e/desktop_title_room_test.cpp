// A new project in the editor maximised on its screen under a window manager
// (ctest runs it at 100 % and again at 200 % on a 1600 x 1000 screen, where
// the inspector and the top bar are narrow): the inspector shows the
// project's name and "Not saved yet" each on one line, the assistant's setup
// card its title inside the card, the library every category button whole,
// and the top bar's title keeps clear of File and Hide Assistant, also once
// the change dot joins it. A setup card cut short above the composer keeps
// its bar drawn, and Tab and End on the real keyboard bring its last line
// into view. Ten recent projects on the start screen all lie inside the
// window, or, where the window is too short for them, go in a clipping
// scroll view with its bar drawn; the real keyboard's Tab goes through the
// two cards to the first row, End brings the last row into view with the
// keys, Shift+Tab goes back to the cards and Escape hands the keys back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <QQuickWindow>

#include "editor_driver.hpp"
#include "shell/recent.hpp"
#include "x_desktop.hpp"

namespace tarvane::e2e {
namespace {
// Its own names: the scenarios are compiled together in batches.
namespace title_room {

double left_of(const QQuickItem* item) { return item->mapToScene(QPointF(0, 0)).x(); }
double right_of(const QQuickItem* item) { return item->mapToScene(QPointF(item->width(), 0)).x(); }
double top_of(const QQuickItem* item) { return item->mapToScene(QPointF(0, 0)).y(); }
double bottom_of(const QQuickItem* item) { return item->mapToScene(QPointF(0, item->height())).y(); }

void expect_title_clear(Editor& editor, const QString& text) {
  QQuickItem* title = editor.await_item(QStringLiteral("project_title"));
  QQuickItem* file = editor.await_item(QStringLiteral("file_button"));
  QQuickItem* assistant = editor.await_item(QStringLiteral("assistant_button"));
  ASSERT_NE(title, nullptr);
  ASSERT_NE(file, nullptr);
  ASSERT_NE(assistant, nullptr);
  EXPECT_EQ(title->property("text").toString(), text);
  EXPECT_EQ(assistant->property("label").toString(), QStringLiteral("Hide Assistant"));
  EXPECT_GE(left_of(title), right_of(file) + 8) << "the title runs under File";
  EXPECT_LE(right_of(title), left_of(assistant) - 8) << "the title runs under Hide Assistant";
  EXPECT_FALSE(title->property("truncated").toBool()) << text.toStdString() << " is elided";
}

TEST(DesktopTitleRoom, TheProjectsNameReadsWholeInTheInspectorAndTheTopBar) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("title-room");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.name === 'untitled'")));
  ASSERT_TRUE(
      wait_until([&] { return editor.window()->windowStates().testFlag(Qt::WindowMaximized); }));
  editor.settle();

  QQuickItem* body = editor.await_item(QStringLiteral("InspectorEmptyBody"));
  ASSERT_NE(body, nullptr);
  const auto values = editor.items(QStringLiteral("value_text"), body);
  ASSERT_FALSE(values.empty());
  ASSERT_GE(values.size(), 2u);
  for (std::size_t row = 0; row < 2; ++row) {
    const QString text = values[row]->property("text").toString();
    EXPECT_EQ(text, row == 0 ? QStringLiteral("untitled") : QStringLiteral("Not saved yet"));
    EXPECT_EQ(values[row]->property("lineCount").toInt(), 1) << text.toStdString();
    EXPECT_FALSE(values[row]->property("truncated").toBool()) << text.toStdString();
  }
  expect_title_clear(editor, QStringLiteral("untitled"));

  QQuickItem* card = editor.await_item(QStringLiteral("AssistantSetupCard"));
  QQuickItem* card_title = editor.await_item(QStringLiteral("card_title"));
  ASSERT_NE(card, nullptr);
  ASSERT_NE(card_title, nullptr);
  EXPECT_LE(card_title->property("contentWidth").toDouble(), card_title->width() + 0.5);
  EXPECT_LE(right_of(card_title), right_of(card)) << "the card's title runs past its edge";

  QQuickItem* strip = editor.await_item(QStringLiteral("category_strip"));
  QQuickItem* buttons = editor.await_item(QStringLiteral("category_buttons"));
  ASSERT_NE(strip, nullptr);
  ASSERT_NE(buttons, nullptr);
  int categories = 0;
  for (QQuickItem* button : buttons->childItems()) {
    if (!button->property("category_id").isValid()) continue;
    ++categories;
    EXPECT_LE(right_of(button), right_of(strip) + 0.5)
        << button->property("label").toString().toStdString() << " is cut at the library's edge";
  }
  EXPECT_EQ(categories, 7);

  // A marker added with the real pointer changes the project.
  x11::click_at(x11::global_centre(editor.await_item(QStringLiteral("marker_button"))));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project_dirty")));
  editor.settle();
  expect_title_clear(editor, QStringLiteral("\u25CF untitled"));

  QQuickItem* card_view = editor.await_item(QStringLiteral("setup_scroll"));
  QQuickItem* prompt = editor.await_item(QStringLiteral("prompt_box"));
  QQuickItem* note = editor.await_item(QStringLiteral("card_note"));
  ASSERT_NE(card_view, nullptr);
  ASSERT_NE(prompt, nullptr);
  ASSERT_NE(note, nullptr);
  EXPECT_LE(bottom_of(card_view), top_of(prompt) + 0.5) << "the card runs under the composer";
  const auto bars = editor.items(QStringLiteral("vertical_bar"), card_view);
  if (card_view->property("content_height").toDouble() <= card_view->height()) {
    EXPECT_TRUE(bars.empty()) << "a bar beside a card that fits";
    return;
  }
  ASSERT_EQ(bars.size(), 1u) << "a card cut short shows no bar";
  EXPECT_EQ(bars[0]->opacity(), 1.0) << "the bar of a card cut short fades";
  const auto note_end_shown = [&] {
    const double end = bottom_of(note);
    return end > top_of(card_view) && end <= bottom_of(card_view) + 0.5;
  };
  EXPECT_FALSE(note_end_shown());
  // Tab reaches the card after the title bar's, the library's, the
  // inspector's and the toolbar's controls: each press moves the keys on.
  QQuickWindow* window = card_view->window();
  ASSERT_NE(window, nullptr);
  bool reached = false;
  for (int presses = 0; presses < 80 && !reached; ++presses) {
    const QQuickItem* before = window->activeFocusItem();
    x11::tap(0xff09);  // Tab
    ASSERT_TRUE(wait_until([&] { return window->activeFocusItem() != before; })) << "Tab moves the keys nowhere";
    reached = card_view->hasActiveFocus();
  }
  ASSERT_TRUE(reached) << "Tab does not reach the card";
  x11::tap(0xff57);  // End
  EXPECT_TRUE(wait_until(note_end_shown)) << "End does not show the card's last line";
  x11::tap(0xff1b);  // Escape
  EXPECT_TRUE(wait_until([&] { return !card_view->hasActiveFocus(); }));
}

TEST(DesktopTitleRoom, TenRecentProjectsFitOrScrollInsideTheirRoom) {
  if (!x11::on_x()) GTEST_SKIP() << "needs an X display";
  TempHome home("title-room-recent");
  for (int i = 0; i < 10; ++i) {
    const std::filesystem::path project = home.path() / ("film " + std::to_string(i) + ".tarvane");
    std::ofstream(project) << "{}";
    (void)shell::recent::push(shell::recent::file_path(), project);
  }
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(wait_until([&] { return editor.window()->isExposed(); }));
  editor.settle();
  ASSERT_EQ(editor.eval(QStringLiteral("EditorState.recent_projects.count")).toInt(), 10);
  QQuickItem* list = editor.await_item(QStringLiteral("recent_list"));
  QQuickItem* rows = editor.await_item(QStringLiteral("recent_rows"));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(rows, nullptr);
  QQuickItem* last = nullptr;
  QMetaObject::invokeMethod(rows, "itemAt", Q_RETURN_ARG(QQuickItem*, last), Q_ARG(int, 9));
  ASSERT_NE(last, nullptr);
  const auto last_shown = [&] {
    return top_of(last) >= top_of(list) - 0.5 && bottom_of(last) <= bottom_of(list) + 0.5;
  };
  const auto views = editor.items(QStringLiteral("recent_scroll"), list);
  if (views.empty()) {
    EXPECT_TRUE(last_shown()) << "the last recent project lies past the list's room";
    EXPECT_LE(bottom_of(list), editor.window()->height()) << "the list runs past the window";
  } else {
    QQuickItem* view = views[0];
    const auto bars = editor.items(QStringLiteral("vertical_bar"), view);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0]->opacity(), 1.0) << "the bar of a cut list fades";
    EXPECT_FALSE(last_shown());
    EXPECT_TRUE(view->property("flickable").value<QQuickItem*>()->clip())
        << "the cut list is not clipped";
  }

  QQuickItem* first = nullptr;
  QMetaObject::invokeMethod(rows, "itemAt", Q_RETURN_ARG(QQuickItem*, first), Q_ARG(int, 0));
  ASSERT_NE(first, nullptr);
  const std::vector<std::pair<const char*, QQuickItem*>> stops{
      {"the New project card", editor.await_item(QStringLiteral("new_project_card"))},
      {"the Open project card", editor.await_item(QStringLiteral("open_project_card"))},
      {"the first recent project", first}};
  const auto frame_shown = [&](QQuickItem* item) {
    const auto frames = editor.items(QStringLiteral("focus_frame"), item);
    return !frames.empty() && frames[0]->isVisible();
  };
  for (const auto& entry : stops) {
    const char* name = entry.first;
    QQuickItem* stop = entry.second;
    ASSERT_NE(stop, nullptr);
    x11::tap(0xff09);  // Tab
    ASSERT_TRUE(wait_until([&] { return stop->hasActiveFocus(); })) << "Tab does not reach " << name;
    EXPECT_TRUE(frame_shown(stop)) << name << " does not show it has the keys";
  }
  x11::tap(0xff57);  // End
  ASSERT_TRUE(wait_until([&] { return last->hasActiveFocus(); })) << "End does not reach the last row";
  EXPECT_TRUE(wait_until(last_shown)) << "the last row has the keys out of view";
  x11::key_down(0xffe1);  // Shift
  x11::tap(0xff09);
  x11::key_up(0xffe1);
  ASSERT_TRUE(wait_until([&] { return stops[1].second->hasActiveFocus(); })) << "Shift+Tab does not go back";
  x11::tap(0xff1b);  // Escape
  EXPECT_TRUE(wait_until([&] { return !stops[1].second->hasActiveFocus(); }));
  EXPECT_FALSE(frame_shown(stops[1].second));
  EXPECT_TRUE(editor.eval(QStringLiteral("AppState.show_home")).toBool());
}

}  // namespace title_room
}  // namespace
}  // namespace tarvane::e2e
