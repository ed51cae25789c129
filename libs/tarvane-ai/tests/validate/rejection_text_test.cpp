#include "tarvane/ai/validate/rejection_text.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tarvane/ai/validate/number_text.hpp"
#include "tarvane/models/effect_catalog.hpp"
#include "tarvane/models/model_error.hpp"

namespace tarvane::ai::validate {
namespace {

std::vector<std::uint64_t> range_ids(std::uint64_t first, std::uint64_t last) {
  std::vector<std::uint64_t> ids;
  for (std::uint64_t id = last; id >= first; --id) ids.push_back(id);  // descending on purpose
  return ids;
}

std::string listing(std::uint64_t last) {
  std::string out;
  for (std::uint64_t id = 1; id <= last; ++id) out += (id > 1 ? ", " : "") + std::to_string(id);
  return out;
}

TEST(JoinIds, SortsCutsAtThirtyTwoAndCountsTheRest) {
  EXPECT_EQ(join_ids({}), "none");
  EXPECT_EQ(join_ids({42}), "42");
  EXPECT_EQ(join_ids(range_ids(1, 8)), listing(8));
  EXPECT_EQ(join_ids(range_ids(1, 32)), listing(32));
  EXPECT_EQ(join_ids(range_ids(1, 33)), listing(32) + " (and 1 more)");
  EXPECT_EQ(join_ids(range_ids(1, 40)), listing(32) + " (and 8 more)");
}

TEST(NumberText, FormsOfTheRejectionTexts) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(plain_number(2.0), "2");
  EXPECT_EQ(plain_number(0.5), "0.5");
  EXPECT_EQ(plain_number(-0.25), "-0.25");
  EXPECT_EQ(plain_number(1e21), "1000000000000000000000");
  EXPECT_EQ(plain_number(1e300), "1" + std::string(300, '0'));
  EXPECT_EQ(plain_number(1.0000001), "1.0000001");
  EXPECT_EQ(plain_number(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(plain_number(inf), "inf");
  EXPECT_EQ(plain_number(-inf), "-inf");
  EXPECT_EQ(plain_number_f32(0.1f), "0.1");
  EXPECT_EQ(plain_number_f32(0.6f), "0.6");
  EXPECT_EQ(fixed3(1.5), "1.500");
  EXPECT_EQ(fixed3(10.0), "10.000");
  EXPECT_EQ(signed_fixed4(0.01), "+0.0100");
  EXPECT_EQ(signed_fixed4(-0.01), "-0.0100");
  EXPECT_EQ(to_f32(1e300), std::numeric_limits<float>::infinity());
  EXPECT_EQ(to_f32(-1e300), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(to_f32(0.1), 0.1f);
}

TEST(RejectionText, EffectListsAndParameterTexts) {
  std::string ids;
  for (const auto& def : models::effect_catalog::all())
    ids += (ids.empty() ? "" : ", ") + std::string(def.id);
  EXPECT_EQ(effect_ids(), ids);
  const auto* glow = models::effect_catalog::find("glow");
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(unknown_param_error(glow->params, "glow", "Size"),
            "effect 'glow' has no parameter 'Size'; parameters: threshold, intensity");
  EXPECT_EQ(unknown_param_error({}, "plain", "x"),
            "effect 'plain' has no parameter 'x'; parameters: ");
}

TEST(RejectionText, ParamValueTakesTheArgumentThePropertyNeeds) {
  using P = wire::WireClipParam;
  EXPECT_EQ(param_value(P::Rotation, std::nullopt, wire::Point{1, 2}).error(),
            "param 'rotation' needs the 'value' argument (a number)");
  EXPECT_EQ(param_value(P::Position, 3.0, std::nullopt).error(),
            "param 'position' needs the 'position' argument as [x, y]");
  EXPECT_EQ(*param_value(P::Position, 3.0, wire::Point{0.5, -1}),
            models::ParamValue::vec2(0.5f, -1.0f));
  EXPECT_EQ(*param_value(P::Volume, 0.25, wire::Point{1, 1}), models::ParamValue::scalar(0.25f));
}

// The engine's texts name tracks and clips by their display ids; the model reads them
// as it names them itself.
TEST(RejectionText, EngineRefusalsNameWhatTheyMeanAsTheAssistantDoes) {
  using models::ModelError;
  const struct {
    std::string engine;
    std::string model_reads;
  } table[] = {
      {ModelError::unknown_track(models::TrackId{4}).message(), "unknown track: track 4"},
      {ModelError::unknown_clip(models::ClipId{7}).message(), "unknown clip: clip 7"},
      {ModelError::unknown_media(models::MediaId{3}).message(), "unknown media: media 3"},
      {ModelError::unknown_marker(models::MarkerId{9}).message(), "unknown marker: marker 9"},
      {ModelError::overlap(models::TrackId{3}).message(),
       "clip overlaps an existing clip on track 3"},
      {ModelError::track_cannot_hold(models::TrackId{2}, models::TrackKind::Audio).message(),
       "track 2 (Audio) cannot hold this clip"},
      {ModelError::media_in_use(models::MediaId{5}).message(),
       "media 5 is still referenced by one or more clips"},
      {"invalid parameter: a linked sound is on track TrackId#12, which is locked; unlock it",
       "invalid parameter: a linked sound is on track 12, which is locked; unlock it"},
      {"invalid parameter: ClipId#140 shares no sound with ClipId#7",
       "invalid parameter: clip 140 shares no sound with clip 7"},
      // What only looks like an id stays as it is.
      {"take #3 of ClipId# and TrackId#x, TrackId#99999999999999999999",
       "take #3 of ClipId# and TrackId#x, TrackId#99999999999999999999"},
      {"the clip's sound is already detached", "the clip's sound is already detached"},
  };
  for (const auto& row : table)
    EXPECT_EQ(in_assistant_ids(row.engine), row.model_reads) << row.engine;
}

}  // namespace
}  // namespace tarvane::ai::validate
