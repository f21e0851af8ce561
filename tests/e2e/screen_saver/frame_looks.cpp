#include "screen_saver/frame_looks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>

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
// The colours the default saver's wordmark takes, one at a time (it passes
// from one to the next in half a second).
constexpr Rgb kWordmarkColours[] = {{0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0x00, 0x00, 0xFF},
                                    {0xFF, 0xFF, 0x00}, {0x00, 0xFF, 0xFF}, {0xFF, 0x00, 0xFF},
                                    {0xFF, 0xFF, 0xFF}, {0xFF, 0xA5, 0x00}};
// The default saver is black but for its wordmark, which crosses the
// sampled rows with at most a fifth of the screen's width.
constexpr double kDefaultBlackShare = 0.8;
// How much of a page, in levels of its brightest channel, the default
// saver's black must have taken on to count as fading into the page.
constexpr double kLeastTint = 2;

Vector vector_of(Rgb colour) {
  return {double(colour.red), double(colour.green), double(colour.blue)};
}

double dot(const Vector& a, const Vector& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The largest channel of the difference.
double largest(const Vector& a, const Vector& b) {
  double most = 0;
  for (std::size_t channel = 0; channel < 3; ++channel) {
    most = std::max(most, std::abs(a[channel] - b[channel]));
  }
  return most;
}

// How far the colour lies from the blends of a and b: the largest channel
// away from the nearest blend, or kNowhere beyond either end.
double stray_from_blend(Rgb colour, Rgb a, Rgb b) {
  const Vector from = vector_of(a);
  const Vector to = vector_of(b);
  const Vector at = vector_of(colour);
  Vector along{};
  Vector offset{};
  for (std::size_t channel = 0; channel < 3; ++channel) {
    along[channel] = to[channel] - from[channel];
    offset[channel] = at[channel] - from[channel];
  }
  const double length = dot(along, along);
  const double t = length > 0 ? dot(offset, along) / length : 0;
  if (t < -kSlack || t > 1 + kSlack) return kNowhere;
  Vector nearest{};
  for (std::size_t channel = 0; channel < 3; ++channel) {
    nearest[channel] = from[channel] + t * along[channel];
  }
  return largest(at, nearest);
}

bool on_blend(Rgb colour, Rgb a, Rgb b) {
  return stray_from_blend(colour, a, b) <= kStray;
}

// Whether the weights of a blend with black may be (each at least 0, all
// together at most 1).
template <std::size_t count>
bool blend_weights(const std::array<double, count>& weights) {
  double sum = 0;
  for (const double weight : weights) {
    if (weight < -kSlack) return false;
    sum += weight;
  }
  return sum <= 1 + kSlack;
}

// Whether the colour is a blend of black, a and b: black is the origin, so
// such a blend is a * m + b * n with m, n >= 0 and m + n <= 1.
bool among_blends(Rgb colour, Rgb a, Rgb b) {
  const Vector u = vector_of(a);
  const Vector v = vector_of(b);
  const Vector c = vector_of(colour);
  const double uu = dot(u, u);
  const double uv = dot(u, v);
  const double vv = dot(v, v);
  const double det = uu * vv - uv * uv;
  if (std::abs(det) < 1e-6) return on_blend(colour, kBlack, a) || on_blend(colour, kBlack, b);
  const std::array<double, 2> weights{(dot(u, c) * vv - dot(v, c) * uv) / det,
                                      (dot(v, c) * uu - dot(u, c) * uv) / det};
  if (!blend_weights(weights)) return false;
  Vector blend{};
  for (std::size_t channel = 0; channel < 3; ++channel) {
    blend[channel] = u[channel] * weights[0] + v[channel] * weights[1];
  }
  return largest(c, blend) <= kStray;
}

// The same for black, a, b and c: a * l + b * m + c * n, solved exactly.
bool among_blends(Rgb colour, Rgb a, Rgb b, Rgb c) {
  const Vector u = vector_of(a);
  const Vector v = vector_of(b);
  const Vector w = vector_of(c);
  const Vector x = vector_of(colour);
  const auto det3 = [](const Vector& p, const Vector& q, const Vector& r) {
    return p[0] * (q[1] * r[2] - q[2] * r[1]) - q[0] * (p[1] * r[2] - p[2] * r[1]) +
           r[0] * (p[1] * q[2] - p[2] * q[1]);
  };
  const double det = det3(u, v, w);
  if (std::abs(det) < 1e-3) {
    return among_blends(colour, a, b) || among_blends(colour, a, c) || among_blends(colour, b, c);
  }
  const std::array<double, 3> weights{det3(x, v, w) / det, det3(u, x, w) / det,
                                      det3(u, v, x) / det};
  return blend_weights(weights);
}

// Of the default saver: its wordmark, in one of its colours or passing
// between two, its edges on black.
bool of_the_wordmark(Rgb colour) {
  for (const Rgb first : kWordmarkColours) {
    for (const Rgb second : kWordmarkColours) {
      if (among_blends(colour, first, second)) return true;
    }
  }
  return false;
}

// Of the default saver blended with the page.
bool of_the_wordmark_over(Rgb colour, Rgb page) {
  for (const Rgb first : kWordmarkColours) {
    for (const Rgb second : kWordmarkColours) {
      if (among_blends(colour, first, second, page)) return true;
    }
  }
  return false;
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

std::size_t pixel_count(const Image& frame) {
  return static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
}

// How a look fits the frame: whether it does at all, and how far, on
// average, the pixels it places on a blend stray from it.
struct Fit {
  bool fits = false;
  double stray = kNowhere;
};

// Every pixel on the blends of a and b.
Fit fit_of_blend(const Image& frame, Rgb a, Rgb b) {
  double total = 0;
  const bool fits = every_pixel(frame, [&](Rgb colour) {
    const double stray = stray_from_blend(colour, a, b);
    total += stray;
    return stray <= kStray;
  });
  if (!fits) return {};
  return {true, total / double(pixel_count(frame))};
}

// How far along the blends from black to the colour another lies (0 at
// black, 1 at the colour).
double share_of(Rgb colour, Rgb towards) {
  const Vector to = vector_of(towards);
  const double length = dot(to, to);
  return length > 0 ? dot(vector_of(colour), to) / length : 0;
}

// Most pixels on the blends of black and the page (its background), the
// others of the wordmark over it. Over a page, the background must have
// taken on some of it: the default saver's own black, or its wordmark's
// dim edges, are no blend with a page.
template <typename OfTheWordmark>
Fit fit_of_default_saver(const Image& frame, Rgb page, OfTheWordmark of_the_wordmark_here) {
  double total = 0;
  double along = 0;
  std::size_t background = 0;
  const bool fits = every_pixel(frame, [&](Rgb colour) {
    const double stray = stray_from_blend(colour, kBlack, page);
    if (stray <= kStray) {
      total += stray;
      along += share_of(colour, page);
      ++background;
      return true;
    }
    return of_the_wordmark_here(colour);
  });
  if (!fits || double(background) < kDefaultBlackShare * double(pixel_count(frame))) return {};
  const double brightest = std::max({double(page.red), double(page.green), double(page.blue)});
  if (page != kBlack && along / double(background) * brightest < kLeastTint) return {};
  return {true, total / double(background)};
}

}  // namespace

std::string look_of(const Image& frame, const std::vector<NamedColour>& pages) {
  if (!every_pixel(frame, [](Rgb colour) { return !is_near(colour, kDesktopColour, 8); })) {
    return "bad";
  }
  for (const NamedColour& page : pages) {
    if (every_pixel(frame, [&](Rgb colour) { return is_near(colour, page.colour, 3); })) {
      return page.name;
    }
  }
  // The look that fits best (the first of those that fit equally well):
  // near one end of a blend, a frame fits several.
  std::string best = "bad";
  double best_stray = kNowhere;
  const auto consider = [&](const std::string& name, const Fit& fit) {
    if (!fit.fits || fit.stray >= best_stray) return;
    best_stray = fit.stray;
    best = name;
  };
  for (std::size_t first = 0; first < pages.size(); ++first) {
    for (std::size_t second = first + 1; second < pages.size(); ++second) {
      consider(pages[first].name + "/" + pages[second].name,
               fit_of_blend(frame, pages[first].colour, pages[second].colour));
    }
  }
  consider("D", fit_of_default_saver(frame, kBlack, of_the_wordmark));
  for (const NamedColour& page : pages) {
    consider("D/" + page.name, fit_of_default_saver(frame, page.colour, [&](Rgb colour) {
               return of_the_wordmark_over(colour, page.colour);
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

std::unique_ptr<PlainWindow> desktop_stand_in(const XSession& x) {
  return std::make_unique<PlainWindow>(
      x, 0, 0, x.screen_width(), x.screen_height(),
      (kDesktopColour.red << 16) | (kDesktopColour.green << 8) | kDesktopColour.blue, "desktop");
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

std::vector<std::string> sample_looks(
    const std::function<Image()>& frame, const std::function<Image()>& whole_screen,
    const std::vector<NamedColour>& pages, const std::string& name,
    const std::function<bool(const std::vector<std::string>&)>& enough, milliseconds timeout,
    const std::function<void(const std::string&)>& each) {
  std::vector<std::string> looks;
  std::set<std::string> saved;
  wait_until(
      [&] {
        const std::string look = look_of(frame(), pages);
        if (saved.insert(look).second) {
          std::string file = look;
          std::replace(file.begin(), file.end(), '/', '-');
          save_png(whole_screen(), name + "-" + file);
        }
        if (each) each(look);
        if (looks.empty() || looks.back() != look) looks.push_back(look);
        return enough(looks);
      },
      timeout, milliseconds{0});
  return looks;
}

}  // namespace velune::e2e
