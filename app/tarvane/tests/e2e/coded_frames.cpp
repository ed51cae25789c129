// Frame-numbered footage and its numbers read back.

#include "coded_frames.hpp"

#include <sstream>

#include "dialog_steps.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {

bool make_coded(const std::filesystem::path& file, int base, const std::string& audio, int seconds) {
  const std::string code = "if(mod(floor((N+" + std::to_string(base) + ")/pow(2,floor(X*8/W))),2),235,16)";
  return workers::testing::run_ffmpeg("-f lavfi -i \"nullsrc=size=160x90:rate=25:duration=" + std::to_string(seconds) +
                                      ",geq=lum='" + code + "':cb=128:cr=128\"" +
                                      (audio.empty() ? "" : " " + audio + " -shortest") + " -pix_fmt yuv420p " +
                                      file.string());
}

std::vector<int> codes_of(const std::filesystem::path& movie) {
  const std::string bytes = output_of("ffmpeg -v error -i '" + movie.string() +
                                      "' -vf scale=8:1:flags=area -f rawvideo -pix_fmt gray - | od -An -tu1 -v");
  std::vector<int> values;
  std::istringstream in(bytes);
  for (int v = 0; in >> v;) values.push_back(v);
  std::vector<int> codes;
  for (std::size_t f = 0; f + 8 <= values.size(); f += 8) {
    int code = 0;
    for (int k = 0; k < 8; ++k) code |= (values[f + k] > 128 ? 1 : 0) << k;
    codes.push_back(code);
  }
  return codes;
}

int code_in(const QImage& frame, int x0, int x1, int y) {
  if (frame.isNull()) return -1;
  int value = 0;
  for (int k = 0; k < 8; ++k) {
    const int x = x0 + static_cast<int>((k + 0.5) * (x1 - x0) / 8);
    value |= (qGray(frame.pixel(x, y)) > 128 ? 1 : 0) << k;
  }
  return value;
}

}  // namespace tarvane::e2e
