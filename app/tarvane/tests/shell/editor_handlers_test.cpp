/*
 * Calls the callbacks that the editing handlers put on the globals and compares what comes out
 * with one-line texts. The describe overloads turn a recorded worker command into such a text, so
 * a failed row shows the field that differs. A call goes through run, which builds new globals and
 * a recording sender, installs the handlers, invokes the callback and returns the described
 * commands together with the clock seeks. The tables depend on that isolation, since nothing a row
 * sends can turn up in the next one. The last test installs through the shell's general installer
 * instead.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QVariantMap>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <functional>
#include <string>
#include <type_traits>

#include "globals/globals.hpp"
#include "recording_sender.hpp"
#include "shell/app.hpp"
#include "shell/editor_handlers.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::shell {
namespace {

namespace wc = workers::cmd;
using testing::RecordingSender;

// Tries the generator kinds in turn, taking the first whose get_if gives a non-null pointer. This
// overload and the transform one must stay above the command overload: its generic lambda finds
// them by ordinary lookup where it is written, as argument-dependent lookup would search the
// models namespace instead.
std::string describe(const models::Generator& g) {
  if (const auto* t = g.get_if<models::Generator::Text>()) return fmt::format("text '{}'", t->content);
  if (const auto* s = g.get_if<models::Generator::SolidColor>()) {
    return fmt::format("solid {}", fmt::join(s->rgba, ","));
  }
  if (const auto* s = g.get_if<models::Generator::Shape>()) {
    // The shape kind is printed as its enum number, so renumbering the enum changes the expected
    // texts. An ellipse reads "shape 1 255,255,255,255 200x200" and a rectangle starts with "shape
    // 0".
    return fmt::format("shape {} {} {}x{}", static_cast<int>(s->shape), fmt::join(s->rgba, ","),
                       s->width, s->height);
  }
  // Reached by a generator that is neither text, solid nor shape; a row expecting one of those
  // then fails with this text.
  return "other generator";
}

std::string describe(const models::ClipTransform& t) {
  // The order is position, anchor, scale, rotation, opacity, so swapped arguments show up as
  // swapped numbers. fmt prints the shortest text that reads back as the same float: 0.1f gives
  // "0.1", and -0.0f gives "-0", which keeps its sign visible.
  return fmt::format("{} {} {} {} {} {} {}", t.position.x, t.position.y, t.anchor_point.x,
                     t.anchor_point.y, t.scale, t.rotation, t.opacity);
}

// Written as the user interface's flag, so the rows read as the callbacks are called.
bool insert(wc::EditMode mode) { return mode == wc::EditMode::Insert; }

// The kinds the editing callbacks send, written out field by field so a row
// of the table can say exactly what it expects.
std::string describe(const workers::PreviewCommand& command) {
  // The lambda is compiled once for each command type, and if constexpr discards the branches of
  // other types, whose fields this one may not have. The return type is spelled out because
  // std::visit needs the same type from all alternatives, while some branches return a literal and
  // others a string.
  return std::visit(
      [&](const auto& c) -> std::string {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, wc::DropMedia>) {
          return fmt::format("DropMedia {} '{}' {} {} {}", c.media, c.track, c.start_tick, c.row, insert(c.mode));
        } else if constexpr (std::is_same_v<T, wc::MoveClip>) {
          return fmt::format("MoveClip {} '{}' row {} start {} {}", c.clip, c.track, c.row, c.start_tick,
                             insert(c.mode));
        } else if constexpr (std::is_same_v<T, wc::Split>) {
          return fmt::format("Split {} {}", c.clip, c.at_tick);
        } else if constexpr (std::is_same_v<T, wc::SetTransform>) {
          return fmt::format("SetTransform {} {} [{}]", c.clip, c.tick, describe(c.transform));
        } else if constexpr (std::is_same_v<T, wc::Override>) {
          return fmt::format("Override {} {} [{}]", c.clip, c.tick, describe(c.transform));
        } else if constexpr (std::is_same_v<T, wc::TrimClip>) {
          // The suffix carries its own leading space and appears only when the flag is set, so a
          // row without "alone" also checks that the flag is false.
          return fmt::format("TrimClip {} {} {}{}", c.clip, c.start_tick, c.duration_ticks, c.alone ? " alone" : "");
        } else if constexpr (std::is_same_v<T, wc::Copy>) {
          return fmt::format("Copy [{}]", fmt::join(c.clips, ","));
        } else if constexpr (std::is_same_v<T, wc::DeleteClips>) {
          return fmt::format("DeleteClips [{}]{}", fmt::join(c.clips, ","), c.ripple ? " ripple" : "");
        } else if constexpr (std::is_same_v<T, wc::Duplicate>) {
          return fmt::format("Duplicate [{}]", fmt::join(c.clips, ","));
        } else if constexpr (std::is_same_v<T, wc::Unlink>) {
          return fmt::format("Unlink [{}]", fmt::join(c.clips, ","));
        } else if constexpr (std::is_same_v<T, wc::Link>) {
          return fmt::format("Link [{}]", fmt::join(c.clips, ","));
        } else if constexpr (std::is_same_v<T, wc::DetachAudio>) {
          return fmt::format("DetachAudio [{}]", fmt::join(c.clips, ","));
        } else if constexpr (std::is_same_v<T, wc::SyncBySound>) {
          return fmt::format("SyncBySound [{}]", fmt::join(c.clips, ","));
        } else if constexpr (std::is_same_v<T, wc::ShowSource>) {
          return fmt::format("ShowSource '{}'", c.media);
        } else if constexpr (std::is_same_v<T, wc::PlaceSource>) {
          return fmt::format("PlaceSource {} '{}' {}..{} at {} {}", c.media, c.track, c.in_tick, c.out_tick, c.at_tick,
                             c.mode == wc::EditMode::Insert ? "insert" : "overwrite");
        } else if constexpr (std::is_same_v<T, wc::DropGenerated>) {
          return fmt::format("DropGenerated {} '{}' start {} duration {} row {}", describe(c.generator),
                             c.track, c.start_tick, c.duration_ticks, c.row);
        } else if constexpr (std::is_same_v<T, wc::MoveClipGroup>) {
          std::string out = "MoveClipGroup";
          // Moves are appended in the order they are stored, so the text also checks that the
          // group keeps the caller's order.
          for (const auto& m : c.moves) out += fmt::format(" ({} '{}' {})", m.clip, m.track, m.start_tick);
          return out;
        } else if constexpr (std::is_same_v<T, wc::ToggleLinkage>) {
          return fmt::format("ToggleLinkage {}", c.enabled);
        } else if constexpr (std::is_same_v<T, wc::ToggleMainTrackMagnet>) {
          return fmt::format("ToggleMainTrackMagnet {}", c.enabled);
        } else if constexpr (std::is_same_v<T, wc::DeleteMedia>) {
          // The enum is reduced to true for Remove and false for any other value, which lets the
          // row read like the callback's own flag.
          return fmt::format("DeleteMedia {} {}", c.media, c.clips == wc::MediaClips::Remove);
        } else if constexpr (std::is_same_v<T, wc::Paste>) {
          return fmt::format("Paste {}", c.tick);
        } else if constexpr (std::is_same_v<T, wc::Frame>) {
          return fmt::format("Frame {}", c.tick);
        } else if constexpr (std::is_same_v<T, wc::Refresh>) {
          return fmt::format("Refresh {}", c.tick);
        } else if constexpr (std::is_same_v<T, wc::Undo>) {
          return "Undo";
        } else if constexpr (std::is_same_v<T, wc::Redo>) {
          return "Redo";
        } else if constexpr (std::is_same_v<T, wc::SetTrackFlag>) {
          // The flag is printed as its enum number; the key "duck-source" is expected to arrive as
          // 3.
          return fmt::format("SetTrackFlag {} {} flag {}", c.track, c.value, static_cast<int>(c.flag));
        } else if constexpr (std::is_same_v<T, wc::AddMarker>) {
          return fmt::format("AddMarker '{}' '{}' {}", c.name, c.color, c.at_tick);
        } else if constexpr (std::is_same_v<T, wc::RemoveMarker>) {
          return fmt::format("RemoveMarker {}", c.marker);
        } else if constexpr (std::is_same_v<T, wc::RenameMarker>) {
          return fmt::format("RenameMarker {} '{}'", c.marker, c.name);
        } else if constexpr (std::is_same_v<T, wc::SetCanvas>) {
          return fmt::format("SetCanvas {} {}", c.aspect, fmt::join(c.background, ","));
        } else {
          // A command type without a branch above still compiles and prints its zero-based
          // position in the variant. Give a new command its own branch before adding a row for it,
          // or its fields go unchecked.
          return fmt::format("kind #{}", command.index());
        }
      },
      command);
}

// Both outputs of one run, each in the order it happened, kept apart so a test can require one and
// forbid the other.
struct Sent {
  std::vector<std::string> commands;
  std::vector<std::int64_t> clock_seeks;
};

// Installs the editing handlers on fresh globals, runs `invoke` and returns
// what reached the worker and the playback clock.
Sent run(const std::function<void(globals::Globals&)>& invoke, bool playing = false) {
  globals::Globals g;
  // Set before the callback is invoked, because the seek handler's behaviour depends on whether
  // playback is running.
  g.timeline_state->set_playing(playing);
  RecordingSender sender;
  Sent out;
  // The seek callback writes into the local result by reference, so the handlers must not be
  // called after this function returns.
  install_editor_handlers(g, sender.link,
                          [&out](std::int64_t frame) { out.clock_seeks.push_back(frame); });
  invoke(g);
  for (const auto& c : sender.sent()) out.commands.push_back(describe(c));
  return out;
}

TEST(EditorHandlers, EachCallbackSendsItsCommand) {
  struct Row {
    // Printed when a row fails. A callback with two rows, such as trim_clip, needs distinct names
    // here to tell them apart.
    const char* name;
    std::function<void(globals::Globals&)> invoke;
    std::string expected;
  };
  // Odd values are deliberate: negative ticks, an empty selection and ids that are not numbers
  // must reach the command unchanged. An empty copy, for instance, still sends "Copy []" rather
  // than nothing.
  const Row rows[] = {
      {"drop_media", [](auto& g) { g.editor_state->drop_media("7", "3", 48, 2, true); },
       "DropMedia 7 '3' 48 2 true"},
      // Row before start in the command; ids go through unchecked.
      {"move_clip", [](auto& g) { g.editor_state->move_clip("clip?", "", 120, 4, false); },
       "MoveClip clip? '' row 4 start 120 false"},
      {"split_at_playhead", [](auto& g) { g.editor_state->split_at_playhead("5", -1); }, "Split 5 -1"},
      {"set_transform",
       [](auto& g) { g.editor_state->set_transform("5", 0.1f, -0.0f, 0.5f, 0.25f, 1.5f, -90.0f, 0.3f, 30); },
       "SetTransform 5 30 [0.1 -0 0.5 0.25 1.5 -90 0.3]"},
      {"trim_clip", [](auto& g) { g.editor_state->trim_clip("5", 10, 2147483647, false); },
       "TrimClip 5 10 2147483647"},
      {"trim_clip alone", [](auto& g) { g.editor_state->trim_clip("5", 10, 4, true); }, "TrimClip 5 10 4 alone"},
      {"copy_selection", [](auto& g) { g.editor_state->copy_selection({}); }, "Copy []"},
      {"delete_selection", [](auto& g) { g.editor_state->delete_selection({"2", "1"}); }, "DeleteClips [2,1]"},
      {"duplicate_selection", [](auto& g) { g.editor_state->duplicate_selection({"9"}); }, "Duplicate [9]"},
      {"unlink_selection", [](auto& g) { g.editor_state->unlink_selection({"4", "x"}); }, "Unlink [4,x]"},
      {"link_selection", [](auto& g) { g.editor_state->link_selection({"4", "7"}); }, "Link [4,7]"},
      {"ripple_delete_selection", [](auto& g) { g.editor_state->ripple_delete_selection({"3"}); },
       "DeleteClips [3] ripple"},
      {"detach_audio", [](auto& g) { g.editor_state->detach_audio({"6"}); }, "DetachAudio [6]"},
      {"sync_by_sound", [](auto& g) { g.editor_state->sync_by_sound({"6", "2"}); }, "SyncBySound [6,2]"},
      {"show_source", [](auto& g) { g.editor_state->show_source("4"); }, "ShowSource '4'"},
      {"place_source", [](auto& g) { g.editor_state->place_source("4", "2", 10, 40, 96, true); },
       "PlaceSource 4 '2' 10..40 at 96 insert"},
      {"place_source overwrite", [](auto& g) { g.editor_state->place_source("4", "", 0, 5, 0, false); },
       "PlaceSource 4 '' 0..5 at 0 overwrite"},
      {"drop_generated", [](auto& g) { g.editor_state->drop_generated("ellipse", "8", 12, 1, 90); },
       "DropGenerated shape 1 255,255,255,255 200x200 '8' start 12 duration 90 row 1"},
      {"move_clip_group",
       [](auto& g) {
         // The records are maps read by the keys clip_id, track_id and start. The second shows
         // that an empty track and a negative start pass through, giving "(3 '' -5)".
         g.editor_state->move_clip_group(
             {QVariantMap{{"clip_id", "1"}, {"track_id", "2"}, {"start", 30}},
              QVariantMap{{"clip_id", "3"}, {"track_id", ""}, {"start", -5}}});
       },
       "MoveClipGroup (1 '2' 30) (3 '' -5)"},
      {"toggle_linkage", [](auto& g) { g.editor_state->toggle_linkage(false); }, "ToggleLinkage false"},
      {"toggle_magnet", [](auto& g) { g.editor_state->toggle_magnet(true); }, "ToggleMainTrackMagnet true"},
      {"delete_media", [](auto& g) { g.editor_state->delete_media("12", true); }, "DeleteMedia 12 true"},
      {"paste", [](auto& g) { g.editor_state->paste(-1); }, "Paste -1"},
      {"refresh_frame", [](auto& g) { g.editor_state->refresh_frame(-1); }, "Refresh -1"},
      {"preview_override",
       [](auto& g) { g.editor_state->preview_override("6", 1, 2, 0, 1, 0.5f, 45, 1, 7); },
       "Override 6 7 [1 2 0 1 0.5 45 1]"},
      {"redo", [](auto& g) { g.editor_state->redo(); }, "Redo"},
      {"undo", [](auto& g) { g.editor_state->undo(); }, "Undo"},
      {"set_track_flag", [](auto& g) { g.editor_state->set_track_flag("3", "duck-source", true); },
       "SetTrackFlag 3 true flag 3"},
      // The keyboard's M: empty name and colour at the playhead.
      {"add_marker", [](auto& g) { g.timeline_state->add_marker("", 25, ""); }, "AddMarker '' '' 25"},
      {"remove_marker", [](auto& g) { g.timeline_state->remove_marker("m1"); }, "RemoveMarker m1"},
      {"rename_marker", [](auto& g) { g.timeline_state->rename_marker("4", "Intro"); }, "RenameMarker 4 'Intro'"},
      // Alpha is dropped; an aspect outside 0..5 is the worker's to read as auto.
      {"apply_canvas_settings",
       [](auto& g) { g.canvas_state->apply_canvas_settings(9, QColor(10, 20, 30, 128)); },
       "SetCanvas 9 10,20,30"},
  };
  for (const auto& row : rows) {
    const Sent sent = run(row.invoke);
    // Comparing with a one-element list also fails when a callback sends nothing or sends a second
    // command.
    EXPECT_EQ(sent.commands, std::vector<std::string>{row.expected}) << row.name;
    EXPECT_TRUE(sent.clock_seeks.empty()) << row.name;
  }
}

// The worker is asked for the frame in both states, but the clock is told only while stopped. The
// tick of -1 also shows that neither route clamps it.
TEST(EditorHandlers, SeekMovesTheClockOnlyWhileStopped) {
  const auto seek = [](auto& g) { g.editor_state->seek(-1); };
  const Sent stopped = run(seek, false);
  EXPECT_EQ(stopped.commands, std::vector<std::string>{"Frame -1"});
  EXPECT_EQ(stopped.clock_seeks, std::vector<std::int64_t>{-1});

  const Sent playing = run(seek, true);
  EXPECT_EQ(playing.commands, std::vector<std::string>{"Frame -1"});
  EXPECT_TRUE(playing.clock_seeks.empty());
}

TEST(EditorHandlers, UnknownGeneratorKeysAndTrackFlagsAreLoggedAndNotSent) {
  struct Row {
    std::function<void(globals::Globals&)> invoke;
    spdlog::level::level_enum level;
    const char* line;
  };
  // Keys must match exactly: a capital letter, a trailing space or an underscore in place of the
  // hyphen makes them unknown. Generator keys are logged as warnings, track flags as errors.
  const Row rows[] = {
      {[](auto& g) { g.editor_state->drop_generated("Text", "1", 0, 0, 30); }, spdlog::level::warn,
       "ignoring drop of unknown generator key generator=Text"},
      {[](auto& g) { g.editor_state->drop_generated("rect ", "1", 0, 0, 30); }, spdlog::level::warn,
       "ignoring drop of unknown generator key generator=rect "},
      {[](auto& g) { g.editor_state->set_track_flag("1", "duck_source", true); }, spdlog::level::err,
       "ignoring unknown track flag flag=duck_source"},
  };
  for (const auto& row : rows) {
    // Created before the run and anew for each row, so the single record counted below belongs to
    // this row.
    support::LogCapture capture;
    EXPECT_TRUE(run(row.invoke).commands.empty()) << row.line;
    const auto records = capture.records();
    // An assertion rather than an expectation, since the next lines index the first record.
    // Failing here ends the whole test, including the remaining rows.
    ASSERT_EQ(records.size(), 1u) << row.line;
    EXPECT_EQ(records[0].target, "tarvane_ui");
    EXPECT_EQ(records[0].level, row.level);
    EXPECT_EQ(records[0].message, row.line);
  }
}

TEST(EditorHandlers, GeneratorKeysGiveTheLibraryTilesContent) {
  // Kept in a named variable because the caption and style below point into it.
  const auto text = generator_for_key("text");
  ASSERT_TRUE(text.has_value());
  const auto* caption = text->get_if<models::Generator::Text>();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->content, "Title");
  const models::TextStyle& s = caption->style;
  EXPECT_EQ(s.font, "");
  EXPECT_EQ(s.size, 90.0f);
  EXPECT_EQ(s.fill, (models::Rgba{255, 255, 255, 255}));
  EXPECT_EQ(s.line_spacing, 1.2f);
  EXPECT_EQ(s.letter_spacing, 0.0f);
  EXPECT_TRUE(s.wrap);
  // One check covers three switches, so a failure does not tell which of them was on.
  EXPECT_FALSE(s.bold || s.italic || s.underline);
  EXPECT_EQ(s.align_h, models::TextAlignH::Center);
  EXPECT_EQ(s.align_v, models::TextAlignV::Middle);
  EXPECT_EQ(s.case_, models::TextCase::Normal);
  EXPECT_FALSE(s.stroke || s.background || s.shadow);

  EXPECT_EQ(describe(*generator_for_key("solid")), "solid 30,30,30,255");
  EXPECT_EQ(describe(*generator_for_key("rect")), "shape 0 255,255,255,255 200x200");
  EXPECT_FALSE(generator_for_key("").has_value());
}

TEST(EditorHandlers, GroupMoveRecordsAreReadDefensively) {
  // A JavaScript number may be fractional or beyond the 32-bit range; a row
  // without fields reaches the worker as empty ids, which it refuses.
  const Sent sent = run([](auto& g) {
    // The start 1e12 is clamped to the 32-bit maximum, 2147483647, and -7.9 is cut towards zero to
    // -7, where rounding down would give -8. The plain 42 is no map, yet it keeps its place in the
    // group with empty ids and start 0.
    g.editor_state->move_clip_group({QVariantMap{{"clip_id", "1"}, {"track_id", "2"}, {"start", 1e12}},
                                     QVariantMap{{"clip_id", "3"}, {"track_id", "2"}, {"start", -7.9}},
                                     QVariant(42)});
  });
  EXPECT_EQ(sent.commands, std::vector<std::string>{"MoveClipGroup (1 '2' 2147483647) (3 '2' -7) ( '' 0)"});
}

// Uses one callback from the editor state and one from the timeline state, to show that the
// general installer wires both to the same sender and that commands arrive in call order.
TEST(EditorHandlers, InstalledWithTheShellHandlers) {
  globals::Globals g;
  RecordingSender sender;
  install_handlers(g, sender.link);
  g.editor_state->undo();
  g.timeline_state->remove_marker("4");
  ASSERT_EQ(sender.sent().size(), 2u);
  EXPECT_EQ(describe(sender.sent()[0]), "Undo");
  EXPECT_EQ(describe(sender.sent()[1]), "RemoveMarker 4");
}

}  // namespace
}  // namespace tarvane::shell
