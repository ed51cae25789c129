// The picture and linked sound project of linked_pair_project.hpp.

#include "linked_pair_project.hpp"

#include <gtest/gtest.h>

#include "short_media.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::e2e {

void open_linked_pair(Editor& editor, const std::filesystem::path& file, LinkedPair& pair,
                      std::int64_t picture_at) {
  constexpr models::Rational kRate{24, 1};
  models::Project p = models::Project::new_("partners", kRate);
  const auto a1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
  const auto v1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
  const auto media =
      add_one_second_file(p, file.parent_path() / "talk.mp4",
                          "-f lavfi -i color=c=0x3060a0:size=160x90:rate=25:duration=1 -f lavfi -i "
                          "sine=frequency=440:duration=1 -c:a aac -shortest",
                          true);
  const models::TimeRange source{{0, {25, 1}}, {25, {25, 1}}};
  const auto picture = p.add_clip(v1, media, source, {picture_at, kRate});
  const auto sound = p.add_clip(a1, media, source, {0, kRate});
  ASSERT_TRUE(picture && sound);
  p.clip_mut(*picture)->link = 1;
  p.clip_mut(*picture)->audio_detached = true;
  p.clip_mut(*sound)->link = 1;
  pair = {QString::number(picture->value), QString::number(sound->value)};
  ASSERT_TRUE(models::persist::write_project(p, file));
  editor.file_answers.push_back(QString::fromStdString(file.string()));
  (void)editor.eval(QStringLiteral("EditorState.open_project()"));
  ASSERT_TRUE(editor.wait_for(
      QStringLiteral("!AppState.show_home && EditorState.project.timeline.tracks.count === 2"
                     " && TimelineState.magnet && TimelineState.linkage")));
}

}  // namespace tarvane::e2e
