#include "tarvane/analysis/shot_detector.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <optional>

namespace tarvane::analysis {

namespace {

// Histogram: 16 luma bins by 6 × 6 chroma bins; the middle chroma bin is
// centred on the neutral 128, so noise on grey does not flip between bins.
constexpr int kLumaBins = 16;
constexpr int kChromaBins = 6;
constexpr int kBins = kLumaBins * kChromaBins * kChromaBins;
using Histogram = std::array<float, kBins>;

// A cut's score must reach this, stand this far above the scores on the calmer
// side of it (the median of half a second's before, or after)...
constexpr double kCutFloor = 0.2;
constexpr double kCutOverLocal = 2.5;
constexpr double kCutMargin = 0.05;
// ... and stand above the busier side's scores by this much.
constexpr double kCutOverBusy = 1.5;
// A gradual change: the histograms half a second apart differ at least this much.
constexpr double kGradualFloor = 0.3;
// ... and its middle frame is a mix of the two that close (`unmixed`).
constexpr double kMixedAtMost = 0.3;
// A jump in colours is a dissolve's first or last step, not a cut, where the
// frames on one side of it change their colours, at the median, by at least
// this much and this part of the jump (after a cut they hold still).
constexpr double kSteadyChangeFloor = 0.1;
constexpr double kSteadyChangeOfJump = 0.25;
// Motion search radius at a quarter of the small size, in its pixels.
constexpr int kCoarseRadius = 3;
// A shift's match must cost at most this part of standing still's.
constexpr double kClearlyBetter = 0.7;
// Shake, as the root mean square of motion off its own average, in percent of
// the picture's width a frame, at which steadiness falls to 1/e.
constexpr double kShakeScale = 1.0;
// The Laplacian variance at which sharpness is one half.
constexpr double kSharpnessHalf = 250.0;

struct Plane {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  [[nodiscard]] std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

Plane halve(const Plane& in) {
  Plane out{in.width / 2, in.height / 2, {}};
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    const std::uint8_t* a =
        &in.pixels[static_cast<std::size_t>(2 * y) * static_cast<std::size_t>(in.width)];
    const std::uint8_t* b = a + in.width;
    std::uint8_t* o =
        &out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width)];
    for (int x = 0; x < out.width; ++x) {
      o[x] = static_cast<std::uint8_t>((a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1] + 2) / 4);
    }
  }
  return out;
}

// Mean absolute difference of `b` shifted by (dx, dy) against `a`, over the
// part of `a` that lies `margin` inside its edges.
double shifted_difference(const Plane& a, const Plane& b, int dx, int dy, int margin) {
  std::int64_t sum = 0;
  std::int64_t count = 0;
  for (int y = margin; y < a.height - margin; ++y) {
    const int by = y + dy;
    if (by < 0 || by >= b.height) continue;
    const std::uint8_t* pa =
        &a.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width)];
    const std::uint8_t* pb =
        &b.pixels[static_cast<std::size_t>(by) * static_cast<std::size_t>(b.width)];
    const int x0 = std::max(margin, -dx);
    const int x1 = std::min(a.width - margin, b.width - dx);
    for (int x = x0; x < x1; ++x) sum += std::abs(pa[x] - pb[x + dx]);
    count += std::max(x1 - x0, 0);
  }
  return count > 0 ? static_cast<double>(sum) / static_cast<double>(count)
                   : std::numeric_limits<double>::max();
}

struct Shift {
  int dx = 0;
  int dy = 0;
};

struct Motion {
  double dx = 0;
  double dy = 0;
};

// Where the minimum of a parabola through costs at -1, 0 and +1 lies.
double parabola_offset(double minus, double centre, double plus) {
  const double curve = minus - 2.0 * centre + plus;
  if (!(curve > 1e-9)) return 0.0;
  return std::clamp((minus - plus) / (2.0 * curve), -0.5, 0.5);
}

// The shift of the whole picture from `prev` to `next`, in pixels of the
// half size: searched at the quarter size, then refined at the half size to a
// fraction of a pixel.
Motion global_motion(const Plane& prev_half, const Plane& prev_quarter, const Plane& next_half,
                     const Plane& next_quarter) {
  Shift best;
  double best_cost = std::numeric_limits<double>::max();
  for (int dy = -kCoarseRadius; dy <= kCoarseRadius; ++dy) {
    for (int dx = -kCoarseRadius; dx <= kCoarseRadius; ++dx) {
      const double cost = shifted_difference(prev_quarter, next_quarter, dx, dy, kCoarseRadius);
      // Ties go to the smaller shift, so a flat picture stands still.
      if (cost < best_cost - 1e-9 ||
          (std::abs(cost - best_cost) <= 1e-9 &&
           std::abs(dx) + std::abs(dy) < std::abs(best.dx) + std::abs(best.dy))) {
        best_cost = cost;
        best = {dx, dy};
      }
    }
  }
  // Things moving in a still picture pull the best match a little off zero:
  // a shift must match clearly better than standing still to count.
  const double still = shifted_difference(prev_quarter, next_quarter, 0, 0, kCoarseRadius);
  if (best_cost > kClearlyBetter * still) best = {};
  const Shift coarse{2 * best.dx, 2 * best.dy};
  const int margin = 2 * kCoarseRadius + 2;
  double costs[3][3];
  Shift fine{1, 1};
  best_cost = std::numeric_limits<double>::max();
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const double cost =
          shifted_difference(prev_half, next_half, coarse.dx + dx, coarse.dy + dy, margin);
      costs[dy + 1][dx + 1] = cost;
      if (cost < best_cost - 1e-9) {
        best_cost = cost;
        fine = {dx + 1, dy + 1};
      }
    }
  }
  if (best_cost > kClearlyBetter * costs[1][1]) fine = {1, 1};
  const Shift at{coarse.dx + fine.dx - 1, coarse.dy + fine.dy - 1};
  const auto cost_at = [&](int dx, int dy) {
    const int cx = fine.dx + dx;
    const int cy = fine.dy + dy;
    if (cx >= 0 && cx <= 2 && cy >= 0 && cy <= 2) return costs[cy][cx];
    return shifted_difference(prev_half, next_half, at.dx + dx, at.dy + dy, margin);
  };
  const double centre = costs[fine.dy][fine.dx];
  return {at.dx + parabola_offset(cost_at(-1, 0), centre, cost_at(1, 0)),
          at.dy + parabola_offset(cost_at(0, -1), centre, cost_at(0, 1))};
}

double laplacian_variance(const Plane& p) {
  double sum = 0;
  double squares = 0;
  std::int64_t count = 0;
  for (int y = 1; y + 1 < p.height; ++y) {
    for (int x = 1; x + 1 < p.width; ++x) {
      const double l =
          4.0 * p.at(x, y) - p.at(x - 1, y) - p.at(x + 1, y) - p.at(x, y - 1) - p.at(x, y + 1);
      sum += l;
      squares += l * l;
      ++count;
    }
  }
  if (count == 0) return 0;
  const double mean = sum / static_cast<double>(count);
  return std::max(squares / static_cast<double>(count) - mean * mean, 0.0);
}

Histogram histogram_of(const SmallPicture& p) {
  Histogram h{};
  const std::uint32_t cw = p.width / 2;
  const std::uint32_t ch = p.height / 2;
  for (std::uint32_t y = 0; y < ch; ++y) {
    for (std::uint32_t x = 0; x < cw; ++x) {
      const int luma = p.y[static_cast<std::size_t>(2 * y) * p.width + 2 * x] >> 4;
      const int u = std::min((p.u[std::size_t{y} * cw + x] + 24) / 48, kChromaBins - 1);
      const int v = std::min((p.v[std::size_t{y} * cw + x] + 24) / 48, kChromaBins - 1);
      h[static_cast<std::size_t>((luma * kChromaBins + u) * kChromaBins + v)] += 1.0f;
    }
  }
  const float total = static_cast<float>(std::max<std::uint32_t>(cw * ch, 1));
  for (float& bin : h) bin /= total;
  return h;
}

// Half the L1 distance of two normalised histograms: 0 alike, 1 disjoint.
double histogram_distance(const Histogram& a, const Histogram& b) {
  double d = 0;
  for (std::size_t i = 0; i < a.size(); ++i) d += std::abs(a[i] - b[i]);
  return d / 2.0;
}

double mean_difference(const Plane& a, const Plane& b) {
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) sum += std::abs(a.pixels[i] - b.pixels[i]);
  return static_cast<double>(sum) /
         (255.0 * static_cast<double>(std::max<std::size_t>(a.pixels.size(), 1)));
}

double unmixed(const Plane& before, const Plane& middle, const Plane& after) {
  std::int64_t off_mix = 0;
  std::int64_t apart = 0;
  for (std::size_t i = 0; i < middle.pixels.size(); ++i) {
    off_mix += std::abs(2 * middle.pixels[i] - before.pixels[i] - after.pixels[i]);
    apart += 2 * std::abs(before.pixels[i] - after.pixels[i]);
  }
  return apart > 0 ? static_cast<double>(off_mix) / static_cast<double>(apart) : 1.0;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), mid, values.end());
  return *mid;
}

struct FrameStats {
  std::int64_t frame = 0;
  double cut_score = 0;    // against the previous frame
  double cut_colours = 0;  // its colours' part: the histogram distance
  double flash_check = 1;  // histogram distance between the previous and the next frame
  double flash_check_two = 1;  // ... between the previous frame and the one after the next
  double across = 0;       // histogram distance between the frames `span` before and after
  // How far this frame is from the mean of those two, against how far they
  // are from each other: near 0 in the middle of a dissolve or a fade, where
  // a frame is that mix, and far from it where the camera moves.
  double unmixed = 1;
  Motion motion;  // from the previous frame, in half-size pixels
  double laplacian = 0;
};

}  // namespace

struct ShotDetector::State {
  FrameRate rate;
  int span = 2;  // half a second of frames, at least 2
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<FrameStats> stats;
  std::deque<Histogram> recent;   // the last 2 × span + 1 histograms
  std::deque<Plane> recent_half;  // and half-size lumas
  std::optional<Plane> prev_half;
  std::optional<Plane> prev_quarter;
};

ShotDetector::ShotDetector(FrameRate rate) : state_(std::make_unique<State>()) {
  state_->rate = rate;
  if (rate.num > 0 && rate.den > 0) {
    state_->span = std::max(2, static_cast<int>(std::lround(0.5 * rate.num / rate.den)));
  }
}
ShotDetector::ShotDetector(ShotDetector&&) noexcept = default;
ShotDetector& ShotDetector::operator=(ShotDetector&&) noexcept = default;
ShotDetector::~ShotDetector() = default;

void ShotDetector::add(const SmallPicture& picture) {
  State& s = *state_;
  if (picture.width < 8 || picture.height < 8) return;
  if (s.stats.empty()) {
    s.width = picture.width;
    s.height = picture.height;
  } else if (picture.width != s.width || picture.height != s.height) {
    return;
  }
  Plane full{static_cast<int>(picture.width), static_cast<int>(picture.height), picture.y};
  Plane half = halve(full);
  Plane quarter = halve(half);
  Histogram hist = histogram_of(picture);

  FrameStats stats;
  stats.frame = picture.frame;
  stats.laplacian = laplacian_variance(full);
  if (!s.recent.empty()) {
    stats.cut_colours = histogram_distance(s.recent.back(), hist);
    const double pixels = std::min(1.0, 2.0 * mean_difference(*s.prev_half, half));
    stats.cut_score = 0.5 * (stats.cut_colours + pixels);
    stats.motion = global_motion(*s.prev_half, *s.prev_quarter, half, quarter);
  }
  if (s.recent.size() >= 2) {
    // The previous frame's neighbours: the one before it and this one.
    s.stats.back().flash_check = histogram_distance(s.recent[s.recent.size() - 2], hist);
  }
  if (s.recent.size() >= 3) {
    // Those of the two frames before this one.
    s.stats[s.stats.size() - 2].flash_check_two =
        histogram_distance(s.recent[s.recent.size() - 3], hist);
  }
  s.stats.push_back(stats);
  s.recent.push_back(hist);
  const auto window = static_cast<std::size_t>(2 * s.span + 1);
  if (s.recent.size() > window) s.recent.pop_front();
  s.recent_half.push_back(half);
  if (s.recent_half.size() > window) s.recent_half.pop_front();
  if (s.recent.size() == window) {
    FrameStats& middle = s.stats[s.stats.size() - 1 - static_cast<std::size_t>(s.span)];
    middle.across = histogram_distance(s.recent.front(), s.recent.back());
    middle.unmixed = unmixed(s.recent_half.front(), s.recent_half[static_cast<std::size_t>(s.span)],
                             s.recent_half.back());
  }
  s.prev_half = std::move(half);
  s.prev_quarter = std::move(quarter);
}

ShotList ShotDetector::finish() {
  State& s = *state_;
  ShotList out;
  out.frame_rate = s.rate;
  const auto& st = s.stats;
  const auto n = static_cast<std::ptrdiff_t>(st.size());
  if (n == 0) return out;
  out.frames = st.back().frame + 1;
  const std::ptrdiff_t span = s.span;

  // Cuts: a score well above the median of those around it.
  std::vector<bool> cut(st.size(), false);
  // Jumps that stand out as cuts do, inside a steady change of colours: a
  // cut unless a gradual change is placed around them.
  std::vector<bool> dissolve_edge(st.size(), false);
  // The median of the colours' change of frames [from, to) from their previous.
  const auto steady_change = [&](std::ptrdiff_t from, std::ptrdiff_t to) {
    std::vector<double> changes;
    for (std::ptrdiff_t j = from; j < to; ++j) {
      changes.push_back(st[static_cast<std::size_t>(j)].cut_colours);
    }
    return median(std::move(changes));
  };
  // A flash: one or two odd frames, the frame before them looking like the
  // one after. Its jumps are passed over, the one into the odd frames and
  // the one back out of them (every camera flash of a press conference cut
  // the clip just after it). A flash caught by a rolling shutter lights
  // parts of two frames.
  const auto odd = [&](std::ptrdiff_t k, std::ptrdiff_t frames) {
    if (k < 1 || k + frames >= n) return false;
    const FrameStats& f = st[static_cast<std::size_t>(k)];
    const double around = frames == 1 ? f.flash_check : f.flash_check_two;
    return f.cut_score >= kCutFloor && around < 0.5 * f.cut_score &&
           st[static_cast<std::size_t>(k + frames)].cut_score >= kCutFloor;
  };
  for (std::ptrdiff_t i = 1; i < n; ++i) {
    // A jump that would leave one or two frames at an end of the file a shot
    // of their own is none: a flash or a glitch on the first or last picture
    // has no frame on its other side to be told from a cut by.
    if (i <= 2 || i >= n - 2) continue;
    const double score = st[static_cast<std::size_t>(i)].cut_score;
    if (score < kCutFloor) continue;
    // The calmer side counts: a cut into a shaking shot stands above the
    // frames before it only.
    std::vector<double> before;
    std::vector<double> after;
    for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(1, i - span); j < i; ++j) {
      before.push_back(st[static_cast<std::size_t>(j)].cut_score);
    }
    for (std::ptrdiff_t j = i + 1; j <= std::min(n - 1, i + span); ++j) {
      after.push_back(st[static_cast<std::size_t>(j)].cut_score);
    }
    const double calm = before.empty()  ? median(after)
                        : after.empty() ? median(before)
                                        : std::min(median(before), median(after));
    const double busy =
        std::max(before.empty() ? 0.0 : median(before), after.empty() ? 0.0 : median(after));
    if (score < kCutOverLocal * calm + kCutMargin || score < kCutOverBusy * busy) continue;
    // A jump into or out of a flash.
    if (odd(i, 1) || odd(i - 1, 1) || odd(i, 2) || odd(i - 1, 2) || odd(i - 2, 2)) continue;
    // After a cut (or before one) the colours hold still until the next;
    // where they go on changing frame after frame on one side, the jump may
    // be a dissolve's first or last mixed frame, which between areas of flat
    // colour moves them into the next bins of the histogram at once.
    const double jump = st[static_cast<std::size_t>(i)].cut_colours;
    const double steady = std::max(kSteadyChangeFloor, kSteadyChangeOfJump * jump);
    const std::ptrdiff_t k = std::max<std::ptrdiff_t>(2, span / 2);
    if ((i - k >= 1 && steady_change(i - k, i) >= steady) ||
        (i + k < n && steady_change(i + 1, i + 1 + k) >= steady)) {
      dissolve_edge[static_cast<std::size_t>(i)] = true;
      continue;
    }
    cut[static_cast<std::size_t>(i)] = true;
  }

  // Gradual changes: a rise of `across`; the change sits at the middle of the
  // part at or above half its peak.
  struct Span {
    std::ptrdiff_t first;
    std::ptrdiff_t last;
  };
  std::vector<std::ptrdiff_t> changes;
  std::vector<Span> gradual_spans;
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    if (cut[static_cast<std::size_t>(i)]) changes.push_back(i);
  }
  std::ptrdiff_t i = span;
  while (i < n - span) {
    if (st[static_cast<std::size_t>(i)].across < kGradualFloor) {
      ++i;
      continue;
    }
    std::ptrdiff_t end = i;
    double peak = 0;
    while (end < n - span && st[static_cast<std::size_t>(end)].across >= kGradualFloor) {
      peak = std::max(peak, st[static_cast<std::size_t>(end)].across);
      ++end;
    }
    // [i, end) holds the rise; its half-peak part:
    std::ptrdiff_t a = i;
    while (a < end && st[static_cast<std::size_t>(a)].across < 0.5 * peak) ++a;
    std::ptrdiff_t b = end - 1;
    while (b > a && st[static_cast<std::size_t>(b)].across < 0.5 * peak) --b;
    bool holds_cut = false;
    for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(0, i - span); j < std::min(n, end + span);
         ++j) {
      holds_cut = holds_cut || cut[static_cast<std::size_t>(j)];
    }
    const std::ptrdiff_t middle = (a + b + 1) / 2;
    if (!holds_cut && st[static_cast<std::size_t>(middle)].unmixed <= kMixedAtMost) {
      for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(0, i - span); j < std::min(n, end + span);
           ++j) {
        dissolve_edge[static_cast<std::size_t>(j)] = false;
      }
      changes.push_back(middle);
      gradual_spans.push_back(
          {std::max<std::ptrdiff_t>(0, middle - span), std::min(n - 1, middle + span)});
    }
    i = end;
  }
  // Those no gradual change was placed around are cuts after all.
  for (std::ptrdiff_t k = 0; k < n; ++k) {
    if (!dissolve_edge[static_cast<std::size_t>(k)]) continue;
    cut[static_cast<std::size_t>(k)] = true;
    changes.push_back(k);
  }
  std::sort(changes.begin(), changes.end());
  changes.erase(std::unique(changes.begin(), changes.end()), changes.end());
  for (const std::ptrdiff_t c : changes) {
    if (c <= 0) continue;
    const std::int64_t frame = st[static_cast<std::size_t>(c)].frame;
    if (!out.changes.empty() && frame <= out.changes.back().frame) continue;
    out.changes.push_back(
        {frame, cut[static_cast<std::size_t>(c)] ? ShotChangeKind::Cut : ShotChangeKind::Gradual});
  }

  const auto in_gradual = [&](std::ptrdiff_t k) {
    return std::any_of(gradual_spans.begin(), gradual_spans.end(),
                       [k](const Span& g) { return k >= g.first && k <= g.last; });
  };
  const double width_half = std::max(1.0, static_cast<double>(s.width / 2));
  std::ptrdiff_t first = 0;
  for (std::size_t c = 0; c <= out.changes.size(); ++c) {
    const std::int64_t start = c == 0 ? 0 : out.changes[c - 1].frame;
    const std::int64_t end = c < out.changes.size() ? out.changes[c].frame : out.frames;
    std::ptrdiff_t last = first;
    while (last < n && st[static_cast<std::size_t>(last)].frame < end) ++last;
    // Frames [first, last) of the stats belong to this shot.
    std::vector<double> laplacians;
    std::vector<Motion> motions;
    for (std::ptrdiff_t k = first; k < last; ++k) {
      if (in_gradual(k)) continue;
      laplacians.push_back(st[static_cast<std::size_t>(k)].laplacian);
      if (k > first) motions.push_back(st[static_cast<std::size_t>(k)].motion);
    }
    if (laplacians.empty()) {
      for (std::ptrdiff_t k = first; k < last; ++k)
        laplacians.push_back(st[static_cast<std::size_t>(k)].laplacian);
    }
    double shake = 0;
    if (!motions.empty()) {
      const auto m = static_cast<std::ptrdiff_t>(motions.size());
      const std::ptrdiff_t w = std::max<std::ptrdiff_t>(1, span / 2);
      double squares = 0;
      for (std::ptrdiff_t k = 0; k < m; ++k) {
        double sx = 0;
        double sy = 0;
        std::ptrdiff_t count = 0;
        for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(0, k - w); j <= std::min(m - 1, k + w);
             ++j) {
          sx += motions[static_cast<std::size_t>(j)].dx;
          sy += motions[static_cast<std::size_t>(j)].dy;
          ++count;
        }
        const double ox = motions[static_cast<std::size_t>(k)].dx - sx / static_cast<double>(count);
        const double oy = motions[static_cast<std::size_t>(k)].dy - sy / static_cast<double>(count);
        squares += ox * ox + oy * oy;
      }
      shake = std::sqrt(squares / static_cast<double>(m)) / width_half * 100.0;
    }
    const double detail = median(laplacians);
    FoundShot shot;
    shot.start = start;
    shot.end = end;
    shot.steadiness = static_cast<float>(std::exp(-shake / kShakeScale));
    shot.sharpness = static_cast<float>(detail / (detail + kSharpnessHalf));
    if (end > start) out.shots.push_back(shot);
    first = last;
  }
  return out;
}

}  // namespace tarvane::analysis
