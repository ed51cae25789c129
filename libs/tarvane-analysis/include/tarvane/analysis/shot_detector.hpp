#pragma once
// Finding where one shot ends and the next begins, from a clip's small
// pictures in order, and measuring each shot.
//
// Two kinds of change are found:
//   - a cut, where the picture jumps from one frame to the next: the colours
//     (a histogram of the picture's YUV) and the pixels both change far more
//     than between the frames around it. One or two odd frames (a flash)
//     whose neighbours look alike are no cut, neither into them nor out,
//     and a jump next to frames whose colours go on changing steadily is
//     none where a gradual change is placed around it (the first or last
//     mixed frame of a dissolve between areas of flat colour);
//   - a gradual change (a fade or a dissolve), where the colours change
//     steadily over a few tenths of a second or more: the histograms of the
//     frames half a second before and after each frame are compared, and a
//     rise of that difference that is no cut's places a change at its
//     middle.
//
//   frames   0 1 2 3 4 5 6 7 8 9 ...
//   picture  A A A A B B B B B B        cut at 4: shots [0, 4) and [4, ...)
//   picture  A A A a ab b B B B B       dissolve around 4-5: the change at its middle
//
// Each shot gets two measures in 0-1, higher being better:
//   - steadiness: how little the picture shakes. The global motion from one
//     frame to the next is found by block matching on the small luma; a
//     steady pan moves smoothly and costs little, while motion that departs
//     from its own average over a quarter second (shake) lowers it;
//   - sharpness: how much fine detail the picture holds, the variance of the
//     luma's Laplacian (its median over the shot), mapped into 0-1.
// Frames inside a gradual change count for neither measure.

#include <cstdint>
#include <memory>
#include <vector>

#include "tarvane/analysis/small_pictures.hpp"

namespace tarvane::analysis {

enum class ShotChangeKind : std::uint8_t { Cut, Gradual };

struct ShotChange {
  std::int64_t frame = 0;  // the first source frame of the new shot
  ShotChangeKind kind = ShotChangeKind::Cut;
  friend bool operator==(const ShotChange&, const ShotChange&) = default;
};

struct FoundShot {
  std::int64_t start = 0;  // source frames, half-open [start, end)
  std::int64_t end = 0;
  float steadiness = 0;  // 0-1, higher is steadier
  float sharpness = 0;   // 0-1, higher is sharper
  friend bool operator==(const FoundShot&, const FoundShot&) = default;
};

struct ShotList {
  FrameRate frame_rate;
  std::int64_t frames = 0;          // source frames seen (the last one's number + 1)
  std::vector<ShotChange> changes;  // in order; each is the start of a shot but the first
  std::vector<FoundShot> shots;     // in order, covering [0, frames) without gaps
};

class ShotDetector {
 public:
  explicit ShotDetector(FrameRate rate);
  ShotDetector(ShotDetector&&) noexcept;
  ShotDetector& operator=(ShotDetector&&) noexcept;
  ~ShotDetector();

  // The next picture in presentation order; all pictures share one size.
  // A picture of another size than the first is left out.
  void add(const SmallPicture& picture);

  // The changes and shots of everything added. A detector with no picture
  // gives no shot.
  [[nodiscard]] ShotList finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tarvane::analysis
