/*
 * Joins the pieces of one export into a single MP4 by copying their packets, with no encoding.
 * Each piece is read twice: survey learns its length, its sound's extent and its note, then
 * join_pieces opens it again to copy. The checks on order, settings and sound run between the two
 * reads, so those refusals come before the temporary output is opened. Pictures are laid end to
 * end; sound, which the pieces hold in overlap, is cut on a common grid of sound frames.
 */
#include "tarvane/encoder/piece_join.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "output_file.hpp"
#include "tarvane/av/av_ptr.hpp"
#include "tarvane/av/ffmpeg_init.hpp"
#include "tarvane/encoder/encoder_settings.hpp"
#include "tarvane/encoder/movie_note.hpp"
#include "tarvane/support/log.hpp"
#include "tarvane/support/temporary_files.hpp"
#include "tarvane/support/utf8.hpp"

extern "C" {
#include <libavutil/mathematics.h>
}

namespace tarvane::encoder {
namespace {

constexpr const char* kLogTarget = "tarvane_encoder::join";
// The lowest value, so std::max replaces it with the first real time. It is tested for before it
// is added to, as the sum could overflow.
constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::min();

// One piece, read twice: once to learn where its pictures end and its sound
// lies, once to copy it.
struct Piece {
  std::filesystem::path path;
  std::string name;  // "piece 2 (b.mp4)"
  av::FormatContextPtr input;
  int video = -1;
  int audio = -1;
  std::int64_t video_end = 0;       // in the picture stream's time base
  std::uint64_t frames = 0;
  std::int64_t sound_first = kNone;  // the first and last sound frame's start, in samples
  std::int64_t sound_last = kNone;
  std::optional<EncoderSettings::Piece> note;  // which frames of the export it holds
};

EncoderError refused(const Piece& piece, std::string_view what) {
  return EncoderError::refused(fmt::format("{} {}", piece.name, what));
}

std::expected<av::FormatContextPtr, EncoderError> open_input(const Piece& piece) {
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(piece.path, ec);
  if (ec) return std::unexpected(refused(piece, "cannot be found"));
  // Local files only, read as MP4 whatever their name says.
  const AVInputFormat* mp4 = av_find_input_format("mp4");
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  AVFormatContext* raw = nullptr;
  const std::string url = "file:" + absolute.string();
  // A file that is no movie is said so below, not in FFmpeg's own words too.
  const av::QuietFfmpegLog quiet;
  const int rc = avformat_open_input(&raw, url.c_str(), mp4, &options);
  // FFmpeg leaves the entries it did not use in the dictionary, so it is freed on success and
  // failure alike. `raw` needs no such care on failure: avformat_open_input frees the context
  // itself.
  av_dict_free(&options);
  if (rc < 0) {
    if (EncoderError::is_system_error(rc)) {
      char text[AV_ERROR_MAX_STRING_SIZE] = {};
      av_strerror(rc, text, sizeof text);
      return std::unexpected(refused(piece, fmt::format("cannot be read: {}", text)));
    }
    return std::unexpected(refused(piece, "is not an MP4 movie"));
  }
  av::FormatContextPtr input(raw);
  if (avformat_find_stream_info(input.get(), nullptr) < 0)
    return std::unexpected(refused(piece, "is not an MP4 movie"));
  return input;
}

// Compares the codec's set-up data, such as H.264's parameter sets. The joined movie holds one
// copy for each stream, taken from piece 1, so packets made with other bytes could not be decoded
// by it. With size 0 the pointers are not read, as they may be null.
bool same_bytes(const AVCodecParameters& a, const AVCodecParameters& b) {
  return a.extradata_size == b.extradata_size &&
         (a.extradata_size == 0 || std::equal(a.extradata, a.extradata + a.extradata_size, b.extradata));
}

// Finds the piece's streams and learns where its pictures end and its sound lies.
std::expected<void, EncoderError> survey(Piece& piece) {
  auto input = open_input(piece);
  if (!input) return std::unexpected(input.error());
  AVFormatContext* in = input->get();
  if (const AVDictionaryEntry* comment = av_dict_get(in->metadata, "comment", nullptr, 0))
    piece.note = read_piece_note(comment->value);
  // The first stream of each kind is taken; a second H.264 or AAC stream fails its `< 0` test and
  // is refused like a stream of another kind.
  for (unsigned i = 0; i < in->nb_streams; ++i) {
    const AVCodecParameters& par = *in->streams[i]->codecpar;
    if (par.codec_type == AVMEDIA_TYPE_VIDEO && par.codec_id == AV_CODEC_ID_H264 && piece.video < 0) {
      piece.video = static_cast<int>(i);
    } else if (par.codec_type == AVMEDIA_TYPE_AUDIO && par.codec_id == AV_CODEC_ID_AAC && piece.audio < 0) {
      piece.audio = static_cast<int>(i);
    } else {
      return std::unexpected(refused(piece, "holds other streams than one H.264 picture and one AAC sound stream"));
    }
  }
  if (piece.video < 0) return std::unexpected(refused(piece, "holds no H.264 pictures"));
  const AVRational atb = piece.audio >= 0 ? in->streams[piece.audio]->time_base : AVRational{1, 1};
  const int rate = piece.audio >= 0 ? in->streams[piece.audio]->codecpar->sample_rate : 1;
  if (piece.audio >= 0 && rate <= 0) return std::unexpected(refused(piece, "has a sound stream without a sample rate"));
  av::PacketPtr packet(av_packet_alloc());
  if (!packet) return std::unexpected(EncoderError::open(AVERROR(ENOMEM)));
  bool first_picture = true;
  piece.video_end = kNone;
  int rc = 0;
  while ((rc = av_read_frame(in, packet.get())) >= 0) {
    if (packet->stream_index == piece.video) {
      // A piece that began on another picture would refer back to pictures it lacks, and in the
      // joined movie would find the previous piece's instead.
      if (first_picture && (packet->flags & AV_PKT_FLAG_KEY) == 0)
        return std::unexpected(refused(piece, "does not start on a keyframe"));
      first_picture = false;
      if (packet->pts == AV_NOPTS_VALUE) return std::unexpected(refused(piece, "has a picture without a time"));
      // Packets come in decoding order, so the last one read need not be shown last: times 0, 3,
      // 1, 2 with duration 1 end at 4, not at 3.
      piece.video_end = std::max(piece.video_end, packet->pts + packet->duration);
      ++piece.frames;
    } else if (packet->stream_index == piece.audio && packet->pts != AV_NOPTS_VALUE) {
      const std::int64_t at = av_rescale_q(packet->pts, atb, AVRational{1, rate});
      if (piece.sound_first == kNone) piece.sound_first = at;
      piece.sound_last = std::max(piece.sound_last, at);
    }
    av_packet_unref(packet.get());
  }
  if (rc != AVERROR_EOF) return std::unexpected(refused(piece, "cannot be read to its end"));
  if (piece.frames == 0) return std::unexpected(refused(piece, "holds no pictures"));
  return {};
}

// The output file and its temporary; removes the temporary unless kept.
struct Output {
  std::filesystem::path destination;
  std::filesystem::path temporary;
  AVFormatContext* context = nullptr;
  // Set once the temporary is open; until then the destructor leaves that path alone.
  bool opened = false;
  bool kept = false;
  // Runs on each early return of join_pieces after the output is set up. The file is closed first,
  // as avformat_free_context does not do it, and then unlinked.
  ~Output() {
    if (context != nullptr) {
      if (context->pb != nullptr) avio_closep(&context->pb);
      avformat_free_context(context);
    }
    if (opened && !kept) ::unlink(temporary.c_str());
  }
};

}  // namespace

// The wording is a format that read_piece_note parses, so the two change together. `end` is the
// frame after the last: frames 0 to 250 of 600 are 250 pictures, and the next piece starts at 250.
std::string piece_note(const EncoderSettings::Piece& piece) {
  return fmt::format("Tarvane export piece: frames {} to {} of {}", piece.first, piece.end, piece.total);
}

// is_movie_note relies on this as well, so a file with a piece's note may be replaced by a join.
std::optional<EncoderSettings::Piece> read_piece_note(std::string_view text) {
  EncoderSettings::Piece piece;
  unsigned long long first = 0, end = 0, total = 0;
  char rest = 0;
  const std::string copy(text);
  // The closing %c catches text after the total: "of 600" gives 3 conversions, "of 600x" gives 4
  // and is refused.
  if (std::sscanf(copy.c_str(), "Tarvane export piece: frames %llu to %llu of %llu%c", &first, &end, &total, &rest) != 3)
    return std::nullopt;
  // Leaves at least one frame, so `end - first` cannot wrap in join_pieces; `end == total` marks
  // the last piece.
  if (first >= end || end > total) return std::nullopt;
  piece.first = first;
  piece.end = end;
  piece.total = total;
  return piece;
}

std::expected<JoinStats, EncoderError> join_pieces(const std::filesystem::path& destination,
                                                   std::span<const std::filesystem::path> paths,
                                                   const JoinProgress& progress) {
  if (auto init = av::ensure_ffmpeg_initialised(); !init) return std::unexpected(EncoderError::open(init.error()));
  if (paths.empty()) return std::unexpected(EncoderError::refused("no pieces to join"));
  if (!support::is_valid_utf8(destination.native()))
    return std::unexpected(EncoderError::unsupported("path is not valid UTF-8"));
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(destination, ec).lexically_normal();
  if (ec || destination.empty()) return std::unexpected(EncoderError::open(AVERROR(ENOENT)));
  // The movie replaces its destination once complete: a file there that this
  // program did not write may be footage, a project's or a camera's.
  if (std::error_code missing;
      std::filesystem::exists(absolute, missing) && !carries_movie_note(absolute)) {
    return std::unexpected(EncoderError::refused(fmt::format(
        "the joined movie would replace \u201c{}\u201d, which Tarvane did not export (it may be "
        "footage); choose another name, or move that file away first",
        destination.filename().string())));
  }

  std::vector<Piece> pieces(paths.size());
  for (std::size_t k = 0; k < paths.size(); ++k) {
    pieces[k].path = paths[k];
    pieces[k].name = fmt::format("piece {} ({})", k + 1, paths[k].filename().string());
    std::error_code same;
    // Compares the files, not the spelling of their paths, so a link to the destination is found
    // too. A destination that does not exist yet counts as another file.
    if (std::filesystem::equivalent(paths[k], absolute, same))
      return std::unexpected(refused(pieces[k], "is the file the join would write"));
    if (auto ok = survey(pieces[k]); !ok) return std::unexpected(ok.error());
  }

  // The pieces follow each other from the export's first frame to its last.
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const Piece& p = pieces[k];
    if (!p.note) return std::unexpected(refused(p, "was not exported as a piece (with --from or --to)"));
    const auto& note = *p.note;
    // Piece 1 has passed the test above by the time this is read, so its note is there.
    const auto& head_note = *pieces.front().note;
    if (note.total != head_note.total) {
      return std::unexpected(refused(p, fmt::format("is a piece of another export ({} frames; piece 1's has {})",
                                                    note.total, head_note.total)));
    }
    if (k == 0 && note.first != 0)
      return std::unexpected(refused(p, fmt::format("starts at frame {}, not at the export's first frame", note.first)));
    // Notes 0 to 250 and 250 to 600 fit; a second start at 240 would repeat frames, one at 260
    // would leave some out. In the message `k` is the previous piece's number, counted from 1.
    if (k > 0 && note.first != pieces[k - 1].note->end) {
      return std::unexpected(refused(p, fmt::format("starts at frame {} but piece {} ends at frame {}: a piece is "
                                                    "missing, repeated or out of order",
                                                    note.first, k, pieces[k - 1].note->end)));
    }
    if (note.end - note.first != p.frames) return std::unexpected(refused(p, "holds other frames than it says"));
    if (k + 1 == pieces.size() && note.end != note.total) {
      return std::unexpected(refused(
          p, fmt::format("is the last one given and ends at frame {} of {}: a piece is missing", note.end, note.total)));
    }
  }

  // Every piece's streams take the first one's parameters.
  const Piece& head = pieces.front();
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    auto reopened = open_input(pieces[k]);
    if (!reopened) return std::unexpected(reopened.error());
    pieces[k].input = std::move(*reopened);
  }
  // These point into piece 1's input, which the copying below frees once piece 1 is done. What is
  // needed after that (`vtb`, `rate`, `grid`) is therefore held by value.
  const AVStream* head_video = head.input->streams[head.video];
  const AVStream* head_audio = head.audio >= 0 ? head.input->streams[head.audio] : nullptr;
  for (std::size_t k = 1; k < pieces.size(); ++k) {
    const Piece& p = pieces[k];
    const AVStream* v = p.input->streams[p.video];
    const AVCodecParameters& a = *head_video->codecpar;
    const AVCodecParameters& b = *v->codecpar;
    if (a.width != b.width || a.height != b.height || a.format != b.format ||
        av_cmp_q(head_video->time_base, v->time_base) != 0 || !same_bytes(a, b)) {
      return std::unexpected(refused(p, "has pictures of other settings than piece 1 (size, frame rate or encoder)"));
    }
    if ((p.audio >= 0) != (head_audio != nullptr))
      return std::unexpected(refused(p, head_audio ? "has no sound, piece 1 has" : "has sound, piece 1 has none"));
    if (head_audio) {
      const AVStream* s = p.input->streams[p.audio];
      const AVCodecParameters& x = *head_audio->codecpar;
      const AVCodecParameters& y = *s->codecpar;
      if (x.sample_rate != y.sample_rate || x.ch_layout.nb_channels != y.ch_layout.nb_channels ||
          av_cmp_q(head_audio->time_base, s->time_base) != 0 || !same_bytes(x, y)) {
        return std::unexpected(refused(p, "has sound of other settings than piece 1"));
      }
    }
  }

  // Where each piece starts in the movie, and where its sound is cut.
  const AVRational vtb = head_video->time_base;
  const int rate = head_audio ? head_audio->codecpar->sample_rate : 1;
  // Packets are copied whole, so sound can be cut just at frame borders. The stream's own frame
  // size is preferred to the constant.
  const std::int64_t grid = head_audio && head_audio->codecpar->frame_size > 0 ? head_audio->codecpar->frame_size
                                                                                : kAudioFrameSamples;
  std::vector<std::int64_t> starts(pieces.size() + 1, 0);  // in the picture time base
  for (std::size_t k = 0; k < pieces.size(); ++k) starts[k + 1] = starts[k] + pieces[k].video_end;
  // Holds its values by copy, as it is still called after piece 1's input is freed. In a time base
  // of 1/25, start 250 is sample 480000 at 48 kHz.
  const auto sample_of = [vtb, rate](std::int64_t at) {
    return av_rescale_q_rnd(at, vtb, AVRational{1, rate}, AV_ROUND_DOWN);
  };
  std::vector<std::int64_t> cuts(pieces.size() + 1);  // the movie's samples [cuts[k], cuts[k+1]) from piece k
  // The outer borders are open, so piece 1 keeps its run-in before time 0 and the last piece its
  // tail.
  cuts.front() = std::numeric_limits<std::int64_t>::min();
  cuts.back() = std::numeric_limits<std::int64_t>::max();
  for (std::size_t k = 1; k < pieces.size(); ++k) {
    const std::int64_t at = sample_of(starts[k]);
    // Rounds down to the grid on both sides of 0: with 1024 samples a frame, 480000 becomes
    // 479232, and -1 becomes -1024, where plain division would give 0.
    cuts[k] = at >= 0 ? at / grid * grid : -((-at + grid - 1) / grid) * grid;
  }
  if (head_audio) {
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      const Piece& p = pieces[k];
      const std::int64_t offset = sample_of(starts[k]);
      // The piece must hold a sound frame before its first kept one, because AAC decoding overlaps
      // neighbouring frames, and its frames must lie on the grid. With the cut at 479232 and an
      // offset of 480000, a first frame at -1792 lands on 478208, which is exactly one frame early
      // and passes.
      const bool early_enough = k == 0 || (p.sound_first != kNone && p.sound_first + offset <= cuts[k] - grid &&
                                           (p.sound_first + offset) % grid == 0);
      // The last frame must start one frame or more past the next cut: 480256 or later for the cut
      // at 479232.
      const bool late_enough = k + 1 == pieces.size() || (p.sound_last != kNone && p.sound_last + offset >= cuts[k + 1] + grid);
      if (!early_enough || !late_enough) {
        return std::unexpected(
            refused(p, "was not exported as a piece of this movie: its sound does not reach past its ends "
                       "(export each piece with --from and --to, and join them in order)"));
      }
    }
  }

  Output out;
  out.destination = absolute;
  // put_in_place renames it, which works within one file system, so it has to lie on the
  // destination's.
  out.temporary = support::sibling_temporary(absolute);
  if (int rc = avformat_alloc_output_context2(&out.context, nullptr, nullptr, absolute.c_str()); rc < 0 || !out.context)
    return std::unexpected(EncoderError::refused("the joined movie's name must end in .mp4"));
  if (out.context->oformat->flags & AVFMT_NOFILE)
    return std::unexpected(EncoderError::unsupported("export container must write a single file"));
  out.context->protocol_whitelist = av_strdup("file");
  av_dict_set(&out.context->metadata, "comment", std::string(kMovieNote).c_str(), 0);
  {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const std::string url = "file:" + out.temporary.string();
    const int rc = avio_open2(&out.context->pb, url.c_str(), AVIO_FLAG_WRITE, nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) return std::unexpected(EncoderError::write(rc, absolute.string()));
    out.opened = true;
  }
  const auto add_stream = [&out](const AVStream* from) -> std::expected<int, EncoderError> {
    AVStream* s = avformat_new_stream(out.context, nullptr);
    if (!s) return std::unexpected(EncoderError::open(AVERROR(ENOMEM)));
    if (int rc = avcodec_parameters_copy(s->codecpar, from->codecpar); rc < 0)
      return std::unexpected(EncoderError::open(rc));
    // Cleared so that the muxer picks the tag for its own container.
    s->codecpar->codec_tag = 0;
    // A wish that avformat_write_header may change, hence the rescaling of each packet below.
    s->time_base = from->time_base;
    s->avg_frame_rate = from->avg_frame_rate;
    return s->index;
  };
  auto video_out = add_stream(head_video);
  if (!video_out) return std::unexpected(video_out.error());
  std::optional<int> audio_out;
  if (head_audio) {
    auto added = add_stream(head_audio);
    if (!added) return std::unexpected(added.error());
    audio_out = *added;
  }
  // A full disk shows in the `pb` error, while the muxer's code may say less, so a system error
  // there goes first. `pb` is null after avio_closep.
  const auto muxer_error = [&out](int rc) {
    const int io = out.context->pb ? out.context->pb->error : 0;
    return EncoderError::is_system_error(io) ? EncoderError::write(io, out.destination.string())
                                             : EncoderError::muxer(rc);
  };
  if (int rc = avformat_write_header(out.context, nullptr); rc < 0) return std::unexpected(muxer_error(rc));

  av::PacketPtr packet(av_packet_alloc());
  if (!packet) return std::unexpected(EncoderError::open(AVERROR(ENOMEM)));
  JoinStats stats{0, pieces.size()};
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (progress && !progress(k, pieces.size())) return std::unexpected(EncoderError::unsupported(kJoinCancelled));
    Piece& p = pieces[k];
    AVFormatContext* in = p.input.get();
    const std::int64_t sound_offset = sample_of(starts[k]);
    int rc = 0;
    while ((rc = av_read_frame(in, packet.get())) >= 0) {
      const AVStream* from = in->streams[packet->stream_index];
      int to = -1;
      if (packet->stream_index == p.video) {
        to = *video_out;
        if (packet->pts != AV_NOPTS_VALUE) packet->pts += starts[k];
        if (packet->dts != AV_NOPTS_VALUE) packet->dts += starts[k];
        ++stats.frames;
      } else if (packet->stream_index == p.audio && audio_out && packet->pts != AV_NOPTS_VALUE) {
        const std::int64_t at = av_rescale_q(packet->pts, from->time_base, AVRational{1, rate}) + sound_offset;
        // Half-open, so that a frame in the overlap is copied from one piece: the one starting at
        // 479232 comes from piece 2, not piece 1.
        if (at >= cuts[k] && at < cuts[k + 1]) {
          to = *audio_out;
          const std::int64_t shift = av_rescale_q(sound_offset, AVRational{1, rate}, from->time_base);
          packet->pts += shift;
          if (packet->dts != AV_NOPTS_VALUE) packet->dts += shift;
          // The movie's own edit list says what of its sound is shown.
          packet->flags &= ~AV_PKT_FLAG_DISCARD;
          // Counts of samples to skip that the demuxer attached go as well; they were meant for
          // the piece's own ends.
          av_packet_free_side_data(packet.get());
        }
      }
      if (to < 0) {
        av_packet_unref(packet.get());
        continue;
      }
      packet->stream_index = to;
      packet->pos = -1;
      av_packet_rescale_ts(packet.get(), from->time_base, out.context->streams[to]->time_base);
      // This takes over the packet's data and may hold it back to order the streams by decoding
      // time.
      rc = av_interleaved_write_frame(out.context, packet.get());
      av_packet_unref(packet.get());
      if (rc < 0) return std::unexpected(muxer_error(rc));
    }
    if (rc != AVERROR_EOF) return std::unexpected(refused(p, "cannot be read to its end"));
    p.input.reset();
  }
  if (progress && !progress(pieces.size(), pieces.size()))
    return std::unexpected(EncoderError::unsupported(kJoinCancelled));
  // Writes out the packets held back and the index, so the last chance to cancel comes before it.
  if (int rc = av_write_trailer(out.context); rc < 0) return std::unexpected(muxer_error(rc));
  // Closing flushes the buffered bytes, so its result counts, and it comes before put_in_place
  // syncs the file through another descriptor.
  if (int rc = avio_closep(&out.context->pb); rc < 0) return std::unexpected(muxer_error(rc));
  if (auto placed = put_in_place(out.temporary, out.destination); !placed) return std::unexpected(placed.error());
  out.kept = true;
  support::logger(kLogTarget)->info("joined pieces={} frames={} path={}", stats.pieces, stats.frames,
                                    out.destination.string());
  return stats;
}

}  // namespace tarvane::encoder
