// The shot scan of one file, and beside it the decoding it stands on, each at
// the low priority the editor's background work runs at. Run by
// bench/shot_scan.sh.
//
//   shot_scan_job decode FILE   every picture decoded and made small, as the scan reads it
//   shot_scan_job scan FILE     the same pictures through the shot detector
//
// Prints the pictures read (decode) or the changes found (scan) on stderr.

#include <cstdio>
#include <string>

#include "tarvane/analysis/shot_scan.hpp"
#include "tarvane/analysis/small_pictures.hpp"
#include "tarvane/support/thread_priority.hpp"

namespace {

int fail(const std::string& text) {
  std::fprintf(stderr, "shot_scan_job: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: shot_scan_job decode|scan FILE");
  const std::string mode = argv[1];
  tarvane::support::lower_current_thread_priority();
  if (mode == "decode") {
    auto reader = tarvane::analysis::SmallPictureReader::open(argv[2]);
    if (!reader) return fail(reader.error().message());
    tarvane::analysis::SmallPicture picture;
    long pictures = 0;
    for (;;) {
      auto more = reader->next(picture);
      if (!more) return fail(more.error().message());
      if (!*more) break;
      ++pictures;
    }
    std::fprintf(stderr, "decoded %ld pictures at %ux%u\n", pictures, reader->size().width,
                 reader->size().height);
    return pictures > 0 ? 0 : fail("no picture decoded");
  }
  if (mode == "scan") {
    auto found = tarvane::analysis::scan_shots(argv[2]);
    if (!found) return fail(found.error().message());
    std::fprintf(stderr, "%zu changes, %zu shots over %lld frames\n", found->changes.size(),
                 found->shots.size(), static_cast<long long>(found->frames));
    return found->frames > 0 ? 0 : fail("no picture scanned");
  }
  return fail("unknown mode " + mode);
}
