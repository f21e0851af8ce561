/*
 * Classifies sampled frames by projecting each pixel's colour onto the line between two page
 * colours. place_between judges one colour, look_of combines that verdict over a frame, and
 * sample_looks strings the frames' looks into a sequence without repeats, which describe turns
 * into text.
 */
#include "harness/page_blend.h"

#include <cmath>

namespace velune::e2e {

namespace {

const char* name_of(Look look) {
  switch (look) {
    case Look::a:
      return "A";
    case Look::b:
      return "B";
    case Look::blend:
      return "blend";
    case Look::bad:
      break;
  }
  return "bad";
}

}  // namespace

// Projects the colour onto the line from a to b, then checks each channel against the point found.
// From (0,0,0) to (200,100,0), the colour (100,50,0) gives 25000 / 50000 = 0.5.
std::optional<double> place_between(Rgb colour, Rgb a, Rgb b) {
  const double from[3] = {double(a.red), double(a.green), double(a.blue)};
  const double to[3] = {double(b.red), double(b.green), double(b.blue)};
  const double at[3] = {double(colour.red), double(colour.green), double(colour.blue)};
  double along = 0;
  double length = 0;
  for (int channel = 0; channel < 3; ++channel) {
    along += (at[channel] - from[channel]) * (to[channel] - from[channel]);
    length += (to[channel] - from[channel]) * (to[channel] - from[channel]);
  }
  // Equal end colours have length 0; t is then 0, so only colours within 6 of a in each channel
  // pass.
  const double t = length > 0 ? along / length : 0;
  if (t < -0.03 || t > 1.03) return std::nullopt;
  for (int channel = 0; channel < 3; ++channel) {
    const double expected = from[channel] + t * (to[channel] - from[channel]);
    if (std::abs(at[channel] - expected) > 6) return std::nullopt;
  }
  return t;
}

Look look_of(const Image& frame, Rgb a, Rgb b) {
  bool all_a = true;
  bool all_b = true;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const Rgb colour = frame.pixel(x, y);
      // One pixel off the line decides the whole frame, so a small foreign patch is not averaged
      // away.
      if (!place_between(colour, a, b)) return Look::bad;
      all_a = all_a && is_near(colour, a, 3);
      all_b = all_b && is_near(colour, b, 3);
    }
  }
  // A frame part a and part b also counts as a blend, even with no mixed pixel.
  return all_a ? Look::a : all_b ? Look::b : Look::blend;
}

std::string describe(const std::vector<Look>& looks) {
  std::string text;
  for (const Look look : looks) text += std::string(text.empty() ? "" : " ") + name_of(look);
  return text;
}

std::vector<Look> sample_looks(const std::function<Image()>& frame,
                               const std::function<Image()>& whole_screen, Rgb a, Rgb b,
                               const std::string& name,
                               const std::function<bool(const std::vector<Look>&)>& enough,
                               milliseconds timeout) {
  std::vector<Look> looks;
  bool saved_blend = false;
  bool saved_bad = false;
  wait_until(
      [&] {
        const Look look = look_of(frame(), a, b);
        if (look == Look::bad && !saved_bad) {
          save_png(whole_screen(), name + "-bad");
          saved_bad = true;
        }
        if (look == Look::blend && !saved_blend) {
          save_png(whole_screen(), name + "-blend");
          saved_blend = true;
        }
        // A, A, blend, blend, B is kept as A, blend, B; a later return to A is added again.
        if (looks.empty() || looks.back() != look) looks.push_back(look);
        return enough(looks);
      },
      timeout, milliseconds{0});
  // A timeout also ends here, so callers must check the looks themselves.
  return looks;
}

}  // namespace velune::e2e
