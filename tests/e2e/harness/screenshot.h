// Pixels as the X server shows them, read from the root window (so what is
// on screen, whichever window draws it), and saved as PNG files to look at.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/x11_session.h"

namespace velune::e2e {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// Within `tolerance` of each other in every channel.
bool is_near(Rgb a, Rgb b, int tolerance);

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // rows top to bottom, 3 bytes a pixel

  Rgb pixel(int x, int y) const;
  // Pixels equal to the colour, or within `tolerance` in every channel.
  std::size_t count(Rgb colour, int tolerance = 0) const;
  double share(Rgb colour, int tolerance = 0) const;  // count / all pixels
  bool operator==(const Image&) const = default;
};

// The rectangle of the screen (root coordinates); the whole screen without
// a rectangle.
Image capture(const XSession& session, int x, int y, int width, int height);
Image capture_screen(const XSession& session);

// Where screenshots go: ${CMAKE_BINARY_DIR}/screenshots, or
// $VELUNE_SCREENSHOT_DIR when set.
std::filesystem::path screenshot_dir();

// Writes <screenshot_dir>/<name>.png and gives its path.
std::filesystem::path save_png(const Image& image, const std::string& name);

}  // namespace velune::e2e
