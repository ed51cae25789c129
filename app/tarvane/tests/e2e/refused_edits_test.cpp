// Edits asked for in the real window that the engine refuses: the error card
// says what was asked and what stood in the way, under a title that tells no
// failure of the program, and the control shows the clip's real value again.

#include <gtest/gtest.h>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

class RefusedEdits : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(editor_.started());
    ASSERT_TRUE(workers::testing::run_ffmpeg(
        "-f lavfi -i color=c=red:size=160x90:rate=24:duration=2 -pix_fmt yuv420p " + video_.string()));
    ASSERT_TRUE(editor_.new_project_with_clip(video_));
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 1 && "
                                                "EditorState.project.timeline.tracks.get(0).clips.count === 1")));
  }

  QString js_text(const QString& expression) { return editor_.eval(expression).toString(); }

  // The error card's text once it shows one that starts with `start`; its
  // title says the edit was not possible.
  QString card_text(const QString& start) {
    QQuickItem* message = editor_.await_item(QStringLiteral("message_label"));
    if (message == nullptr || !wait_until([&] { return message->property("text").toString().startsWith(start); }))
      return message == nullptr ? QString() : message->property("text").toString();
    QQuickItem* title = editor_.item(QStringLiteral("title_label"));
    EXPECT_EQ(title != nullptr ? title->property("text").toString() : QString(), QStringLiteral("Edit not possible"));
    return message->property("text").toString();
  }

  TempHome home_{"refused-edits"};
  fs::path video_ = home_.path() / "red.mp4";
  Editor editor_;
};

// V2 above the main lane holds two clips back to back: 0.5x on the first
// would run it into the second. The card names the edit and the track, and
// the Rate list shows 1x again.
TEST_F(RefusedEdits, ARateThatWouldOverlapTheNextClipIsSaidAndTheListShowsTheRealRate) {
  const QString media = js_text(QStringLiteral("EditorState.project.media.get(0).id"));
  (void)editor_.eval(QStringLiteral("EditorState.drop_media('%1', '', 0, 0, false)").arg(media));
  ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 2")));
  const QString v2 = QStringLiteral("EditorState.project.timeline.tracks.get(0)");
  const int length = editor_.eval(v2 + QStringLiteral(".clips.get(0).duration")).toInt();
  (void)editor_.eval(
      QStringLiteral("EditorState.drop_media('%1', %2.id, %3, 0, false)").arg(media, v2).arg(length));
  ASSERT_TRUE(editor_.wait_for(v2 + QStringLiteral(".clips.count === 2")));
  const QString first = js_text(QStringLiteral("(function() { const c = %1.clips;"
                                               " for (let j = 0; j < c.count; ++j) if (c.get(j).start === 0)"
                                               " return c.get(j).id })()")
                                    .arg(v2));
  ASSERT_EQ(js_text(v2 + QStringLiteral(".name")), QStringLiteral("V2"));

  select_on_timeline(editor_, first);
  QQuickItem* speed = editor_.await_item(QStringLiteral("VisualSpeedBranch"));
  ASSERT_NE(speed, nullptr);
  QQuickItem* rate = editor_.item(QStringLiteral("rate_select"), speed);
  scroll_into_view(editor_, rate);
  choose(editor_, speed, QStringLiteral("rate_select"), QStringLiteral("0.5x"));

  const QString said = card_text(QStringLiteral("Couldn't change the clip's speed: "));
  EXPECT_TRUE(said.startsWith(QStringLiteral("Couldn't change the clip's speed: ")) && said.endsWith(QStringLiteral(" on V2.")))
      << said.toStdString();
  EXPECT_EQ(editor_.item(QStringLiteral("value_label"), rate)->property("text").toString(), QStringLiteral("1x"));
  EXPECT_EQ(editor_.eval(clip_expr(first) + QStringLiteral(".duration")).toInt(), length);
  editor_.key(Qt::Key_Escape);
  EXPECT_TRUE(editor_.wait_for(QStringLiteral("EditorState.error_message === ''")));
}

// The first transition of the Transitions tab asked for where no two clips
// meet, with the only clip selected and with nothing selected: the card says
// why, and nothing is added.
TEST_F(RefusedEdits, ATransitionWithNoCutToGoToIsSaid) {
  const QString clip = js_text(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).id"));
  const struct {
    bool select;
    QString said;
  } cases[] = {
      {true, QStringLiteral("Couldn't add the transition: the selected clip meets no other clip on its track.")},
      {false, QStringLiteral("Couldn't add the transition: no two clips meet on the main lane.")},
  };
  open_category(editor_, QStringLiteral("Transitions"));
  for (const auto& c : cases) {
    if (c.select) select_on_timeline(editor_, clip);
    click_first_catalogue_tile(editor_);
    EXPECT_EQ(card_text(QStringLiteral("Couldn't add the transition")), c.said);
    editor_.click(editor_.await_item(QStringLiteral("ok_button")));
    EXPECT_TRUE(editor_.wait_for(QStringLiteral("EditorState.error_message === ''")));
    if (c.select) (void)editor_.eval(QStringLiteral("EditorCommands.clear_selection()"));
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clip === ''")));
  }
  EXPECT_EQ(editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).transitions.length")).toInt(), 0);
}

}  // namespace
}  // namespace tarvane::e2e
