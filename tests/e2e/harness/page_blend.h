// What frames sampled during a change between two plain-coloured pages
// show: one page, the other, a blend of the two, or anything else (white,
// black, an error page, the desktop), whatever display they come from.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "harness/screenshot.h"
#include "harness/wait.h"

namespace velune::e2e {

enum class Look { a, b, blend, bad };

// Where the colour lies on the straight line from a to b (0 at a, 1 at b),
// if it lies on it, within a few levels.
std::optional<double> place_between(Rgb colour, Rgb a, Rgb b);

// All of the frame a, all of it b, every pixel between them, or else bad.
Look look_of(const Image& frame, Rgb a, Rgb b);

// "A blend B ...", for expectations and failure messages.
std::string describe(const std::vector<Look>& looks);

// Takes frames until `enough` holds for the looks so far (consecutive
// equal looks counted once) or the time is out; gives the looks, and saves
// the whole screen at the first bad frame and at one blend as screenshots
// named after `name`.
std::vector<Look> sample_looks(const std::function<Image()>& frame,
                               const std::function<Image()>& whole_screen, Rgb a, Rgb b,
                               const std::string& name,
                               const std::function<bool(const std::vector<Look>&)>& enough,
                               milliseconds timeout);

}  // namespace velune::e2e
