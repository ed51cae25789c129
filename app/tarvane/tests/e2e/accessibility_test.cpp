// The editor as assistive technology meets it: a client of the AT-SPI
// registry on the session bus (atspi_client.py, run by
// with_accessibility_bus.sh) reads the window's tree as a screen reader does,
// and sets values and presses buttons through it as its user does.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QQuickItem>
#include <QRectF>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::e2e {
namespace {

using nlohmann::json;

// Runs the client with `args` while the event loop serves what it asks the
// editor; its standard output, or nothing (the test then fails) when it
// fails or hangs.
std::optional<QString> client(const QStringList& args) {
  // A client that starts while the registry is still taking in a window
  // just made may find the bus not answering yet; it is asked again.
  for (int attempt = 1;; ++attempt) {
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  QStringList{QStringLiteral(TARVANE_ATSPI_CLIENT), QString::number(QCoreApplication::applicationPid())} +
                      args);
    if (!wait_until([&] { return process.state() == QProcess::NotRunning; }, std::chrono::seconds(90))) {
      process.kill();
      process.waitForFinished();
      ADD_FAILURE() << "the accessibility client did not finish: " << args.join(' ').toStdString();
      return std::nullopt;
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
      return QString::fromUtf8(process.readAllStandardOutput());
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    if (attempt < 3 && errors.contains(QStringLiteral("Couldn't connect to accessibility bus"))) continue;
    ADD_FAILURE() << "the accessibility client failed: " << args.join(' ').toStdString() << "\n"
                  << errors.toStdString();
    return std::nullopt;
  }
}

// Every object of the editor's accessible tree, as the client describes it.
std::vector<json> tree() {
  std::vector<json> nodes;
  const std::optional<QString> out = client({QStringLiteral("dump")});
  if (!out) return nodes;
  for (const QString& line : out->split('\n', Qt::SkipEmptyParts)) nodes.push_back(json::parse(line.toStdString()));
  return nodes;
}

// The first object with that role and name; null when there is none.
const json* find(const std::vector<json>& nodes, const std::string& role, const std::string& name) {
  for (const json& node : nodes) {
    if (node["role"] == role && node["name"] == name) return &node;
  }
  return nullptr;
}

std::string names(const std::vector<json>& nodes, const std::string& role) {
  std::string out;
  for (const json& node : nodes) {
    if (node["role"] == role) out += node["name"].get<std::string>() + "; ";
  }
  return out;
}

bool set_value(const json& node, double value) {
  return client({QStringLiteral("set"), QString::fromStdString(node["path"].get<std::string>()),
                 QString::number(value)})
      .has_value();
}

bool act(const json& node, const char* action) {
  return client({QStringLiteral("do"), QString::fromStdString(node["path"].get<std::string>()),
                 QString::fromLatin1(action)})
      .has_value();
}

// The clip at `index` of the track at `track` in the project.
QString clip_at(int track, int index) {
  return QStringLiteral("EditorState.project.timeline.tracks.get(%1).clips.get(%2)").arg(track).arg(index);
}

// Whether a slider offers increase and decrease, each once (a focusable one
// also offers SetFocus).
bool steps_once(const json& slider) {
  const json& actions = slider["actions"];
  const auto count = [&](const char* name) { return std::count(actions.begin(), actions.end(), name); };
  return count("Increase") == 1 && count("Decrease") == 1 && count("SetFocus") <= 1 &&
         actions.size() == 2 + static_cast<std::size_t>(count("SetFocus"));
}

bool has_state(const json& node, const char* state) {
  const json& states = node["states"];
  return std::find(states.begin(), states.end(), state) != states.end();
}

// Every slider of the video inspector reads out its number with its range and
// step and offers its two actions once; a value set through it is one edit,
// undone by one undo. The window's buttons and the export dialog's
// drop-downs say what they are and can be pressed.
TEST(Accessibility, TheInspectorAndTheWindowSpeakToAssistiveTechnology) {
  TempHome home("accessibility");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(workers::testing::media().video));
  ASSERT_TRUE(editor.wait_for(clip_at(0, 0) + QStringLiteral(" !== undefined")));
  const QString id = editor.eval(clip_at(0, 0) + QStringLiteral(".id")).toString();
  select_on_timeline(editor, id);
  ASSERT_NE(editor.await_item(QStringLiteral("scale_row")), nullptr);

  std::vector<json> nodes = tree();
  for (const char* label : {"Position X", "Position Y", "Anchor X", "Anchor Y", "Scale", "Rotation", "Opacity",
                            "Left", "Top", "Right", "Bottom"}) {
    SCOPED_TRACE(label);
    const json* slider = find(nodes, "slider", label);
    ASSERT_NE(slider, nullptr) << names(nodes, "slider");
    EXPECT_LT((*slider)["minimum"].get<double>(), (*slider)["maximum"].get<double>());
    EXPECT_GT((*slider)["step"].get<double>(), 0.0);
    EXPECT_GE((*slider)["value"].get<double>(), (*slider)["minimum"].get<double>());
    EXPECT_LE((*slider)["value"].get<double>(), (*slider)["maximum"].get<double>());
    EXPECT_TRUE(steps_once(*slider)) << (*slider)["actions"];
  }
  const json* scale = find(nodes, "slider", "Scale");
  ASSERT_NE(scale, nullptr);
  EXPECT_DOUBLE_EQ((*scale)["value"].get<double>(), 100.0);

  // A value set is one edit: the clip takes it, and one undo takes it back.
  const QString clip_scale = clip_expr(id) + QStringLiteral(".scale");
  ASSERT_TRUE(set_value(*scale, 150));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("Math.abs(%1 - 1.5) < 1e-4").arg(clip_scale)))
      << editor.eval(clip_scale).toDouble();
  nodes = tree();
  EXPECT_DOUBLE_EQ((*find(nodes, "slider", "Scale"))["value"].get<double>(), 150.0);
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("Math.abs(%1 - 1) < 1e-4").arg(clip_scale)))
      << editor.eval(clip_scale).toDouble();
  EXPECT_TRUE(editor.wait_for(clip_at(0, 0) + QStringLiteral(" !== undefined")))
      << "one undo took back more than the value";

  // The increase action steps as the arrow key does, and is an edit too.
  const QString rotation = clip_expr(id) + QStringLiteral(".rotation");
  ASSERT_TRUE(act(*find(tree(), "slider", "Rotation"), "Increase"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("Math.abs(%1 - 1) < 1e-4").arg(rotation)))
      << editor.eval(rotation).toDouble();
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("Math.abs(%1) < 1e-4").arg(rotation)));

  // The window's buttons are push buttons that can be pressed.
  nodes = tree();
  for (const char* label : {"File", "Export", "Minimize", "Maximize", "Close"}) {
    SCOPED_TRACE(label);
    const json* button = find(nodes, "push button", label);
    ASSERT_NE(button, nullptr) << names(nodes, "push button");
    EXPECT_EQ((*button)["actions"].at(0), "Press");
    EXPECT_EQ(std::count((*button)["actions"].begin(), (*button)["actions"].end(), "Press"), 1);
  }
  ASSERT_TRUE(act(*find(nodes, "push button", "File"), "Press"));
  ASSERT_TRUE(wait_until([&] {
    QQuickItem* bar = editor.item(QStringLiteral("TopBar"));
    return bar != nullptr && bar->property("file_menu").value<QObject*>() != nullptr;
  }));
  editor.key(Qt::Key_Escape);

  ASSERT_TRUE(act(*find(nodes, "push button", "Export"), "Press"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("AppState.export_dialog_open")));
  ASSERT_NE(editor.await_item(QStringLiteral("ExportDialogLayer")), nullptr);
  editor.settle();
  nodes = tree();
  for (const char* label : {"Resolution", "Frame rate", "Quality"}) {
    SCOPED_TRACE(label);
    const json* field = find(nodes, "combo box", label);
    ASSERT_NE(field, nullptr) << names(nodes, "combo box");
    EXPECT_FALSE((*field).value("text", std::string()).empty()) << field->dump();
    EXPECT_EQ((*field)["actions"], std::vector<std::string>{"Press"});
  }
}


// The File menu as a screen reader meets it: a row drawn disabled is said to
// be, every row can be pressed, and Open Recent is a submenu that holds the
// recent project. A press runs the row's command.
TEST(Accessibility, TheFileMenusRowsSayWhetherTheyActAndArePressed) {
  TempHome home("accessibility-menu");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  // Saved and unchanged: Save has nothing to do, and the project is recent.
  editor.file_answers.push_back(QString::fromStdString((home.path() / "trip.tarvane").string()));
  editor.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));

  const std::vector<json> window = tree();
  const json* file = find(window, "push button", "File");
  ASSERT_NE(file, nullptr) << names(window, "push button");
  ASSERT_TRUE(act(*file, "Press"));
  ASSERT_TRUE(wait_until([&] {
    QQuickItem* bar = editor.item(QStringLiteral("TopBar"));
    return bar != nullptr && bar->property("file_menu").value<QObject*>() != nullptr;
  }));
  editor.settle();
  const std::vector<json> nodes = tree();
  for (const char* label : {"New Project", "Open\u2026", "Open Recent", "Save", "Save As\u2026", "Canvas Settings\u2026"}) {
    SCOPED_TRACE(label);
    const json* row = find(nodes, "menu item", label);
    ASSERT_NE(row, nullptr) << names(nodes, "menu item");
    EXPECT_EQ((*row)["actions"], std::vector<std::string>{"Press"}) << row->dump();
    const bool acts = std::string(label) != "Save";
    EXPECT_EQ(has_state(*row, "enabled"), acts) << row->dump();
    EXPECT_EQ(has_state(*row, "sensitive"), acts) << row->dump();
  }
  const json* recent = find(nodes, "menu item", "Open Recent");
  ASSERT_NE(recent, nullptr);
  EXPECT_TRUE(has_state(*recent, "expandable")) << recent->dump();
  // Once in the tree: the submenu is under its row alone.
  std::string named_recent;
  for (const json& node : nodes) {
    if (node["name"] == "Open Recent") named_recent += node.dump() + "\n";
  }
  EXPECT_EQ(std::count_if(nodes.begin(), nodes.end(), [](const json& node) { return node["name"] == "Open Recent"; }),
            1)
      << named_recent;
  const std::string under = (*recent)["path"].get<std::string>() + ".";
  const bool holds_trip = std::any_of(nodes.begin(), nodes.end(), [&](const json& node) {
    // A recent row reads the project's name and its folder.
    return node["role"] == "menu item" && node["name"].get<std::string>().starts_with("trip  \u2014  ") &&
           node["path"].get<std::string>().starts_with(under);
  });
  EXPECT_TRUE(holds_trip) << "Open Recent holds no row for the recent project";

  const json* canvas = find(nodes, "menu item", "Canvas Settings\u2026");
  ASSERT_NE(canvas, nullptr);
  ASSERT_TRUE(act(*canvas, "Press"));
  EXPECT_TRUE(editor.wait_for(QStringLiteral("AppState.canvas_dialog_open")));
}

// A font size set through assistive technology is an edit of the text clip,
// undone by one undo, and leaves no preview behind.
TEST(Accessibility, AFontSizeSetThroughAssistiveTechnologyIsCommitted) {
  TempHome home("accessibility-text");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  drop_from_library(editor, QStringLiteral("Text"), QStringLiteral("Default text"), QPointF(40, 30));
  ASSERT_TRUE(editor.wait_for(clip_at(0, 0) + QStringLiteral(" !== undefined")));
  const QString text = clip_at(0, 0);
  const double before = editor.eval(text + QStringLiteral(".style.size")).toDouble();
  select_on_timeline(editor, editor.eval(text + QStringLiteral(".id")).toString());
  ASSERT_NE(editor.await_item(QStringLiteral("font_size_slider")), nullptr);

  const std::vector<json> nodes = tree();
  const json* slider = find(nodes, "slider", "Font size");
  ASSERT_NE(slider, nullptr) << names(nodes, "slider");
  EXPECT_EQ((*slider)["minimum"], 8.0);
  EXPECT_EQ((*slider)["maximum"], 240.0);
  EXPECT_EQ((*slider)["step"], 1.0);
  EXPECT_TRUE(steps_once(*slider)) << (*slider)["actions"];
  // A size the clip has already would be no edit at all, and the undo below
  // would take back the drop.
  ASSERT_NE(before, 150.0);
  ASSERT_TRUE(set_value(*slider, 150));
  ASSERT_TRUE(editor.wait_for(text + QStringLiteral(".style.size === 150")))
      << editor.eval(text + QStringLiteral(".style.size")).toDouble();
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(text + QStringLiteral(".style.size === %1").arg(before)));
}

// The text inspector's style buttons and its font list as a screen reader
// meets them: Bold, Underline and Italic are buttons of those names, checked
// while the style has them, and pressed as clicked; the font field is a
// combo box whose value is the family shown, and a row of its list, once
// open, is chosen by its press.
TEST(Accessibility, TheTextStyleButtonsAndTheFontListArePressedAndChosen) {
  TempHome home("accessibility-style");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  drop_from_library(editor, QStringLiteral("Text"), QStringLiteral("Default text"), QPointF(40, 30));
  ASSERT_TRUE(editor.wait_for(clip_at(0, 0) + QStringLiteral(" !== undefined")));
  const QString text = clip_at(0, 0);
  select_on_timeline(editor, editor.eval(text + QStringLiteral(".id")).toString());
  QQuickItem* font = editor.await_item(QStringLiteral("font_select"));
  ASSERT_NE(font, nullptr);

  std::vector<json> nodes = tree();
  for (const char* label : {"Bold", "Underline", "Italic"}) {
    SCOPED_TRACE(label);
    const json* button = find(nodes, "toggle button", label);
    if (button == nullptr) button = find(nodes, "push button", label);
    ASSERT_NE(button, nullptr) << names(nodes, "push button") << names(nodes, "toggle button");
    const json& actions = (*button)["actions"];
    EXPECT_EQ(actions.at(0), "Press") << button->dump();
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "Press"), 1) << button->dump();
    EXPECT_FALSE(has_state(*button, "checked")) << button->dump();
  }
  const auto button_named = [&](const std::vector<json>& in, const char* label) {
    const json* button = find(in, "toggle button", label);
    return button != nullptr ? button : find(in, "push button", label);
  };
  ASSERT_TRUE(act(*button_named(nodes, "Bold"), "Press"));
  ASSERT_TRUE(editor.wait_for(text + QStringLiteral(".style.bold === true")));
  nodes = tree();
  EXPECT_TRUE(has_state(*button_named(nodes, "Bold"), "checked")) << button_named(nodes, "Bold")->dump();
  ASSERT_TRUE(act(*button_named(nodes, "Italic"), "Press"));
  ASSERT_TRUE(editor.wait_for(text + QStringLiteral(".style.italic === true")));

  const QStringList fonts = font->property("options").toStringList();
  ASSERT_GT(fonts.size(), 1);
  const QString shown = editor.eval(text + QStringLiteral(".style.font")).toString();
  const json* field = find(nodes, "combo box", "Font");
  ASSERT_NE(field, nullptr) << names(nodes, "combo box");
  EXPECT_EQ((*field)["actions"], std::vector<std::string>{"Press"});
  EXPECT_FALSE((*field).value("text", std::string()).empty()) << field->dump();
  ASSERT_TRUE(act(*field, "Press"));
  ASSERT_TRUE(wait_until([&] { return font->property("popup").value<QObject*>() != nullptr; }));
  editor.settle();
  // The second family: the first rows are in sight when the list opens.
  const QString family = fonts.at(1) != shown ? fonts.at(1) : fonts.at(0);
  nodes = tree();
  const json* row = find(nodes, "list item", family.toStdString());
  ASSERT_NE(row, nullptr) << names(nodes, "list item");
  EXPECT_TRUE(has_state(*row, "selectable")) << row->dump();
  EXPECT_TRUE(has_state(*row, "showing")) << row->dump();
  EXPECT_EQ((*row)["actions"], std::vector<std::string>{"Press"}) << row->dump();
  // The rows scrolled out of the list say they are not showing.
  if (fonts.size() > 20) {
    const json* hidden = find(nodes, "list item", fonts.back().toStdString());
    if (hidden != nullptr) {
      EXPECT_FALSE(has_state(*hidden, "showing")) << hidden->dump();
    }
  }
  ASSERT_TRUE(act(*row, "Press"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("%1.style.font === '%2'").arg(text, family)))
      << editor.eval(text + QStringLiteral(".style.font")).toString().toStdString();
  EXPECT_TRUE(wait_until([&] { return font->property("popup").value<QObject*>() == nullptr; }));
}

// Every item under `item` whose objectName is `name`, shown or not.
void named_under(QQuickItem* item, const QString& name, std::vector<QQuickItem*>& out) {
  for (QQuickItem* child : item->childItems()) {
    if (child->objectName() == name) out.push_back(child);
    named_under(child, name, out);
  }
}

// The video inspector's rows as a screen reader meets them while the body
// scrolls: a control wholly outside the body's view says it is not showing
// and one in it says it is, with the body at its top and at its end.
TEST(Accessibility, TheInspectorsRowsScrolledOutOfItsViewSayTheyAreNotShowing) {
  TempHome home("accessibility-scrolled");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(workers::testing::media().video));
  ASSERT_TRUE(editor.wait_for(clip_at(0, 0) + QStringLiteral(" !== undefined")));
  select_on_timeline(editor, editor.eval(clip_at(0, 0) + QStringLiteral(".id")).toString());
  QQuickItem* view = editor.await_item(QStringLiteral("scale_row"));
  while (view != nullptr && view->objectName() != QStringLiteral("scroll_view")) view = view->parentItem();
  ASSERT_NE(view, nullptr);

  // Each control of the body: the item that holds its place, its role and its name.
  struct Control {
    QQuickItem* item;
    std::string role;
    std::string name;
  };
  std::vector<Control> controls;
  // A number row's slider is named by its caption.
  std::vector<QQuickItem*> sliders;
  named_under(view, QStringLiteral("accessible"), sliders);
  for (QQuickItem* slider : sliders) {
    QQuickItem* row = slider;
    while (row != nullptr && !row->property("label").isValid()) row = row->parentItem();
    if (row != nullptr && row->isVisible())
      controls.push_back({row, "slider", row->property("label").toString().toStdString()});
  }
  // Fit is left out: the timeline's toolbar has a button of that name too.
  for (const auto& [object, role, name] : {std::tuple{"fill_button", "push button", "Fill"},
                                           {"rate_select", "combo box", "Rate"},
                                           {"reverse_box", "check box", "Reverse"},
                                           {"noise_box", "check box", "Reduce noise"}}) {
    QQuickItem* item = editor.item(QString::fromLatin1(object), view);
    ASSERT_NE(item, nullptr) << object;
    controls.push_back({item, role, name});
  }

  for (const double to : {0.0, 1e6}) {
    SCOPED_TRACE(to == 0 ? "at the top" : "at the end");
    ASSERT_TRUE(QMetaObject::invokeMethod(view, "scroll_to_y", Q_ARG(QVariant, to)));
    editor.settle();
    const std::vector<json> nodes = tree();
    int in_view = 0;
    int out_of_view = 0;
    for (const Control& control : controls) {
      SCOPED_TRACE(control.name);
      const auto same = [&](const json& node) { return node["role"] == control.role && node["name"] == control.name; };
      ASSERT_EQ(std::count_if(nodes.begin(), nodes.end(), same), 1) << names(nodes, control.role);
      const QRectF place =
          control.item->mapRectToItem(view, QRectF(0, 0, control.item->width(), control.item->height()));
      const bool inside = place.bottom() > 0 && place.top() < view->height();
      const json& node = *std::find_if(nodes.begin(), nodes.end(), same);
      EXPECT_EQ(has_state(node, "showing"), inside)
          << node.dump() << " at " << place.top() << ".." << place.bottom() << " of 0.." << view->height();
      ++(inside ? in_view : out_of_view);
    }
    EXPECT_GT(in_view, 0);
    EXPECT_GT(out_of_view, 0);
  }
}

// The controls a screen reader met as labels, as it meets them in the window:
// music under a voice lane offers its Duck and Detect beats chips as buttons
// and its noise flag as a check box, each track's toggles are check boxes of
// what they do, and the title bar's File, Hide Assistant and Export say they
// are disabled while a dialog dims them. A press or a toggle acts as a click.
TEST(Accessibility, TheChipsTogglesAndDimmedTitleBarButtonsSayWhatTheyAreAndDo) {
  TempHome home("accessibility-chips");
  Editor editor;
  ASSERT_TRUE(editor.started());
  // Music on A1 and a voice on A2, the voice lane.
  const std::filesystem::path music = home.path() / "music.wav";
  const std::filesystem::path voice = home.path() / "voice.wav";
  ASSERT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i sine=frequency=440:duration=4:sample_rate=48000 '" +
                                           music.string() + "'"));
  ASSERT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i sine=frequency=800:duration=2:sample_rate=48000 '" +
                                           voice.string() + "'"));
  const models::Rational rate{24, 1};
  models::Project project = models::Project::new_("bed", rate);
  const auto music_track = project.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
  const auto voice_track = project.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A2"));
  project.timeline.track_mut(voice_track)->duck_source = true;
  const auto sound = [&](const std::filesystem::path& path, std::int64_t frames) {
    models::MediaSource media;
    media.id = models::next_media_id();
    media.path = path;
    media.frame_rate = rate;
    media.duration = {frames, rate};
    media.has_audio = true;
    return project.insert_media(media);
  };
  const auto bed = project.add_clip(music_track, sound(music, 96), {{0, rate}, {96, rate}}, {0, rate});
  ASSERT_TRUE(project.add_clip(voice_track, sound(voice, 48), {{0, rate}, {48, rate}}, {24, rate}).has_value());
  ASSERT_TRUE(bed.has_value());
  const std::filesystem::path file = home.path() / "bed.tarvane";
  ASSERT_TRUE(models::persist::write_project(project, file).has_value());
  editor.file_answers.push_back(QString::fromStdString(file.string()));
  (void)editor.eval(QStringLiteral("EditorState.open_project()"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.show_home && EditorState.project.timeline.tracks.count === 2")));
  const QString bed_id = QString::number(bed->value);
  select_on_timeline(editor, bed_id);
  ASSERT_NE(editor.await_item(QStringLiteral("DuckUnderVoiceRow")), nullptr);
  editor.settle();

  std::vector<json> nodes = tree();
  const auto offers = [](const json& node, const char* action) {
    const json& actions = node["actions"];
    return std::count(actions.begin(), actions.end(), action) == 1;
  };
  for (const char* label : {"Duck under voice", "Detect beats"}) {
    SCOPED_TRACE(label);
    const json* chip = find(nodes, "push button", label);
    ASSERT_NE(chip, nullptr) << names(nodes, "push button");
    EXPECT_TRUE(offers(*chip, "Press")) << chip->dump();
  }
  const json* noise = find(nodes, "check box", "Reduce noise");
  ASSERT_NE(noise, nullptr) << names(nodes, "check box");
  EXPECT_TRUE(offers(*noise, "Toggle")) << noise->dump();
  EXPECT_FALSE(has_state(*noise, "checked")) << noise->dump();
  // Two audio lanes: each has its mute, voice and lock toggles.
  for (const char* label : {"Mute track", "Voice track", "Lock track"}) {
    SCOPED_TRACE(label);
    const auto named = [&](const json& node) { return node["role"] == "check box" && node["name"] == label; };
    EXPECT_EQ(std::count_if(nodes.begin(), nodes.end(), named), 2) << names(nodes, "check box");
    const json* toggle = find(nodes, "check box", label);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(offers(*toggle, "Toggle")) << toggle->dump();
  }

  // Each acts as its click: the bed is ducked, denoised, and a lane muted.
  const QString clip = clip_expr(bed_id);
  ASSERT_TRUE(act(*find(nodes, "push button", "Duck under voice"), "Press"));
  ASSERT_TRUE(editor.wait_for(clip + QStringLiteral(".has_volume_keys"), std::chrono::seconds(60)));
  ASSERT_TRUE(act(*find(tree(), "check box", "Reduce noise"), "Toggle"));
  ASSERT_TRUE(editor.wait_for(clip + QStringLiteral(".denoise")));
  nodes = tree();
  EXPECT_TRUE(has_state(*find(nodes, "check box", "Reduce noise"), "checked"));
  ASSERT_TRUE(act(*find(nodes, "check box", "Mute track"), "Toggle"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.tracks.get(0).muted || "
                                             "EditorState.project.timeline.tracks.get(1).muted")));

  // Under the export dialog the title bar's buttons are dimmed and say so.
  ASSERT_TRUE(act(*find(nodes, "push button", "Export"), "Press"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("AppState.export_dialog_open")));
  editor.settle();
  nodes = tree();
  for (const char* label : {"File", "Hide Assistant", "Export"}) {
    SCOPED_TRACE(label);
    const json* button = find(nodes, "push button", label);
    ASSERT_NE(button, nullptr) << names(nodes, "push button");
    EXPECT_FALSE(has_state(*button, "enabled")) << button->dump();
    EXPECT_FALSE(has_state(*button, "sensitive")) << button->dump();
  }
}

}  // namespace
}  // namespace tarvane::e2e

namespace tarvane::e2e {
namespace {

// The timeline toolbar's buttons as a screen reader meets them: each is a
// button named by what it does, a mode a toggle that says whether it is on,
// a button that cannot act says so, and a press runs the button's command.
TEST(Accessibility, TheTimelineToolbarsButtonsSayTheirStateAndArePressed) {
  TempHome home("accessibility-toolbar");
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  const bool linked = editor.eval(QStringLiteral("TimelineState.linkage")).toBool();
  const auto button_named = [](const std::vector<json>& in, const char* label) {
    const json* button = find(in, "toggle button", label);
    return button != nullptr ? button : find(in, "push button", label);
  };

  std::vector<json> nodes = tree();
  for (const char* label : {"Undo", "Split", "Marker", "Link", "Unlink", "Fit", "Zoom out", "Zoom in"}) {
    SCOPED_TRACE(label);
    const json* button = button_named(nodes, label);
    ASSERT_NE(button, nullptr) << names(nodes, "push button") << names(nodes, "toggle button");
    EXPECT_EQ((*button)["actions"], std::vector<std::string>{"Press"}) << button->dump();
    // Nothing to undo and nothing selected to unlink in a new project.
    const bool acts = std::string(label) != "Undo" && std::string(label) != "Unlink";
    EXPECT_EQ(has_state(*button, "sensitive"), acts) << button->dump();
  }
  const json* link = button_named(nodes, "Link");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(has_state(*link, "checked"), linked) << link->dump();
  const json* marker = button_named(nodes, "Marker");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ((*marker).value("description", std::string()), "M") << marker->dump();

  ASSERT_TRUE(act(*link, "Press"));
  EXPECT_TRUE(editor.wait_for(linked ? QStringLiteral("!TimelineState.linkage") : QStringLiteral("TimelineState.linkage")));
  nodes = tree();
  ASSERT_NE(button_named(nodes, "Link"), nullptr);
  EXPECT_EQ(has_state(*button_named(nodes, "Link"), "checked"), !linked) << button_named(nodes, "Link")->dump();
}

}  // namespace
}  // namespace tarvane::e2e
