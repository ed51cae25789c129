/*
 * Drives the running editor through clicks, keys, drags and wheel events, then reads the outcome
 * back by evaluating JavaScript against the state objects EditorState, TimelineState and
 * AssistantState. Lookups that poll return null on timeout, and the expression builders return
 * text that other steps embed in longer expressions. Many steps use ASSERT macros, which leave
 * only the step itself: after a fatal failure the calling code goes on unless it checks for one.
 * Coordinates handed to a drag are in the scene, so item positions are mapped first.
 */
#include "editor_steps.hpp"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QUrl>
#include <QWheelEvent>
#include <fstream>

#include "dialog_steps.hpp"
#include "shell/image_provider.hpp"

namespace tarvane::e2e {

// Opening the stream truncates config.toml, so of this and use_chat_server the later call on the
// same home decides the whole file. The URL is written unescaped between quotes and must contain
// no quote or backslash.
void use_speech_server(const TempHome& home, const std::string& base_url) {
  std::filesystem::create_directories(home.path() / ".tarvane");
  std::ofstream(home.path() / ".tarvane" / "config.toml")
      << "[transcription]\nbase_url = \"" << base_url << "\"\nmodel = \"whisper-1\"\n";
}

void use_chat_server(const TempHome& home, const std::string& base_url) {
  std::filesystem::create_directories(home.path() / ".tarvane");
  std::ofstream(home.path() / ".tarvane" / "config.toml")
      << "[ai]\nbase_url = \"" << base_url << "\"\nmodel = \"test-model\"\n";
}

void save_project_of_clip(const std::filesystem::path& media,
                          const std::filesystem::path& project) {
  // The editor is local, so it is gone when the step returns and the caller can open the saved
  // project in another one.
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(media));
  ASSERT_TRUE(save_as(editor, project));
}

QQuickItem* of_class(Editor& editor, const char* prefix) {
  QQuickItem* found = nullptr;
  (void)wait_until([&] {
    found = find_in(editor.window()->contentItem(), [prefix](QQuickItem* i) {
      // Types defined in QML carry a generated suffix in their class name, so only the start can
      // be compared.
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
      // An element without width has not been laid out yet and could not be clicked, so the
      // polling goes on until it has one.
      return i->property("clip_id").toString() == id && i->width() > 0;
    });
    return found != nullptr;
  });
  return found;
}

// The function calls itself, so the text works as a value: it can be passed as an argument, as
// clip_span does. When no clip matches, it runs off its end and yields undefined. The id lands
// inside single quotes and must contain none.
QString clip_expr(const QString& id) {
  return QStringLiteral(
             "(function() { const t = EditorState.project.timeline.tracks;"
             " for (let i = 0; i < t.count; ++i) for (let j = 0; j < t.get(i).clips.count; ++j)"
             "  if (t.get(i).clips.get(j).id === '%1') return t.get(i).clips.get(j); })()")
      .arg(id);
}

// Sorting makes the result independent of track and clip order, so moving a clip leaves the string
// equal while adding or removing one changes it. An empty timeline gives an empty string.
QString every_clip_id_expr() {
  return QStringLiteral(
      "(() => { const t = EditorState.project.timeline.tracks; let ids = [];"
      " for (let i = 0; i < t.count; ++i) for (let j = 0; j < t.get(i).clips.count; ++j)"
      " ids.push(t.get(i).clips.get(j).id); return ids.sort().join(','); })()");
}

QString chat_rows(const Editor& editor) {
  return editor
      .eval(QStringLiteral(
          "(function() { let rows = []; for (let i = 0; i < AssistantState.messages.count; ++i) {"
          " const m = AssistantState.messages.get(i); rows.push(m.kind + ': ' + m.text); }"
          " return rows.join('\\n'); })()"))
      .toString();
}

QString track_expr(const QString& name) {
  return QStringLiteral(
             "(function() { const t = EditorState.project.timeline.tracks;"
             " for (let i = 0; i < t.count; ++i) if (t.get(i).name === '%1') return t.get(i) })()")
      .arg(name);
}

// Finds the track's index in the project and uses the same index among the lock toggles, so the
// third track is locked through the third toggle. A name that is not found gives -1, which is
// rejected before the cast to an unsigned index.
void lock_track(Editor& editor, const QString& name) {
  // The lane headers stand in the tracks' order.
  const int at =
      editor
          .eval(QStringLiteral(
                    "(function() { const t = EditorState.project.timeline.tracks;"
                    " for (let i = 0; i < t.count; ++i) if (t.get(i).name === '%1') return i;"
                    " return -1 })()")
                    .arg(name))
          .toInt();
  const auto locks = editor.items(QStringLiteral("TrackLockToggle"));
  ASSERT_TRUE(at >= 0 && static_cast<std::size_t>(at) < locks.size())
      << "track " << name.toStdString() << " at " << at << " of " << locks.size()
      << " lock toggles";
  editor.click(locks[static_cast<std::size_t>(at)]);
  ASSERT_TRUE(editor.wait_for(track_expr(name) + QStringLiteral(".locked")));
}

void select_on_timeline(Editor& editor, const QString& id, std::optional<QPointF> at) {
  editor.click(clip_item(editor, id), at);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clip === '%1'").arg(id)))
      << id.toStdString();
}

void seek(Editor& editor, int frame) {
  QQuickItem* ruler = editor.await_item(QStringLiteral("TimelineRuler"));
  ASSERT_NE(ruler, nullptr);
  // With 2 pixels per frame and a scroll_x of -30, frame 48 is at 96 - 30 = 66 and the click goes
  // to 66.5. The half pixel keeps the click off the exact boundary with frame 47. Nothing here
  // scrolls the ruler, so the frame has to be in view already.
  const double x = frame * ruler->property("pixels_per_frame").toDouble() +
                   ruler->property("scroll_x").toDouble();
  editor.click(ruler, QPointF(x + 0.5, ruler->height() / 2));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playhead === %1").arg(frame)))
      << editor.eval(QStringLiteral("TimelineState.playhead")).toInt() << " for " << frame;
}

QImage first_strip_tile(Editor& editor, const QString& part) {
  QQuickItem* strip = editor.item(part);
  if (strip == nullptr) return {};
  for (QQuickItem* picture : editor.items(QStringLiteral("picture"), strip)) {
    // In Qt Quick 1 is Image.Ready; pictures still loading or failed are passed over.
    if (picture->property("status").toInt() != 1) continue;
    const QUrl url = picture->property("source").toUrl();
    // "image://tv/strip/..." -> "strip/...", with its query.
    QString id = url.path().mid(1);
    // QUrl::path() leaves the query out, but it is part of the id the image is looked up by.
    if (url.hasQuery()) id += QLatin1Char('?') + url.query();
    return shell::image_store().image(id);
  }
  return {};
}

QQuickItem* media_tile(Editor& editor, const QString& name) {
  for (QQuickItem* tile : editor.items(QStringLiteral("media_tile"))) {
    const QQuickItem* label = editor.item(QStringLiteral("name_label"), tile);
    if (label != nullptr && label->property("text").toString() == name) return tile;
  }
  return nullptr;
}

// Grabs what is drawn on screen, unlike first_strip_tile, which reads the image store. It looks
// for the tile once without waiting, so a caller expecting a late thumbnail has to poll.
QImage tile_thumbnail(Editor& editor, const QString& name) {
  QQuickItem* tile = media_tile(editor, name);
  QQuickItem* thumbnail =
      tile != nullptr ? editor.item(QStringLiteral("thumbnail"), tile) : nullptr;
  return thumbnail != nullptr ? editor.grab(thumbnail) : QImage();
}

void open_category(Editor& editor, const QString& label) {
  QQuickItem* tab = editor.await_text(label);
  ASSERT_NE(tab, nullptr) << label.toStdString();
  editor.click(tab, QPointF(4, tab->height() / 2));
}

void drop_from_library(Editor& editor, const QString& category, const QString& tile,
                       QPointF on_lanes) {
  // The category has to be open before its tile can be found. If opening it fails, this step still
  // continues and stops at its own check of the tile.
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
  // Selects the old value so that the typed text replaces it instead of being added to it.
  editor.key(Qt::Key_A, Qt::ControlModifier);
  editor.type(text);
  editor.key(Qt::Key_Return);
}

QStringList shown_lane_layers(Editor& editor) {
  editor.settle();
  QStringList shown;
  QQuickItem* content = editor.item(QStringLiteral("lanes_content"));
  // The placeholder keeps missing lanes distinct from an empty list, which means that no loader
  // holds an item.
  if (content == nullptr) return {QStringLiteral("(no lanes)")};
  for (QQuickItem* child : content->childItems()) {
    if (child->inherits("QQuickLoader") &&
        qvariant_cast<QQuickItem*>(child->property("item")) != nullptr)
      shown.push_back(child->objectName());
  }
  return shown;
}

void scroll_into_view(Editor& editor, QQuickItem* target) {
  ASSERT_NE(target, nullptr);
  // The search starts at the parent, so a target that can itself scroll is not taken for its own
  // view.
  QQuickItem* view = target->parentItem();
  while (view != nullptr && !view->inherits("QQuickFlickable")) view = view->parentItem();
  ASSERT_NE(view, nullptr) << target->objectName().toStdString() << " does not scroll";
  for (int i = 0; i < 100; ++i) {
    editor.settle();
    const QRectF shown = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
    const QRectF item = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
    // Only the vertical extent counts. An item taller than the view can never pass and ends in the
    // failure below after 100 rounds.
    if (shown.top() <= item.top() && item.bottom() <= shown.bottom()) return;
    const QPointF at = shown.center();
    // A negative delta moves on towards later content. With the view at 100-500 and the item at
    // 620-660, 620 is below 100, so the step is -480; an item above the view gets +480.
    const int step = item.top() > shown.top() ? -480 : 480;
    QWheelEvent wheel(at, editor.window()->mapToGlobal(at), QPoint(), QPoint(0, step), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Flickable measures the wheel's speed from the events' times.
    static quint64 clock = 1000;
    // The clock is static, so timestamps keep rising across calls, 100 ms per event.
    clock += 100;
    wheel.setTimestamp(clock);
    // The wait that follows has a condition that never holds; it just gives the view 60 ms to move
    // before the next measurement.
    QCoreApplication::sendEvent(editor.window(), &wheel);
    (void)wait_until([] { return false; }, std::chrono::milliseconds(60));
  }
  // Measured again because the last wheel event came after the last check in the loop.
  const QRectF shown = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
  const QRectF item = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
  FAIL() << "could not scroll " << target->metaObject()->className() << " into view: item "
         << item.top() << "-" << item.bottom() << ", view " << shown.top() << "-" << shown.bottom()
         << ", content y " << view->property("contentY").toDouble() << " of "
         << view->property("contentHeight").toDouble();
}

void choose(Editor& editor, QQuickItem* root, const QString& name, const QString& option) {
  QQuickItem* select = editor.item(name, root);
  ASSERT_NE(select, nullptr) << name.toStdString();
  editor.click(select);
  QQuickItem* row = nullptr;
  ASSERT_TRUE(wait_until([&] {
    row = editor.item_with_text(option);
    // The select may itself display the same text, for instance when the option is already chosen,
    // so a match inside it does not count as the list's row.
    return row != nullptr && !select->isAncestorOf(row);
  })) << option.toStdString();
  editor.click(row);
}

// Clicks the first tile of the Effects or Transitions tab shown.
void click_first_catalogue_tile(Editor& editor) {
  QQuickItem* grid = editor.await_item(QStringLiteral("catalogue_grid"));
  ASSERT_NE(grid, nullptr);
  QQuickItem* area = nullptr;
  // The grid can be there before its tiles are, hence the second wait.
  ASSERT_TRUE(wait_until(
      [&] { return (area = editor.item(QStringLiteral("touch_area"), grid)) != nullptr; }));
  editor.click(area);
}

// Wrapping the clip in a function evaluates its expression once and turns undefined into 'none'. A
// clip starting at 0 and lasting 48000 reads "0+48000".
std::string clip_span(Editor& editor, const QString& id) {
  return editor
      .eval(QStringLiteral("(function(c) { return c ? c.start + '+' + c.duration : 'none' })(%1)")
                .arg(clip_expr(id)))
      .toString()
      .toStdString();
}

::testing::AssertionResult clip_span_becomes(Editor& editor, const QString& id,
                                             const std::string& want) {
  std::string seen;
  // Each poll stores what it read, so the failure can report the last span.
  if (wait_until([&] { return (seen = clip_span(editor, id)) == want; }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "clip " << id.toStdString() << " is " << seen << ", want " << want;
}

::testing::AssertionResult transcribe_from_tile(Editor& editor) {
  QQuickItem* tile = editor.await_item(QStringLiteral("media_tile"));
  if (tile == nullptr) return ::testing::AssertionFailure() << "no media tile";
  editor.click(tile, QPointF(30, 30), Qt::NoModifier, Qt::RightButton);
  editor.click(editor.await_item(QStringLiteral("transcribe_row")));
  // The check reads media entry 0, so the tile clicked has to belong to that entry.
  if (editor.wait_for(QStringLiteral("EditorState.project.media.get(0).has_transcript"),
                      std::chrono::seconds(60)))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "no transcript: "
         << editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();
}

void drag_clip_edge(Editor& editor, const QString& id, const char* edge, int frames,
                    Qt::KeyboardModifiers modifiers) {
  QQuickItem* clip = clip_item(editor, id);
  ASSERT_NE(clip, nullptr);
  QQuickItem* handle = editor.item(QString::fromLatin1(edge), clip);
  ASSERT_NE(handle, nullptr);
  // The zoom serves as pixels per frame: at 4, -12 frames drag the handle 48 pixels to the left.
  const double ppf = editor.eval(QStringLiteral("TimelineState.zoom")).toDouble();
  const QPointF at = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2));
  editor.drag(at, at + QPointF(frames * ppf, 0), modifiers);
}

}  // namespace tarvane::e2e
