#include "screen_saver/frame_looks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace velune::e2e {

namespace {

using Vector = std::array<double, 3>;

// How far a blended channel may stray from where the blend puts it
// (rounding, dithering).
constexpr double kStray = 6;
// How far past either end of a blend a colour may lie.
constexpr double kSlack = 0.03;
constexpr double kNowhere = std::numeric_limits<double>::infinity();
constexpr Rgb kBlack{0, 0, 0};
// The colours the default saver's wordmark takes, one at a time.
constexpr Rgb kWordmarkColours[] = {{0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0x00, 0x00, 0xFF},
                                    {0xFF, 0xFF, 0x00}, {0x00, 0xFF, 0xFF}, {0xFF, 0x00, 0xFF},
                                    {0xFF, 0xFF, 0xFF}, {0xFF, 0xA5, 0x00}};
// The default saver is black but for its wordmark, which crosses the
// sampled rows with at most a fifth of the screen's width.
constexpr double kDefaultBlackShare = 0.8;

Vector vector_of(Rgb colour) {
  return {double(colour.red), double(colour.green), double(colour.blue)};
}

double dot(const Vector& a, const Vector& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The largest channel of the difference.
double largest(const Vector& a, const Vector& b) {
  double most = 0;
  for (std::size_t channel = 0; channel < 3; ++channel)
    most = std::max(most, std::abs(a[channel] - b[channel]));
  return most;
}

// How far the colour lies from the blends of a and b: the largest channel
// away from the nearest blend, or kNowhere beyond either end.
double stray_from_blend(Rgb colour, Rgb a, Rgb b) {
  const Vector from = vector_of(a);
  const Vector at = vector_of(colour);
  Vector along{};
  Vector offset{};
  for (std::size_t channel = 0; channel < 3; ++channel) {
    along[channel] = vector_of(b)[channel] - from[channel];
    offset[channel] = at[channel] - from[channel];
  }
  const double length = dot(along, along);
  const double t = length > 0 ? dot(offset, along) / length : 0;
  if (t < -kSlack || t > 1 + kSlack) return kNowhere;
  Vector nearest{};
  for (std::size_t channel = 0; channel < 3; ++channel)
    nearest[channel] = from[channel] + t * along[channel];
  return largest(at, nearest);
}

bool on_blend(Rgb colour, Rgb a, Rgb b) {
  return stray_from_blend(colour, a, b) <= kStray;
}

// How far the colour lies from the blends of black, the mark and the page:
// the wordmark's edges (mark on black) fading into the page. Black is the
// origin, so such a blend is mark * m + page * p with m, p >= 0 and
// m + p <= 1.
double stray_from_mark_over(Rgb colour, Rgb mark, Rgb page) {
  const Vector w = vector_of(mark);
  const Vector q = vector_of(page);
  const Vector c = vector_of(colour);
  const double ww = dot(w, w);
  const double wq = dot(w, q);
  const double qq = dot(q, q);
  const double det = ww * qq - wq * wq;
  if (std::abs(det) < 1e-6) return stray_from_blend(colour, kBlack, mark);
  const double m = (dot(w, c) * qq - dot(q, c) * wq) / det;
  const double p = (dot(q, c) * ww - dot(w, c) * wq) / det;
  if (m < -kSlack || p < -kSlack || m + p > 1 + kSlack) return kNowhere;
  Vector blend{};
  for (std::size_t channel = 0; channel < 3; ++channel) {
    blend[channel] = w[channel] * m + q[channel] * p;
  }
  return largest(c, blend);
}

// The default saver (its wordmark, in any of its colours, on black) blended
// with the page; black as the page: the default saver alone.
double stray_from_default_over(Rgb colour, Rgb page) {
  double least = kNowhere;
  for (const Rgb mark : kWordmarkColours) {
    least = std::min(least, stray_from_mark_over(colour, mark, page));
  }
  return least;
}

template <typename Test>
bool every_pixel(const Image& frame, Test test) {
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      if (!test(frame.pixel(x, y))) return false;
    }
  }
  return true;
}

// The farthest any pixel of the frame strays from what a look allows.
template <typename Stray>
double worst_stray(const Image& frame, Stray stray) {
  double worst = 0;
  every_pixel(frame, [&](Rgb colour) {
    worst = std::max(worst, stray(colour));
    return worst <= kStray;
  });
  return worst;
}

// The share of the frame's pixels among the blends of a and b.
double share_on_blend(const Image& frame, Rgb a, Rgb b) {
  std::size_t count = 0;
  every_pixel(frame, [&](Rgb colour) {
    if (on_blend(colour, a, b)) ++count;
    return true;
  });
  const auto all = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
  return all > 0 ? double(count) / double(all) : 0;
}

}  // namespace

std::string look_of(const Image& frame, const std::vector<NamedColour>& pages) {
  for (const NamedColour& page : pages) {
    if (every_pixel(frame, [&](Rgb colour) { return is_near(colour, page.colour, 3); })) {
      return page.name;
    }
  }
  // The look that fits best (the first of those that fit equally well):
  // near one end of a blend, a frame fits many.
  std::string best = "bad";
  double best_stray = kNowhere;
  const auto consider = [&](const std::string& name, double stray) {
    if (stray > kStray || stray >= best_stray) return;
    best_stray = stray;
    best = name;
  };
  for (std::size_t first = 0; first < pages.size(); ++first) {
    for (std::size_t second = first + 1; second < pages.size(); ++second) {
      const Rgb a = pages[first].colour;
      const Rgb b = pages[second].colour;
      consider(pages[first].name + "/" + pages[second].name,
               worst_stray(frame, [&](Rgb colour) { return stray_from_blend(colour, a, b); }));
    }
  }
  // The default saver is black but for its wordmark.
  if (frame.share(kBlack, static_cast<int>(kStray)) >= kDefaultBlackShare) {
    consider("D", worst_stray(frame,
                              [](Rgb colour) { return stray_from_default_over(colour, kBlack); }));
  }
  for (const NamedColour& page : pages) {
    if (share_on_blend(frame, kBlack, page.colour) < kDefaultBlackShare) continue;
    consider("D/" + page.name, worst_stray(frame, [&](Rgb colour) {
               return stray_from_default_over(colour, page.colour);
             }));
  }
  return best;
}

Image sampled_rows(const XSession& x) {
  const int width = x.screen_width();
  Image rows = capture(x, 0, 2, width, 1);
  const Image middle = capture(x, 0, x.screen_height() / 2, width, 1);
  rows.rgb.insert(rows.rgb.end(), middle.rgb.begin(), middle.rgb.end());
  rows.height = 2;
  return rows;
}

std::string describe_looks(const std::vector<std::string>& looks) {
  std::string text;
  const std::string* last = nullptr;
  for (const std::string& look : looks) {
    if (last != nullptr && *last == look) continue;
    text += (text.empty() ? "" : " ") + look;
    last = &look;
  }
  return text;
}

}  // namespace velune::e2e
