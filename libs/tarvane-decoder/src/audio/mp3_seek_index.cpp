/*
 * Builds a table from timestamp to byte offset for an MP3 file by reading its packets once,
 * without decoding them. Entries are gathered in file order, then sorted and stripped of repeated
 * timestamps, so that they can be searched by pts. A read error partway fails the whole build
 * instead of leaving a partial table.
 */
#include "tarvane/decoder/audio/mp3_seek_index.hpp"

#include <algorithm>

#include "ffmpeg_audio.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::decoder::audio {

using namespace detail;

std::expected<Mp3SeekIndex, DecoderError> build_mp3_index(const std::filesystem::path& path) {
  auto input = open_audio_input(path);
  if (!input) return std::unexpected(input.error());
  if (input->stream->codecpar->codec_id != AV_CODEC_ID_MP3) {
    return std::unexpected(unsupported("stream is not MP3"));
  }

  PacketPtr packet(av_packet_alloc());
  if (!packet) return std::unexpected(demux_error(AVERROR(ENOMEM)));

  Mp3SeekIndex index;
  std::int64_t running = 0;
  for (;;) {
    const int r = av_read_frame(input->format.get(), packet.get());
    if (r == AVERROR_EOF) break;
    if (r < 0) return std::unexpected(demux_error(r));
    if (packet->stream_index == input->stream_index) {
      // A packet without a timestamp is placed by the durations before it: after one at 5000
      // lasting 1152, it gets 6152.
      if (packet->pts != AV_NOPTS_VALUE) running = packet->pts;
      if (packet->pos >= 0) index.entries.push_back({running, packet->pos});
      // Saturating: a corrupt duration must not wrap the running timestamp.
      const std::int64_t duration = std::max<std::int64_t>(packet->duration, 0);
      running = running > INT64_MAX - duration ? INT64_MAX : running + duration;
    }
    av_packet_unref(packet.get());
  }

  auto& entries = index.entries;
  // The stable sort keeps packets of equal pts in file order, and unique keeps the first of each
  // run, so a repeated timestamp leads to the packet read first. unique needs the sort, as it only
  // compares neighbours.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.pts < b.pts; });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const auto& a, const auto& b) { return a.pts == b.pts; }),
                entries.end());
  if (entries.empty()) return std::unexpected(unsupported("no byte-positioned MP3 frames found"));

  support::logger("tarvane_decoder::audio::mp3_index")->debug("built mp3 seek index frames={}", entries.size());
  return index;
}

}  // namespace tarvane::decoder::audio
