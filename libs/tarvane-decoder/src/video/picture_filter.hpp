#pragma once
// A libavfilter chain run on one picture at a time: each picture goes in and
// its filtered picture comes out at once, with the source's timestamps. The
// graph is built for the first picture and again only when the chain or the
// picture's size or format changes. Serves one thread at a time.

#include <expected>
#include <string>

#include "tarvane/decoder/decoder_error.hpp"
#include "video/media_input.hpp"

struct AVFilterGraph;
struct AVFilterContext;

namespace tarvane::decoder::video::detail {

class PictureFilter {
 public:
  PictureFilter() = default;
  PictureFilter(PictureFilter&&) noexcept;
  PictureFilter& operator=(PictureFilter&&) noexcept;
  ~PictureFilter();

  // `frame` (only read) through `chain` (libavfilter's text, e.g.
  // "kerndeint"); Decode on a filter failure, or when the chain holds a
  // picture back instead of giving one for each.
  [[nodiscard]] std::expected<FramePtr, DecoderError> run(const AVFrame& frame,
                                                          const std::string& chain);

 private:
  std::expected<void, DecoderError> build(const AVFrame& frame, const std::string& chain);
  void release();

  std::string chain_;
  int width_ = 0, height_ = 0, format_ = -1;
  AVFilterGraph* graph_ = nullptr;
  AVFilterContext* source_ = nullptr;  // owned by graph_
  AVFilterContext* sink_ = nullptr;    // owned by graph_
};

}  // namespace tarvane::decoder::video::detail
