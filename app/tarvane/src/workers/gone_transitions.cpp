// The notice of transitions an edit took away.

#include "workers/gone_transitions.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cctype>

#include "tarvane/models/transition_fates.hpp"
#include "workers/clip_projection.hpp"
#include "workers/posts.hpp"

namespace tarvane::workers {

namespace {

// A clip as the timeline names it.
std::string named(const models::Project& project, models::ClipId id) {
  const models::Clip* clip = project.clip(id);
  return clip != nullptr ? fmt::format("\"{}\"", clip_info(*clip, project, {}).name)
                         : std::string{"a clip"};
}

}  // namespace

void say_transitions_gone(const models::TransitionsSnapshot& before, const models::Project& after,
                          const UiSink& sink) {
  std::vector<std::string> lines;
  for (const models::TransitionFate& fate : models::transition_fates(before, after)) {
    // Both clips are looked up in the project after the edit, which is also where their names are
    // read from below.
    if (fate.now || after.clip(fate.was.left) == nullptr || after.clip(fate.was.right) == nullptr)
      continue;
    // With `parted` false the line ends at "goes."; the reason is added only for clips that no
    // longer meet.
    std::string line = fmt::format("the {} between {} and {} goes{}.",
                                   models::transition_kind_words(fate.was.transition_id),
                                   named(after, fate.was.left), named(after, fate.was.right),
                                   fate.parted ? ": the two clips no longer meet" : "");
    // The line starts with the literal "the", so there is a first character to raise; the cast is
    // there because std::toupper is undefined for negative char values.
    line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    lines.push_back(std::move(line));
  }
  if (lines.empty()) return;
  publish_session_notice(sink, lines.size() == 1 ? kTransitionsGoneTitle : "Transitions removed",
                         fmt::format("{}", fmt::join(lines, "\n")));
}

void telling_transitions_gone(const engine::Engine& engine, const UiSink& sink,
                              const std::function<void()>& edit) {
  // The snapshot has to be taken before `edit` runs, since the engine's project is read again
  // afterwards as the other side of the comparison.
  const models::TransitionsSnapshot joined = engine.project().transitions_snapshot();
  edit();
  say_transitions_gone(joined, engine.project(), sink);
}

}  // namespace tarvane::workers
