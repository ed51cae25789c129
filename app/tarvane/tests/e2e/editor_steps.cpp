#include "editor_steps.hpp"

#include <gtest/gtest.h>

#include <QByteArray>

namespace tarvane::e2e {

QQuickItem* of_class(Editor& editor, const char* prefix) {
  QQuickItem* found = nullptr;
  (void)wait_until([&] {
    found = find_in(editor.window()->contentItem(), [prefix](QQuickItem* i) {
      return QByteArray(i->metaObject()->className()).startsWith(prefix);
    });
    return found != nullptr;
  });
  return found;
}

QQuickItem* clip_item(Editor& editor, const QString& id) {
  QQuickItem* found = nullptr;
  (void)wait_until([&] {
    found = find_in(editor.item(QStringLiteral("lanes_area")), [&id](QQuickItem* i) {
      return i->property("clip_id").toString() == id && i->width() > 0;
    });
    return found != nullptr;
  });
  return found;
}

QString clip_expr(const QString& id) {
  return QStringLiteral(
             "(function() { const t = EditorState.project.timeline.tracks;"
             " for (let i = 0; i < t.count; ++i) for (let j = 0; j < t.get(i).clips.count; ++j)"
             "  if (t.get(i).clips.get(j).id === '%1') return t.get(i).clips.get(j); })()")
      .arg(id);
}

void select_on_timeline(Editor& editor, const QString& id, std::optional<QPointF> at) {
  editor.click(clip_item(editor, id), at);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clip === '%1'").arg(id)))
      << id.toStdString();
}

void seek(Editor& editor, int frame) {
  QQuickItem* ruler = editor.await_item(QStringLiteral("TimelineRuler"));
  ASSERT_NE(ruler, nullptr);
  const double x = frame * ruler->property("pixels_per_frame").toDouble() +
                   ruler->property("scroll_x").toDouble();
  editor.click(ruler, QPointF(x + 0.5, ruler->height() / 2));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playhead === %1").arg(frame)))
      << editor.eval(QStringLiteral("TimelineState.playhead")).toInt() << " for " << frame;
}

void open_category(Editor& editor, const QString& label) {
  QQuickItem* tab = editor.await_text(label);
  ASSERT_NE(tab, nullptr) << label.toStdString();
  editor.click(tab, QPointF(4, tab->height() / 2));
}

void drop_from_library(Editor& editor, const QString& category, const QString& tile,
                       QPointF on_lanes) {
  open_category(editor, category);
  QQuickItem* source = editor.await_text(tile);
  ASSERT_NE(source, nullptr) << tile.toStdString();
  QQuickItem* lanes = editor.await_item(QStringLiteral("lanes_area"));
  ASSERT_NE(lanes, nullptr);
  editor.drag(Editor::centre(source), lanes->mapToScene(on_lanes));
}

void enter_value(Editor& editor, QQuickItem* row, const QString& text) {
  QQuickItem* entry = editor.item(QStringLiteral("entry"), row);
  ASSERT_NE(entry, nullptr);
  editor.click(entry);
  editor.key(Qt::Key_A, Qt::ControlModifier);
  editor.type(text);
  editor.key(Qt::Key_Return);
}

}  // namespace tarvane::e2e
