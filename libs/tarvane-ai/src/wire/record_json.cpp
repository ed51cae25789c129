/*
 * Turns JSON into wire values and describes record types as JSON Schema. from_json picks a decoder
 * at compile time: the generator and the enumerations go through their Codec, and other types are
 * decoded field by field as records. json_schema gives the bare schema of a record, while
 * root_schema wraps the same schema for use as a standalone document. The template bodies live in
 * this source file, so other sources can link only against the instantiations listed at its end.
 */
#include "tarvane/ai/wire/record_json.hpp"

#include "wire/codec.hpp"

namespace tarvane::ai::wire {

// Takes the JSON by value and moves it on, so a caller that is done with its value can move it in
// and avoid a copy. A failed decode comes back as a DecodeError in the expected.
template <class T>
std::expected<T, DecodeError> from_json(nlohmann::json value) {
  if constexpr (std::is_same_v<T, WireGenerator> || detail::WireEnum<T>) {
    return detail::Codec<T>::decode(std::move(value));
  } else {
    return detail::decode_record<T>(std::move(value));
  }
}

template <class R>
nlohmann::json json_schema() {
  return detail::record_schema<R>();
}

// Adds what a top-level schema needs to the record's own. A title already set by record_schema
// wins and the record's name is only the default, whereas $schema is written unconditionally.
template <class R>
nlohmann::json root_schema() {
  nlohmann::json schema = detail::record_schema<R>();
  if (!schema.contains("title")) schema["title"] = detail::RecordInfo<R>::name;
  schema["$schema"] = kDraft202012;
  return schema;
}

// Every record, enumeration and the generator get their definitions here.
#define TARVANE_INSTANTIATE_RECORD(R)                                  \
  template std::expected<R, DecodeError> from_json<R>(nlohmann::json); \
  template nlohmann::json json_schema<R>();                            \
  template nlohmann::json root_schema<R>();

// The order of these lines has no effect. What counts is that each alternative of WireEditVariant
// has one, because the tool catalogue calls root_schema for it and would fail to link otherwise.
TARVANE_INSTANTIATE_RECORD(AddTrack)
TARVANE_INSTANTIATE_RECORD(AddClip)
TARVANE_INSTANTIATE_RECORD(AddGenerated)
TARVANE_INSTANTIATE_RECORD(SetGenerator)
TARVANE_INSTANTIATE_RECORD(SetClipTransform)
TARVANE_INSTANTIATE_RECORD(SetClipCrop)
TARVANE_INSTANTIATE_RECORD(AddEffect)
TARVANE_INSTANTIATE_RECORD(RemoveEffect)
TARVANE_INSTANTIATE_RECORD(SetEffectParam)
TARVANE_INSTANTIATE_RECORD(AddTransition)
TARVANE_INSTANTIATE_RECORD(RemoveTransition)
TARVANE_INSTANTIATE_RECORD(SetTransition)
TARVANE_INSTANTIATE_RECORD(SetParamKeyframe)
TARVANE_INSTANTIATE_RECORD(RemoveParamKeyframe)
TARVANE_INSTANTIATE_RECORD(SetParamConstant)
TARVANE_INSTANTIATE_RECORD(SetClipSpeed)
TARVANE_INSTANTIATE_RECORD(SetSpeedCurve)
TARVANE_INSTANTIATE_RECORD(SetClipPitch)
TARVANE_INSTANTIATE_RECORD(SetClipAudio)
TARVANE_INSTANTIATE_RECORD(SetDenoise)
TARVANE_INSTANTIATE_RECORD(Duck)
TARVANE_INSTANTIATE_RECORD(DetectBeats)
TARVANE_INSTANTIATE_RECORD(DetachAudio)
TARVANE_INSTANTIATE_RECORD(SyncBySound)
TARVANE_INSTANTIATE_RECORD(InsertClip)
TARVANE_INSTANTIATE_RECORD(OverwriteClip)
TARVANE_INSTANTIATE_RECORD(SplitClip)
TARVANE_INSTANTIATE_RECORD(TrimClip)
TARVANE_INSTANTIATE_RECORD(RollEdit)
TARVANE_INSTANTIATE_RECORD(SlipClip)
TARVANE_INSTANTIATE_RECORD(SlideClip)
TARVANE_INSTANTIATE_RECORD(ShiftForward)
TARVANE_INSTANTIATE_RECORD(MoveClip)
TARVANE_INSTANTIATE_RECORD(RemoveClip)
TARVANE_INSTANTIATE_RECORD(RemoveTrack)
TARVANE_INSTANTIATE_RECORD(SetTrackEnabled)
TARVANE_INSTANTIATE_RECORD(SetTrackMuted)
TARVANE_INSTANTIATE_RECORD(SetTrackLocked)
TARVANE_INSTANTIATE_RECORD(RippleDelete)
TARVANE_INSTANTIATE_RECORD(ShiftClips)
TARVANE_INSTANTIATE_RECORD(RippleInsert)
TARVANE_INSTANTIATE_RECORD(LinkClips)
TARVANE_INSTANTIATE_RECORD(AddMarker)
TARVANE_INSTANTIATE_RECORD(RemoveMarker)
TARVANE_INSTANTIATE_RECORD(SetMarker)
TARVANE_INSTANTIATE_RECORD(SetCanvas)
TARVANE_INSTANTIATE_RECORD(RemoveRanges)
TARVANE_INSTANTIATE_RECORD(AddCaptions)
TARVANE_INSTANTIATE_RECORD(RemovePauses)
#undef TARVANE_INSTANTIATE_RECORD

template std::expected<WireGenerator, DecodeError> from_json<WireGenerator>(nlohmann::json);
// Enumerations get from_json alone.
template std::expected<WireShape, DecodeError> from_json<WireShape>(nlohmann::json);
template std::expected<WireEasing, DecodeError> from_json<WireEasing>(nlohmann::json);
template std::expected<WireClipParam, DecodeError> from_json<WireClipParam>(nlohmann::json);
template std::expected<WireTrackKind, DecodeError> from_json<WireTrackKind>(nlohmann::json);
template std::expected<WireMarkerColor, DecodeError> from_json<WireMarkerColor>(nlohmann::json);
template std::expected<WireCanvasAspect, DecodeError> from_json<WireCanvasAspect>(nlohmann::json);

}  // namespace tarvane::ai::wire
