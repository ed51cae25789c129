#pragma once
// Steps that several scenarios take in the editor as a person does: saving a
// project of one clip, finding the timeline element of a clip, locking a
// track, reading the assistant's conversation, picking a
// library category and dropping a tile on the lanes, selecting a clip,
// seeking on the ruler, looking at a clip's strip or a library tile, typing
// a value into an inspector row, scrolling the inspector to a control and
// picking from a drop-down.

#include <gtest/gtest.h>

#include <QImage>
#include <QPointF>
#include <QQuickItem>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>

#include "editor_driver.hpp"

namespace tarvane::e2e {

// Points the editors of `home` at the speech server of `base_url` for
// transcription.
void use_speech_server(const TempHome& home, const std::string& base_url);

// Points the editors of `home` at the chat server of `base_url` for the
// assistant.
void use_chat_server(const TempHome& home, const std::string& base_url);

// In an editor of its own: a new project of one clip of `media`, saved to
// `project`; the test fails when it cannot.
void save_project_of_clip(const std::filesystem::path& media, const std::filesystem::path& project);

// The first visible item whose class name starts with `prefix`, once the
// window shows one; null when it never does.
[[nodiscard]] QQuickItem* of_class(Editor& editor, const char* prefix);

// The timeline element of the clip with `id`, once the timeline shows it.
[[nodiscard]] QQuickItem* clip_item(Editor& editor, const QString& id);

// A JavaScript expression for the clip with `id` in the project (undefined
// when there is none).
[[nodiscard]] QString clip_expr(const QString& id);

// A JavaScript expression for every clip id of the timeline, sorted, joined
// by commas.
[[nodiscard]] QString every_clip_id_expr();

// The assistant's conversation as "kind: text" lines, for failure messages.
[[nodiscard]] QString chat_rows(const Editor& editor);

// A JavaScript expression for the track named `name` in the project
// (undefined when there is none).
[[nodiscard]] QString track_expr(const QString& name);

// A click on the lock of the track named `name` in its lane header, and the
// track is locked.
void lock_track(Editor& editor, const QString& name);

// "start+duration" of the clip with `id`, in ticks, from the project ("none"
// when there is no such clip).
[[nodiscard]] std::string clip_span(Editor& editor, const QString& id);

// Whether the clip's span becomes `want` within the editor's patience; the
// failure names the span seen.
[[nodiscard]] ::testing::AssertionResult clip_span_becomes(Editor& editor, const QString& id,
                                                           const std::string& want);

// "Transcribe" from the menu of the library's first tile, and the file has
// its transcript within a minute; the failure says the editor's message.
[[nodiscard]] ::testing::AssertionResult transcribe_from_tile(Editor& editor);

// Drags the edge `edge` ("left_edge" or "right_edge") of the clip's timeline
// element by `frames` timeline frames, with `modifiers` held.
void drag_clip_edge(Editor& editor, const QString& id, const char* edge, int frames,
                    Qt::KeyboardModifiers modifiers);

// A click on the clip's timeline element, at `at` in its coordinates (its
// centre when unset), and the clip is selected.
void select_on_timeline(Editor& editor, const QString& id,
                        std::optional<QPointF> at = QPointF(20, 20));

// A click on the ruler where `frame` is drawn, and the playhead is there.
void seek(Editor& editor, int frame);

// Picks the category `label` in the library's rail; a tab cut off at the
// panel's edge is clicked on its visible start.
void open_category(Editor& editor, const QString& label);

// Drags the tile showing `tile` from the library's `category` onto the
// lanes, at `on_lanes` in the lanes' coordinates.
void drop_from_library(Editor& editor, const QString& category, const QString& tile,
                       QPointF on_lanes);

// The drag feedback the lanes show (their loaders that hold an item), by
// name, once the window has settled.
QStringList shown_lane_layers(Editor& editor);

// Wheels the nearest scrolling ancestor of `target` until the item lies
// inside it.
void scroll_into_view(Editor& editor, QQuickItem* target);

// Opens the compact select called `name` under `root` and picks `option`.
void choose(Editor& editor, QQuickItem* root, const QString& name, const QString& option);

// The picture of the first loaded tile of the clip strip `part`
// (ClipFilmstrip or ClipWaveform) as the image provider serves it; null
// while none is loaded.
[[nodiscard]] QImage first_strip_tile(Editor& editor, const QString& part);

// The media library's tile named `name`; null while none is shown.
[[nodiscard]] QQuickItem* media_tile(Editor& editor, const QString& name);

// What the media library's tile named `name` shows as its thumbnail; null
// while it shows none (or there is no such tile).
[[nodiscard]] QImage tile_thumbnail(Editor& editor, const QString& name);

// Types `text` into the number entry of the value row `row` and confirms it.
void enter_value(Editor& editor, QQuickItem* row, const QString& text);

// Clicks the first tile of the Effects or Transitions tab shown.
void click_first_catalogue_tile(Editor& editor);

}  // namespace tarvane::e2e
