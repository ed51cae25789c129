// Timeline edits of two clips joined by a crossfade, in the real window:
// "red" and "blue" meet on V1 with a crossfade. With the magnet off, a trim
// of either edge at the cut, or a drag of the second clip away, parts them:
// the crossfade goes and the window says so in the notice the inspector's
// speed change gives; Ctrl+Z, pressed over the notice or once it is closed,
// brings the crossfade back without a word, and the same edit made again
// says it again. The two dragged together still meet, and keep their
// crossfade.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "short_media.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::e2e::parted_crossfade {
namespace {

namespace fs = std::filesystem;

constexpr models::Rational kRate{24, 1};
constexpr std::int64_t kLength = 48;  // each clip is 2 s

// "red" then "blue" end to end on V1, crossfaded into each other; saved at
// `file`.
void save_crossfaded_pair(const TempHome& home, const fs::path& file) {
  models::Project p = models::Project::new_("pair", kRate);
  const auto v1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
  const models::TimeRange whole{{0, {25, 1}}, {50, {25, 1}}};
  models::ClipId first{};
  for (const char* colour : {"red", "blue"}) {
    const auto media = add_short_file(
        p, home.path() / (std::string(colour) + ".mp4"),
        std::string("-f lavfi -i color=c=") + colour + ":size=160x90:rate=25:duration=2", 2, false);
    const auto clip = p.add_clip(v1, media, whole, {first.value == 0 ? 0 : kLength, kRate});
    ASSERT_TRUE(clip.has_value());
    if (first.value == 0) first = *clip;
  }
  ASSERT_TRUE(p.add_transition(first, "crossfade").has_value());
  ASSERT_TRUE(models::persist::write_project(p, file).has_value());
}

// Drags the clip's box by `frames` timeline frames.
void drag_clip(Editor& editor, const QString& id, int frames) {
  QQuickItem* box = clip_item(editor, id);
  ASSERT_NE(box, nullptr);
  const double ppf = editor.eval(QStringLiteral("TimelineState.zoom")).toDouble();
  const QPointF at = Editor::centre(box);
  editor.drag(at, at + QPointF(frames * ppf, 0));
}

// The pair opened in the window.
class PartedCrossfade : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path file = home_.path() / "pair.tarvane";
    save_crossfaded_pair(home_, file);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(editor.started());
    editor.file_answers.push_back(QString::fromStdString(file.string()));
    (void)editor.eval(QStringLiteral("EditorState.open_project()"));
    ASSERT_TRUE(editor.wait_for(
        QStringLiteral("!AppState.show_home && EditorState.project.timeline.tracks.count === 1")));
    ASSERT_TRUE(editor.wait_for(crossfades + QStringLiteral(" === 1")));
    red = editor.eval(clips + QStringLiteral(".get(0).id")).toString();
    blue = editor.eval(clips + QStringLiteral(".get(1).id")).toString();
  }

  void set_magnet(bool on) {
    if (editor.eval(QStringLiteral("TimelineState.magnet")).toBool() == on) return;
    editor.click(editor.await_item(QStringLiteral("magnet_button")));
    ASSERT_TRUE(
        editor.wait_for(QStringLiteral("TimelineState.magnet === %1").arg(on ? "true" : "false")));
  }

  // The notice shown, for failure messages.
  std::string notice() {
    return editor
        .eval(QStringLiteral("EditorState.notice_title + ': ' + EditorState.error_message"))
        .toString()
        .toStdString();
  }

  TempHome home_{"parted-crossfade"};
  Editor editor;
  const QString clips = track_expr(QStringLiteral("V1")) + QStringLiteral(".clips");
  const QString crossfades =
      track_expr(QStringLiteral("V1")) + QStringLiteral(".transitions.length");
  QString red;
  QString blue;
};

TEST_F(PartedCrossfade, AnEditThatPartsTheClipsSaysTheCrossfadeGoes) {
  ASSERT_NO_FATAL_FAILURE(set_magnet(false));
  const std::string red_whole = fmt::format("0+{}", kLength);
  const std::string blue_whole = fmt::format("{}+{}", kLength, kLength);
  const QString gone_notice = QStringLiteral(
      "EditorState.notice_title === 'Transition removed' && EditorState.error_message === "
      "'The crossfade between \"red\" and \"blue\" goes: the two clips no longer meet.'");

  const struct {
    const char* edit;
    std::function<void()> make;
    QString clip;         // the clip the edit changes
    std::string changed;  // its span after the edit
    std::string whole;    // its span before
  } cases[] = {
      {"the first clip's end trimmed",
       [&] { drag_clip_edge(editor, red, "right_edge", -12, Qt::NoModifier); }, red,
       fmt::format("0+{}", kLength - 12), red_whole},
      {"the second clip's start trimmed",
       [&] { drag_clip_edge(editor, blue, "left_edge", 12, Qt::NoModifier); }, blue,
       fmt::format("{}+{}", kLength + 12, kLength - 12), blue_whole},
      {"the second clip dragged away", [&] { drag_clip(editor, blue, 24); }, blue,
       fmt::format("{}+{}", kLength + 24, kLength), blue_whole},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edit);
    // The edit and Ctrl+Z right after, over the notice; the edit once more,
    // the notice closed, and Ctrl+Z.
    for (const bool closed : {false, true}) {
      c.make();
      ASSERT_TRUE(clip_span_becomes(editor, c.clip, c.changed));
      EXPECT_TRUE(editor.wait_for(gone_notice)) << notice();
      EXPECT_EQ(editor.eval(crossfades).toInt(), 0);
      if (closed) {
        editor.key(Qt::Key_Escape);
        ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message === ''")));
      }
      editor.key(Qt::Key_Z, Qt::ControlModifier);
      ASSERT_TRUE(clip_span_becomes(editor, c.clip, c.whole));
      EXPECT_TRUE(editor.wait_for(crossfades + QStringLiteral(" === 1")));
      editor.settle();
      EXPECT_TRUE(editor.eval(QStringLiteral("EditorState.error_message === ''")).toBool())
          << "the undo said " << notice();
    }
  }
}

// The two clips selected and dragged together meet where they land, and
// their crossfade goes with them, nothing said; Ctrl+Z puts them back.
TEST_F(PartedCrossfade, TwoClipsDraggedTogetherKeepTheirCrossfade) {
  const struct {
    bool magnet;
    std::int64_t red_lands;  // the packed lane takes them back to its start
  } cases[] = {{false, 24}, {true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.magnet ? "magnet on" : "magnet off");
    ASSERT_NO_FATAL_FAILURE(set_magnet(c.magnet));
    select_on_timeline(editor, red);
    editor.click(clip_item(editor, blue), std::nullopt, Qt::ShiftModifier);
    ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clips.length === 2")))
        << editor.eval(QStringLiteral("TimelineState.selected_clips.join()"))
               .toString()
               .toStdString();
    drag_clip(editor, red, 24);
    if (c.red_lands == 0) {
      // Nothing moves: a marker added after the drag is served after it,
      // and after what it says.
      (void)editor.eval(QStringLiteral("TimelineState.add_marker('', 200, '')"));
      ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.markers.length")));
    }
    ASSERT_TRUE(
        clip_span_becomes(editor, blue, fmt::format("{}+{}", c.red_lands + kLength, kLength)));
    EXPECT_EQ(clip_span(editor, red), fmt::format("{}+{}", c.red_lands, kLength));
    editor.settle();
    EXPECT_EQ(editor.eval(crossfades).toInt(), 1);
    EXPECT_TRUE(editor.eval(QStringLiteral("EditorState.error_message === ''")).toBool())
        << notice();
    if (c.red_lands == 0) continue;
    editor.key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(clip_span_becomes(editor, red, fmt::format("0+{}", kLength)));
    EXPECT_EQ(editor.eval(crossfades).toInt(), 1);
  }
}

}  // namespace
}  // namespace tarvane::e2e::parted_crossfade
