// Where the keys go in the real window: a click outside a text field gives
// the window's shortcuts back, an open dialog takes every key, and a closed
// file dialog leaves the window ready for its shortcuts.

#include <gtest/gtest.h>

#include <functional>

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include "editor_driver.hpp"
#include "editor_steps.hpp"

namespace tarvane::e2e {
namespace {

class Focus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(editor_.started());
    ASSERT_TRUE(editor_.new_project());
    // A text clip from the Text tab, so the inspector shows its caption box
    // and number entries.
    drop_from_library(editor_, QStringLiteral("Text"), QStringLiteral("Default text"), QPointF(40, 30));
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 1 && "
                                                "EditorState.project.timeline.tracks.get(0).clips.count === 1")));
    clip_id_ = editor_.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).id")).toString();
  }

  void select_clip() { select_on_timeline(editor_, clip_id_, QPointF(10, 10)); }

  // The text item of a field that takes typed text.
  QQuickItem* field(const QString& name) {
    if (name == QStringLiteral("letter_spacing_field")) {
      QQuickItem* number = editor_.await_item(name);
      return number == nullptr ? nullptr : editor_.item(QStringLiteral("entry"), number);
    }
    return editor_.await_item(name);
  }

  // Space starts playback and K stops it: the window's shortcuts have the keys.
  void expect_shortcuts_work() {
    editor_.key(Qt::Key_Space);
    EXPECT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.playing")));
    editor_.key(Qt::Key_K);
    EXPECT_TRUE(editor_.wait_for(QStringLiteral("!TimelineState.playing")));
  }

  TempHome home_{"focus"};
  Editor editor_;
  QString clip_id_;
};

TEST_F(Focus, AClickOutsideATextFieldGivesTheShortcutsBack) {
  const QStringList fields = {QStringLiteral("prompt_input"), QStringLiteral("text_input"),
                              QStringLiteral("letter_spacing_field")};
  // Where the second click lands, in the item's coordinates (its centre when unset).
  const std::vector<std::pair<QString, std::optional<QPointF>>> targets = {
      {QStringLiteral("lanes_area"), QPointF(600, 150)},
      {QStringLiteral("TimelineRuler"), std::nullopt},
      {QStringLiteral("clip"), QPointF(10, 10)},
      {QStringLiteral("InspectorPanel"), QPointF(100, 20)},
      {QStringLiteral("PreviewPlayer"), QPointF(20, 20)},
      {QStringLiteral("TopBar"), QPointF(500, 20)},
  };
  for (const QString& name : fields) {
    for (const auto& [target, at] : targets) {
      SCOPED_TRACE((name + QStringLiteral(" then ") + target).toStdString());
      select_clip();
      // The inspector's fields go when a click clears the selection.
      QPointer<QQuickItem> input = field(name);
      ASSERT_NE(input, nullptr);
      editor_.click(input);
      ASSERT_TRUE(input->hasActiveFocus());
      editor_.key(Qt::Key_End);
      editor_.type(QStringLiteral("ab"));

      QQuickItem* other = target == QStringLiteral("clip") ? clip_item(editor_, clip_id_) : editor_.await_item(target);
      ASSERT_NE(other, nullptr);
      editor_.click(other, at);
      editor_.settle();
      EXPECT_TRUE(input == nullptr || !input->hasActiveFocus());
      const QString left = input ? input->property("text").toString() : QString();
      expect_shortcuts_work();
      // Neither key reached the field. (Its text may still change to the
      // caption committed when it lost the keys.)
      if (input) {
        const QString now = input->property("text").toString();
        EXPECT_FALSE(now.contains(u'k')) << now.toStdString();
        EXPECT_EQ(now.count(u' '), left.count(u' ')) << now.toStdString();
      }
      (void)editor_.eval(QStringLiteral("TimelineState.playhead = 0"));
    }
  }
}

TEST_F(Focus, AnOpenDialogTakesEveryKeyAndGivesThemBackWhenClosed) {
  const std::vector<std::pair<QString, std::function<void()>>> openers = {
      {QStringLiteral("export"), [this] { editor_.click(editor_.item(QStringLiteral("export_button"))); }},
      {QStringLiteral("error"), [this] { (void)editor_.eval(QStringLiteral("EditorState.error_message = 'Disk full'")); }},
  };
  for (const auto& [dialog, open] : openers) {
    SCOPED_TRACE(dialog.toStdString());
    QQuickItem* prompt = editor_.await_item(QStringLiteral("prompt_input"));
    ASSERT_NE(prompt, nullptr);
    editor_.click(prompt);
    editor_.type(QStringLiteral("ab"));
    ASSERT_EQ(prompt->property("text").toString(), QStringLiteral("ab"));

    open();
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("AppState.export_dialog_open || EditorState.error_message !== ''")));
    editor_.settle();
    editor_.type(QStringLiteral("QQ"));
    editor_.key(Qt::Key_Backspace);
    EXPECT_EQ(prompt->property("text").toString(), QStringLiteral("ab"));

    editor_.key(Qt::Key_Escape);
    ASSERT_TRUE(editor_.wait_for(QStringLiteral("!AppState.export_dialog_open && EditorState.error_message === ''")));
    editor_.settle();
    expect_shortcuts_work();
    EXPECT_EQ(prompt->property("text").toString(), QStringLiteral("ab"));
    prompt->setProperty("text", QString());
  }
}

TEST_F(Focus, EscapeActsRightAfterAFileDialogCloses) {
  select_clip();
  // The native dialog is a window of its own that takes the keys while it is
  // up; this one stands in for it and is closed with a cancel.
  QWindow dialog;
  dialog.resize(300, 200);
  editor_.during_file_dialog = [&dialog] {
    dialog.show();
    dialog.requestActivate();
    ASSERT_TRUE(wait_until([&dialog] { return QGuiApplication::focusWindow() == &dialog; }));
    dialog.hide();
  };
  QQuickItem* media = editor_.await_text(QStringLiteral("Media"));
  ASSERT_NE(media, nullptr);
  editor_.click(media, QPointF(4, media->height() / 2));
  editor_.click(editor_.await_item(QStringLiteral("import_button")));
  ASSERT_EQ(editor_.asked.size(), 1U);
  editor_.settle();
  // Looked at before any key is sent: the driver's key() would activate the
  // window itself, hiding a window that never took the keys back.
  EXPECT_TRUE(wait_until([this] { return QGuiApplication::focusWindow() == editor_.window(); }))
      << "the editor's window is not active once the dialog closed";
  const QQuickItem* focused = editor_.window()->activeFocusItem();
  EXPECT_EQ(focused != nullptr ? focused->objectName() : QString(), QStringLiteral("key_sink"));
  editor_.key(Qt::Key_Escape);
  EXPECT_TRUE(editor_.wait_for(QStringLiteral("TimelineState.selected_clip === ''")));
}

}  // namespace
}  // namespace tarvane::e2e
