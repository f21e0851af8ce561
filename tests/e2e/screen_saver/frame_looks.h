// What a frame of the screen shows while pages change, named after the
// pages' plain colours: one page ("A"), a blend of two ("A/B"), the default
// saver ("D": black with its wordmark, black alone while it loads), a blend
// of it and a page ("D/B"), or "bad": anything else (the desktop under the
// windows, white, an engine's error page).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/screenshot.h"
#include "harness/wait.h"

namespace velune::e2e {

// The desktop under the saver's windows, as the tests stand it in: a window
// of their own over the whole screen in a colour no page, blend or default
// saver here has. A frame with any of it is bad.
inline constexpr Rgb kDesktopColour{0x90, 0x40, 0xE0};
std::unique_ptr<PlainWindow> desktop_stand_in(const XSession& x);

struct NamedColour {
  std::string name;
  Rgb colour;
};

std::string look_of(const Image& frame, const std::vector<NamedColour>& pages);

// What a look is taken of: two rows across the whole screen, near the top
// and in the middle, captured one after the other (so a frame may hold
// each of two looks that follow each other at once).
Image sampled_rows(const XSession& x);

// The looks in order with equal neighbours once, separated by spaces:
// "A A/B B".
std::string describe_looks(const std::vector<std::string>& looks);

// Takes frames until `enough` holds for the looks so far (equal neighbours
// once) or the time is out, and gives the looks, whatever display the
// frames come from. `each`, if given, sees every look as it is sampled (to
// act at a moment of the change). The whole screen at the first frame of
// each look is saved as a screenshot <name>-<look>.
std::vector<std::string> sample_looks(
    const std::function<Image()>& frame, const std::function<Image()>& whole_screen,
    const std::vector<NamedColour>& pages, const std::string& name,
    const std::function<bool(const std::vector<std::string>&)>& enough, milliseconds timeout,
    const std::function<void(const std::string&)>& each = {});

}  // namespace velune::e2e
